// Fuzzes the reading of data files: the version check, record bodies, strings and nested list
// sections of a sample record. Nothing may read or write outside the record's members, and
// the registries must be back at the current layout after every load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/sample_record.h"

namespace {

// The input goes through a real file, as the readers open files by path; in memory when the
// machine offers a memory file system, so that a run is not bound by the disk.
const std::string& InputPath() {
  static const std::string path = [] {
    if (FILE* probe = std::fopen("/dev/shm/.ml_probe", "wb")) {
      std::fclose(probe);
      std::remove("/dev/shm/.ml_probe");
      return "/dev/shm/ml_serial_record_fuzz_" + std::to_string(getpid()) + ".dat";
    }
    return std::string("fuzz_input.dat");
  }();
  return path;
}

}  // namespace

// Seeds an empty corpus folder with files the program's own writer made, at the current
// version and at two older layouts, so that a short run starts from accepted files.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string dir = CorpusFolder(*argc, *argv);
  InputPath();  // made before the removal is registered, so it outlives it
  std::atexit([] { std::remove(InputPath().c_str()); });
  if (dir.empty()) return 0;
  const int versions[] = {987, 813, 700};
  int n = 0;
  for (int version : versions) {
    cSampleRecord r;
    r.m_strTitle = "title\r\n";
    r.m_strNote = "ノート";
    for (int k = 0; k < n + 1; ++k) {
      cSampleChild c;
      c.m_nValue = k;
      r.m_vChildren.push_back(c);
    }
    SetSerialOptions(version, 0);
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!r.SaveFile(SeedPath(dir, n++, ".dat").c_str())) std::abort();
  }
  SetSerialOptions(987, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes(InputPath(), data, size)) return 0;
  // The byte after the version word also picks the carriage-return rule, so both programs' loads are covered.
  SetSerialOptions(987, size > 4 && (data[4] & 1));
  g_bFatal = 0;
  cSampleRecord r;
  (void)r.LoadFile(InputPath().c_str());  // either result: the registries are checked below
  if (r.FieldCount() != 5 || r.StringCount() != 2) std::abort();
  for (cSampleChild& c : r.m_vChildren) {
    if (c.FieldCount() != 1 || c.StringCount() != 1) std::abort();
  }
  return 0;
}
