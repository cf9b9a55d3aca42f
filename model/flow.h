// Flows, flow commands and key-input conditions: the saved event scripts of characters and
// the command lists of items.
//
// Ownership: a cFlow owns its key conditions and commands; a cFlowCmd owns its move, shot and
// condition list (each an optional record behind a boost::shared_ptr that no other command
// shares: copies are deep) and its sub-flows. Copies are cheap apart from what they own: the
// member registries of cSerialRecord are shared, never rebuilt per copy.
//
// Loading: records are read from data files through cSerialRecord::LoadList (a flow list of a
// character, the command list of an item). Every Load brings a record of an older file to the
// current layout and ends with Validate; a false result means the file is damaged and the
// whole load failed (the file is then in the failed state). Every Save validates first, so
// saving also normalises the record in memory. Loads keep a process-wide count of the
// sub-flow nesting: one data file is read at a time, as everywhere.
//
// The game player, outside test play, sets SetDropTestPlaySubFlows before reading: every
// character's flow list then loses its test-play-only flows right after it is read, and every
// command's sub-flows after their upgrade (DropTestPlayFlows).
//
// References into the project's databases are checked against the program's one Database
// (model/database_global.h) as it stands. References into the palettes are checked by
// ValidatePaletteRefs, which the palette and stage validators call with the palettes' entry
// counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/condition.h"
#include "model/move.h"
#include "model/shot.h"

constexpr int kKeyCount = 19;          // key states of one key condition
constexpr int kDefaultKeyEase = 3;
// Sub-flows nest inside item commands; the editor makes at most two levels. A file that
// nests sub-flow lists deeper than this fails to load.
constexpr int kMaxSubFlowDepth = 4;

// Entry counts of the two palettes a command can name: [0] the common palette, [1] the
// palette of the open stage.
struct cPaletteCounts {
  int blocks[2];
  int charas[2];
  int items[2];
};

// When set, every character load drops the test-play-only flows from its flow list and every
// command load from its sub-flows (the game player outside test play). Process-wide; off by
// default.
void SetDropTestPlaySubFlows(int drop);
int DropsTestPlayFlows();

// One key-input condition of a flow.
class cKeyCond : public cSerialRecord {
 public:
  cKeyCond();
  cKeyCond(const cKeyCond& src);
  ~cKeyCond() override;
  cKeyCond& operator=(const cKeyCond& src);

  void RegisterFields(int version) override;
  // Clears the registered members and gives m_vKey 19 entries (existing ones keep their
  // states, added ones are 0).
  cKeyCond& SetDefault();
  // Reads one body and its key list; a count of 0 keeps the keys as they were, a
  // negative one fails the load.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void Validate() {}

  bool operator==(const cKeyCond& other) const;

  // Per key (KeyStateNames): 0 not looked at, 1 pressed, 2 released. Index 0 direction keys
  // neutral, 1..8 the eight directions, 9 any direction, 10 action keys neutral, 11..18 the
  // action keys Z X C V A S D F.
  cVector<int8_t> m_vKey;
  int8_t m_cFrontBack = 0;  // read left/right as backward/forward by the facing
  int16_t m_sPressMin = 0;  // press time, 1/60 s
  int16_t m_sPressMax = 0;
  int8_t m_cPressOpen = 0;  // no longest press time
  int8_t m_cKeyType = 0;    // KeyJudgeNames
};

class cFlowCmd;

// One flow: when it starts and the commands it runs.
class cFlow : public cSerialRecord {
 public:
  cFlow();
  cFlow(const cFlow& src);
  ~cFlow() override;
  cFlow& operator=(const cFlow& src);

  void RegisterFields(int version) override;
  // Clears the registered members and sets m_cKeyEase to 3; the lists keep their contents.
  cFlow& SetDefault();
  // Reads one body, the conditions, key conditions and commands; renumbers the timing of an
  // older file; validates.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void Validate();
  void ValidatePaletteRefs(const cPaletteCounts& palettes);

  bool operator==(const cFlow& other) const;

  std::string m_strMemo;
  int8_t m_cId = 0;               // FlowIdNames: 0 none, 1..26 A..Z
  int8_t m_cGroup = 0;            // FlowGroupNames
  int8_t m_cTestOnly = 0;         // exists for test play only
  cVector<cCond> m_vCond;         // base conditions
  int8_t m_cCondType = 0;         // 0 all must hold, 1 one or more
  int8_t m_cCondLatch = 0;        // once held, held from then on
  int8_t m_cTiming = 0;           // FlowTimingNames
  int8_t m_cTimingTarget = 0;     // the character of the timing becomes a target
  int8_t m_cTimingTargetNo = 0;   // which target, 0..3
  int8_t m_cKeyEase = kDefaultKeyEase;
  int8_t m_cKeyRepeat = 0;
  cVector<cKeyCond> m_vKeyCond;
  cVector<cFlowCmd> m_vCmd;
};

// One command of a flow (m_cItemCmd 0) or of an item's command list (m_cItemCmd 1). Kind
// numbers, parameter counts and meanings: model/command_kinds.h.
class cFlowCmd : public cSerialRecord {
 public:
  cFlowCmd();
  // Deep: the copy owns copies of the source's move, shot, condition list and sub-flows.
  cFlowCmd(const cFlowCmd& src);
  ~cFlowCmd() override;
  cFlowCmd& operator=(const cFlowCmd& src);

  void RegisterFields(int version) override;
  // Clears the registered members, empties the three slots and sets m_cSeOnScreen to 1;
  // m_vParam and m_vSubFlow keep their contents.
  cFlowCmd& SetDefault();
  // Reads one body with its slots, sub-flows and parameters, upgrades a command of an older
  // file, gives a moving, shooting or flow-operation command that lacks its move, shot or
  // condition list a default one, and validates.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  // Gives m_vParam its kind's length and replaces database references that are out of range.
  void Validate();
  // Replaces palette references that are out of range (a second pass, once the palettes are
  // in place), here and in the sub-flows.
  void ValidatePaletteRefs(const cPaletteCounts& palettes);

  bool operator==(const cFlowCmd& other) const;

  int8_t m_cItemCmd = 0;     // 1: item numbering of m_cKind
  int8_t m_cKind = 0;        // command kind; 0 empty
  cVector<int32_t> m_vParam;
  std::string m_strText;     // message, program text or stage path
  boost::shared_ptr<cEdMove> m_spMove;  // moving kinds and warp
  boost::shared_ptr<cEdShot> m_spShot;  // shot, sword and summons
  int16_t m_sTime = 0;       // tenths of a second
  int16_t m_sTimeClone = 0;  // added per clone value
  int8_t m_cParallel = 0;
  int16_t m_sSe = 0;         // Sound database index
  int8_t m_cSeOnScreen = 1;  // play the sound only while the character is on the screen
  int16_t m_sAnime = 0;      // Anime database index; 0 no change
  boost::shared_ptr<cCondList> m_spCond;  // execution conditions of the flow operation
  cVector<cFlow> m_vSubFlow;  // flows of the item's flow change (item kind 1)
};

// Removes every test-play-only flow, keeping the order of the others.
template <class V>
void DropTestPlayFlows(V& flows) {
  flows.erase(std::remove_if(flows.begin(), flows.end(),
                             [](const cFlow& f) { return f.m_cTestOnly != 0; }),
              flows.end());
}
