// Scene 7, the options.
#include "game/app/scene_option.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "foundation/file_util.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/user_data.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"

namespace {

// Shows the option list and edits the values of OptionData in place. The texts are drawn once onto
// a work surface, which is copied to the back buffer each frame and drawn anew only after a change
// sets m_bRedraw. PhaseList alternates between Choose, which picks a row and notes the edited
// field, its maximum and its old value, and Edit, which steps the value through SetEdited.
// Cancelling an edit sends the old value through the same path, so effects already applied are
// undone too.
constexpr int kAccessory = 50;
const int kOptionBitmaps[] = {kAccessory, 46};
constexpr MenuSceneSetup kOptionSetup = {kSceneOption, 3, 5, kOptionBitmaps, 2};
constexpr int kRowY = 80, kRowPitch = 16, kCursorX = 48, kTextX = 64, kHelpY = 264;

// The edited value of each kind and its maximum (every minimum is 0); null for the two
// entries that are not edited by steps.
struct OptionField {
  // A pointer to an int member, so each field edited by steps has to be an int, on/off switches
  // included.
  int cOption::*field;
  int nMax;
};
// Indexed by option kind, so the entries must keep the order of the kOption numbers. Choose
// handles the two null entries, 5 and 9, before it reads this table.
const OptionField kFields[kOptionCount] = {
    {&cOption::m_nColor, 23},          {&cOption::m_bGamepad, 1},
    {&cOption::m_nBgmVolume, 7},       {&cOption::m_nSeVolume, 10},
    {&cOption::m_nRankingEntry, 3},    {nullptr, 0},
    {&cOption::m_nReplayAutoSave, 2},  {&cOption::m_nReplayOrder, 2},
    {&cOption::m_nReplayMessageWait, 21}, {nullptr, 0},
};

std::string ListText(const cVector<std::string>& list, int value) {
  return value >= 0 && value < static_cast<int>(list.size()) ? list[value] : std::string();
}

// Every sound player's first buffer at the attenuation of sound-effect level `level`.
void ApplySeVolume(int level) {
  // The clamp keeps the index within steps 0 to 10, whatever level is passed in.
  const int volume = kSoundVolumeSteps[std::max(0, std::min(10, level))];
  for (DSSOUNDDATA& player : SoundPlayers) DSSetVolume(&player, 0, volume, 0);
}

}  // namespace

std::string OptionValueText(int kind) {
  const cOption& o = OptionData;
  char text[32];
  switch (kind) {
    case kOptionColour: std::snprintf(text, sizeof text, "%d", o.m_nColor); return text;
    case kOptionGamepad: return o.m_bGamepad ? "ON" : "OFF";
    case kOptionBgm: std::snprintf(text, sizeof text, "%d", o.m_nBgmVolume); return text;
    case kOptionSe: std::snprintf(text, sizeof text, "%d", o.m_nSeVolume); return text;
    case kOptionRankingEntry: return ListText(SystemData.m_vstrRankingKind, o.m_nRankingEntry);
    case kOptionRankingName: return o.m_strRankingName;
    case kOptionReplaySave: return ListText(SystemData.m_vstrReplaySaveKind, o.m_nReplayAutoSave);
    case kOptionReplayOrder: return ListText(SystemData.m_vstrReplayOrderKind, o.m_nReplayOrder);
    case kOptionMessageWait:
      if (o.m_nReplayMessageWait >= 21) return "OFF";
      // The wait is counted in halves: 7 gives 7 / 2 = 3 and 7 % 2 * 5 = 5, shown as "3.5"; 20 is
      // shown as "10.0".
      std::snprintf(text, sizeof text, "%d.%d", o.m_nReplayMessageWait / 2,
                    o.m_nReplayMessageWait % 2 * 5);
      return text;
    default: return std::string();
  }
}

cSceneOption::cSceneOption() : cMenuScene(kOptionSetup) {}

void cSceneOption::Frame() { RunMenuFrame(m_aPhases, 3); }

void cSceneOption::Enter() {
  EnterCommon();
  MenuCursor.Reset();
  m_nShown = BuildShownCommands(SystemData.m_vOptionMenu, m_anShown, kOptionCount);
  int chars = 0;
  for (int i = 0; i < m_nShown; ++i) {
    chars = std::max(chars, CountChars(SystemData.m_vOptionMenu.At(m_anShown[i]).m_strText.c_str()));
  }
  // Names start at x 64, so 10 characters end at 224 and the values start at 16 * 16 = 256. The 32
  // pixels between leave room for the edit cursor; up to 8 characters the column stays at 224.
  m_nValueX = std::max(224, 16 * (chars + 6));
  NewWorkSurface(640, 480);
  DrawOptions();
  m_nStep = 0;
}

