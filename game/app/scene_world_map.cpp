// Scene 1, the story's world map.
#include "game/app/scene_world_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/save_slots.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/course_rules.h"
#include "game/data/records/rankings.h"
#include "game/data/stage_data.h"
#include "game/data/system_text.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"

namespace {

// Lets the player walk a marker over the story's map and start the stage of the cell it stands on.
// Enter restores the marker from Progress and draws the visible part of the map into a work
// surface, which DrawFrame copies each frame before adding the marker, lives and texts. PhaseMap
// moves the marker and hands over to PhaseQuestion, which either starts the stage or returns to
// the map. m_pEntry belongs to the marker's cell, so FindEntry has to follow a move before the
// entry is used, and FollowMarker has to bring the view along.
constexpr int kWindowPicture = 46;
constexpr int kAccessory = 50;
constexpr int kChipPicture = 53;   // "bmp\WorldMapChip.bmp"
constexpr int kEventPicture = 54;  // "bmp\WorldEvent.bmp"
constexpr int kBackPicture = 55;   // the world map's background picture
constexpr int kWorkSurface = 68;   // the drawn map, 640 x 480
const int kMapBitmaps[] = {kBackPicture, kChipPicture, kEventPicture, kAccessory,
                           kWindowPicture, kWorkSurface};
constexpr MenuSceneSetup kMapSetup = {kSceneWorldMap, 15, 1, kMapBitmaps, 6};

// The marker stands still on the screen while the map moves beneath it. Its place is view cell (9,
// 7), as 9 * 32 = 288 and 7 * 32 = 224, so the offsets 9 and 7 in Enter and FollowMarker have to
// change with these values.
constexpr int kMarkerX = 288, kMarkerY = 224;
constexpr int kViewCols = 20, kViewRows = 15;
constexpr int kQuestionY = 260, kQuestionCentre = 304;
constexpr int kTextCentre = 304;
constexpr int kTextPlay = 10;  // "ステージに挑む", then "やっぱりやめる"
constexpr int kTextScore = 2;  // "スコア"
constexpr uint16_t kButtonPanel = 4, kButtonGenre = 8;
constexpr int kPanelX = 367, kPanelY = 64, kPanelW = 272, kPanelH = 353;
constexpr int kStoryKind = 0;  // the story's ranking setting and genres

bool StoryRankingOn() { return SystemData.m_vRanking.At(kStoryKind).m_nValue != 0; }
constexpr char kStageMissing[] = "ステージファイル %s が読み込めません！";

// The Accessory.bmp cel of the marker by facing: down, up, left, right.
const int kMarkerCel[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};

// With a null buffer of size 0, snprintf writes nothing and returns the length the text would
// have, a minus sign included: 0 gives 1 and 250 gives 3.
int Digits(int value) { return std::snprintf(nullptr, 0, "%d", value); }

}  // namespace

cSceneWorldMap::cSceneWorldMap() : cMenuScene(kMapSetup) {}

void cSceneWorldMap::Frame() { RunMenuFrame(m_aPhases, kPhaseCount); }

// The marker is level 0 of the shared cursor. The question pushes a level above it, so marker code
// must use this level and not m_lpTop, which then belongs to the question.
MenuCursorLevel& cSceneWorldMap::Marker() { return MenuCursor.m_Levels.At(0); }
int cSceneWorldMap::MarkerCol() const { return MenuCursor.m_Levels.At(0).nCol; }
int cSceneWorldMap::MarkerRow() const { return MenuCursor.m_Levels.At(0).nRow; }

void cSceneWorldMap::SetMarker(int col, int row) {
  MenuCursorLevel& marker = Marker();
  marker = MenuCursorLevel{col, row, kMarkerX, kMarkerY};
}

// Callers test this before they read m_pEntry, which is null where the cell has no active entry.
bool cSceneWorldMap::IsWorld() const {
  return m_pEntry && m_pEntry->m_nType == kWorldEntryWorld;
}

