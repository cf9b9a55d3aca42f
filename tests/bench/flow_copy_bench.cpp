// Prints how fast a character's flows copy (the editor's undo copies them) and load.
#include <chrono>
#include <cstdio>

#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/flow.h"

namespace {

// 30 flows of 20 commands each, a third of them holding a move, shot or condition list.
cVector<cFlow> CharacterFlows() {
  cVector<cFlow> flows;
  for (int f = 0; f < 30; ++f) {
    cFlow flow;
    flow.m_vKeyCond.resize(2);
    for (int c = 0; c < 20; ++c) {
      cFlowCmd cmd;
      const int kinds[] = {kCmdMoveStraight, kCmdShot, kCmdFlowOp, kCmdMessage, kCmdStatus,
                           kCmdWait};
      cmd.m_cKind = static_cast<int8_t>(kinds[(f + c) % 6]);
      if (cmd.m_cKind == kCmdMoveStraight) CreateShared(cmd.m_spMove);
      if (cmd.m_cKind == kCmdShot) CreateShared(cmd.m_spShot);
      if (cmd.m_cKind == kCmdFlowOp) CreateShared(cmd.m_spCond);
      cmd.m_strText = "テキスト";
      cmd.Validate();
      flow.m_vCmd.push_back(cmd);
    }
    flows.push_back(flow);
  }
  return flows;
}

template <class F>
double PerSecond(F f) {
  using clock = std::chrono::steady_clock;
  long runs = 0;
  const auto start = clock::now();
  double seconds = 0;
  do {
    for (int i = 0; i < 20; ++i) f();
    runs += 20;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.5);
  return runs / seconds;
}

}  // namespace

int main() {
  const cVector<cFlow> flows = CharacterFlows();
  size_t sink = 0;
  const double copies = PerSecond([&] {
    cVector<cFlow> copy = flows;
    sink += copy.size();
  });
  cVector<cFlow> saved = flows;
  cDataFile* fp = OpenWriteFile("flow_bench.dat");
  const bool written = fp && cSerialRecord::SaveList(saved, fp);
  if (CloseFile(fp) != 1 || !written) {
    std::fprintf(stderr, "flows: flow_bench.dat could not be written\n");
    return 1;
  }
  const double loads = PerSecond([&] {
    cVector<cFlow> back;
    if (cDataFile* in = OpenReadFile("flow_bench.dat")) {
      // A load that failed counts no flows in the sink printed below.
      if (!cSerialRecord::LoadList(back, in)) back.clear();
      (void)CloseFile(in);  // a file opened for reading always closes with 1
    }
    sink += back.size();
  });
  std::remove("flow_bench.dat");
  std::printf("flows: 30 flows x 20 commands: %.0f copies per second, %.0f loads per second (%zu)\n",
              copies, loads, sink % 7);
  return 0;
}
