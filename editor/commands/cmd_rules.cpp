// The enabling rules of the jump, flow operation, stage clear and message dialogs.
#include "editor/commands/cmd_rules.h"

#include <initializer_list>

// Works out, from the values a command dialog's controls hold, which controls are to be enabled
// and which values are forced, without touching a control itself. Each rule function reads through
// the CmdCtrlReader and returns a fresh CmdCtrlEffects filled with pairs of id and state. Enabled
// and Value look an id up in those lists; the last entry for it wins, and -1 means that the rule
// says nothing about it.
int CmdCtrlEffects::Enabled(int id) const {
  int result = -1;
  for (const auto& e : enable) {
    if (e.first == id) result = e.second ? 1 : 0;
  }
  return result;
}

// A forced value of -1 would look the same as no entry; the rules here force only 0, 1 or 2.
int CmdCtrlEffects::Value(int id) const {
  int result = -1;
  for (const auto& v : values) {
    if (v.first == id) result = v.second;
  }
  return result;
}

namespace {
void EnableAll(CmdCtrlEffects& fx, std::initializer_list<int> ids, bool on) {
  for (int id : ids) fx.enable.push_back({id, on});
}
}  // namespace

CmdCtrlEffects JumpRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  // Only the speed-dependent jump uses the thresholds and the lowest height.
  const bool bySpeed = read(kIdJumpType) == 2;
  EnableAll(fx, {kIdJumpHighSpeed, kIdJumpLowSpeed, kIdJumpLowHeight}, bySpeed);
  // Applies to every jump type, unlike the three controls above.
  fx.enable.push_back({kIdJumpHighHeight, true});
  return fx;
}

CmdCtrlEffects FlowOpRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  EnableAll(fx, {kIdFlowCondList, kIdFlowJudge, kIdFlowCondInsert, kIdFlowCondEdit,
                 kIdFlowCondDelete},
            read(kIdFlowCondOn) != 0);
  // The value 3, for example, forces kIdFlowWhich to 2, locks it and opens the ID, whatever
  // kIdFlowWhich held. A value outside 0 to 4 adds nothing beyond the condition group.
  const int whose = read(kIdFlowWhose);
  if (whose == 0) {
    fx.enable.push_back({kIdFlowWhich, true});
    if (read(kIdFlowWhich) == 2) fx.enable.push_back({kIdFlowId, true});
  } else if (whose >= 1 && whose <= 4) {
    // A target's flows can only be named by their ID.
    fx.values.push_back({kIdFlowWhich, 2});
    fx.enable.push_back({kIdFlowWhich, false});
    fx.enable.push_back({kIdFlowId, true});
  }
  return fx;
}

CmdCtrlEffects StageClearRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int transition = read(kIdClearTransition);
  // The number belongs to transition 1, the path and its browse button to transition 2; any other
  // value disables all three. The start and map groups depend only on their own check boxes.
  fx.enable.push_back({kIdClearNumber, transition == 1});
  EnableAll(fx, {kIdClearPath, kIdClearBrowse}, transition == 2);
  EnableAll(fx, {kIdClearStartX, kIdClearStartY, kIdClearDirection},
            read(kIdClearForceStart) != 0);
  EnableAll(fx, {kIdClearMapX, kIdClearMapY}, read(kIdClearMapOn) != 0);
  return fx;
}

