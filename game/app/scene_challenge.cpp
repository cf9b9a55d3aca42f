// Scene 3, the challenge list.
#include "game/app/scene_challenge.h"

#include <algorithm>
#include <cstdio>

#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/system_rules.h"
#include "game/data/stage_data.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"

namespace {
// Paints the numbered challenge stages on an off-screen surface and starts play from the row under
// the cursor. Enter goes back to the kept row and scroll; each list frame then moves the cursor,
// points Progress at the stage under it and copies the surface to the back buffer. Input that
// alters the picture only sets m_bRedraw, and DrawPicture repaints before it copies. StartStage
// fills Progress for play and keeps the place for the next visit.
constexpr int kAccessory = 50;
const int kChallengeBitmaps[] = {kAccessory, 46};
constexpr MenuSceneSetup kChallengeSetup = {kSceneChallenge, 15, 2, kChallengeBitmaps, 2};
constexpr int kRowY = 160, kRowPitch = 32, kCursorX = 32, kNameX = 64;
constexpr int kPanelX = 352, kPanelY = 108;
constexpr int kPlayKind = 1;  // challenge
constexpr int kWorldTerm = 0, kHighScoreTerm = 3, kTotalScoreTerm = 4;
constexpr int kTitleCommand = 2;

// The place is kept in the manager because Switch deletes this scene object once another scene is
// current.
int& KeptRow() { return SceneManager.m_nChallengeWord[0]; }
int& KeptScroll() { return SceneManager.m_nChallengeWord[1]; }

bool RankingOn() { return SystemData.m_vRanking.At(kPlayKind).m_nValue != 0; }
}  // namespace

std::string ChallengeStageFile(int n) {
  char name[300];
  // Numbers are padded to two digits: 7 gives "07-1", while 100 gives "100-1".
  std::snprintf(name, sizeof name, "%s%02d-1.%s", ProjectPaths[kPathStagePrefix], n, "stg4");
  return name;
}

cSceneChallenge::cSceneChallenge() : cMenuScene(kChallengeSetup) {}

void cSceneChallenge::Frame() { RunMenuFrame(m_aPhases, 3); }

void cSceneChallenge::UpdateCounts() {
  m_nCount = SystemData.m_bAllWorldsOpen ? SystemData.m_nWorldCount : Progress.m_nOpenStages;
  m_nCount = std::max(0, m_nCount);
  // With 13 stages and scroll 5, 8 rows are shown; a scroll past the end gives 0 rows, not a
  // negative count.
  m_nShown = std::max(0, std::min(kRows, m_nCount - m_nScroll));
}

void cSceneChallenge::Enter() {
  EnterCommon();
  m_nScroll = 0;
  // This first count, with scroll 0, gives m_nCount for the check of the kept row; the one below
  // sets m_nShown for the final scroll.
  UpdateCounts();
  // The kept place counts only inside the list as it now stands (another challenge file may
  // have been read meanwhile).
  int row = KeptRow();
  if (row < 0 || row >= m_nCount) row = 0;
  // The scroll is held where the row is visible: row 14 with kept scroll 2 gives 5, so the row is
  // the last of the ten shown, while a kept scroll of 20 is cut to 14.
  m_nScroll = std::min(std::max(KeptScroll(), std::max(0, row - kRows + 1)), row);
  UpdateCounts();
  MenuCursor.m_lpTop->nRow = row;
  MenuCursor.m_lpTop->nX = kCursorX;
  MenuCursor.m_lpTop->nY = kRowY + kRowPitch * (row - m_nScroll);
  SelectStage(row + 1);
  NewWorkSurface(640, 480);
  DrawList();
  m_nStep = 0;
}

void cSceneChallenge::SelectStage(int n) {
  // Set before the ranking is loaded, which takes the stage path from Progress.
  SetStageFile(Progress, ChallengeStageFile(n), 0, 0, 0);
  if (SceneManager.m_nRankingWord) {
    // A stage without a ranking file yet (or with one that cannot be read) shows an empty one.
    (void)LoadRankFile(RankingFile, kPlayKind, Progress.m_strStagePath, 0, 0, 0);
  }
}

