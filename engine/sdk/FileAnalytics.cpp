#include "engine/sdk/FileAnalytics.h"
#include "engine/core/LineWriter.h"
#include "engine/core/Log.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine
{

FileAnalytics::FileAnalytics(std::filesystem::path dataFolder) : m_Path(std::move(dataFolder) / FileName) {}

FileAnalytics::~FileAnalytics()
{
    if (!m_File) return;
    LineWriter::Flush();
    if (m_WriteFailed)
        ReportWriteFailure();
    else
        std::fclose(m_File);
}

void FileAnalytics::ReportWriteFailure()
{
    Log::Warning("analytics: writing " + m_Path.string() + " failed; later events are not kept");
    // Nothing queued for the file may be on its way when it closes.
    LineWriter::Flush();
    std::fclose(m_File);
    m_File = nullptr;
    m_Failed = true;
}

void FileAnalytics::Send(std::string_view name)
{
    if (!m_File && !m_Failed)
    {
        // Opened on the first event, so a run that reports nothing leaves no file behind.
        std::error_code error;
        std::filesystem::create_directories(m_Path.parent_path(), error);
        m_File = std::fopen(m_Path.string().c_str(), "ab");
        // Each line is flushed as it is written anyway; unbuffered, the stream never allocates a
        // buffer on the writer's thread (in the middle of play) for its first line.
        if (m_File) std::setvbuf(m_File, nullptr, _IONBF, 0);
        if (!m_File)
        {
            m_Failed = true;
            Log::Warning("analytics: cannot append to " + m_Path.string() + "; events are not kept");
        }
    }
    if (m_File && m_WriteFailed) ReportWriteFailure();
    if (!m_File) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    // The game's event names are plain printable ASCII and short: those lines are written as they
    // are, with no building of JSON (an event may come in the middle of play). Anything else goes
    // through the JSON writer, which escapes it.
    char buffer[256];
    std::string_view text;
    std::string escaped;
    const bool plain = name.size() < 160 &&
                       std::all_of(name.begin(), name.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (plain)
    {
        const int length = std::snprintf(buffer, sizeof buffer, "{\"t\":%lld,\"name\":\"%.*s\"}\n", seconds,
                                         static_cast<int>(name.size()), name.data());
        text = std::string_view(buffer, static_cast<std::size_t>(length));
    }
    else
    {
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        line["t"] = seconds;
        line["name"] = name;
        escaped = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        text = escaped;
    }
    LineWriter::Write(m_File, {text}, &m_WriteFailed);
}

} // namespace engine
