#include <cstdio>

int main()
{
    std::puts("kelvorn: the Analyze batch is not built yet");
    return 1;
}
