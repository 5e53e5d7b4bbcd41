/*
 * Derives lighter, darker and mixed tones, with Tint built on Mix.
 */
#include "game/Art/ArtColor.h"

#include <algorithm>

using engine::Color;

Color ArtColor::Shade(Color c, float factor)
{
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

Color ArtColor::Tint(Color c, float t)
{
    // White takes the colour's own alpha, so blending leaves transparency unchanged.
    return Mix(c, Color(1, 1, 1, c.a), t);
}

Color ArtColor::Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}
