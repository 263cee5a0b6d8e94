#pragma once
#include <cstdint>

/// Whether a date-time is local time, universal time or neither; it is not saved with the value.
enum class DateTimeKind
{
    Unspecified,
    Local,
    Utc,
};

/// A calendar instant as a count of 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
/// Gregorian), covering the years 1 to 9999. Two date-times are equal when their ticks are, whatever
/// their kinds.
class DateTime
{
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    /// The last tick of 9999-12-31.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    static constexpr bool IsValidTicks(std::int64_t ticks) { return ticks >= 0 && ticks <= MaxTicks; }

    constexpr DateTime() = default;

    /// `ticks` must satisfy IsValidTicks.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : m_Ticks(ticks), m_Kind(kind)
    {
    }

    /// The fields must name a real moment between the years 1 and 9999 (month 1-12, day within the
    /// month, hour 0-23, minute and second 0-59).
    constexpr DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       DateTimeKind kind = DateTimeKind::Unspecified)
        : m_Ticks(DaysBeforeDate(year, month, day) * TicksPerDay +
                  ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond),
          m_Kind(kind)
    {
    }

    constexpr std::int64_t Ticks() const { return m_Ticks; }
    constexpr DateTimeKind Kind() const { return m_Kind; }

    constexpr bool operator==(const DateTime& other) const { return m_Ticks == other.m_Ticks; }

private:
    // Days from 0001-01-01 to the date; the year is counted from March so that leap days fall last.
    static constexpr std::int64_t DaysBeforeDate(int year, int month, int day)
    {
        const std::int64_t y = month <= 2 ? year - 1 : year;
        const std::int64_t era = y / 400;
        const std::int64_t yearOfEra = y - era * 400;
        const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
        const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        // Day 0 of this count is 0000-03-01, which lies 306 days before 0001-01-01.
        return era * 146'097 + dayOfEra - 306;
    }

    std::int64_t m_Ticks = 0;
    DateTimeKind m_Kind = DateTimeKind::Unspecified;
};
