#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine
{
struct AudioPlay;
}

/// Writes the run as JSON lines ({"frame": N, "t": seconds, "ev": KIND, ...}) by listening to the
/// game's public events and to the device and SDK layers; game classes carry no tracing code.
class TraceObserver
{
public:
    /// "-" writes to stdout. Throws std::runtime_error if the file cannot be opened.
    explicit TraceObserver(const std::string& path);
    ~TraceObserver();
    TraceObserver(const TraceObserver&) = delete;
    TraceObserver& operator=(const TraceObserver&) = delete;

    void Write(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

private:
    void OnLog(std::string_view text);
    void OnPref(std::string_view key, std::string_view value);
    void OnSound(const engine::AudioPlay& play);

    std::FILE* m_File = nullptr;
    bool m_OwnsFile = false;
};
