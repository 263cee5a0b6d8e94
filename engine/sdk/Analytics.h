#pragma once
#include "engine/core/Event.h"
#include <memory>
#include <string_view>

namespace engine
{

/// The app-analytics layer: named events without parameters.
class Analytics
{
public:
    virtual ~Analytics() = default;

    /// The shared instance: the one installed with Set, otherwise a FileAnalytics writing to the
    /// running application's data folder (made on first use).
    static Analytics& SharedInstance();
    /// Installs the layer; null: back to the default on the next SharedInstance().
    static void Set(std::unique_ptr<Analytics> analytics);

    /// Reports `name`, then raises OnEvent.
    void ReportEvent(std::string_view name);

    /// Every reported event name, whichever layer is installed (the trace listens).
    static Event<std::string_view>& OnEvent();

protected:
    virtual void Send(std::string_view name) = 0;
};

} // namespace engine
