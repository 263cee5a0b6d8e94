/*
 * Loads JSON text into a nlohmann document while keeping track of the place in the tree, so that a
 * refused value can be reported by its path. Read gets the bytes from ReadText and hands them to
 * Parse, which drives nlohmann's SAX parser with a Builder. The callbacks attach each value to the
 * innermost container on a stack of frames; one that returns false stops the parser, having stored
 * its message first. Parse then throws that message as a ContentError, or moves the finished tree
 * out.
 */
#include "engine/reflect/JsonFile.h"
#include "engine/reflect/ContentError.h"
#include <fstream>
#include <sstream>
#include <vector>

namespace engine
{

namespace
{
using Json = nlohmann::json;

/// Builds the document as nlohmann's own DOM parser does, but knows where it is, so a fault can
/// be reported with its JSON path, and refuses to go deeper than JsonFile::MaxDepth.
class Builder final : public Json::json_sax_t
{
public:
    explicit Builder(const std::string& file) : m_File(file) {}

    Json Take() { return std::move(m_Root); }
    const std::string& Fault() const { return m_Fault; }

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool key(string_t& name) override
    {
        // Held in the frame until the value arrives, as the parser reports key and value
        // separately; Place and Path both read it.
        m_Stack.back().Key = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& error) override
    {
        // 406 is the one fault of a well-formed file: a number beyond the range of a double.
        if (error.id == 406)
            Refuse(Path(true), "the number " + token + " is out of range");
        else
            m_Fault = m_File + ": malformed JSON: " + error.what();
        return false;
    }

private:
    struct Frame
    {
        // Points into the tree under m_Root. It stays valid because only the innermost container
        // grows: a parent array gets no push_back, and so no reallocation, while a child of it is
        // open.
        Json* Value;
        std::string Key;
    };

    template <class V> Json* Place(V&& value)
    {
        if (m_Stack.empty())
        {
            m_Root = Json(std::forward<V>(value));
            return &m_Root;
        }
        Frame& top = m_Stack.back();
        if (top.Value->is_array())
        {
            top.Value->push_back(Json(std::forward<V>(value)));
            return &top.Value->back();
        }
        // A repeated key finds the slot it already has, so the last value wins: {"a":1,"a":2} ends
        // as 2.
        Json& slot = (*top.Value)[top.Key];
        slot = Json(std::forward<V>(value));
        return &slot;
    }

    template <class V> bool Add(V&& value)
    {
        Place(std::forward<V>(value));
        return true;
    }

    bool Open(Json container)
    {
        // Tested before the push, so the 64th nested container opens and the 65th is refused.
        if (static_cast<int>(m_Stack.size()) >= JsonFile::MaxDepth)
        {
            Refuse(Path(true), "nested more than " + std::to_string(JsonFile::MaxDepth) + " levels deep");
            return false;
        }
        Json* placed = Place(std::move(container));
        m_Stack.push_back({placed, {}});
        return true;
    }

    bool Close()
    {
        m_Stack.pop_back();
        return true;
    }

    /// JSON Pointer of the innermost open container, or (`next`) of the value about to go into it.
    std::string Path(bool next) const
    {
        std::string path;
        for (std::size_t i = 0; i < m_Stack.size(); ++i)
        {
            const bool innermost = i + 1 == m_Stack.size();
            if (innermost && !next) break;
            const Frame& frame = m_Stack[i];
            if (frame.Value->is_array())
            {
                // A container still open inside an array is its last element.
                const std::size_t size = frame.Value->size();
                // Example: in {"a":[10,{"b":1e400}]} the array already holds 10 and the open
                // object, so its size 2 gives index 1 and the path is /a/1/b. When the array
                // itself is innermost, the refused value is not in it yet, so the size is its
                // index.
                path += "/" + std::to_string(innermost ? size : size - 1);
                continue;
            }
            path += '/';
            for (const char c : frame.Key)
                path += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return path.empty() ? "/" : path;
    }

    void Refuse(const std::string& path, const std::string& what)
    {
        m_Fault = m_File + ": " + path + ": " + what;
    }

    // A reference, so the string given to the constructor must outlive the builder; Parse's
    // argument does.
    const std::string& m_File;
    Json m_Root;
    std::vector<Frame> m_Stack;
    std::string m_Fault;
};
} // namespace

Json JsonFile::Parse(std::string_view text, const std::string& file)
{
    Builder builder(file);
    // Strict by default: text left over after the first complete value is a fault too.
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || !builder.Fault().empty())
        throw ContentError(builder.Fault().empty() ? file + ": malformed JSON" : builder.Fault());
    return builder.Take();
}

std::string JsonFile::ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::stringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it passes the check below as an
    // empty string and is left for Parse to reject.
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.string() + ": cannot be read");
    return std::move(text).str();
}

Json JsonFile::Read(const std::filesystem::path& file)
{
    return Parse(ReadText(file), file.string());
}

} // namespace engine
