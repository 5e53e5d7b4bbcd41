#pragma once
// Clips every graphic below its object to its rectangle (the screen-aligned box around it), so
// that a bar's fill sliding in from outside its track shows only inside the track.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {
public:
    RectMask();
    ~RectMask() override;
    RectMask(const RectMask&) = delete;
    RectMask& operator=(const RectMask&) = delete;

    // Every mask in being, in the order they were made: the interface's renderer looks for the
    // few masks above a graphic among them instead of among every ancestor's components.
    static const std::vector<RectMask*>& All();
};

} // namespace engine