void cSceneOption::DrawOptions() {
  m_bRedraw = false;
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* surface = &SceneSurfaces.At(0);
  Fonts[2].DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.m_vTitleMenu.At(5).m_strText;
  // Half the heading's width at 32 pixels a character: 5 characters start at 320 - 80 = 240.
  Fonts[2].Draw(surface, 320 - 16 * CountChars(title.c_str()), 32, title.c_str());
  Font& font = Fonts[1];
  for (int i = 0; i < m_nShown; ++i) {
    const int kind = m_anShown[i];
    const int y = kRowY + kRowPitch * i;
    font.Draw(surface, kTextX, y, SystemData.m_vOptionMenu.At(kind).m_strText.c_str());
    // The player's name is shown as typed, never as symbol codes.
    const int icons = font.m_bIcon;
    if (kind == kOptionRankingName) font.m_bIcon = 0;
    font.Draw(surface, m_nValueX, y, OptionValueText(kind).c_str());
    // The font is shared with other drawing, so its icon switch is put back after each value.
    font.m_bIcon = icons;
  }
  // The explanation below the list, centred on the screen.
  if (SystemData.m_bShowOptionHelp) {
    const char* help = SystemData.m_strOptionHelp.c_str();
    SIZE size{0, 0};
    font.Measure(&size, nullptr, help);
    font.Draw(surface, 320 - size.cx / 2, kHelpY, help);
  }
}

void cSceneOption::DrawPicture() {
  if (m_bRedraw) DrawOptions();
  if (!SceneSurfaces.empty()) {
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &SceneSurfaces.At(0), 0, 0, 0);
  }
  AnimateFlashColours();
}

void cSceneOption::PhaseList() {
  if (m_nStep == 0) {
    *MenuCursor.m_lpTop = MenuCursorLevel{0, 0, 0, 0};
    m_nStep = 1;
  }
  if (m_nStep == 1) {
    Choose();
  } else {
    Edit();
  }
}

void cSceneOption::Choose() {
  const cInput& input = Input();
  MenuCursor.MoveGrid(input.m_wDirection, kCursorX, kRowY, 0, kRowPitch, 1, m_nShown);
  PlayCursorSound(input.m_wDirection, 2, 0);
  const int row = MenuCursor.m_lpTop->nRow;
  const int kind = row >= 0 && row < m_nShown ? m_anShown[row] : 0;
  if (input.m_wButtons & kButtonDecide) {
    PlaySe(1);
    if (kind == kOptionRankingName) {
      // The flag is cleared before the request goes out. Cleared afterwards, it could wipe out an
      // answer that had already come, and the wait below would not end.
      g_bRankingNameDone.store(0);
      SendRequest(kMsgRankingName, 0, 0);
      // Without a main window nothing answers: there is no dialog to wait for.
      while (g_hMainWnd && !g_bRankingNameDone.load()) Sleep(1);
      m_bRedraw = true;
    } else if (kind == kOptionBack) {
      m_nStep = 0;
      Leave(kSceneTitle, 3);
      return;
    } else {
      m_nEditKind = kind;
      // The pointer goes straight into OptionData, so edits change the live option; m_nEditOld is
      // the only copy of the former value.
      m_lpEdited = &(OptionData.*kFields[kind].field);
      m_nEditMax = kFields[kind].nMax;
      m_nEditOld = *m_lpEdited;
      MenuCursor.Push(0);
      m_nStep = 2;
    }
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    m_nStep = 0;
    Leave(kSceneTitle, 3);
    return;
  }
  DrawPicture();
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}

void cSceneOption::SetEdited(int value) {
  // Steps wrap at both ends: with a maximum of 10, going up from 10 gives 0 and going down from 0
  // gives 10.
  if (value < 0) value = m_nEditMax;
  if (value > m_nEditMax) value = 0;
  *m_lpEdited = value;
  // A palette file that cannot be read has shown its box and keeps the palette in force.
  if (m_nEditKind == kOptionColour) (void)LoadPaletteFile(value);
  if (m_nEditKind == kOptionSe) ApplySeVolume(value);
  m_bRedraw = true;
}

void cSceneOption::Edit() {
  const cInput& input = Input();
  if (input.m_wDirection & kInUp) {
    SetEdited(*m_lpEdited + 1);
  } else if (input.m_wDirection & kInDown) {
    SetEdited(*m_lpEdited - 1);
  }
  PlayCursorSound(input.m_wDirection, 2, 0);
  if (input.m_wButtons & kButtonDecide) {
    PlaySe(1);
    if (m_nEditKind == kOptionBgm) {
      // SetEdited does not apply the music volume. The request is forced with 1 because the same
      // looping music, if already playing, would otherwise not be requested again.
      SceneManager.RequestMusic(SystemData.m_vnBgm.At(5), SystemData.m_vbBgmLoop.At(5), 5, 1);
    }
    MenuCursor.Pop(1);
    m_nStep = 1;
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    // Going through SetEdited also brings back the palette or the sound-effect volume that the
    // edit had changed.
    SetEdited(m_nEditOld);
    MenuCursor.Pop(1);
    m_nStep = 1;
  }
  DrawPicture();
  if (m_nStep != 2) return;
  // During an edit the list row is the level below the top; it places both the mark at the
  // option's name and the cursor left of its value.
  const MenuCursorLevel* row = MenuCursor.m_lpBelow ? MenuCursor.m_lpBelow : MenuCursor.m_lpTop;
  DDBltFast(&BackBuffer, row->nX, row->nY, 16, 16, &SurfaceTable[kAccessory], 80, 0, 1);
  DDBltFast(&BackBuffer, m_nValueX - 16, row->nY, 16, 16, &SurfaceTable[kAccessory], 64, 0, 1);
}

void cSceneOption::OnLeave() {
  // A failed write is reported, but the edited values stay in OptionData.
  if (!OptionData.SaveFile(kOptionFile)) ReportSaveFailure(kOptionFile);
}