CmdCtrlEffects MessageRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  if (read(kIdMsgErase) != 0) {
    // Erasing by ID shows nothing: only the ID, the variable lookup and OK stay.
    EnableAll(fx, {kIdMsgText, kIdMsgShowVars, kIdMsgAutoUpdate, kIdMsgChoices, kIdMsgWindow,
                   kIdMsgKeepInside, kIdMsgFollow, kIdMsgInstant, kIdMsgPause,
                   kIdMsgStoreChoice, kIdMsgInterval, kIdMsgX, kIdMsgY, kIdMsgOffsetX,
                   kIdMsgOffsetY, kIdMsgTime, kIdMsgPosition, kIdMsgUnit, kIdMsgTimeKind},
              false);
  } else {
    EnableAll(fx, {kIdMsgText, kIdMsgShowVars, kIdMsgWindow, kIdMsgPosition, kIdMsgOffsetX,
                   kIdMsgOffsetY, kIdMsgKeepInside, kIdMsgTimeKind},
              true);
    const bool vars = read(kIdMsgShowVars) != 0;
    fx.enable.push_back({kIdMsgAutoUpdate, vars});
    // Needs both boxes ticked: a ticked auto update does not count while the variables are not
    // shown.
    fx.enable.push_back({kIdMsgInterval, vars && read(kIdMsgAutoUpdate) != 0});
    const int position = read(kIdMsgPosition);
    // Positions 7 to 10 open the unit and both coordinates, 0 to 6 close them. Outside that range,
    // as with -1, no entry is made for the three.
    if (position >= 0 && position <= 10) {
      EnableAll(fx, {kIdMsgUnit, kIdMsgX, kIdMsgY}, position >= 7);
    }
    // Each of the three kinds makes an entry for the same six controls: choices, follow, time,
    // instant, pause and store choice. A new kind should cover them all too, or a control could
    // keep the state the previous kind gave it.
    switch (read(kIdMsgTimeKind)) {
      case 0:  // until the advance key: the game pauses
        fx.enable.push_back({kIdMsgChoices, true});
        fx.enable.push_back({kIdMsgFollow, false});
        EnableAll(fx, {kIdMsgTime, kIdMsgInstant, kIdMsgPause}, false);
        fx.values.push_back({kIdMsgPause, 1});
        fx.enable.push_back({kIdMsgStoreChoice, read(kIdMsgChoices) != 0});
        break;
      case 1:  // until the stage ends: never pauses
        fx.enable.push_back({kIdMsgChoices, false});
        fx.enable.push_back({kIdMsgFollow, true});
        EnableAll(fx, {kIdMsgTime, kIdMsgInstant, kIdMsgPause}, false);
        fx.values.push_back({kIdMsgPause, 0});
        fx.enable.push_back({kIdMsgStoreChoice, false});
        break;
      case 2: {  // for a time
        fx.enable.push_back({kIdMsgChoices, false});
        fx.enable.push_back({kIdMsgFollow, true});
        fx.enable.push_back({kIdMsgInstant, true});
        // An instant message has its time forced to 1 and locked; otherwise the time can be
        // edited.
        if (read(kIdMsgInstant) != 0) {
          fx.values.push_back({kIdMsgTime, 1});
          fx.enable.push_back({kIdMsgTime, false});
        } else {
          fx.enable.push_back({kIdMsgTime, true});
        }
        fx.enable.push_back({kIdMsgPause, true});
        fx.enable.push_back({kIdMsgStoreChoice, false});
        break;
      }
      default:
        break;
    }
  }
  // Stands outside the branches, so the ID follows its check box when erasing too.
  fx.enable.push_back({kIdMsgId, read(kIdMsgHasId) != 0});
  return fx;
}

// Adding needs no letter, changing needs both controls, and deleting needs the letter but has
// nothing to edit. Any other operation returns empty effects, so Enabled gives -1 for both.
CmdCtrlEffects ItemFlowOpRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  switch (read(kIdItemFlowOp)) {
    case 0:  // add
      fx.enable = {{kIdItemFlowLetter, false}, {kIdItemFlowEdit, true}};
      break;
    case 1:  // change
      fx.enable = {{kIdItemFlowLetter, true}, {kIdItemFlowEdit, true}};
      break;
    case 2:  // delete
      fx.enable = {{kIdItemFlowLetter, true}, {kIdItemFlowEdit, false}};
      break;
    default:
      break;
  }
  return fx;
}
