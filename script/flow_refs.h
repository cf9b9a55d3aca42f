// The project's databases as the reference source of flow command validation.
#pragma once

#include "model/database.h"
#include "script/flow.h"

// Answers cFlowCmd::Validate from `db`, which must outlive this object. The program that owns
// the project's one database installs it with SetFlowRefSource before reading any stage or
// palette, and keeps it installed while the program runs.
class cDatabaseFlowRefs : public cFlowRefSource {
 public:
  explicit cDatabaseFlowRefs(const cDatabase& db) : db_(db) {}

  int EntryCount(int db) const override;
  int SwordFrameCount(int type) const override;
  int SwordFrameTime(int type, int frame) const override;

 private:
  const cDatabase& db_;
};
