// The enabling rules of the effect, picture, screen colour and arrange dialogs, from the
// values their controls hold, and the item texts of the arrange dialog's lists.
#pragma once

#include <string>

#include "editor/commands/cmd_rules.h"
#include "foundation/containers.h"

// Item ids the rules touch. The effect and picture dialogs share their position items.
enum : int {
  kIdEffect = 1230, kIdShowPosition = 1232, kIdShowUnit = 1499, kIdShowX = 1206,
  kIdShowY = 1210, kIdShowOffsetX = 1040, kIdShowOffsetY = 1048, kIdShowScale = 1208,
  kIdShowFront = 1181, kIdShowPause = 1231,
  // picture
  kIdPicture = 1234, kIdPicHasId = 1460, kIdPicId = 1461, kIdPicFollow = 1456,
  kIdPicTimeKind = 1233, kIdPicTime = 1113, kIdPicInstant = 1239,
  // screen colour
  kIdColorR = 1245, kIdColorG = 1246, kIdColorB = 1247, kIdColorStrength = 1251,
  kIdColorRestore = 1241, kIdColorFlash = 1248, kIdColorFlashCount = 1208,
  kIdColorSwatch = 1249,
  // arrange
  kIdArrKind = 1473, kIdArrParam = 1470, kIdArrOp = 1174, kIdArrVarKind = 1471,
  kIdArrVar = 1472, kIdArrRename = 1050,
};

CmdCtrlEffects EffectRules(const CmdCtrlReader& read);
CmdCtrlEffects PictureRules(const CmdCtrlReader& read);
CmdCtrlEffects ScreenColorRules(const CmdCtrlReader& read);
// Enables the operator, the variable lists and the rename button by the target kind's
// parameters and the variable kind.
CmdCtrlEffects ArrangeRules(const CmdCtrlReader& read);

// The text an arrange target without numeric parameters shows.
extern const char* const kArrangeNoParam;
// The names of a flow command kind's numeric parameters, or the single kArrangeNoParam.
void ArrangeParamTexts(cVector<std::string>& out, int kind);
// True when flow command `kind` has numeric parameters an arrange command can change.
bool ArrangeHasParams(int kind);
// The kind names of flow commands 1..39, in kind order.
void ArrangeKindTexts(cVector<std::string>& out);
// The fixed variable texts of variable kinds 2 (eight character variables) and 3 (two flow
// variables); false, leaving `out`, for the named kinds 0 and 1 and any other value.
bool ArrangeFixedVarTexts(cVector<std::string>& out, int varKind);
