/*
 * Converts between three forms of a day: text, year-month-day fields and a running day number.
 * Parse lets only real days through, and stepping to the next or previous day goes through the day
 * number and back, so month ends and leap years need no cases of their own. The two number
 * conversions must stay exact inverses.
 */
#include "game/Daily/DailyDate.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {
bool Digits(const std::string& text, size_t from, size_t count, int& out)
{
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

bool Leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}
} // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text)
{
    DailyDate date;
    // The length is tested first, so the fixed positions read after it, by Digits too, all exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, date.year) ||
        !Digits(text, 5, 2, date.month) || !Digits(text, 8, 2, date.day)) {
        return std::nullopt;
    }
    // The month's range is settled before DaysInMonth uses it as an index.
    if (date.year < 1970 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

DailyDate DailyDate::Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DailyDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Civil-from-days and days-from-civil on the proleptic Gregorian calendar, in 400-year eras.
int64_t DailyDate::DayNumber() const
{
    // Years start in March here, so a leap day falls at the end of one. For 2000-03-01, y is 2000,
    // era 5, yearOfEra and dayOfYear 0, which gives 5 * 146097 - 719468 = 11017.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

DailyDate DailyDate::FromDayNumber(int64_t days)
{
    days += 719468;
    // Division truncates toward zero; subtracting 146096 first makes negative day counts round
    // down, so dayOfEra stays in 0..146096.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    DailyDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string DailyDate::ToString() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}
