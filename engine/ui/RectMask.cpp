/*
 * Keeps the list of live masks: construction appends, destruction removes, and the function-local
 * static is built when the first mask needs it.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<RectMask*>& Masks()
{
    static std::vector<RectMask*> all;
    return all;
}
} // namespace

RectMask::RectMask()
{
    Masks().push_back(this);
}

RectMask::~RectMask()
{
    std::vector<RectMask*>& all = Masks();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<RectMask*>& RectMask::All()
{
    return Masks();
}

} // namespace engine
