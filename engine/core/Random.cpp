/*
 * Draws uniform integers and floats from one four-word state shared by the whole program.
 * InitState expands a seed into it; GetState and SetState copy it out and back to replay a
 * sequence. Both Range overloads take words from Next, which advances the state, so call order
 * decides each result.
 */
#include "engine/core/Random.h"

#include <cstddef>

namespace engine {

namespace {
// splitmix64 seeds a xoshiro256** state: fast, well distributed and identical everywhere.
uint64_t state[4];

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Seeds during static initialization, since an all-zero state would yield only zeros.
struct Seeder {
    Seeder() { Random::InitState(1); }
} seeder;
} // namespace

void Random::InitState(uint64_t seed)
{
    uint64_t x = seed;
    for (auto& s : state) {
        s = SplitMix(x);
    }
}

Random::State Random::GetState()
{
    return {state[0], state[1], state[2], state[3]};
}

void Random::SetState(const State& saved)
{
    for (std::size_t i = 0; i < saved.size(); ++i) {
        state[i] = saved[i];
    }
}

uint64_t Random::Next()
{
    uint64_t result = Rotl(state[1] * 5, 7) * 9;
    // Saved before state[1] changes below; the later xor needs the old value.
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int lo, int hi)
{
    if (hi <= lo) {
        // Takes no draw, so the sequence stays put.
        return lo;
    }
    // Widened first because hi - lo can overflow int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps the draw exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // With span 10 the top six values are redrawn, leaving a whole multiple of 10.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi)
{
    // 24 random bits over 2^24 - 1 reach both ends of the range.
    double u = static_cast<double>(Next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (hi - lo) * u);
}

} // namespace engine
