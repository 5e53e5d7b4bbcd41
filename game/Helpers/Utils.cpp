/*
 * Stateless conversions, apart from a constant colour-name table that is built once. The rectangle
 * setters read the current pair, change one axis and write both back, so the other axis survives.
 * The two date functions share DayOf, which reduces ticks to whole day numbers before they compare
 * or subtract.
 */
#include "game/Helpers/Utils.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Color;
using engine::Vector2;

void Utils::SetAlpha(engine::Image* image, float alpha)
{
    if (image) {
        image->color.a = alpha;
    }
}

Color Utils::HexToColor(const std::string& hex)
{
    static const std::map<std::string, std::string> names{
        {"red", "#FF0000"},       {"cyan", "#00FFFF"},   {"blue", "#0000FF"},    {"darkblue", "#0000A0"},
        {"lightblue", "#ADD8E6"}, {"purple", "#800080"}, {"yellow", "#FFFF00"},  {"lime", "#00FF00"},
        {"fuchsia", "#FF00FF"},   {"white", "#FFFFFF"},  {"silver", "#C0C0C0"},  {"grey", "#808080"},
        {"gray", "#808080"},      {"black", "#000000"},  {"orange", "#FFA500"},  {"brown", "#A52A2A"},
        {"maroon", "#800000"},    {"green", "#008000"},  {"olive", "#808000"},   {"navy", "#000080"},
        {"teal", "#008080"},      {"aqua", "#00FFFF"},   {"magenta", "#FF00FF"},
    };
    std::string text = hex;
    if (!text.empty() && text[0] != '#') {
        std::string lower;
        for (char c : text) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The table's keys are lower case, so names match in any letter case; a hit goes on as its
        // hex text.
        auto it = names.find(lower);
        if (it == names.end()) {
            return Color::White();
        }
        text = it->second;
    }
    // Short forms double each digit: "#F90" is "#FF9900".
    if (text.size() == 4 || text.size() == 5) {
        std::string longForm = "#";
        for (size_t i = 1; i < text.size(); ++i) {
            longForm += std::string(2, text[i]);
        }
        text = longForm;
    }
    Color c;
    return Color::FromHex(text, c) ? c : Color::White();
}

// rt must not be null here or in the setters below, unlike SetAlpha's image.
void Utils::SetAnchoredPosY(engine::RectTransform* rt, float yPos)
{
    rt->SetAnchoredPosition({rt->AnchoredPosition().x, yPos});
}

void Utils::SetAnchoredPosX(engine::RectTransform* rt, float xPos)
{
    rt->SetAnchoredPosition({xPos, rt->AnchoredPosition().y});
}

void Utils::SetLeft(engine::RectTransform* rt, float left)
{
    rt->SetOffsetMin({left, rt->OffsetMin().y});
}
void Utils::SetRight(engine::RectTransform* rt, float right)
{
    // Insets count inward from the right edge: 20 is stored as -20.
    rt->SetOffsetMax({-right, rt->OffsetMax().y});
}
void Utils::SetTop(engine::RectTransform* rt, float top)
{
    rt->SetOffsetMax({rt->OffsetMax().x, -top});
}
void Utils::SetBottom(engine::RectTransform* rt, float bottom)
{
    rt->SetOffsetMin({rt->OffsetMin().x, bottom});
}

namespace {
int64_t DayOf(int64_t ticks)
{
    // Floor division, so instants before the epoch still land on their own day.
    int64_t d = ticks / Utils::kTicksPerDay;
    // One tick before the epoch divides to 0 with remainder -1, which gives day -1.
    return (ticks % Utils::kTicksPerDay < 0) ? d - 1 : d;
}
} // namespace

bool Utils::DateAreSame(int64_t ticks1, int64_t ticks2)
{
    return DayOf(ticks1) == DayOf(ticks2);
}

int Utils::DaysBetween(int64_t firstDateTicks, int64_t secondDateTicks)
{
    // Counts midnights crossed, in either order of arguments: two instants one tick apart across
    // midnight are 1 day apart.
    return static_cast<int>(std::llabs(DayOf(secondDateTicks) - DayOf(firstDateTicks)));
}

Vector2 Utils::GetDirFromRot(float rotationAngle)
{
    // Brings a finite angle into one turn first: -90 stays -90, then becomes 270, which is down.
    // The second fmod brings sums such as 370 back to 10.
    float a = std::fmod(std::fmod(rotationAngle, 360.0f) + 360.0f, 360.0f);
    if (a >= 45 && a < 135) {
        return {0, 1};
    }
    if (a >= 135 && a < 225) {
        return {-1, 0};
    }
    if (a >= 225 && a < 315) {
        return {0, -1};
    }
    return {1, 0};
}

std::string Utils::NumThousandsSeparator(int number)
{
    // Through 64 bits so the most negative int keeps its digits.
    long long n = number;
    bool negative = n < 0;
    unsigned long long u = negative ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(u);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where a multiple of three digits remains: with 1234567, before index 1
        // (6 left) and index 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ' ';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}