void cSceneWorldMap::Enter() {
  // The name goes into the bitmap table before EnterCommon, which prepares the scene's pictures.
  // The strict comparison leaves room for the terminating zero; a longer name leaves the table
  // entry as it was.
  if (WorldMap.m_strBackImage.size() < sizeof BitmapTable[kBackPicture].szFileName) {
    std::strcpy(BitmapTable[kBackPicture].szFileName, WorldMap.m_strBackImage.c_str());
  }
  EnterCommon();
  Progress.RecomputeTotal(WorldMap);
  // A position outside the map (a damaged save) goes through the checked accessors as any
  // other cell would; the progress's own load already keeps it inside.
  SetMarker(Progress.m_nMapX, Progress.m_nMapY);
  // The mask keeps the facing within the four rows of kMarkerCel: 5 becomes 1.
  m_nFacing = Progress.m_nMapFacing & 3;
  m_nViewCol = MarkerCol() - 9;
  m_nViewRow = MarkerRow() - 7;
  m_pEntry = ActiveWorldEntryAt(WorldMap, Progress, MarkerCol(), MarkerRow());
  m_Before = Marker();
  NewWorkSurface(kPanelW, kPanelH);
  DrawPanel();
  if (IsWorld()) SelectEntry();
  // Only into a slot in use: a game begun without one has no file to save into (slot -1 is
  // no slot, where saving would stop the program at the checked slot list).
  if (Progress.m_bAutoSave && SceneManager.m_nPrevious == kSceneStage &&
      Progress.m_nSaveSlot >= 0) {
    // A failed write has sounded the buzzer and told the player; the map goes on.
    (void)SaveStorySlot(Progress.m_nSaveSlot);
  }
  DrawMap();
  m_nStep = 0;
}

// Needs a world entry in m_pEntry, so call it only after IsWorld. The cell is remembered so that
// PhaseMap repeats this work, which can read a ranking file, only when the marker reaches another
// world cell.
void cSceneWorldMap::SelectEntry() {
  m_nSelCol = MarkerCol();
  m_nSelRow = MarkerRow();
  // This has to come first: the best score and the rankings below are looked up by the stage key,
  // path and variation in Progress.
  SetStageFile(Progress, m_pEntry->m_strStartStage, m_pEntry->m_nVariation,
               m_pEntry->m_nVariationVar, m_pEntry->m_nVariationValue);
  m_nBestScore = Progress.GetBestScore(Progress.m_strStageKey);
  if (SceneManager.m_nRankingWord) {
    // A stage without a ranking file yet (or with one that cannot be read) shows an empty one.
    (void)LoadRankFile(RankingFile, SceneManager.m_nPlayKind, Progress.m_strStagePath,
                       Progress.m_bVariation, Progress.m_nVariationVar,
                       Progress.m_nVariationValue);
    StepEnabledChoice(SystemData, SceneManager.m_nPlayKind, 0, &Progress.m_nRankingGenre);
    DrawPanel();
  }
}

// DrawFrame only copies this surface, so a change of RankingFile or of the genre shows up only
// after another call.
void cSceneWorldMap::DrawPanel() {
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* panel = &SceneSurfaces.At(0);
  DDFillSurface(panel, 0);
  DrawRankTable(RankingFile, panel, 0, 0, Progress.m_nRankingGenre, -1);
}

void cSceneWorldMap::FindEntry() {
  m_pEntry = ActiveWorldEntryAt(WorldMap, Progress, MarkerCol(), MarkerRow());
}

void cSceneWorldMap::FollowMarker() {
  const int col = MarkerCol() - 9, row = MarkerRow() - 7;
  // The map is drawn again only when the view has moved. A marker at (12, 10) gives the view
  // origin (3, 3).
  if (col == m_nViewCol && row == m_nViewRow) return;
  m_nViewCol = col;
  m_nViewRow = row;
  DrawMap();
}

// Has to succeed before StartStage: FadeIn returns on false, and PhaseQuestion keeps the result in
// m_bLoadFailed to block the start.
bool cSceneWorldMap::LoadEntryStage() {
  const std::string file = m_pEntry->m_strStartStage;
  if (LoadStage(file.c_str(), 1, LoadedStage, PlayerCharaData)) return true;
  ErrorBox(kStageMissing, file.c_str());
  return false;
}

void cSceneWorldMap::StartStage() {
  Progress.m_nGameClear = m_pEntry->m_nGameClearAction;
  SetStageFile(Progress, PlayStage.m_strLoadPath, m_pEntry->m_nVariation,
               m_pEntry->m_nVariationVar, m_pEntry->m_nVariationValue);
  Progress.m_nStage = 1;
  Progress.m_nWorld = m_pEntry->m_nWorldNumber;
  if (SystemData.m_vbInfiniteLives.At(0) != 0) {
    Progress.m_nStartLives = kInfiniteLives;
  } else if (SystemData.m_bShareLives) {
    // With shared lives the stage starts with what the story has left, plus the life in play: 2
    // remaining give 3. Otherwise each stage starts with the full initial count.
    Progress.m_nStartLives = Progress.m_nLives + 1;
  } else {
    Progress.m_nStartLives = SystemData.m_vnInitialLives.At(0);
  }
  // Enter puts the marker back from these values when the map is shown again.
  Progress.m_nMapX = MarkerCol();
  Progress.m_nMapY = MarkerRow();
  Progress.m_nMapFacing = m_nFacing;
  m_nStep = 0;
  Leave(kSceneStage, kPhaseCount);
}

