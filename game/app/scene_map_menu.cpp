// Scene 2, the world-map menu.
#include "game/app/scene_map_menu.h"

#include <algorithm>
#include <cstdio>

#include "foundation/file_util.h"
#include "game/app/game_wnd.h"
#include "game/app/save_slots.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_text.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"

namespace {

// Runs the world-map menu as a table of phases: the menu picks a command, the command's number
// selects the phase that carries it out, and that phase goes back to the menu or leaves for the
// map or the title. The phases share m_nStep, where 0 asks for the setup of a first frame, so it
// is cleared on each change of phase made here. They also share MenuCursor, a stack of levels: the
// menu's row waits below while a command works on the level pushed above it.
constexpr int kWindowPicture = 46;
constexpr int kAccessory = 50;
const int kMenuBitmaps[] = {kWindowPicture, kAccessory};
constexpr MenuSceneSetup kMenuSetup = {kSceneMapMenu, 3, 1, kMenuBitmaps, 2};

constexpr int kMenuX = 264, kMenuY = 192, kPitch = 16;
constexpr int kTotalX = 264, kTotalY = 260;
constexpr int kSlotX = 152, kSlotY = 160, kSlotRows = 10;
constexpr int kSaveQuestionY = 400, kAutoSaveY = 224, kNoSlotY = 232, kTitleQuestionY = 224;
constexpr int kCentre = 320;
// System texts: "セーブする" / "やっぱりやめる", "オートセーブＯＮ" / "ＯＦＦ", the missing slot,
// "タイトルへ戻る" / "やっぱりやめる", "トータルスコア".
constexpr int kTextSave = 12, kTextAutoSave = 14, kTextNoSlot = 16, kTextTitle = 17,
              kTextTotal = 4;
constexpr int kSoundSaved = 5;

// A two-line question of system texts `first` and the next at y, with the cursor column.
void DrawQuestion(int first, int y) {
  DrawTextLines(CenterTextColumnX(kCentre, first, 2, 1), y, first, 2, 1);
}

// The question's cursor over its two rows.
void MoveQuestion(const cInput& input, int first, int y) {
  // The column is computed from the same arguments as in DrawQuestion, which keeps the cursor
  // aligned with the centred text; change both together.
  MenuCursor.MoveGrid(input.m_wDirection, CenterTextColumnX(kCentre, first, 2, 1), y, 0, kPitch,
                      1, 2);
  PlayCursorSound(input.m_wDirection, 2, 0);
}

// With a null buffer of size 0, snprintf writes nothing and returns the length the text would
// have: 1250 gives 4.
int Digits(int value) { return std::snprintf(nullptr, 0, "%d", value); }

}  // namespace

cSceneMapMenu::cSceneMapMenu() : cMenuScene(kMenuSetup) {}

void cSceneMapMenu::Frame() { RunMenuFrame(m_aPhases, kPhaseCount); }

void cSceneMapMenu::Enter() {
  EnterCommon();
  m_nShown = BuildShownCommands(SystemData.m_vMapMenu, m_anShown, 4);
}

void cSceneMapMenu::DrawPicture() {
  DDFillSurface(&BackBuffer, 16);
  int chars = 0;
  for (int i = 0; i < m_nShown; ++i)
    chars = std::max(chars, CountChars(SystemData.m_vMapMenu.At(m_anShown[i]).m_strText.c_str()));
  // The extra character of width is the cursor's column, since the texts start 16 pixels further
  // right: a longest text of 6 characters gives a window 16 * 7 = 112 wide.
  DDBltWithFrame(&BackBuffer, kMenuX, kMenuY, 16 * (chars + 1), kPitch * m_nShown,
                 &SurfaceTable[kWindowPicture], 1, 240);
  Font& font = Fonts[1];
  for (int i = 0; i < m_nShown; ++i) {
    font.Draw(&BackBuffer, kMenuX + 16, kMenuY + kPitch * i,
              SystemData.m_vMapMenu.At(m_anShown[i]).m_strText.c_str());
  }
  const int total = Progress.m_nTotalScore;
  if (SystemData.m_bStoryShowTotalScore && total > 0) {
    const std::string& word = SystemData.m_vstrTerm.At(kTextTotal);
    // The window is sized from the same word and number as the text below: 7 characters and the
    // total 1250 give 16 * (7 + 4) = 176.
    font.DrawWindow(&BackBuffer, kTotalX, kTotalY, 16 * (CountChars(word.c_str()) + Digits(total)),
                    16);
    font.DrawFormat(&BackBuffer, kTotalX, kTotalY, "%s%d", word.c_str(), total);
  }
  AnimateFlashColours();
}

