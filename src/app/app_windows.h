#pragma once

// Creates every window of the program once, in the program's fixed order; each window's
// creation handler runs as it is created. The main window comes first.
void createWindows();

// Destroys the windows in the reverse order and forgets them.
void destroyWindows();

// Empties every program-wide variable, as at program start.
void resetProgramState();