void cSceneWorldMap::FadeIn() {
  if (!lpDTCon && g_DD.nBpp == 8) DrawPanel();
  // While m_bBackToMap is set, the name and score stay hidden, because the marker may still move
  // to the previous cell when the fade ends.
  DrawFrame(!Progress.m_bBackToMap);
  if (!StepFadeIn()) return;
  FindEntry();
  if (!IsWorld()) return;
  // The flag works once. If the entry is still not cleared, the marker goes back to the cell
  // stored in Progress; if it is cleared, the marker stays. Either way no stage starts by itself
  // on this visit.
  if (Progress.m_bBackToMap) {
    Progress.m_bBackToMap = 0;
    if (!IsWorldEntryCleared(*m_pEntry, Progress)) {
      SetMarker(Progress.m_nPrevMapX, Progress.m_nPrevMapY);
      m_Before = Marker();
      FindEntry();
      FollowMarker();
      if (IsWorld() && (MarkerCol() != m_nSelCol || MarkerRow() != m_nSelRow)) SelectEntry();
    }
    return;
  }
  // An entry that is neither cleared nor passable starts its stage without the question. Coming
  // back from the map menu is excepted, so that opening the menu on such a cell does not start the
  // stage.
  if (SceneManager.m_nPrevious == kSceneMapMenu || IsWorldEntryCleared(*m_pEntry, Progress) ||
      IsWorldEntryPassable(*m_pEntry, Progress))
    return;
  if (!LoadEntryStage()) {
    // The marker stays where the game was saved and nothing starts: the map is played on
    // instead of stopping the program at every continue of that save.
    m_bHoldQuestion = true;
    return;
  }
  // The previous cell becomes this one, so a return with m_bBackToMap set puts the marker here
  // again.
  Progress.m_nPrevMapX = MarkerCol();
  Progress.m_nPrevMapY = MarkerRow();
  StartStage();
}

void cSceneWorldMap::FadeOut() {
  DrawFrame(true);
  cMenuScene::FadeOut();
}

void cSceneWorldMap::PhaseMap() {
  const cInput& input = Input();
  const uint16_t dir = input.m_wDirection & (kInLeft | kInRight | kInUp | kInDown);
  if (dir) {
    // The cell is kept twice: the pair in Progress serves the return from a stage, and m_Before
    // serves declining the question.
    Progress.m_nPrevMapX = MarkerCol();
    Progress.m_nPrevMapY = MarkerRow();
    m_Before = Marker();
    int col = MarkerCol(), row = MarkerRow();
    StepMapMarker(WorldMap, Progress, dir, &col, &row, &m_nFacing);
    // Only a real change of cell ends the hold. A blocked step leaves col and row as they were,
    // and the question stays held back.
    if (col != MarkerCol() || row != MarkerRow()) m_bHoldQuestion = false;
    SetMarker(col, row);
    Progress.m_nMapFacing = m_nFacing;
    FollowMarker();
  }
  PlayCursorSound(input.m_wDirection, 3, 0);
  FindEntry();
  const uint16_t buttons = input.m_wButtons;
  if (IsWorld()) {
    if (MarkerCol() != m_nSelCol || MarkerRow() != m_nSelRow) SelectEntry();
    const bool passable = IsWorldEntryPassable(*m_pEntry, Progress);
    const bool playable = m_pEntry->m_nPlayableAfterClear != 0 ||
                          !IsWorldEntryCleared(*m_pEntry, Progress);
    // An impassable entry asks by itself unless the question is held back. The decide key asks on
    // any playable entry, so a cleared one with m_nPlayableAfterClear at 0 ignores the key.
    if ((!passable && !m_bHoldQuestion) || ((buttons & kButtonDecide) && playable)) {
      Progress.m_nMapX = MarkerCol();
      Progress.m_nMapY = MarkerRow();
      MenuCursor.Push(0);
      m_nStep = 0;
      m_nPhase = kPhaseQuestion;
      return;
    }
    RankingKeys(buttons);
  }
  if (buttons & kButtonCancel) {
    PlaySe(4);
    Progress.m_nMapX = MarkerCol();
    Progress.m_nMapY = MarkerRow();
    m_nStep = 0;
    Leave(kSceneMapMenu, kPhaseCount);
    return;
  }
  DrawFrame(true);
}

