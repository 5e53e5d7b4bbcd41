/*
 * Stateless helpers for interface rectangles, day arithmetic on ticks, angle snapping and digit
 * grouping. The rectangle setters change one coordinate and write the other back as read; unlike
 * SetAlpha, they need a non-null pointer.
 */
#include "game/Game/Utils.h"

#include <cstdlib>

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
    // The sign flips because the argument is an inset: 20 is stored as -20, whereas SetLeft and
    // SetBottom store theirs as given.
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
    // Division truncates towards zero, so tick -1 gives 0 with a negative remainder and becomes
    // day -1; exactly -kTicksPerDay has no remainder and stays -1.
    return (ticks % Utils::kTicksPerDay < 0) ? d - 1 : d;
}
} // namespace

bool Utils::DateAreSame(int64_t ticks1, int64_t ticks2)
{
    return DayOf(ticks1) == DayOf(ticks2);
}

int Utils::DaysBetween(int64_t firstDateTicks, int64_t secondDateTicks)
{
    // Counts day boundaries, not elapsed 24-hour spans: 23:59 and 00:01 the next day are 1 apart,
    // in either order.
    return static_cast<int>(std::llabs(DayOf(secondDateTicks) - DayOf(firstDateTicks)));
}

Vector2 Utils::GetDirFromRot(float rotationAngle)
{
    // fmod keeps the sign, so -90 becomes 270 after adding 360; the outer fmod brings 450, made
    // from 90, back to 90.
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
        // A space goes in where the digits left are a multiple of three: for 1234567 at i = 1 (six
        // left) and i = 4 (three left). The i > 0 test keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ' ';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}
