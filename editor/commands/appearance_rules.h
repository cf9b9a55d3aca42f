// The rules of the vanish and graphic change dialogs, from the values their controls hold.
#pragma once

#include "editor/commands/cmd_rules.h"

// Item ids of the vanish, get item, graphic, animation set and animation dialogs.
enum : int {
  kIdVanishTarget = 11175, kIdVanishRange = 1391, kIdVanishFaction = 1261,
  kIdVanishStore = 1241,
  kIdGetItemPalette = 1408, kIdGetItemEntry = 1409, kIdGetItemNote = 1450,
  kIdGraphicKind = 1254, kIdGraphicNumber = 1036, kIdGraphicList = 1446,
  kIdGraphicOffset = 1038, kIdGraphicPreview = 1070,
  kIdAnimeSetEntry = 1223, kIdAnimeEntry = 1263, kIdAnimeEnd = 1496,
};

// Range and faction apply to the targets "キャラ" and "ショット" only.
CmdCtrlEffects VanishRules(const CmdCtrlReader& read);

// What a graphic kind allows: the number's range, whether the offset applies (and its
// range), and whether the graphic picker can show the kind.
struct GraphicKindLimits {
  int numberMin, numberMax;
  bool offsetOn;
  int offsetMin, offsetMax;  // only when offsetOn
  bool listOn;
};
// `charaExcEntries` is the entry count of the dedicated bitmap database (entry 0 reserved).
GraphicKindLimits GraphicLimitsOf(int kind, int charaExcEntries);
