/*
 * Maps the ad and store enums to fixed lower-case names, returned as string literals that callers
 * need not free.
 */
#include "engine/sdk/AdKind.h"
#include "engine/sdk/AdAction.h"
#include "engine/sdk/AppStoreType.h"

namespace engine
{

const char* AdKindName(AdKind kind)
{
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

const char* AdActionName(AdAction action)
{
    switch (action)
    {
    case AdAction::Load:
        return "load";
    case AdAction::Loaded:
        return "loaded";
    case AdAction::Failed:
        return "failed";
    case AdAction::Show:
        return "show";
    case AdAction::Reward:
        return "reward";
    case AdAction::Hidden:
        return "hidden";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "unknown";
}

const char* AppStoreTypeName(AppStoreType type)
{
    switch (type)
    {
    case AppStoreType::GooglePlay:
        return "googleplay";
    case AppStoreType::Amazon:
        return "amazon";
    case AppStoreType::Unspecified:
        // Shares the final return with values outside the enumerators, so both read as
        // "unspecified".
        break;
    }
    return "unspecified";
}

} // namespace engine
