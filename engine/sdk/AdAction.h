#pragma once

namespace engine
{

/// A step in an ad's life, as observers (the trace) see it: a load was asked for, it loaded or
/// failed (to load or to show), it was shown, it granted its reward, it was closed.
enum class AdAction
{
    Load,
    Loaded,
    Failed,
    Show,
    Reward,
    Hidden,
};

/// "load", "loaded", "failed", "show", "reward" or "hidden".
const char* AdActionName(AdAction action);

} // namespace engine
