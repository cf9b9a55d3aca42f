// Prints what a saved record costs: bytes per record beside its members, and records
// copied, assigned, compared and constructed per second, for a record of 50 mixed fields
// and 3 strings. Never fails on time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/serial_record.h"

namespace {

class cBenchRecord : public cSerialRecord {
 public:
  char m_c[10];
  short m_s[10];
  int m_n[20];
  double m_d[10];
  std::string m_str[3];

  cBenchRecord() {
    RegisterFields(987);
    for (int i = 0; i < 10; ++i) m_c[i] = static_cast<char>(i);
    for (int i = 0; i < 10; ++i) m_s[i] = static_cast<short>(i * 3);
    for (int i = 0; i < 20; ++i) m_n[i] = i * 7;
    for (int i = 0; i < 10; ++i) m_d[i] = i * 0.5;
    m_str[0] = "name";
    m_str[1] = "a short note";
    m_str[2] = "";
  }
  // One registration per member, as record classes with scalar members register them.
  void RegisterFields(int version) override {
    ResetRegistry();
    for (int i = 0; i < 10; ++i) RegisterChar(&m_c[i], 1);
    for (int i = 0; i < 10; ++i) RegisterShort(&m_s[i], 1);
    for (int i = 0; i < 20; ++i) RegisterInt(&m_n[i], 1);
    for (int i = 0; i < 10; ++i) RegisterDouble(&m_d[i], 1);
    for (int i = 0; i < 3; ++i) RegisterString(&m_str[i], 1);
  }
};

constexpr size_t kMemberBytes = sizeof(char) * 10 + sizeof(short) * 10 + sizeof(int) * 20 +
                                sizeof(double) * 10 + sizeof(std::string) * 3;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50000;
  using clock = std::chrono::steady_clock;

  std::printf("record of 50 fields and 3 strings: %u bytes, of which members %u, "
              "registry and vtable %u (base record %u)\n",
              static_cast<unsigned>(sizeof(cBenchRecord)), static_cast<unsigned>(kMemberBytes),
              static_cast<unsigned>(sizeof(cBenchRecord) - kMemberBytes),
              static_cast<unsigned>(sizeof(cSerialRecord)));

  auto t = clock::now();
  std::vector<cBenchRecord> stage(count);
  double construct = Seconds(t);

  t = clock::now();
  std::vector<cBenchRecord> undo = stage;  // copy construction, as an undo snapshot takes
  double copy = Seconds(t);

  t = clock::now();
  for (size_t i = 0; i < count; ++i) undo[i] = stage[i];
  double assign = Seconds(t);

  t = clock::now();
  size_t same = 0;
  for (size_t i = 0; i < count; ++i) same += IsSameRecord(undo[i], stage[i]);
  double compare = Seconds(t);

  std::printf("%zu records: constructed %.0f/s, copy-constructed %.0f/s, assigned %.0f/s, "
              "compared %.0f/s (%zu equal)\n",
              count, count / construct, count / copy, count / assign,
              count / compare, same);
  return same == count ? 0 : 1;
}
