// Command kinds of flows and items with their parameter counts, the option tables of the
// command parameters, and the status and state descriptor tables.
#pragma once

#include <cstdint>

#include "model/word_table.h"

// One entry of a kind table: the kind's display name and the length of its parameter list.
struct cNameValue {
  const char* name;
  int32_t value;
};

constexpr int kFlowKindCount = 40;
constexpr int kItemKindCount = 25;

// Flow command kinds: the value stored in m_cKind of a flow's command.
enum : int {
  kCmdNone = 0, kCmdWait = 1, kCmdMoveStraight = 2, kCmdMoveGroundTurn = 3,
  kCmdMoveCircle = 4, kCmdMoveCharge = 5, kCmdMoveHoming = 6, kCmdMoveAvoidScreen = 7,
  kCmdMoveStop = 8, kCmdTurn = 9, kCmdJump = 10, kCmdShot = 11, kCmdSword = 12,
  kCmdSummonBlock = 13, kCmdSummonChara = 14, kCmdSummonItem = 15, kCmdFlowOp = 16,
  kCmdStageClear = 17, kCmdGameWait = 18, kCmdMessage = 19, kCmdWarp = 20,
  kCmdSetTarget = 21, kCmdStatus = 22, kCmdStatus2 = 23, kCmdErase = 24, kCmdGetItem = 25,
  kCmdGraphic = 26, kCmdAnimeSet = 27, kCmdAnime = 28, kCmdEffect = 29,
  kCmdCharaEffect = 30, kCmdScrEffect = 31, kCmdPicture = 32, kCmdScreenColor = 33,
  kCmdBackground = 34, kCmdSound = 35, kCmdBgm = 36, kCmdCode = 37, kCmdArrange = 38,
  kCmdLoop = 39,
};
// Item command kinds: 1 is the item's own flow change; k from 2 to 24 is flow kind k + 15.
enum : int { kItemCmdNone = 0, kItemCmdFlowChange = 1 };
constexpr int kItemKindOffset = 15;

// The kind tables, indexed by the stored kind. Read them through the bounded functions
// below: a stored kind outside a table counts as kind 0 (empty name, no parameters).
extern const cNameValue CharaCmdKinds[kFlowKindCount];
extern const cNameValue ItemCmdKinds[kItemKindCount];

// The entry of a command kind in the flow table (itemCmd 0) or the item table (non-zero).
const cNameValue& CmdKindEntry(int itemCmd, int kind);
inline const char* CmdKindName(int itemCmd, int kind) { return CmdKindEntry(itemCmd, kind).name; }
inline int CmdParamCount(int itemCmd, int kind) { return CmdKindEntry(itemCmd, kind).value; }
// The flow kind number a command stands for: a flow kind itself; item kind k >= 2 gives
// k + 15 and item kind 1 gives 16 ("フローの操作"'s number, which no check uses). A kind
// outside its table gives 0.
int FlowKindOf(int itemCmd, int kind);

// Option tables: choice texts of stored numbers, each closed by an empty entry. Read them
// with WordAt/WordCount (model/word_table.h).
extern const char* const FlowIdNames[28];          // "-", "A" .. "Z"
extern const char* const FlowIdNamesAll[28];       // "全て", "A" .. "Z"
extern const char* const FlowGroupNames[28];       // "-", "a" .. "z"
extern const char* const FlowTimingNames[28];      // the 27 flow timings
extern const char* const FlowOwnerNames[6];
extern const char* const FlowOpNames[7];
extern const char* const FlowSelectNames[4];
extern const char* const StatusOwnerNames[6];
extern const char* const StatusOwnerNamesSys[7];
extern const char* const HeroTargetNamesSys[7];
extern const char* const StatusLeftKinds[4];
extern const char* const StatusLeftKinds2[3];
extern const char* const StatusRightKinds[6];
extern const char* const StatusRightKinds2[5];
extern const char* const VarScopeNames[3];
extern const char* const StatusCalcNames[4];
extern const char* const CoordTypeNames[4];
extern const char* const CharaCondNames[6];
extern const char* const KeyJudgeNames[4];
extern const char* const KeyStateNames[4];
extern const char* const StageClearModeNames[5];
extern const char* const StageClearDirNames[4];
extern const char* const MessagePosNames[12];
extern const char* const MessageShowNames[4];
extern const char* const TargetSelectNames[12];
extern const char* const TargetRangeNames[4];
extern const char* const TargetNoneNames[3];
extern const char* const EraseTargetNames[7];
extern const char* const EraseRangeNames[3];
extern const char* const PaletteNames[3];
extern const char* const PaletteNamesCommon[2];
extern const char* const EffectPosNames[8];
extern const char* const PictureShowNames[4];
extern const char* const EffectRunNames[4];
extern const char* const BgShowNames[4];
extern const char* const ArrangeVarNames[5];

// A status that conditions compare and "ステータスの操作" changes. The value range bounds
// the status itself, the operand range the numbers compared with or applied to it.
struct cStatusDesc {
  const char* name;
  int32_t valueMin, valueMax;
  int32_t operandMin, operandMax;
  int8_t percentInCond;  // "％で指定" offered in a status condition
  int8_t percentInOp;    // "％で指定" offered in "ステータスの操作"
};
constexpr int kCharaStatusCount = 17;
constexpr int kSystemStatusCount = 5;
constexpr int kSystemOwner = 5;  // the status owner that means the system
extern const cStatusDesc CharaStatusTable[kCharaStatusCount];
extern const cStatusDesc SystemStatusTable[kSystemStatusCount];
// Bounded lookups: an index outside the table gives an entry with an empty name and all
// ranges 0.
const cStatusDesc& CharaStatusAt(int n);
const cStatusDesc& SystemStatusAt(int n);

// A state of "ステータスの操作2" and of the state conditions: value v shows as choice
// v - firstValue.
struct cStateDesc {
  const char* name;
  int32_t min, max;
  int32_t firstValue;
  const char* const* choices;  // closed by an empty entry
  int choiceCount;
};
constexpr int kCharaStateCount = 7;
constexpr int kScrollStateCount = 2;
extern const cStateDesc CharaStateTable[kCharaStateCount];
// Empty until BuildScrollStateTable runs at start-up.
extern cStateDesc ScrollStateTable[kScrollStateCount];
// Fills ScrollStateTable; called once at start-up, before the first data file is read.
void BuildScrollStateTable();
const cStateDesc& CharaStateAt(int n);
const cStateDesc& ScrollStateAt(int n);
// The choice name of value v of a state, or "" when v is not one of its choices.
const char* StateValueName(const cStateDesc& state, int v);
