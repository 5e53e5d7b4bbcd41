/*
 * Raises the click event only while the button is interactable, active and enabled.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click()
{
    if (interactable && IsActiveAndEnabled()) {
        onClick.Invoke();
    }
}

} // namespace engine
