#pragma once
// Counts the program's heap allocations, so a benchmark can tell how many one frame makes.
// Replaces the global operator new: include it in exactly one source file of a program.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace bench {
inline std::atomic<uint64_t> allocations{0};
// While set, each allocation writes its call stack to stderr (to find who allocates).
inline bool traceAllocations = false;
inline void TraceAllocation()
{
    static thread_local bool inside = false;
    if (!traceAllocations || inside) {
        return;
    }
    inside = true;
    void* frames[12];
    int n = backtrace(frames, 12);
    backtrace_symbols_fd(frames, n, 2);
    (void)!write(2, "--\n", 3);
    inside = false;
}
} // namespace bench

void* operator new(std::size_t size)
{
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    bench::TraceAllocation();
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
// Pairs with the malloc above; the compiler cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
