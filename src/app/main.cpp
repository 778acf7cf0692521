// The game executable: the command line, then the desktop frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = app::ParseOptions(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "bexani: %s\n%s\n", error.c_str(), app::kUsage);
        return 2;
    }
    int exitCode = 1;
    // Start writes exitCode only when it fails: 2 for bad ad settings, 1 for anything else that
    // stops it.
    auto game = app::Game::Start(*parsed, &exitCode);
    if (!game) return exitCode;
    while (game->StepFrame()) game->WaitForNextFrame();
    // Reached once StepFrame returns false, so no wait follows the last frame.
    return game->Finish();
}