void cSceneChallenge::DrawList() {
  m_bRedraw = false;
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* surface = &SceneSurfaces.At(0);
  Font& big = Fonts[2];
  big.DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.m_vTitleMenu.At(kTitleCommand).m_strText;
  // Centred at 32 pixels a character: 5 characters start at 320 - 80 = 240.
  big.Draw(surface, 320 - 16 * CountChars(title.c_str()), 32, title.c_str());
  const cVector<std::string>& terms = SystemData.m_vstrTerm;
  if (SystemData.m_bChallengeShowTotalScore && Progress.m_nTotalScore > 0) {
    const std::string& label = terms.At(kTotalScoreTerm);
    // The digits count towards the width too: a label of 6 characters and the score 1500 make 10,
    // so the line starts at 320 - 80 = 240.
    const int chars = CountChars(label.c_str()) +
                      static_cast<int>(std::to_string(Progress.m_nTotalScore).size());
    Fonts[1].DrawFormat(surface, 320 - 8 * chars, 88, "%s%d", label.c_str(),
                        Progress.m_nTotalScore);
  }
  const std::string& world = terms.At(kWorldTerm);
  const int c = CountChars(world.c_str());
  for (int i = 0; i < m_nShown; ++i) {
    const int y = kRowY + kRowPitch * i;
    const int k = m_nScroll + i;
    big.DrawFormat(surface, kNameX, y, "%s%d", world.c_str(), k + 1);
    // The list can be longer than m_vStates; a stage without an entry gets no mark and the score
    // 0.
    const bool known = k < static_cast<int>(Progress.m_vStates.size());
    if (known && Progress.m_vStates[k].m_nState != 0) {
      // Columns are 32 pixels wide and follow the length of the world term: with 5 characters the
      // mark is at 288 and the score at 352.
      DDBltFast(surface, 32 * (c + 4), y, 32, 32, &SurfaceTable[kAccessory], 96, 0, 1);
    }
    if (SystemData.m_bChallengeShowHighScore) {
      big.DrawFormat(surface, 32 * (c + 6), y, "%d", known ? Progress.m_vStates[k].m_nScore : 0);
    }
  }
  if (SystemData.m_bChallengeShowHighScore && !Progress.m_bRankingPanel) {
    const std::string& label = terms.At(kHighScoreTerm);
    const int chars = CountChars(label.c_str());
    int x = 32 * (c + 6);
    // A heading that would pass the right edge is moved left to end on it: 10 characters at 352
    // would reach 672, so it starts at 320.
    if (x + 32 * chars > 640) x = 32 * (20 - chars);
    big.Draw(surface, x, kRowY - kRowPitch, label.c_str());
  }
  // Drawn last, so the table lies over any part of the rows that reaches its area.
  if (RankingOn() && Progress.m_bRankingPanel) {
    DrawRankTable(RankingFile, surface, kPanelX, kPanelY, Progress.m_nRankingGenre, -1);
  }
}

void cSceneChallenge::DrawPicture() {
  if (m_bRedraw) DrawList();
  if (!SceneSurfaces.empty()) {
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &SceneSurfaces.At(0), 0, 0, 0);
  }
  AnimateFlashColours();
}

void cSceneChallenge::StartStage() {
  const int row = MenuCursor.m_lpTop->nRow;
  const std::string name = ChallengeStageFile(row + 1);
  // Progress takes the play values only after the load has succeeded; on failure the phase stays
  // and the list goes on.
  if (!LoadStage(name.c_str(), 1, LoadedStage, PlayerCharaData)) {
    PlaySe(3);
    ErrorBox("ステージファイル %s が読み込めません！", name.c_str());
    return;
  }
  PlaySe(1);
  SetStageFile(Progress, PlayStage.m_strLoadPath, 0, 0, 0);
  Progress.m_nStage = 1;
  Progress.m_nWorld = row + 1;
  if (SystemData.m_vbInfiniteLives.At(kPlayKind)) {
    Progress.m_nStartLives = Progress.m_nLives = kInfiniteLives;
  } else {
    Progress.m_nStartLives = SystemData.m_vnInitialLives.At(kPlayKind);
    // The remaining lives leave out the one in play: 3 initial lives give 2.
    Progress.m_nLives = Progress.m_nStartLives - 1;
  }
  Progress.m_bCourse = 1;
  // Kept only when a stage starts; leaving by cancel does not touch the kept place.
  KeptRow() = row;
  KeptScroll() = m_nScroll;
  SceneManager.m_nPrevious = kSceneChallenge;
  Leave(kSceneStage, 3);
}

void cSceneChallenge::PhaseList() {
  const cInput& input = Input();
  UpdateCounts();
  MenuCursor.MoveList(input.m_wDirection, 1, &m_nScroll, kRowY, kRowPitch, kCursorX, m_nShown,
                      m_nCount, 1, 1);
  // MoveList may have changed m_nScroll through the pointer, so the shown rows are counted again.
  UpdateCounts();
  PlayCursorSound(input.m_wDirection, 3, 0);
  // This tests the keys, not a changed row, so a press at the end of the list also selects and
  // repaints.
  if (input.m_wDirection & (kInLeft | kInRight | kInUp | kInDown)) {
    SelectStage(MenuCursor.m_lpTop->nRow + 1);
    m_bRedraw = true;
  }
  if (input.m_wButtons & kButtonDecide) {
    StartStage();
    // The phase tells a start from a failed load, after which this frame must still be drawn.
    if (m_nPhase == kPhaseFadeOut) return;
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    SceneManager.m_nPrevious = kSceneChallenge;
    Leave(kSceneTitle, 3);
    return;
  } else {
    // The panel key and the genre key both act when pressed together.
    if (input.m_wButtons & 4) {
      if (RankingOn()) {
        PlaySe(6);
        Progress.m_bRankingPanel = !Progress.m_bRankingPanel;
      } else {
        // With rankings off the key can only close the panel, never open it.
        Progress.m_bRankingPanel = 0;
      }
      m_bRedraw = true;
    }
    if ((input.m_wButtons & 8) && RankingOn() &&
        CountEnabledChoices(SystemData, kPlayKind) >= 2) {
      PlaySe(6);
      StepEnabledChoice(SystemData, kPlayKind, 1, &Progress.m_nRankingGenre);
      m_bRedraw = true;
    }
  }
  DrawPicture();
  // The cursor goes straight onto the back buffer after the picture, so it leaves no trail on the
  // list surface.
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 32, 32,
            &SurfaceTable[kAccessory], 0, 0, 1);
}
