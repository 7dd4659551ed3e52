#pragma once

#include <optional>

// The game's options, --help and --version, answered before any window system is needed. Returns the exit
// status when the program should end here, or no value when the game should start.
std::optional<int> handleCommandLine(int argc, char *argv[]);
