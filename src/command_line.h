#pragma once

#include <optional>

// The game's options, --help and --version, answered before any window system is needed. Returns the exit
// status when the program should end here, or no value when the game should start; any other argument is the
// toolkit's, and the game starts.
std::optional<int> handleCommandLine(int argc, char *argv[]);
