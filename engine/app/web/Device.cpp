// The browser side of the device: navigator.vibrate where the browser has it (phones; never on
// iOS Safari) and the page's prefers-reduced-motion media query.
#include "engine/app/Device.h"

#include <algorithm>
#include <emscripten.h>

// The bodies below are JavaScript, kept as written.
// clang-format off
EM_JS(int, CrateSortCanVibrate, (), {
    return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0;
});

EM_JS(void, CrateSortVibrate, (int ms), {
    try {
        navigator.vibrate(ms);
    } catch (e) {
    }
});

EM_JS(int, CrateSortPrefersReducedMotion, (), {
    if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') {
        return 0;
    }
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

namespace engine {

bool Device::CanVibrate()
{
    return CrateSortCanVibrate() != 0;
}

void Device::Vibrate(int milliseconds)
{
    if (CanVibrate()) {
        CrateSortVibrate(std::clamp(milliseconds, 1, 1000));
    }
}

bool Device::PrefersReducedMotion()
{
    return CrateSortPrefersReducedMotion() != 0;
}

} // namespace engine
