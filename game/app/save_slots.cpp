// The story save slots and the challenge file of the game progress, and the slot list.
#include "game/app/save_slots.h"

#include <windows.h>

#include <string>

#include "foundation/serial_record.h"
#include "game/app/game_wnd.h"
#include "game/data/database_load.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_blit.h"

namespace {
constexpr int kBuzzerSlot = 3;
constexpr int kSlotListWidth = 320;
constexpr int kRowHeight = 16;
constexpr int kRowLineColour = 240;
// In place of the time stamp of a slot whose file cannot be read: the words of the error box
// that choosing it shows.
constexpr char kDamagedSlotText[] = "読み込みに失敗";
}  // namespace

int SaveStorySlot(int slot) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  const cSaveTime now = {local.wYear, local.wMonth,  local.wDayOfWeek, local.wDay,
                         local.wHour, local.wMinute, local.wSecond,    local.wMilliseconds};
  if (SaveProgressToSlot(Progress, slot, now, WorldMap, SaveHeaders.At(slot))) return 1;
  PlaySe(kBuzzerSlot);
  std::string path;
  MakeSlotFileName(path, slot);
  ReportSaveFailure(path.c_str());
  return 0;
}

int LoadStorySlot(int slot) {
  g_bNewerFile = 0;  // a file too short for its version word leaves the flag as it was
  if (Progress.LoadStorySlot(slot, SystemData)) return 1;
  // The list shows the slot as damaged; the player is told which file cannot be read.
  std::string path;
  MakeSlotFileName(path, slot);
  ReportGameLoadFailure(path.c_str());
  return 0;
}

int LoadChallenge() { return Progress.LoadChallenge(SystemData); }

void DrawSlotList(DDSURFACEDATA* surface, int x, int y, cVector<cSlotHeader>& headers,
                  int first, int rows) {
  Font& font = Fonts[1];
  font.DrawWindow(surface, x, y, kSlotListWidth, rows * kRowHeight);
  for (int i = 0; i < rows; ++i) {
    const int slot = first + i;
    const int line = y + kRowHeight * i;
    if (slot >= 0 && slot < static_cast<int>(headers.size())) {
      font.DrawFormat(surface, x + 16, line, "%d", slot + 1);
      FormatSlotTime(surface, x + 64, line, headers[slot]);
    }
    if (i + 1 < rows)
      DDFillRect(surface, x, line + kRowHeight - 1, kSlotListWidth, 1, kRowLineColour);
  }
}

void FormatSlotTime(DDSURFACEDATA* surface, int x, int y, const cSlotHeader& header) {
  if (!header.m_bUsed) return;
  if (header.m_bDamaged) {
    Fonts[1].Draw(surface, x, y, kDamagedSlotText);
    return;
  }
  const cSaveTime& t = header.m_Time;
  Fonts[1].DrawFormat(surface, x, y, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay,
                      t.wHour, t.wMinute);
}
