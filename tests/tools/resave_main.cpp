// resave KIND IN OUT: loads IN as a data file of KIND through the model and saves it to OUT.
// Exits 0 after a successful load and save, otherwise non-zero with the message on stderr.
#include <cstdio>
#include <string>

#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "support/resave_kinds.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: resave KIND IN OUT\n");
    return 64;
  }
  MessageBoxTestMode();
  SetSerialOptions(kProgramVersion, 0);
  std::string message;
  int result = ResaveDataFile(argv[1], argv[2], argv[3], &message);
  if (result != 0) std::fputs(message.c_str(), stderr);
  return result;
}
