// The glimbo program. The game is being built; until its scenes exist this entry point says so.
#include <cstdio>

int main()
{
    std::puts("Glimbo: the game's scenes are not built yet. `make test` runs the engine's tests.");
    return 0;
}
