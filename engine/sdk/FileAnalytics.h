#pragma once
#include "engine/sdk/Analytics.h"
#include <cstdio>
#include <filesystem>

namespace engine
{

/// Analytics on the desktop: appends each event as one JSON line {"t": unix seconds, "name": ...}
/// to `analytics.jsonl` in the data folder, flushed line by line so a killed run keeps it. A
/// folder that cannot be written is reported once and the events still reach OnEvent.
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
};

} // namespace engine
