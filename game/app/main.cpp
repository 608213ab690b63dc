// sixfronts: the game. Opens a window and plays from the start-up scene; --headless runs a scene
// without a window and prints what happened. `sixfronts --help` lists the options.
#include "app/Program.hpp"

#include <sf/platform/system.hpp>

#include <iostream>

int main(int argc, char** argv) {
    sf::platform::openDefaultLogFile(); // the log also goes to <state folder>/sixfronts.log
#ifdef SF_UI_DEMO_SCENE
    // sixfronts-uidemo links the demo's behaviours, so it also plays the demo scene.
    return game::app::run(argc, argv, std::cout, std::cerr, {SF_UI_DEMO_SCENE});
#else
    return game::app::run(argc, argv, std::cout, std::cerr);
#endif
}
