// The game player's rules over the System data's choice sets, texts and status items.
#include "game/data/records/system_rules.h"

#include <algorithm>

#include "foundation/file_util.h"
#include "model/system_data.h"

// Answers questions about the System data it is handed and keeps no state of its own. The column
// functions belong together: the width counts one extra character under the same cursor flag that
// makes the text start each line with a blank, so a caller must give both the same range and flag.
int CountEnabledChoices(const cEdSysData& system, int set) {
  const cEdFlagSet& choices = system.m_vRanking.At(set);
  if (!choices.m_nValue) return 0;
  return static_cast<int>(
      std::count_if(choices.m_vbFlags.begin(), choices.m_vbFlags.end(),
                    [](unsigned char flag) { return flag != 0; }));
}

int TextColumnChars(const cEdSysData& system, int first, int count, int cursor) {
  int width = 0;
  for (int i = 0; i < count; ++i)
    width = std::max(width, CountChars(system.m_vstrTerm.At(first + i).c_str()));
  return cursor ? width + 1 : width;
}

int CenterTextColumnX(const cEdSysData& system, int x, int first, int count, int cursor) {
  // Works out to 8 pixels per character: 5 characters centred on x = 320 start at 320 - 40 = 280.
  return x - TextColumnChars(system, first, count, cursor) * 16 / 2;
}

std::string TextColumnText(const cEdSysData& system, int first, int count, int cursor) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (cursor) text += ' ';
    text += system.m_vstrTerm.At(first + i);
    text += '\n';
  }
  return text;
}

int IsHudWarning(const cEdSysData& system, int item, int value, int maximum) {
  const cEdStatusItem& status = system.m_vStatusItem.At(item);
  if (!status.m_nColorLimitUnit) return value <= status.m_nColorLimit ? 1 : 0;
  if (maximum == 0) return 0;
  // Kept as a fraction: 1 of 3 is 33.3 percent, which a limit of 33 does not reach.
  const double percent = value * 100.0 / maximum;
  return status.m_nColorLimit >= percent ? 1 : 0;
}