// Serves both the map and the question. The panel switch lives in Progress, so it outlasts this
// scene, and it is forced off when the story keeps no rankings. The genre key needs at least two
// enabled genres to step between.
void cSceneWorldMap::RankingKeys(uint16_t buttons) {
  if (buttons & kButtonPanel) {
    if (StoryRankingOn()) {
      PlaySe(6);
      Progress.m_bRankingPanel = !Progress.m_bRankingPanel;
    } else {
      Progress.m_bRankingPanel = 0;
    }
    DrawPanel();
  } else if ((buttons & kButtonGenre) && StoryRankingOn() &&
             CountEnabledChoices(SceneManager.m_nPlayKind) >= 2) {
    PlaySe(6);
    StepEnabledChoice(SystemData, SceneManager.m_nPlayKind, 1, &Progress.m_nRankingGenre);
    DrawPanel();
  }
}

void cSceneWorldMap::PhaseQuestion() {
  if (m_nStep == 0) {
    PlaySe(1);
    // The stage is loaded once, before the choice is made. After a failure the question still
    // appears, but deciding on row 0 then counts as declining.
    m_bLoadFailed = !LoadEntryStage();
    // Row 0 takes on the stage and row 1 declines, so a decision made without moving the cursor
    // starts nothing.
    MenuCursor.m_lpTop->nRow = 1;
    m_nStep = 1;
  }
  const cInput& input = Input();
  // DrawQuestion computes the same column, and both have to agree for the cursor to stand beside
  // its line.
  const int x = CenterTextColumnX(kQuestionCentre, kTextPlay, 2, 1);
  MenuCursor.MoveGrid(input.m_wDirection, x, kQuestionY, 0, 16, 1, 2);
  PlayCursorSound(input.m_wDirection, 2, 0);
  const uint16_t buttons = input.m_wButtons;
  const int row = MenuCursor.m_lpTop->nRow;
  if ((buttons & kButtonDecide) && row == 0 && !m_bLoadFailed) {
    PlaySe(1);
    MenuCursor.Pop(1);
    StartStage();
    return;
  }
  if (buttons & (kButtonDecide | kButtonCancel)) {
    PlaySe(buttons & kButtonDecide ? 1 : 2);
    // The level pushed for the question goes in either case, so that declining never leaves
    // a level behind on the shared cursor.
    MenuCursor.Pop(1);
    // A passable entry lets the marker stay. From an impassable one it goes back to m_Before, and
    // the entry and view have to follow it.
    if (!IsWorldEntryPassable(*m_pEntry, Progress)) {
      SetMarker(m_Before.nCol, m_Before.nRow);
      FindEntry();
      FollowMarker();
    }
    // Where the marker could not step back (an impassable start cell), the question waits
    // for it to leave instead of asking again in every frame.
    m_bHoldQuestion = true;
    m_nStep = 0;
    m_nPhase = kPhaseMap;
    return;
  }
  RankingKeys(buttons);
  DrawFrame(true);
  DrawQuestion();
}

void cSceneWorldMap::DrawQuestion() {
  DrawTextLines(CenterTextColumnX(kQuestionCentre, kTextPlay, 2, 1), kQuestionY, kTextPlay, 2, 1);
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}

