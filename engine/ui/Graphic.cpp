/*
 * Looks up the RectTransform on a graphic's own object; null without an object.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const
{
    return gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
}

} // namespace engine
