/*
 * Copies nothing: starting has no effect and nothing is ever in flight.
 */
#include "engine/data/LastingCopy.h"

namespace engine {

void LastingCopy::Start()
{
}

bool LastingCopy::InFlight()
{
    return false;
}

} // namespace engine
