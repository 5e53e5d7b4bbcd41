#pragma once
// Clips every graphic below its object to its rectangle (the screen-aligned box around it), so
// that a bar's fill sliding in from outside its track shows only inside the track.
#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

} // namespace engine
