// Keeps the flow engine's command tables as they were around a test that puts its own
// handlers in: the registered handlers are shared by every test of the program.
#pragma once

#include <algorithm>
#include <iterator>

#include "game/engine/flow_engine.h"

class cCmdTableGuard {
 public:
  cCmdTableGuard() {
    std::copy(std::begin(CmdHandlerTable), std::end(CmdHandlerTable), m_Handlers);
    std::copy(std::begin(CmdInitTable), std::end(CmdInitTable), m_Inits);
  }
  ~cCmdTableGuard() {
    std::copy(std::begin(m_Handlers), std::end(m_Handlers), CmdHandlerTable);
    std::copy(std::begin(m_Inits), std::end(m_Inits), CmdInitTable);
  }
  cCmdTableGuard(const cCmdTableGuard&) = delete;
  cCmdTableGuard& operator=(const cCmdTableGuard&) = delete;

 private:
  CmdHandler m_Handlers[kCmdTypeCount];
  CmdInit m_Inits[kCmdTypeCount];
};
