#include "engine/reflect/FieldReader.h"
#include "engine/reflect/ContentError.h"

namespace engine
{

namespace
{
std::string Join(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& m : messages)
    {
        if (!text.empty()) text += '\n';
        text += m;
    }
    return text;
}
} // namespace

namespace
{
/// A fault is reported on one line of readable length, whatever the file put in it (a key with a
/// line break, a loader's message of several lines, a path of thousands of characters).
std::vector<std::string> OneLineEach(std::vector<std::string> messages)
{
    constexpr std::size_t MaxLength = 1000;
    for (std::string& message : messages)
    {
        for (char& c : message)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
        while (!message.empty() && message.back() == ' ')
            message.pop_back();
        if (message.size() > MaxLength) message = message.substr(0, MaxLength) + "...";
    }
    return messages;
}
} // namespace

ContentError::ContentError(std::vector<std::string> messages)
    : ContentError(OneLineEach(std::move(messages)), 0)
{
}

ContentError::ContentError(std::vector<std::string> lines, int)
    : std::runtime_error(Join(lines)), m_Messages(std::move(lines))
{
}

void FieldReader::Error(std::string_view message)
{
    std::string path = CurrentPath();
    m_Errors.push_back(m_File + ": " + (path.empty() ? "/" : path) + ": " + std::string(message));
}

void FieldReader::Push(std::string_view key)
{
    // JSON Pointer escapes '~' and '/' inside keys.
    std::string escaped;
    for (char c : key)
    {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    m_Path.push_back(std::move(escaped));
}

void FieldReader::Push(std::size_t index)
{
    m_Path.push_back(std::to_string(index));
}

std::string FieldReader::CurrentPath() const
{
    std::string path;
    for (const std::string& part : m_Path)
        path += "/" + part;
    return path;
}

} // namespace engine
