// Text pictures: messages and rising texts of stage play.
#include "game/stage/message.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/chara.h"
#include "game/engine/items.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/game_report.h"
#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "game/render/graphic_icon.h"
#include "game/stage/stage_play.h"

namespace {

constexpr int kTextFont = 1;
constexpr int kCellText = 16;
// Width of the stage margin in pixels, added to stage positions given in pixels before the scroll
// is taken off.
constexpr int kMarginPixels = kStageMargin * kCellPixels;

// With neither device, texts are measured by character count and get no surface, yet the rest of
// the logic still runs.
bool GraphicsActive() { return lpDTCon || lpDDCon; }

// The close message is only posted, so control returns here and the caller must stop its own work.
void FailAndClose() {
  g_bFatal = 1;
  if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

}  // namespace

void MeasureText(int& w, int& h, const std::string& text) {
  SIZE size{0, 0};
  if (GraphicsActive()) {
    Font& font = Fonts[kTextFont];
    font.Measure(&size, nullptr, text.c_str());
  } else {
    // Estimate without a font: the longest line times 16 by the number of lines times 16.
    // "AB\nCDE" gives 48 by 32, and 50 by 34 with the border; a trailing line break counts as one
    // more line.
    int lines = 1, widest = 0;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
      widest = std::max(widest, CountChars(line.c_str()));
      if (end == std::string::npos) break;
      ++lines;
      start = end + 1;
    }
    size.cx = widest * kCellText;
    size.cy = lines * kCellText;
  }
  // One pixel of border on each side; Render draws the text at (1, 1) to match.
  w = size.cx + 2;
  h = size.cy + 2;
}

// Takes pointers into the live variable arrays, so the callers build it anew for each expansion.
// Without a current character the character part keeps its default.
cTextSources PlayTextSources(const cStagePlay& play) {
  cTextSources s;
  s.common = {Progress.m_vnCommonVars.data(), static_cast<int>(Progress.m_vnCommonVars.size())};
  s.stage = {play.m_vStageVars.data(), static_cast<int>(play.m_vStageVars.size())};
  if (const cChara* c = play.m_lpCurrentChara)
    s.chara = {c->m_vCharaVar.data(), static_cast<int>(c->m_vCharaVar.size())};
  s.item = RunningItemValues();
  return s;
}

cTextPicture::~cTextPicture() { ReleaseSurface(); }

// Relies on m_pSurface starting out null, because the assignment first releases what the target
// holds.
cTextPicture::cTextPicture(cTextPicture&& o) noexcept { *this = std::move(o); }

// Members are moved one by one, so a new member has to be added here too or it is lost when a
// picture moves.
cTextPicture& cTextPicture::operator=(cTextPicture&& o) noexcept {
  // Without this check a self-move would release the picture's own surface.
  if (this == &o) return *this;
  ReleaseSurface();
  // Clearing the source hands over ownership; otherwise its destructor would erase the surface
  // from the pool while this picture still uses it.
  m_pSurface = std::exchange(o.m_pSurface, nullptr);
  m_nKind = o.m_nKind;
  m_strText = std::move(o.m_strText);
  m_strSource = std::move(o.m_strSource);
  m_nIconKind = o.m_nIconKind;
  m_nIconNumber = o.m_nIconNumber;
  m_nIconSub = o.m_nIconSub;
  m_bVarCodes = o.m_bVarCodes;
  m_bRefresh = o.m_bRefresh;
  m_nRefreshInterval = o.m_nRefreshInterval;
  m_bWindow = o.m_bWindow;
  m_nPlaceMode = o.m_nPlaceMode;
  m_nPosUnit = o.m_nPosUnit;
  m_nPosX = o.m_nPosX;
  m_nPosY = o.m_nPosY;
  m_nOffX = o.m_nOffX;
  m_nOffY = o.m_nOffY;
  m_nW = o.m_nW;
  m_nH = o.m_nH;
  m_bClamp = o.m_bClamp;
  m_nLifeMode = o.m_nLifeMode;
  m_bFixed = o.m_bFixed;
  m_bPlaced = o.m_bPlaced;
  m_nPlacedX = o.m_nPlacedX;
  m_nPlacedY = o.m_nPlacedY;
  m_bKeyed = o.m_bKeyed;
  m_nKey = o.m_nKey;
  m_bChoices = o.m_bChoices;
  m_vChoices = std::move(o.m_vChoices);
  m_nCharaId = o.m_nCharaId;
  m_nLife = o.m_nLife;
  m_bLifeWhenFrozen = o.m_bLifeWhenFrozen;
  m_bFadeIn = o.m_bFadeIn;
  m_dOpen = o.m_dOpen;
  m_bPaused = o.m_bPaused;
  return *this;
}