// Draws from back to front: colour, background picture, chips, then events. This is done when the
// map is entered and when the view moves, not in each frame.
void cSceneWorldMap::DrawMap() {
  DDSURFACEDATA* work = &SurfaceTable[kWorkSurface];
  DDFillSurface(work, WorldMap.m_nBackColour);
  if (WorldMap.m_nUseBackImage) {
    DDBltFast(work, -32 * m_nViewCol, -32 * m_nViewRow, 640, 480, &SurfaceTable[kBackPicture],
              0, 0, 0);
  }
  // Without chips or cells only the background remains. A size below 1 must not get further, since
  // std::clamp needs an upper bound no lower than 0.
  if (WorldMap.m_Chips.empty() || WorldMap.m_Grid.empty() || WorldMap.m_nWidth < 1 ||
      WorldMap.m_nHeight < 1)
    return;
  // With the marker near an edge the view reaches past the map: every view cell shows the
  // chip of its cell clamped into the map, so the edge chips carry on to the screen's edges.
  DDBeginBatch(0);
  for (int r = 0; r < kViewRows; ++r) {
    const int row = std::clamp(m_nViewRow + r, 0, WorldMap.m_nHeight - 1);
    for (int c = 0; c < kViewCols; ++c) {
      const int col = std::clamp(m_nViewCol + c, 0, WorldMap.m_nWidth - 1);
      const int g = WorldMap.m_Chips.At(WorldMap.Cell(col, row)).m_nGraphic;
      // The chip picture holds five chips to a row: graphic 7 is copied from x 64, y 32.
      DDBltFast(work, 32 * c, 32 * r, 32, 32, &SurfaceTable[kChipPicture], 32 * (g % 5),
                32 * (g / 5), 1);
    }
  }
  DDEndBatch();
  DDBeginBatch(0);
  for (const cEdWorldEvent& event : WorldMap.m_Events) {
    if (event.m_nX < m_nViewCol || event.m_nX > m_nViewCol + kViewCols ||
        event.m_nY < m_nViewRow || event.m_nY > m_nViewRow + kViewRows)
      continue;
    const cEdWorldEventEntry* entry = ActiveWorldEntry(event, Progress);
    if (!entry) continue;
    // Cleared entries use the second column of the event picture. With the view at (3, 3), an
    // event at (12, 9) is drawn at x 288, y 192.
    DDBltFast(work, 32 * (event.m_nX - m_nViewCol), 32 * (event.m_nY - m_nViewRow), 32, 32,
              &SurfaceTable[kEventPicture], IsWorldEntryCleared(*entry, Progress) ? 32 : 0,
              32 * entry->m_nGraphic, 1);
  }
  DDEndBatch();
}

void cSceneWorldMap::DrawFrame(bool details) {
  DDBltFast(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[kWorkSurface], 0, 0, 0);
  // The counter runs from 1 to 80 and starts again, so each of the marker's two cels shows for 40
  // frames.
  m_nFrames = m_nFrames % 80 + 1;
  const int* cel = kMarkerCel[m_nFacing & 3];
  DDBltFast(&BackBuffer, kMarkerX, kMarkerY, 32, 32, &SurfaceTable[kAccessory],
            cel[0] + (m_nFrames > 40 ? 32 : 0), cel[1], 1);
  Font& font = Fonts[1];
  if (SystemData.m_bShowLivesOnMap) {
    const int lives = Progress.m_nLives;
    const bool infinite = lives == kInfiniteLives;
    const int n = infinite ? 1 : std::min(Digits(lives), 10);
    // The window grows to the left while its right edge stays at 621. Two digits give x 573 and a
    // width of 48: 16 for the icon and 32 for the digits.
    const int x = 605 - 16 * n;
    font.DrawWindow(&BackBuffer, x, 17, 16 * (n + 1), 20);
    DDBltFast(&BackBuffer, x, 19, 16, 16, &SurfaceTable[kAccessory], 0, 48, 1);
    if (infinite) {
      font.Draw(&BackBuffer, x + 16, 19, "∞");
    } else {
      font.DrawFormat(&BackBuffer, x + 16, 19, "%d", lives);
    }
  }
  // Every drawn frame of the map moves the flashing colours once, as on the other menus.
  AnimateFlashColours();
  if (!details || !IsWorld()) return;
  const bool panel = StoryRankingOn() && Progress.m_bRankingPanel && !SceneSurfaces.empty();
  if (panel) {
    DDBltFast(&BackBuffer, kPanelX, kPanelY, kPanelW, kPanelH, &SceneSurfaces.At(0), 0, 0, 1);
  }
  const bool score = SystemData.m_bStoryShowHighScore && m_nBestScore > 0;
  // The lowest line stays at y 204, just above the marker at 224. With a score to show, the name
  // moves up to 184 and the score takes 204.
  const int y = score ? 184 : 204;
  const std::string& name = m_pEntry->m_strWorldName;
  if (!name.empty()) {
    const int chars = CountChars(name.c_str());
    int x = kTextCentre - 8 * chars;
    // The name is centred over the marker, but must not run under the panel. Twelve characters
    // would start at 208 and end at 400, so they start at 175 and end at the panel's edge, 367.
    // The max below keeps a very long name from starting left of the screen.
    if (panel) x = std::min(x, kPanelX - 16 * chars);
    font.DrawWindowText(&BackBuffer, std::max(1, x), y, 16 * chars, 16, name.c_str(), 0);
  }
  if (score) {
    const std::string& word = SystemData.m_vstrTerm.At(kTextScore);
    const int chars = CountChars(word.c_str()) + Digits(m_nBestScore);
    font.DrawWindowTextFormat(&BackBuffer, std::max(1, kTextCentre - 8 * chars), y + 20,
                              16 * chars, 16, "%s%d", word.c_str(), m_nBestScore);
  }
}
