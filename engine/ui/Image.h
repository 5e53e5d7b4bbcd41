#pragma once
// A sprite (or a plain colour) drawn in the element's rectangle: simple, nine-sliced or filled.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    // Sprite name in the renderer's sprite library; empty draws the plain colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    // Part of a filled image that shows, 0..1, filling from the left.
    float fillAmount = 1;
    bool preserveAspect = false;

    Image* AsImage() override { return this; }
};

} // namespace engine
