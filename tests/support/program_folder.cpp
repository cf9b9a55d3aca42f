// The scratch folder of a test program, found from the program's own folder.
#include "support/program_folder.h"

std::string TestScratchFolder() {
  // "/" works as a separator in both builds' file functions.
  return TestProgramFolder() + "/" + ML_TEST_SCRATCH_FROM_PROGRAM;
}
