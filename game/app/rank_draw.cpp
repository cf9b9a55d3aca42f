// The drawing of the ranking tables and of the places a play reached.
#include "game/app/rank_draw.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/file_util.h"
#include "game/app/scene_manager.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/records/system_rules.h"
#include "game/data/system_ini_game.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_text.h"

// Constructed apart from game/data/game_globals.cpp; no constructor reads another file's
// program-wide objects (the data version is a constant), so that order does not matter.
cRankFile RankingFile;

namespace {
constexpr int kTextFont = 1;       // the 16-pixel font
constexpr int kMarkPicture = 43;   // "bmp\Mark.bmp"
constexpr int kGenreNameTerm = 5;  // System texts 5..9 name the genres
constexpr int kHintTerm = 28;
constexpr int kRow = 16;
// The table's frame runs along x and y, its window picture starting one dot inside: the
// title and the place marker are drawn inside the frame, a dot of the window between them
// and the frame, rather than on it; the title over the place column.
constexpr int kTitleDx = 16, kTitleDy = 2, kTableMarkerDx = 2;
// The result panel's frame runs one dot outside (x, y); its markers keep a dot of the window
// between them and the frame as well.
constexpr int kResultMarkerDx = 1;

int Digits(int value) { return static_cast<int>(std::to_string(value).size()); }

// Draws a player's text as letters: the font's symbol pictures are off around it.
void DrawLetters(Font& font, DDSURFACEDATA* dst, int x, int y, const std::string& text) {
  const int icons = font.m_bIcon;
  font.m_bIcon = 0;
  font.Draw(dst, x, y, text.c_str());
  font.m_bIcon = icons;
}

void DrawPlaceMarker(DDSURFACEDATA* dst, int x, int y) {
  DDBltFast(dst, x, y, kRow, kRow, &SurfaceTable[kMarkPicture], 16, 48, 1);
}

// Nothing is drawn while no back end is active (headless play).
bool GraphicsActive() { return lpDTCon || lpDDCon; }

const std::string& GenreName(int genre) {
  return SystemData.m_vstrTerm.At(kGenreNameTerm + genre);
}
}  // namespace

void DrawRankTable(const cRankFile& record, DDSURFACEDATA* dst, int x, int y, int genre,
                   int place) {
  const cRankTable& table = GameAt(record.m_vTables, genre);
  if (!GraphicsActive()) return;
  Font& font = Fonts[kTextFont];
  font.DrawWindow(dst, x + 1, y + 1, 270, 351);
  const char* format = SystemIni.English ? "Ranking  %s" : "ランキング    %s";
  char title[300];
  std::snprintf(title, sizeof title, format, GenreName(genre).c_str());
  DrawLetters(font, dst, x + kTitleDx, y + kTitleDy, title);
  const int n = static_cast<int>(table.m_vEntries.size());
  const int width = genre == kRankGenreClearTime ? 8
                    : n > 0                       ? Digits(table.m_vEntries[0].m_nValue)
                                                  : 1;
  // Rows past the window's foot are never seen (a file may hold any number of places).
  const int rows = std::min(n, kRankPlaces + 2);
  for (int i = 0; i < rows; ++i) {
    const cRankEntry& e = table.m_vEntries[i];
    if (!e.m_bUsed) continue;
    const int ry = y + kRow * (i + 1);
    font.DrawFormat(dst, x + 16, ry, "%d", i + 1);
    DrawLetters(font, dst, x + 64, ry, e.m_strName);
    if (genre == kRankGenreClearTime) {
      font.Draw(dst, x + 144, ry, FormatClearTime(e.m_nValue).c_str());
    } else {
      font.DrawFormat(dst, x + 16 * (width - Digits(e.m_nValue) + 9), ry, "%d", e.m_nValue);
    }
  }
  if (CountEnabledChoices(SystemData, SceneManager.m_nPlayKind) > 1) {
    const std::string& hint = SystemData.m_vstrTerm.At(kHintTerm);
    font.Draw(dst, x + 136 - 8 * CountChars(hint.c_str()), y + 16 + kRow * n, hint.c_str());
  }
  if (place != -1) DrawPlaceMarker(dst, x + kTableMarkerDx, y + kRow * place + kRow);
}

void DrawRankResults(DDSURFACEDATA* dst, int x, int y, const int* places, int oneStage) {
  const int values[kRankGenreCount] = {Progress.m_nTotalScore, Progress.m_nTimeLeft,
                                       Progress.m_nClearTime, Progress.m_nHpLeft,
                                       Progress.m_nSpLeft};
  int shown[kRankGenreCount];
  int count = 0, labelChars = 0, valueChars = 0;
  for (int g = 0; g < kRankGenreCount; ++g) {
    const bool stage = g < static_cast<int>(PlayStage.m_vRankItem.size()) &&
                       PlayStage.m_vRankItem[g] != 0;
    if (!stage || (!oneStage && !RankGenreEnabled(SystemData, SceneManager.m_nPlayKind, g)))
      continue;
    shown[count++] = g;
    labelChars = std::max(labelChars, CountChars(GenreName(g).c_str()));
    valueChars = std::max(valueChars, g == kRankGenreClearTime ? 8 : Digits(values[g]));
  }
  if (count == 0 || !GraphicsActive()) return;
  Font& font = Fonts[kTextFont];
  font.DrawWindow(dst, x, y, (labelChars + valueChars + 2) * kRow, count * kRow);
  for (int r = 0; r < count; ++r) {
    const int g = shown[r];
    font.Draw(dst, x + 16, y + kRow * r, GenreName(g).c_str());
    const std::string value =
        g == kRankGenreClearTime ? FormatClearTime(values[g]) : std::to_string(values[g]);
    font.Draw(dst, x + 16 * labelChars + 32, y + kRow * r, value.c_str());
  }
  // Each genre's marker goes on that genre's row, so that a shown genre without a place
  // leaves its row unmarked instead of passing its mark to the next one. A genre only reaches
  // a place when it is shown.
  for (int r = 0; r < count; ++r) {
    if (places[shown[r]] != -1) DrawPlaceMarker(dst, x + kResultMarkerDx, y + kRow * r);
  }
}