// Draws at the position held by the top level, so a phase moves the cursor before it calls this.
void cSceneMapMenu::DrawCursor() {
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}

void cSceneMapMenu::FadeIn() {
  DrawPicture();
  DDBltFast(&BackBuffer, kMenuX, kMenuY, 16, 16, &SurfaceTable[kAccessory], 64, 0, 1);
  StepFadeIn();
}

void cSceneMapMenu::FadeOut() {
  if (!StepFadeOut(kSceneMapMenu)) return;
  DDFillSurface(&BackBuffer, 16);
  m_nPhase = -1;
}

void cSceneMapMenu::PhaseMenu() {
  const cInput& input = Input();
  MenuCursor.MoveGrid(input.m_wDirection, kMenuX, kMenuY, 0, kPitch, 1, m_nShown);
  PlayCursorSound(input.m_wDirection, 2, 0);
  if (input.m_wButtons & kButtonDecide) {
    PlaySe(1);
    const int row = MenuCursor.m_lpTop->nRow;
    // Rows are positions among the shown commands, not command numbers; m_anShown translates them,
    // and a row outside the list counts as command 0, the save.
    const int command = row >= 0 && row < m_nShown ? m_anShown[row] : 0;
    MenuCursor.Push(0);
    m_nStep = 0;
    // Relies on the phases standing in command order from kPhaseSave on: command 3, the title,
    // gives 3 + 2 = 5, kPhaseTitle.
    m_nPhase = command + kPhaseSave;
    return;
  }
  if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    m_nStep = 0;
    m_nPhase = kPhaseBack;
    return;
  }
  DrawPicture();
  DrawCursor();
}

void cSceneMapMenu::BackToMenu() {
  MenuCursor.Pop(1);
  m_nStep = 0;
  m_nPhase = kPhaseMenu;
}

void cSceneMapMenu::DrawSlots() {
  DDFillSurface(&BackBuffer, 16);
  DrawSlotList(&BackBuffer, kSlotX, kSlotY, SaveHeaders, m_nSlotScroll, m_nSlotPage);
}

// Step 0 prepares the list and falls through to step 1, the choice of a slot, in the same frame;
// step 2 asks whether to save.
void cSceneMapMenu::PhaseSave() {
  const cInput& input = Input();
  if (m_nStep == 0) {
    // The row is the slot in use and the scroll that row, each kept inside the list as the
    // list step of this same frame would keep them: without a slot in use, the first slot.
    const int row = std::max(0, Progress.m_nSaveSlot);
    *MenuCursor.m_lpTop = MenuCursorLevel{0, row, 0, 0};
    ScanStorySlots(SaveHeaders);
    const int slots = static_cast<int>(SaveHeaders.size());
    m_nSlotPage = std::min(slots, kSlotRows);
    // The scroll stops where the last page is full: with 30 slots, a page of 10 and slot 25 in use
    // it is min(25, 20) = 20. An empty list gives page 0 and scroll 0.
    m_nSlotScroll = std::max(0, std::min(row, slots - m_nSlotPage));
    m_nStep = 1;
  }
  const int count = static_cast<int>(SaveHeaders.size());
  if (m_nStep == 1) {
    MenuCursor.MoveList(input.m_wDirection, 1, &m_nSlotScroll, kSlotY, kPitch, kSlotX,
                        m_nSlotPage, count, 1, 0);
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (input.m_wButtons & kButtonDecide) {
      PlaySe(1);
      MenuCursor.Push(0);
      // The question starts on its second row, so pressing decide again without moving goes back
      // to the list and writes nothing.
      MenuCursor.m_lpTop->nRow = 1;
      m_nStep = 2;
      return;
    }
    if (input.m_wButtons & kButtonCancel) {
      PlaySe(2);
      BackToMenu();
      return;
    }
    DrawSlots();
    DrawCursor();
    return;
  }
  MoveQuestion(input, kTextSave, kSaveQuestionY);
  if (input.m_wButtons & (kButtonDecide | kButtonCancel)) {
    // The question owns the top level; the slot chosen in the list is the row of the level below.
    const int slot = MenuCursor.m_lpBelow ? MenuCursor.m_lpBelow->nRow : 0;
    if (!(input.m_wButtons & kButtonDecide)) {
      PlaySe(2);
    } else if (MenuCursor.m_lpTop->nRow != 0) {
      PlaySe(1);
    } else if (slot >= 0 && slot < count) {
      // A failed write has sounded the buzzer and kept the old file and header; the slot in
      // use changes only with a save that happened.
      const int before = Progress.m_nSaveSlot;
      // The write runs with the new slot already in Progress, so the old number, negative when no
      // slot was in use, has to be put back on failure.
      Progress.m_nSaveSlot = slot;
      if (SaveStorySlot(slot)) {
        PlaySe(kSoundSaved);
      } else {
        Progress.m_nSaveSlot = before;
      }
    } else {
      PlaySe(3);
    }
    MenuCursor.Pop(1);
    // Back to step 1 and not 0, which would scan the slots again and move the cursor from the
    // chosen row to the slot in use.
    m_nStep = 1;
    return;
  }
  DrawSlots();
  DrawQuestion(kTextSave, kSaveQuestionY);
  if (MenuCursor.m_lpBelow) {
    DDBltFast(&BackBuffer, MenuCursor.m_lpBelow->nX, MenuCursor.m_lpBelow->nY, 16, 16,
              &SurfaceTable[kAccessory], 80, 0, 1);
  }
  DrawCursor();
}

