#pragma once

#include <optional>

// The commands that run in the data folder without opening a window, for the person who
// owns the folder: exports, imports and the like. Returns the exit code when the arguments
// name such a command, or nothing when the program is to start its windows.
std::optional<int> runCommandLine(int argc, char* argv[]);
