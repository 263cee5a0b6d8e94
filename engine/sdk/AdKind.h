#pragma once

namespace engine
{

/// The two full-screen ad formats.
enum class AdKind
{
    Interstitial,
    Rewarded,
};

/// "interstitial" or "rewarded".
const char* AdKindName(AdKind kind);

} // namespace engine
