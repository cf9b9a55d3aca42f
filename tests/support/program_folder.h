// Where a test program finds the scratch folder the build made for it, wherever it is run from.
#pragma once

#include <string>

// The folder that holds the running test program, without a trailing separator; "." when it
// cannot be found.
std::string TestProgramFolder();
// The running test program's scratch folder (build/<kind>/testwork/<program>), where the
// build puts its generated fixtures and where the test run starts.
std::string TestScratchFolder();