void cTextPicture::ReleaseSurface() {
  if (!m_pSurface) return;
  // The pool is emptied as a whole at stage set-up; then the entry is already gone.
  DDEraseSurface(TextPictureSurfaces, TextPictureDefs, m_pSurface);
  m_pSurface = nullptr;
}

// False only when the pool cannot supply a surface. Having no graphics or an empty size counts as
// success with m_pSurface null, which Render and the drawing code accept.
bool cTextPicture::AllocSurface() {
  ReleaseSurface();
  if (!GraphicsActive() || m_nW <= 0 || m_nH <= 0) return true;
  int memory = 0;
  if (lpDTCon) {
    int freeMB = 0, totalMB = 0;
    DDGetVidMem(&freeMB, &totalMB);
    memory = VideoMemoryLow(freeMB, totalMB) ? 1 : 0;
  }
  if (!DDPushSurfaceList(TextPictureSurfaces, TextPictureDefs, m_nW, m_nH, 1, memory, 0, 0))
    return false;
  // The picture keeps the address of the pool entry, so entries must not move while other texts
  // are added or erased.
  m_pSurface = &TextPictureSurfaces.back();
  return true;
}

void cTextPicture::Render() {
  if (!m_pSurface) return;
  // A reused surface still holds the previous text, so it is cleared before drawing.
  if (!(lpDTCon && g_DD.nBpp == 8)) DDFillSurface(m_pSurface, 0);
  Font& font = Fonts[kTextFont];
  if (m_bWindow) font.DrawWindowText(m_pSurface, 1, 1, 0, 0, m_strText.c_str(), 0);
  else font.Draw(m_pSurface, 1, 1, m_strText.c_str());
}

// Order matters: the text is expanded, then measured, then given a surface of that size, then
// rendered.
void cTextPicture::Setup(const cTextSpec& s, cChoiceList* choices, int keepSurface) {
  m_nKind = s.kind;
  m_nIconKind = s.iconKind;
  m_nIconNumber = s.iconNumber;
  m_nIconSub = s.iconSub;
  m_nPlaceMode = s.placeMode;
  m_nPosUnit = s.posUnit;
  m_nPosX = s.posX;
  m_nPosY = s.posY;
  m_nOffX = s.offX;
  m_nOffY = s.offY;
  m_bClamp = s.clamp;
  m_bFixed = s.fixed;
  m_nLifeMode = s.lifeMode;
  m_nLife = s.life;
  m_bLifeWhenFrozen = s.lifeWhenFrozen;
  m_nCharaId = s.charaId;
  m_bVarCodes = s.allowValues;
  m_bRefresh = s.refresh;
  m_nRefreshInterval = s.refreshInterval;
  m_bWindow = s.window;
  m_bKeyed = s.keyed;
  m_nKey = s.key;
  // Choices need a text that waits for a key; any other life mode switches them off.
  const int allowChoices = s.lifeMode != kLifeUntilKey ? 0 : s.allowChoices;
  m_bChoices = allowChoices;
  if (m_nKind != kTextKindText) {
    m_nW = m_nH = 16;
  } else {
    // m_strSource keeps the codes for later refreshes, while m_strText is expanded in place.
    m_strText = m_strSource = s.text;
  }
  m_vChoices.clear();
  if (s.allowValues || allowChoices) {
    cChoiceList found;
    ExpandText(m_strText, s.allowValues, allowChoices, &found, 0,
               LiveStagePlay ? PlayTextSources(*LiveStagePlay) : cTextSources());
    m_vChoices = found;
    if (choices) *choices = found;
  }
  if (m_nKind == kTextKindText) MeasureText(m_nW, m_nH, m_strText);
  m_bFadeIn = s.lifeMode == kLifeUntilKey && !s.noFade ? 1 : 0;
  m_dOpen = 0;
  // Forgets an earlier anchor, so the next Place call pins the new text afresh.
  m_bPlaced = 0;
  if (m_nKind != kTextKindText) {
    ReleaseSurface();
    return;
  }
  // A kept surface is reused as it is, but a picture that has none gets one even with keepSurface.
  if (!keepSurface || !m_pSurface) {
    if (!AllocSurface()) {
      FailAndClose();
      return;
    }
  }
  Render();
}

