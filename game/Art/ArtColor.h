#pragma once
// Colour helpers of the procedural art: catalogue colour texts, shades and mixes, so every piece
// derives its tones from a few base colours the same way.
#include <string>

#include "engine/core/Math.h"

struct ArtColor {
    // "#RRGGBB" to a colour; `fallback` (with one error line) when the text is not a colour.
    static engine::Color Hex(const std::string& text, engine::Color fallback = engine::Color(1, 0, 1));
    // Multiplies the colour channels (below 1 darker, above 1 brighter), clamped to 0..1.
    static engine::Color Shade(engine::Color c, float factor);
    // Moves towards white by t (0 unchanged, 1 white).
    static engine::Color Tint(engine::Color c, float t);
    static engine::Color Mix(engine::Color a, engine::Color b, float t);
};
