/*
 * Listens to the log from construction to destruction and copies each line into Lines for a test
 * to inspect.
 */
#pragma once
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include <string>
#include <string_view>
#include <vector>

/// Collects the log lines written while it lives, keeping them off stderr.
class LogCapture
{
public:
    LogCapture()
    {
        engine::Log::SetEchoToStderr(false);
        engine::Log::OnLine().Add(Listener());
    }
    ~LogCapture()
    {
        // The delegate is made afresh, yet it equals the one added because object and method are
        // the same.
        engine::Log::OnLine().Remove(Listener());
        engine::Log::SetEchoToStderr(true);
    }
    // The log holds this object's address, so a copy would not be registered itself.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines;

private:
    engine::Delegate<void(std::string_view)> Listener() { return {this, &LogCapture::OnLine}; }
    void OnLine(std::string_view line) { Lines.emplace_back(line); }
};
