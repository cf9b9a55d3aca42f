// The native build's record of the file steps that reach the disk, for tests of their order.
#pragma once

#include <string>
#include <vector>

// The steps since the last call, oldest first: "flush NAME" when a written file was flushed
// to the disk, "replace SOURCE TARGET" when a file was moved over another in one step (file
// names without their folders). Any thread.
std::vector<std::string> TakeHostFileSteps();
