#include "TraceObserver.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include <cmath>
#include <stdexcept>

TraceObserver::TraceObserver(const std::string& path)
{
    if (path == "-")
        m_File = stdout;
    else
    {
        m_File = std::fopen(path.c_str(), "w");
        if (!m_File)
            throw std::runtime_error("--trace: cannot write '" + path + "'");
        m_OwnsFile = true;
    }
    engine::Log::OnLine().Add({this, &TraceObserver::OnLog});
    engine::Prefs::OnWrite().Add({this, &TraceObserver::OnPref});
    engine::AudioDevice::OnPlay().Add({this, &TraceObserver::OnSound});
}

TraceObserver::~TraceObserver()
{
    engine::Log::OnLine().Remove({this, &TraceObserver::OnLog});
    engine::Prefs::OnWrite().Remove({this, &TraceObserver::OnPref});
    engine::AudioDevice::OnPlay().Remove({this, &TraceObserver::OnSound});
    if (m_OwnsFile)
        std::fclose(m_File);
    else
        std::fflush(m_File);
}

void TraceObserver::Write(std::string_view kind, nlohmann::json fields)
{
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = engine::Time::FrameCount();
    // Rounded to microseconds so that the text is the same on every run.
    line["t"] = std::round(engine::Time::Seconds() * 1e6) / 1e6;
    line["ev"] = kind;
    for (auto& [key, value] : fields.items())
        line[key] = value;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), m_File);
    std::fputc('\n', m_File);
}

void TraceObserver::OnLog(std::string_view text) { Write("log", {{"text", text}}); }

void TraceObserver::OnPref(std::string_view key, std::string_view value)
{
    Write("pref", {{"key", key}, {"value", value}});
}

void TraceObserver::OnSound(const engine::AudioPlay& play)
{
    Write("sound", {{"clip", play.Clip ? play.Clip->Name() : std::string()}, {"source", play.SourceName}});
}
