#pragma once
// A calendar day as the daily board knows it: read from and written as "YYYY-MM-DD", stepped a
// day at a time, and today's date on the device's own clock and time zone.
#include <cstdint>
#include <optional>
#include <string>

struct DailyDate {
    int year = 2000;
    int month = 1;
    int day = 1;

    // Only a real day of the Gregorian calendar in years 1970..9999, written with exactly four,
    // two and two digits.
    static std::optional<DailyDate> Parse(const std::string& text);
    static DailyDate Today();
    // Days since 1970-01-01.
    int64_t DayNumber() const;
    static DailyDate FromDayNumber(int64_t days);

    std::string ToString() const;
    DailyDate Next() const { return FromDayNumber(DayNumber() + 1); }
    DailyDate Previous() const { return FromDayNumber(DayNumber() - 1); }
    bool operator==(const DailyDate& other) const = default;
};
