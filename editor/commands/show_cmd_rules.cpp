// The enabling rules of the effect, picture, screen colour and arrange dialogs.
#include "editor/commands/show_cmd_rules.h"

#include <initializer_list>

#include "model/command_kinds.h"
#include "script/param_table.h"
#include "script/word_tables.h"

const char* const kArrangeNoParam = "×　非対応";

namespace {
void EnableAll(CmdCtrlEffects& fx, std::initializer_list<int> ids, bool on) {
  for (int id : ids) fx.enable.push_back({id, on});
}

// Positions 0..2 are centres and take no coordinates; 3..6 are screen or stage coordinates.
// Any other value (no selection) leaves the coordinate items as they are.
void PositionRule(CmdCtrlEffects& fx, int position) {
  if (position >= 0 && position <= 2) {
    EnableAll(fx, {kIdShowUnit, kIdShowX, kIdShowY}, false);
  } else if (position >= 3 && position <= 6) {
    EnableAll(fx, {kIdShowUnit, kIdShowX, kIdShowY}, true);
  }
}
}  // namespace

CmdCtrlEffects EffectRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  if (read(kIdEffect) == 0) {
    // Erasing the effects uses nothing but the effect choice.
    EnableAll(fx, {kIdShowPosition, kIdShowUnit, kIdShowX, kIdShowY, kIdShowOffsetX,
                   kIdShowOffsetY, kIdShowScale, kIdShowFront, kIdShowPause},
              false);
    return fx;
  }
  EnableAll(fx, {kIdShowPosition, kIdShowOffsetX, kIdShowOffsetY, kIdShowScale, kIdShowFront,
                 kIdShowPause},
            true);
  PositionRule(fx, read(kIdShowPosition));
  return fx;
}

CmdCtrlEffects PictureRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  if (read(kIdPicture) == 0) {
    // Erasing keeps the ID check and edit: one picture ID or all pictures can be erased.
    EnableAll(fx, {kIdShowPosition, kIdShowUnit, kIdShowX, kIdShowY, kIdShowOffsetX,
                   kIdShowOffsetY, kIdShowFront, kIdPicFollow, kIdShowScale, kIdPicTimeKind,
                   kIdPicTime, kIdPicInstant, kIdShowPause},
              false);
  } else {
    EnableAll(fx, {kIdShowPosition, kIdShowOffsetX, kIdShowOffsetY, kIdShowFront, kIdShowScale,
                   kIdPicTimeKind},
              true);
    PositionRule(fx, read(kIdShowPosition));
    switch (read(kIdPicTimeKind)) {
      case 0:  // until the advance key: the game always pauses
        EnableAll(fx, {kIdPicFollow, kIdPicTime, kIdPicInstant, kIdShowPause}, false);
        fx.values.push_back({kIdShowPause, 1});
        break;
      case 1:  // until the stage ends: never pauses
        fx.enable.push_back({kIdPicFollow, true});
        EnableAll(fx, {kIdPicTime, kIdPicInstant, kIdShowPause}, false);
        fx.values.push_back({kIdShowPause, 0});
        break;
      case 2: {  // for a time; one frame only shows time 1
        EnableAll(fx, {kIdPicFollow, kIdPicInstant, kIdShowPause}, true);
        const bool instant = read(kIdPicInstant) != 0;
        if (instant) fx.values.push_back({kIdPicTime, 1});
        fx.enable.push_back({kIdPicTime, !instant});
        break;
      }
      default:
        break;
    }
  }
  fx.enable.push_back({kIdPicId, read(kIdPicHasId) != 0});
  return fx;
}

CmdCtrlEffects ScreenColorRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const bool restore = read(kIdColorRestore) != 0;
  EnableAll(fx, {kIdColorR, kIdColorG, kIdColorB, kIdColorStrength, kIdColorFlash}, !restore);
  if (restore) fx.values.push_back({kIdColorFlash, 0});
  const bool flash = !restore && read(kIdColorFlash) != 0;
  fx.enable.push_back({kIdColorFlashCount, flash});
  return fx;
}

CmdCtrlEffects ArrangeRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  if (!ArrangeHasParams(read(kIdArrKind))) {
    EnableAll(fx, {kIdArrVarKind, kIdArrVar, kIdArrOp, kIdArrRename}, false);
    return fx;
  }
  EnableAll(fx, {kIdArrVarKind, kIdArrVar, kIdArrOp}, true);
  const int varKind = read(kIdArrVarKind);
  // Only common and stage variables have names to change.
  if (varKind == 0 || varKind == 1) {
    fx.enable.push_back({kIdArrRename, true});
  } else if (varKind == 2 || varKind == 3) {
    fx.enable.push_back({kIdArrRename, false});
  }
  return fx;
}

bool ArrangeHasParams(int kind) {
  return kind >= 0 && kind < kFlowKindCount && !ParamDescs(kind).empty();
}

void ArrangeParamTexts(cVector<std::string>& out, int kind) {
  out.clear();
  if (ArrangeHasParams(kind)) {
    for (const cParamDesc& d : ParamDescs(kind)) out.push_back(d.name);
  } else {
    out.push_back(kArrangeNoParam);
  }
}

void ArrangeKindTexts(cVector<std::string>& out) {
  out.clear();
  for (int k = 1; k < kFlowKindCount; ++k) out.push_back(CmdKindName(0, k));
}

bool ArrangeFixedVarTexts(cVector<std::string>& out, int varKind) {
  const char* const* words = varKind == 2 ? CharaVarNames : varKind == 3 ? FlowVarNames : nullptr;
  if (!words) return false;
  out.clear();
  for (int i = 0; words[i][0]; ++i) out.push_back(words[i]);
  return true;
}