// Works out the raw position from the place mode, then applies the anchor of m_bFixed, then the
// clamp. It fails only when the character to follow no longer exists.
bool cTextPicture::Place(cStagePlay& play, int& x, int& y) {
  const double sx = play.m_Cam.x.m_dPos, sy = play.m_Cam.y.m_dPos;
  const int w = m_nW, h = m_nH;
  const int mode = m_nPlaceMode;
  if (mode >= 1 && mode <= 6) {
    const cChara* c = FindCharaBySerial(m_nCharaId);
    // Looked up on each call, before the anchor is used, so even a text pinned to the screen
    // depends on its character.
    if (!c) return false;
    // Centres the text on the character's picture. At m_dX 500 with scroll 200, a picture 48 wide
    // and a text 20 wide, x is 300 + 24 - 10 = 314 before the offsets.
    x = static_cast<int>(c->m_dX - static_cast<int>(sx)) + (c->m_nPicW >> 1) - (w >> 1) +
        m_nOffX - c->m_nPicOffX;
    y = static_cast<int>(c->m_dY - static_cast<int>(sy)) - c->m_nPicOffY + m_nOffY;
    // Modes 1 to 3 and 4 to 6 share three positions: 0 above the picture, 1 below it with a pixel
    // between, 2 at its middle. Mode 5 gives 4 % 3 = 1, below.
    const int side = (mode - 1) % 3;
    if (side == 0) y -= h;
    else if (side == 1) y += c->m_nPicH + 1;
    else y += (c->m_nPicH >> 1) - (h >> 1);
  } else if (mode == kPlaceScreenCell || mode == kPlaceScreenCellCentred) {
    const bool centred = mode == kPlaceScreenCellCentred;
    // A non-zero unit means the position is in pixels; otherwise it counts cells, and centred
    // modes aim 16 pixels into the cell.
    if (m_nPosUnit) {
      x = m_nPosX + m_nOffX;
      y = m_nPosY + m_nOffY;
    } else {
      x = m_nPosX * kCellPixels + (centred ? 16 : 0) + m_nOffX;
      y = m_nPosY * kCellPixels + (centred ? 16 : 0) + m_nOffY;
    }
    if (centred) {
      x -= w / 2;
      y -= h / 2;
    }
  } else if (mode == kPlaceStage || mode == kPlaceStageCentred) {
    const bool centred = mode == kPlaceStageCentred;
    if (m_nPosUnit) {
      x = static_cast<int>(kMarginPixels + m_nPosX + m_nOffX - sx);
      y = static_cast<int>(kMarginPixels + m_nPosY + m_nOffY - sy);
    } else {
      const int c = centred ? 16 : 0;
      x = static_cast<int>((kStageMargin + m_nPosX) * kCellPixels + c + m_nOffX - sx);
      y = static_cast<int>((kStageMargin + m_nPosY) * kCellPixels + c + m_nOffY - sy);
    }
    if (centred) {
      x -= w / 2;
      y -= h / 2;
    }
  } else {
    // Any other mode is centred on (320, 240): a text 100 wide starts at x = 270 plus its offset.
    x = m_nOffX - w / 2 + 320;
    y = m_nOffY - h / 2 + 240;
  }
  const bool screenMode = mode == kPlaceScreenCentre || mode == kPlaceScreenCell ||
                          mode == kPlaceScreenCellCentred;
  if (screenMode && !m_bFixed) {
    // Stays at one place of the stage.
    if (!m_bPlaced) {
      // The first call stores the stage position, later ones subtract the current scroll. With sx
      // 100.3 and x 50 it stores 150 and gives back 50; once sx is 110.3 it gives 40. The half
      // pixels keep truncation from shifting the text.
      m_nPlacedX = static_cast<int>(sx + 0.5 + x);
      m_nPlacedY = static_cast<int>(sy + 0.5 + y);
      m_bPlaced = 1;
    }
    x = static_cast<int>(m_nPlacedX - (sx - 0.5));
    y = static_cast<int>(m_nPlacedY - (sy - 0.5));
  } else if (!screenMode && m_bFixed) {
    // Stays where it was first shown on the screen.
    if (!m_bPlaced) {
      m_nPlacedX = x;
      m_nPlacedY = y;
      m_bPlaced = 1;
    }
    x = m_nPlacedX;
    y = m_nPlacedY;
  }
  // Clamped last and on each call; the stored anchor stays unclamped.
  if (m_bClamp) ClampTextPos(x, y, w, h);
  return true;
}

