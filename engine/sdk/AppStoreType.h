#pragma once

namespace engine
{

/// The store an install came from, as the attribution layer reports it.
enum class AppStoreType
{
    Unspecified,
    GooglePlay,
    Amazon,
};

/// "unspecified", "googleplay" or "amazon".
const char* AppStoreTypeName(AppStoreType type);

} // namespace engine
