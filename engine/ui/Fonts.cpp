/*
 * Default and Fallback build their font once, on the first call, while Family makes a new object
 * each time, even for the same name.
 */
#include "engine/ui/Fonts.h"

#include <memory>

namespace engine {

FontRef Fonts::Default()
{
    static const FontRef font = Family(kDefaultFamily);
    return font;
}

FontRef Fonts::Fallback()
{
    static const FontRef font = Family(kFallbackFamily);
    return font;
}

FontRef Fonts::Family(const std::string& family, const std::string& material)
{
    auto font = std::make_shared<Font>();
    font->name = family;
    font->material = material;
    return font;
}

} // namespace engine
