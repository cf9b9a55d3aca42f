// The rules of the vanish and graphic change dialogs.
#include "editor/commands/appearance_rules.h"

CmdCtrlEffects VanishRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int target = read(kIdVanishTarget);
  const bool own = target == 0 || target == 1;
  fx.enable.push_back({kIdVanishRange, own});
  fx.enable.push_back({kIdVanishFaction, own});
  return fx;
}

GraphicKindLimits GraphicLimitsOf(int kind, int charaExcEntries) {
  switch (kind) {
    case 1:  // character sheet
      return {1, 119, true, -19, 19, true};
    case 4: {  // dedicated bitmaps: the picker has no sheet for them
      // Entry 0 is reserved; a database without further entries still allows 1, as the
      // data windows do, so that no graphic number 0 is ever stored.
      const int last = charaExcEntries - 1 < 1 ? 1 : charaExcEntries - 1;
      return {1, last > 999 ? 999 : last, true, -239, 239, false};
    }
    default:  // blocks, items, shots
      return {1, 119, false, 0, 0, true};
  }
}
