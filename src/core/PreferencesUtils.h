#pragma once
#include "core/DateTime.h"
#include <string_view>

/// Booleans and date-times on top of the preferences store, which keeps only integers and strings.
class PreferencesUtils
{
public:
    /// Stores 1 for true, 0 for false.
    static void SetBool(std::string_view key, bool value);

    /// True only when the stored integer is exactly 1; `defaultValue` when the key is missing.
    static bool GetBool(std::string_view key, bool defaultValue);

    /// Stores the tick count as decimal text; the kind is not kept.
    static void SetDateTime(std::string_view key, const DateTime& value);

    /// The stored tick count as a date-time of unspecified kind, or `defaultValue` when the entry is
    /// missing, is not a whole number, or lies outside the years 1 to 9999.
    static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue);
};
