#pragma once
#include "engine/sdk/Analytics.h"
#include <atomic>
#include <cstdio>
#include <filesystem>

namespace engine
{

/// Analytics on the desktop: appends each event as one JSON line {"t": unix seconds, "name": ...}
/// to `analytics.jsonl` in the data folder. The lines are written and flushed one by one by the
/// `LineWriter`'s thread, in the order reported: the file holds every event once
/// `LineWriter::Flush` has returned (as it does when the app is put away or quits, and when this
/// closes), and a killed run loses only the events of its last moments. A folder or file that
/// cannot be written is reported once (a failed write at the next event or at closing) and the
/// events still reach OnEvent.
class FileAnalytics final : public Analytics
{
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit FileAnalytics(std::filesystem::path dataFolder);
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    const std::filesystem::path& FilePath() const { return m_Path; }

protected:
    void Send(std::string_view name) override;

private:
    std::filesystem::path m_Path;
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
    /// Set by the writer's thread when a line could not be written or flushed.
    std::atomic<bool> m_WriteFailed = false;

    void ReportWriteFailure();
};

} // namespace engine
