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

ContentError::ContentError(std::vector<std::string> messages)
    : std::runtime_error(Join(messages)), m_Messages(std::move(messages))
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