int cTextPicture::UpdateAndDraw(cStagePlay& play, cDrawTarget& target, int hold) {
  // A hold stops the countdown unless m_bLifeWhenFrozen is set. A life of 2 is shown for two
  // calls, and the third returns 1 so that the caller removes the picture.
  if (m_nLifeMode == kLifeTimed && !(hold && !m_bLifeWhenFrozen)) {
    if (m_nLife == 0) return 1;
    --m_nLife;
  }
  // The interval is checked for 0 before it serves as a divisor.
  if (m_bRefresh && m_nRefreshInterval != 0 && m_nKind == kTextKindText && m_bVarCodes &&
      play.m_nPlayFrame % m_nRefreshInterval == 0) {
    // Expansion starts from the source again, because the codes in m_strText have already been
    // replaced by values.
    std::string text = m_strSource;
    ExpandText(text, 1, 0, nullptr, 1, PlayTextSources(play));
    if (text != m_strText) {
      m_strText = text;
      int w = 0, h = 0;
      MeasureText(w, h, m_strText);
      // A new surface is needed only when the size changes; otherwise Render overwrites the
      // present one.
      if (w != m_nW || h != m_nH || !m_pSurface) {
        m_nW = w;
        m_nH = h;
        if (!AllocSurface()) {
          FailAndClose();
          return 1;
        }
      }
      Render();
    }
  }
  int x = 0, y = 0;
  // When its character is gone a text is removed, while an icon is just not drawn and stays in the
  // list.
  if (!Place(play, x, y)) return m_nKind == kTextKindText ? 1 : 0;
  const cDrawSheets sheets = GameDrawSheets();
  if (m_nKind == kTextKindText) {
    if (m_strText.empty()) return 0;
    // A lost surface has lost its pixels, so the text is drawn into it again before the blit.
    if (m_pSurface && DDIsSurfaceLost(m_pSurface) == DDERR_SURFACELOST) Render();
    if (m_bFadeIn) {
      if (m_dOpen < kWindowOpenFrames) m_dOpen += 1;
      // While opening, only the growing window frame is shown. The call in which m_dOpen reaches
      // kWindowOpenFrames goes on to draw the text.
      if (m_dOpen < kWindowOpenFrames) {
        if (m_bWindow && GraphicsActive()) {
          const cTextRect r = OpeningWindowRect(x, y, m_nW, m_nH, m_dOpen);
          Fonts[kTextFont].DrawWindow(&BackBuffer, r.x, r.y, r.w, r.h);
        }
        return 0;
      }
    }
    if (m_pSurface)
      target.Blt(m_pSurface, x, y, m_nW, m_nH, 0, 0, m_nW, m_nH, 1, nullptr);
    const int chosen = play.m_Modal.chosen;
    // The choice index belongs to the play state rather than to this picture, so it is checked
    // against this text's own choices.
    if (m_bChoices && chosen >= 0 && chosen < static_cast<int>(m_vChoices.size())) {
      const cChoiceEntry& e = m_vChoices[chosen];
      target.Blt(sheets.Entry(kSurfAccessory), x + e.x, y + e.y, 16, 16, 64, 0, 16, 16, 1,
                 nullptr);
    }
    return 0;
  }
  // Rises one pixel every four frames: life 29 gives 0, 26 gives 1, 10 gives 5.
  const int rise = y - ((30 - m_nLife) >> 2);
  if (m_nKind == kTextKindIcon)
    DrawGraphicIcon(target, x, rise, m_nIconKind, m_nIconNumber, m_nIconSub, sheets);
  else
    target.Blt(sheets.Entry(kSurfAccessory), x, rise, 16, 16, 0, 48, 16, 16, 1, nullptr);
  return 0;
}

void DrawTextPictures(cStagePlay& play, cDrawTarget& target, int hold) {
  for (auto it = play.m_lstMessage.begin(); it != play.m_lstMessage.end();) {
    // erase returns the next element, so the iterator advances only when the picture stays.
    if (it->UpdateAndDraw(play, target, hold)) it = play.m_lstMessage.erase(it);
    else ++it;
  }
}

cTextPictureList::iterator FindKeyedText(cTextPictureList& list, int key) {
  // Returns the first match in list order, or end() when there is none; pictures without m_bKeyed
  // are passed over even if their number matches.
  return std::find_if(list.begin(), list.end(),
                      [key](const cTextPicture& t) { return t.m_bKeyed && t.m_nKey == key; });
}

void DismissKeyTexts(cTextPictureList& list) {
  list.remove_if([](const cTextPicture& t) {
    // Icons, timed texts and paused key texts stay in the list.
    return t.m_nKind == kTextKindText && t.m_nLifeMode == kLifeUntilKey && !t.m_bPaused;
  });
}
