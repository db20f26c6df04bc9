#pragma once

#include <QString>

#include <optional>

// `--data DIR` (or `--data=DIR`) anywhere among the arguments: the data folder for the
// windows and the commands alike. It is taken out of argv, so that what remains is the
// command or nothing. An empty text when the option came without its folder.
std::optional<QString> takeDataOption(int& argc, char* argv[]);

// The commands that run in the data folder without opening a window, for the person who
// owns the folder: exports, imports and the like. Each enters the data folder (see
// data_folder.h) before it runs. Returns the exit code when the arguments name such a
// command, or nothing when the program is to start its windows.
std::optional<int> runCommandLine(int argc, char* argv[],
                                  const std::optional<QString>& dataOption = std::nullopt);
