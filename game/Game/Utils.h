#pragma once
// Small static conversions shared by the game: colour texts, interface rectangles, rounding,
// dates in ticks, list and enumeration helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

// Lists the values of an enumeration for GetRandomEnum; specialise it next to the enumeration.
template <class T> struct EnumValues;

class Utils {
public:
    Utils() = delete;

    static void SetAlpha(engine::Image* image, float alpha);

    // Same count, and every element of the first is somewhere in the second.
    template <class T> static bool CompareList(const std::vector<T>& list1, const std::vector<T>& list2)
    {
        if (list1.size() != list2.size()) {
            return false;
        }
        for (const T& item : list1) {
            if (std::find(list2.begin(), list2.end(), item) == list2.end()) {
                return false;
            }
        }
        return true;
    }

    static void SetAnchoredPosY(engine::RectTransform* rt, float yPos);
    static void SetAnchoredPosX(engine::RectTransform* rt, float xPos);
    static void SetLeft(engine::RectTransform* rt, float left);
    static void SetRight(engine::RectTransform* rt, float right);
    static void SetTop(engine::RectTransform* rt, float top);
    static void SetBottom(engine::RectTransform* rt, float bottom);

    // Rounds to the given decimals with ties to even. Only numeric types compile: the check that
    // other languages make at run time ("Type must be numeric") is made by the compiler here.
    template <class T>
    requires std::is_arithmetic_v<T>
    static T Round(T number, int decimalPlaces)
    {
        double scale = std::pow(10.0, decimalPlaces);
        double r = std::nearbyint(static_cast<double>(number) * scale) / scale;
        if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(std::llround(r));
        } else {
            return static_cast<T>(r);
        }
    }

    // Instants as ticks: 100 ns units since 1 January of year 1.
    static constexpr int64_t kTicksPerDay = 864000000000LL;
    static bool DateAreSame(int64_t ticks1, int64_t ticks2);
    static int DaysBetween(int64_t firstDateTicks, int64_t secondDateTicks);

    template <class T> static void Replace(std::vector<T>& list, const T& oldItem, const T& newItem)
    {
        auto it = std::find(list.begin(), list.end(), oldItem);
        if (it == list.end()) {
            engine::Log::Error("Warning: Element not found in the list.");
            return;
        }
        *it = newItem;
    }

    static bool CompareFloatsIfSame(float float1, float float2, float threshold)
    {
        return std::fabs(float1 - float2) <= threshold;
    }
    // Up for 45..135 degrees, left for 135..225, down for 225..315, else right.
    static engine::Vector2 GetDirFromRot(float rotationAngle);
    // 1234567 -> "1 234 567", whatever the device's regional settings.
    static std::string NumThousandsSeparator(int number);

    // A random value of T outside `exclude`; with every value excluded, an error line and T's first value.
    template <class T> static T GetRandomEnum(const std::vector<T>& exclude = {})
    {
        std::vector<T> values = EnumValues<T>::All();
        for (const T& e : exclude) {
            auto it = std::find(values.begin(), values.end(), e);
            if (it != values.end()) {
                values.erase(it);
            }
        }
        if (values.empty()) {
            engine::Log::Error("All enum values are excluded.");
            auto all = EnumValues<T>::All();
            return all.empty() ? T{} : all.front();
        }
        return values[engine::Random::Range(0, static_cast<int>(values.size()))];
    }
};
