#include "engine/sdk/FileAnalytics.h"
#include "engine/core/Log.h"
#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine
{

FileAnalytics::FileAnalytics(std::filesystem::path dataFolder) : m_Path(std::move(dataFolder) / FileName) {}

FileAnalytics::~FileAnalytics()
{
    if (m_File) std::fclose(m_File);
}

void FileAnalytics::Send(std::string_view name)
{
    if (!m_File && !m_Failed)
    {
        // Opened on the first event, so a run that reports nothing leaves no file behind.
        std::error_code error;
        std::filesystem::create_directories(m_Path.parent_path(), error);
        m_File = std::fopen(m_Path.string().c_str(), "ab");
        if (!m_File)
        {
            m_Failed = true;
            Log::Warning("analytics: cannot append to " + m_Path.string() + "; events are not kept");
        }
    }
    if (!m_File) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    line["name"] = name;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), m_File) != text.size() || std::fflush(m_File) != 0)
    {
        Log::Warning("analytics: writing " + m_Path.string() + " failed; later events are not kept");
        std::fclose(m_File);
        m_File = nullptr;
        m_Failed = true;
    }
}

} // namespace engine
