#pragma once
// Colour helpers of the procedural art: shades and mixes, so every piece derives its tones from a
// few base colours (engine::Color::Hex) the same way.
#include "engine/core/Math.h"

struct ArtColor {
    // Multiplies the colour channels (below 1 darker, above 1 brighter), clamped to 0..1.
    static engine::Color Shade(engine::Color c, float factor);
    // Moves towards white by t (0 unchanged, 1 white).
    static engine::Color Tint(engine::Color c, float t);
    static engine::Color Mix(engine::Color a, engine::Color b, float t);
};
