#include <cstdio>

int main()
{
    std::puts("crate-sort: not yet playable");
    return 0;
}
