#include "engine/app/Device.h"

namespace engine {

// A desktop window has no vibration motor and no system-wide motion setting that SDL reports.
bool Device::CanVibrate()
{
    return false;
}

void Device::Vibrate(int)
{
}

bool Device::PrefersReducedMotion()
{
    return false;
}

} // namespace engine
