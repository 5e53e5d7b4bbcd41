#pragma once
// The shortest decimal text that reads back as the same number, as std::to_chars writes it.
// The browser build's standard library (libc++ 13) has no floating-point to_chars; there the
// text is found by trying precisions until it reads back, which gives the same text for the
// values a game writes (0.5, 37.5, 100, 0.22222222).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace detail {
// The fewest significant digits that read back as the value, then the shorter of the fixed
// and the scientific spelling of them (fixed on a tie), as to_chars chooses.
template <class T> std::string ShortestByPrecision(T value, int maxDigits)
{
    char sci[64];
    int digits = 1;
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(sci, nullptr))
                                            : static_cast<T>(std::strtod(sci, nullptr));
        if (back == value) {
            break;
        }
    }
    if (digits > maxDigits) {
        digits = maxDigits;
    }
    const char* e = std::strchr(sci, 'e');
    if (!e) {
        return sci; // inf, nan
    }
    int exponent = std::atoi(e + 1);
    char fixed[400];
    int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    return std::strlen(fixed) <= std::strlen(sci) ? std::string(fixed) : std::string(sci);
}
} // namespace detail

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
inline std::string ShortestText(float value)
{
    return detail::ShortestByPrecision(value, 9);
}

inline std::string ShortestText(double value)
{
    return detail::ShortestByPrecision(value, 17);
}

inline double ParseDouble(const char* first, const char* last, double fallback)
{
    std::string text(first, last);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? fallback : value;
}
#else
template <class T> std::string ShortestText(T value)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

inline double ParseDouble(const char* first, const char* last, double fallback)
{
    double value = fallback;
    // from_chars, unlike strtod, ignores the process locale's decimal separator.
    std::from_chars(first, last, value);
    return value;
}
#endif

} // namespace engine