void cSceneMapMenu::PhaseAutoSave() {
  const cInput& input = Input();
  if (m_nStep == 0) {
    *MenuCursor.m_lpTop = MenuCursorLevel{0, Progress.m_bAutoSave ? 0 : 1, 0, 0};
    // A negative slot means none is in use: step 2 then shows only a notice. The write in step 1
    // can therefore count on a slot number of 0 or more.
    m_nStep = Progress.m_nSaveSlot < 0 ? 2 : 1;
  }
  DDFillSurface(&BackBuffer, 16);
  if (m_nStep == 2) {
    if (input.m_wButtons & (kButtonDecide | kButtonCancel)) {
      PlaySe(input.m_wButtons & kButtonDecide ? 1 : 2);
      BackToMenu();
      return;
    }
    DrawTextLines(CenterTextColumnX(kCentre, kTextNoSlot, 1, 0), kNoSlotY, kTextNoSlot, 1, 0);
    return;
  }
  MoveQuestion(input, kTextAutoSave, kAutoSaveY);
  if (input.m_wButtons & kButtonDecide) {
    PlaySe(1);
    if (MenuCursor.m_lpTop->nRow == 0) {
      // The file written keeps the switch as it was; the switch is on from now. A failed
      // write has sounded the buzzer and told the player.
      (void)SaveStorySlot(Progress.m_nSaveSlot);
      Progress.m_bAutoSave = 1;
    } else {
      Progress.m_bAutoSave = 0;
    }
    BackToMenu();
    return;
  }
  if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    BackToMenu();
    return;
  }
  DrawQuestion(kTextAutoSave, kAutoSaveY);
  DrawCursor();
}

// Reached both by the cancel key in the menu and by the back command, whose number 2 gives 2 +
// kPhaseSave = 4.
void cSceneMapMenu::PhaseBack() {
  m_nStep = 0;
  Leave(kSceneWorldMap, kPhaseCount);
}

void cSceneMapMenu::PhaseTitle() {
  const cInput& input = Input();
  if (m_nStep == 0) {
    *MenuCursor.m_lpTop = MenuCursorLevel{0, 1, 0, 0};
    m_nStep = 1;
  }
  DDFillSurface(&BackBuffer, 16);
  MoveQuestion(input, kTextTitle, kTitleQuestionY);
  // This test must come before the next one, which takes decide on either row and would return to
  // the menu instead of leaving.
  if ((input.m_wButtons & kButtonDecide) && MenuCursor.m_lpTop->nRow == 0) {
    PlaySe(1);
    m_nStep = 0;
    Leave(kSceneTitle, kPhaseCount);
    return;
  }
  if (input.m_wButtons & (kButtonDecide | kButtonCancel)) {
    PlaySe(input.m_wButtons & kButtonDecide ? 1 : 2);
    BackToMenu();
    return;
  }
  DrawQuestion(kTextTitle, kTitleQuestionY);
  DrawCursor();
}
