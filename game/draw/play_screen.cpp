// Drawing of the play screen in its layer order, with the status window and the timer.
#include "game/draw/play_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/file_util.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/system_text.h"
#include "game/draw/chara_draw.h"
#include "game/draw/chara_effects.h"
#include "game/draw/flash_colours.h"
#include "game/draw/range_draw.h"
#include "game/draw/screen_effect.h"
#include "game/engine/chara.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_device.h"
#include "game/render/draw_source.h"
#include "game/stage/effect_inst.h"
#include "game/stage/picture.h"
#include "game/stage/play_objects.h"

namespace {
// Caps every walk over the stage's layers, so a ninth layer in the vector is neither scrolled nor
// drawn. It also bounds the index that LayerSurface adds to the first background entry.
constexpr int kLayerCount = 8;
constexpr int kDepthLayers = 8;
constexpr int kClearColour = 16;
constexpr int kMarginPixels = kStageMargin * kCellPixels;  // 320
constexpr int kMaxTiles = 1000;
// One row and one column more than the 15 x 20 cells that fill 640 x 480, because a camera
// standing between cells shows a part of a cell at both edges.
constexpr int kBlockRows = 16, kBlockColumns = 21;
constexpr int kWarningSound = 13;

DDSURFACEDATA* LayerSurface(int j) { return GameDrawSheets().Entry(kSurfBackground + j); }

// DrawLayer and ScrollBackgrounds divide or wrap by the picture's sides, so a null or zero-sized
// surface must be turned away with this test first.
bool HasPicture(const DDSURFACEDATA* s) { return s && s->nWidth > 0 && s->nHeight > 0; }

// The offset of a tiling origin inside a surface side, made non-negative.
int Wrap(double origin, int side) {
  // The remainder in C++ takes the sign of the dividend: an origin of -10 on a side of 640 gives
  // -10, which becomes 630. `side` must not be 0.
  const int m = static_cast<int>(origin) % side;
  return m < 0 ? m + side : m;
}

void DrawLayer(cStagePlay& play, cDrawTarget& target, const cEdBgLayer& layer, int j,
               int flags) {
  DDSURFACEDATA* s = LayerSurface(j);
  const int w = s->nWidth, h = s->nHeight;
  // The camera is cut to whole pixels before the layer's scroll factor applies. A camera at x 420
  // is 100 pixels past the margin, and a factor of 0.5 gives an origin of 50.
  double x0 = static_cast<int>(play.m_Cam.x.m_dPos + 0.5 - kMarginPixels) * layer.m_dScrollX;
  double y0 = static_cast<int>(play.m_Cam.y.m_dPos - kMarginPixels) * layer.m_dScrollY;
  // Added after the scroll factor, so the automatic scroll keeps its own speed whatever the
  // layer's factor is.
  if (layer.m_nAutoScrollX) x0 += layer.m_dAutoOffsetX;
  if (layer.m_nAutoScrollY) y0 += layer.m_dAutoOffsetY;
  const int sx = Wrap(x0, w), sy = Wrap(y0, h);
  int rows = 0;
  // Tiling starts at or before the screen edge so that no strip stays bare. With a width of 256
  // and an origin of 300, sx is 44 and the tiles of a row stand at -44, 212 and 468.
  for (int y = -sy; y < kScreenH && rows < kMaxTiles; y += h, ++rows) {
    int columns = 0;
    for (int x = -sx; x <= kScreenW - 1 && columns < kMaxTiles; x += w, ++columns)
      target.Blt(s, x, y, w, h, 0, 0, w, h, flags, nullptr);
  }
}

// Depth layer of a character or item: its Z when the stage uses Z coordinates, else 0.
int DepthOf(int z) { return PlayStage.m_nUseZ ? z : 0; }

// The items of layer z in one batch: under Direct3D alike draws in a row (the same picture)
// go to the device as one.
void DrawItems(cDrawTarget& target, int z, int frozen) {
  DDBatchScope batch;
  for (cItem& item : Items) {
    if (DepthOf(item.m_Record.m_cZ) != z || !item.IsOnScreen()) continue;
    // Draw reads the screen position set here, so the update has to come first. An item off the
    // screen is skipped whole, and with it the animation step that Draw makes.
    item.UpdateScreenPos();
    item.Draw(target, frozen);
  }
}

// The draw-order groups of the sorted batch of the characters of one layer. Draws gather by
// picture; those of the block picture, the character sheets, the loaded dedicated bitmaps,
// the window pictures and the gauge cells of the accessory picture (rows 208 to 216) come
// after every other draw, in this order, so that the gauges lie over all the characters of
// the layer.
void AddCharaBatchGroups() {
  const cDrawSheets sheets = GameDrawSheets();
  DDAddBatchGroup(sheets.Entry(kSurfBlock));
  for (int k = 0; k < 2 * kCharaSheetCount; ++k)
    DDAddBatchGroup(sheets.Entry(kSurfCharaFirst + k));
  // The dedicated bitmaps are optional, and an empty slot among them gets no group.
  if (sheets.own) {
    for (DDSURFACEDATA& s : *sheets.own)
      if (HasPicture(&s)) DDAddBatchGroup(&s);
  }
  DDAddBatchGroup(sheets.Entry(kSurfWindow));
  DDAddBatchGroup(sheets.Entry(kSurfStatusWindow));
  DDSURFACEDATA* accessory = sheets.Entry(kSurfAccessory);
  for (int row = 208; row <= 216; row += 2)
    for (int column : {0, 64}) DDAddBatchGroupCell(accessory, column, row);
}

// The characters of layer z one by one; under speed priority their draws go through one
// sorted batch (effects that draw into a work surface suspend it meanwhile).
void DrawCharas(cDrawTarget& target, int z, int frozen) {
  DDBatchScope batch(1, CharaSpeedPriority());
  // Without speed priority the batch is not open and no groups are set up. With it, they must be
  // in place before the first character draws.
  if (batch.IsOpen()) AddCharaBatchGroups();
  for (auto it = Charas.begin(); it != Charas.end();) {
    if (DepthOf(it->m_Data.m_cZ) != z) {
      ++it;
      continue;
    }
    if (DrawChara(*it, target, frozen)) {
      // Erasing yields the iterator of the next character, so this branch must not step it again.
      // DrawChara asks for removal only when a death display has ended.
      it = Charas.erase(it);
      continue;
    }
    ++it;
  }
}

std::string Format(const char* format, int value) {
  char buffer[32];
  // An int needs at most 11 characters with its sign, so a plain "%d" fits. A longer result would
  // be cut at the buffer's end, not overrun it.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

int TextWidth(const std::string& text) { return CountChars(text.c_str()) * 16; }
}  // namespace

int HintLineTerm(int oneStagePlay, int opening, int fromEditor) {
  // One-stage play is tested first, so it wins over the editor's line outside the opening. During
  // the opening a game started by the editor still gets 29.
  if (oneStagePlay && !opening) return 30;
  if (fromEditor) return 29;
  return -1;
}

void ScrollBackgrounds() {
  const int count = static_cast<int>(PlayStage.m_vBgLayer.size());
  for (int j = 0; j < count && j < kLayerCount; ++j) {
    cEdBgLayer& layer = PlayStage.m_vBgLayer[j];
    const DDSURFACEDATA* s = LayerSurface(j);
    if (!HasPicture(s)) continue;
    if (layer.m_nAutoScrollX) {
      // The speed is subtracted, so a positive one moves the picture to the right. An offset of 1
      // with a speed of 3 becomes -2 and wraps to 638 on a picture 640 wide.
      layer.m_dAutoOffsetX -= layer.m_dAutoSpeedX;
      if (layer.m_dAutoOffsetX < 0) layer.m_dAutoOffsetX += s->nWidth;
      else if (layer.m_dAutoOffsetX >= s->nWidth) layer.m_dAutoOffsetX -= s->nWidth;
    }
    if (layer.m_nAutoScrollY) {
      layer.m_dAutoOffsetY -= layer.m_dAutoSpeedY;
      if (layer.m_dAutoOffsetY < 0) layer.m_dAutoOffsetY += s->nHeight;
      else if (layer.m_dAutoOffsetY >= s->nHeight) layer.m_dAutoOffsetY -= s->nHeight;
    }
  }
}

void DrawBackgroundLayers(cStagePlay& play, cDrawTarget& target, int front) {
  const int count = static_cast<int>(PlayStage.m_vBgLayer.size());
  bool anyVisible = false;
  for (int j = 0; j < count && j < kLayerCount; ++j)
    if (PlayStage.m_vBgLayer[j].m_nShown) anyVisible = true;
  // This only catches the case where neither group has a shown layer. The front pass must not
  // clear, since the stage is already on the target by then.
  if (!front && !anyVisible) {
    target.Clear(kClearColour);
    return;
  }
  bool drawn = false;
  for (int j = 0; j < count && j < kLayerCount; ++j) {
    const cEdBgLayer& layer = PlayStage.m_vBgLayer[j];
    // The layer's flag is reduced to 0 or 1 and compared for equality, so `front` has to be
    // exactly 0 or 1.
    if (!layer.m_nShown || (layer.m_nFront ? 1 : 0) != front) continue;
    if (layer.m_nUseColor) {
      // A colour layer fills the whole target and so covers whatever was drawn before it,
      // including earlier layers of the same group.
      target.Clear(layer.m_nColor);
    } else {
      if (!HasPicture(LayerSurface(j))) continue;
      // The first layer of the back group is copied with flags 0, transparent colour included, so
      // it overwrites the whole screen and nothing of the last frame shows through. Later layers,
      // and all front layers, leave that colour out.
      DrawLayer(play, target, layer, j, !front && !drawn ? 0 : 1);
    }
    drawn = true;
  }
  // Reached when the shown layers are all in front or have no picture; without this clear the old
  // frame would stay behind the stage.
  if (!front && !drawn) target.Clear(kClearColour);
}

void DrawBlocks(cStagePlay& play, cDrawTarget& target, int layer) {
  DDBatchScope batch;
  const cDrawSheets sheets = GameDrawSheets();
  const int camX = static_cast<int>(play.m_Cam.x.m_dPos);
  const int camY = static_cast<int>(play.m_Cam.y.m_dPos);
  // A camera at x 330 starts at column 10, and the tiles are shifted left by 330 % 32 = 10 pixels.
  // The 21 columns then run from -10 to 630 and reach past the right edge.
  const int firstColumn = camX / kCellPixels, firstRow = camY / kCellPixels;
  const int columns = play.m_Cam.x.m_nTotalBlocks, rows = play.m_Cam.y.m_nTotalBlocks;
  const int cells = static_cast<int>(BlockTable.size());
  for (int r = 0; r < kBlockRows; ++r) {
    const int row = firstRow + r;
    if (row < 0 || row >= rows) continue;
    for (int c = 0; c < kBlockColumns; ++c) {
      const int column = firstColumn + c;
      if (column < 0 || column >= columns) continue;
      const int index = play.CellIndex(column, row);
      // The table can be smaller than the camera's block counts suggest, so the index is checked
      // against its real size before use.
      if (index < 0 || index >= cells) continue;
      cBlockCell& cell = BlockTable[index];
      const cEdBlock& b = cell.m_Block;
      if ((b.m_cFront ? 1 : 0) != layer || b.m_cTransparent || !HasPresentBlock(cell)) continue;
      DrawBlockTile(b, target, c * kCellPixels - camX % kCellPixels,
                    r * kCellPixels - camY % kCellPixels, sheets);
    }
  }
}

void DrawBlockTile(const cEdBlock& block, cDrawTarget& target, int x, int y,
                   const cDrawSheets& sheets) {
  cDrawSource src;
  src.Build(kSourceStill, block.m_cGraphicKind, block.m_sGraphic, block.m_sFrame, 0, 0, sheets);
  // A block without a sheet also loses its mark, because the mark is drawn only after the graphic.
  if (!src.HasSheet()) return;
  target.Blt(src.m_lpPrimary, x, y, kCellPixels, kCellPixels, src.m_nSrcX, src.m_nSrcY,
             kCellPixels, kCellPixels, 1, nullptr);
  if (block.m_cMark != 1) return;
  // Marks stand 15 to a column of the mark picture.
  const int m = block.m_sMarkNo < 0 ? 0 : block.m_sMarkNo;
  // Mark 37 lies in column 37 / 15 = 2 and row 37 % 15 = 7, so its cell starts at (64, 224).
  target.Blt(sheets.Entry(kSurfMark), x, y, kCellPixels, kCellPixels, m / 15 * kCellPixels,
             m % 15 * kCellPixels, kCellPixels, kCellPixels, 1, nullptr);
}

int DrawPlayer(cDrawTarget& target, int frozen) {
  if (Players.empty()) return 0;
  cCharaPlayer& p = Players[0];
  p.UpdateScreenPosSimple();
  if (p.m_bDead) return p.DrawDying(target, frozen);
  // DrawHitBoxes draws the player's own picture before the boxes, which is why no separate Draw
  // call stands here. The gauges follow so that they lie on top.
  p.DrawHitBoxes(target, frozen);
  p.DrawHpGauge(target);
  p.DrawSpGauge(target);
  return 0;
}

bool DrawChara(cCharaCom& c, cDrawTarget& target, int frozen) {
  // Tested before the screen check, so a death display goes on outside the screen and can still
  // end and have the character removed.
  if (c.m_bDead) {
    c.UpdateScreenPos();
    return c.DrawDying(target, frozen) != 0;
  }
  if (c.IsOnScreen()) {
    c.UpdateScreenPos();
    // A transparent character has no picture, but its animation and effect still run and its
    // gauges still show.
    if (c.m_Data.m_cTransparent) {
      c.StepAnimation(frozen);
      c.StepEffectOnly(frozen);
      c.DrawHpGauge(target);
      c.DrawSpGauge(target);
    } else {
      c.Draw(target, frozen);
      c.DrawHpGauge(target);
      c.DrawSpGauge(target);
      c.ShowItemIcon(target);
    }
  } else if (c.m_CharaEffect.m_sIndex != 0) {
    c.UpdateScreenPos();
    c.StepAnimation(frozen);
    c.StepEffectOnly(frozen);
  }
  return false;
}

void DrawStatusWindow(cStagePlay& play, cDrawTarget& target) {
  if (!play.m_bShowStatus) return;
  const int itemCount = static_cast<int>(SystemData.m_vStatusItem.size());
  // The first pass only measures the shown items, because the even gap between them must be known
  // before the first one can be placed.
  int shown = 0, total = 0;
  int widths[kStatusLives + 1] = {};
  for (int i = 0; i <= kStatusLives && i < itemCount; ++i) {
    const cEdStatusItem& s = SystemData.m_vStatusItem[i];
    if (!s.m_bShow) continue;
    int w = s.m_bSymbol ? 16 : TextWidth(s.m_strText);
    w += (i == kStatusHP || i == kStatusSP) ? kGaugePixels : s.m_nDigits * 16;
    widths[i] = w;
    total += w;
    ++shown;
  }
  if (shown == 0) return;
  const cDrawSheets sheets = GameDrawSheets();
  DDSURFACEDATA* acc = sheets.Entry(kSurfAccessory);
  // Equal gaps go before, between and after the items: three items of 338 pixels in all leave 300,
  // so each of the four gaps is 75. The return above keeps hidden items from leaving a bare strip.
  const int gap = (638 - total) / (shown + 1);
  int x = gap;
  target.Blt(sheets.Entry(kSurfStatusWindow), 0, 0, kScreenW, 20, 0, 0, kScreenW, 20, 1, nullptr);
  const cCharaPlayer* player = Players.empty() ? nullptr : &Players[0];
  Font& normal = Fonts[1];
  Font& small = Fonts[0];
  for (int i = 0; i <= kStatusLives && i < itemCount; ++i) {
    const cEdStatusItem& s = SystemData.m_vStatusItem[i];
    if (!s.m_bShow) continue;
    const int y = 3;
    if (i == kStatusWorldScore || i == kStatusScore) {
      const int value = i == kStatusWorldScore ? Progress.m_nTotalScore : Progress.m_nScore;
      if (s.m_bSymbol) {
        target.Blt(acc, x, y, 16, 16, i * 16, 32, 16, 16, 1, nullptr);
        target.Text(normal, x + 16, y, Format("%d", value));
      } else {
        target.Text(normal, x, y, s.m_strText + Format("%d", value));
      }
    } else if (i == kStatusHP || i == kStatusSP) {
      const bool hp = i == kStatusHP;
      // Without a player both value and maximum are 0, which leaves the gauge's empty frame and no
      // filling.
      const int value = player ? (hp ? player->m_nHP : player->m_nSP) : 0;
      const int maximum = player ? (hp ? player->m_Data.m_nHp : player->m_Data.m_nSp) : 0;
      int e;
      if (s.m_bSymbol) {
        target.Blt(acc, x, y, 16, 16, hp ? 32 : 48, 32, 16, 16, 1, nullptr);
        e = x + 16;
      } else {
        target.Text(normal, x, y, s.m_strText);
        e = x + TextWidth(s.m_strText);
      }
      const int column = hp ? 0 : 64;
      target.Blt(acc, e, y, kGaugePixels, 16, column, 128, kGaugePixels, 16, 1, nullptr);
      // The product is formed in 64 bits so that large values cannot overflow it, and a maximum of
      // 0 skips the division. A value of 50 out of 200 fills a quarter of the gauge.
      const int filled =
          maximum > 0 ? static_cast<int>(static_cast<int64_t>(value) * kGaugePixels / maximum) : 0;
      const int row = IsHudWarning(i, value, maximum) ? 160 : 144;
      if (filled > 0) target.Blt(acc, e, y, filled, 16, column, row, filled, 16, 1, nullptr);
      if (s.m_bShowValue) target.Text(small, e, 6, Format("%d", value));
    } else {
      const int lives = Progress.m_nLives;
      // Exactly 999999 lives print as a dash; any other count prints as its number.
      const std::string number = lives == 999999 ? std::string("-") : Format("%d", lives);
      if (s.m_bSymbol) {
        target.Blt(acc, x, y, 16, 16, 64, 32, 16, 16, 1, nullptr);
        target.Text(normal, x + 16, y, number);
      } else {
        target.Text(normal, x, y, s.m_strText + number);
      }
    }
    // The step uses the measured width, not the text just drawn, so a score that gains a digit
    // does not push its neighbours along.
    x += widths[i] + gap;
  }
}

void DrawSight(cDrawTarget& target) {
  if (Players.empty()) return;
  const cCharaPlayer& p = Players[0];
  if (p.m_cSight == 0) return;
  DDSURFACEDATA* mask = GameDrawSheets().Entry(kSurfSightMask);
  // The clamps below need an upper bound of at least 0, so a mask smaller than the screen cannot
  // be used.
  if (!mask || mask->nWidth < kScreenW || mask->nHeight < kScreenH) return;
  const int w = mask->nWidth, h = mask->nHeight;
  // Lays the mask's centre on the player's centre. With a mask 1280 wide and a player 32 wide at x
  // 304, sx is 640 - 16 - 304 = 320, so mask column 640 falls on screen column 320.
  int sx = (w >> 1) - (p.m_nPicW >> 1) - p.m_nScrLeft;
  if (p.m_cSight == 2 || p.m_cSight == 4) {
    // With sign 1, a width of 32 and an offset of 100, sx changes by 16 - 100 = -84, which moves
    // the hole 84 pixels to the right. Sign -1 mirrors this.
    const int sign = p.GetFacingSign();
    sx += sign * (p.m_nPicW >> 1) - sign * p.m_nSightOffset;
  }
  sx = std::clamp(sx, 0, w - kScreenW);
  const int sy = std::clamp((h >> 1) - (p.m_nPicH >> 1) - p.m_nScrTop, 0, h - kScreenH);
  target.Blt(mask, 0, 0, kScreenW, kScreenH, sx, sy, kScreenW, kScreenH, 1, nullptr);
}

void DrawTimer(cStagePlay& play, cDrawTarget& target, int warnSound) {
  if (play.m_bTimerStopped) return;
  target.Number(GameDrawSheets().Entry(kSurfWord), 272, 24, 32, 32, 0, 160, play.m_nTimer, 3);
  // The range starts at 1, so the warning is silent at 0, and a warning time of 0 switches it off.
  if (warnSound && play.m_nTimer >= 1 && play.m_nTimer <= PlayStage.m_nWarnTime) {
    // The counter the stage timer counts is back at 0 once every 60 counted frames, so the
    // warning sounds once a second and at once when an attempt starts.
    if (play.IntervalTimer(2, PlayStage.m_nFrameRate)) {
      play.m_Services.PlaySystemSound(kWarningSound);
    }
  }
}

int DrawPlayScreen(cStagePlay& play, cDrawTarget& target, const cPlayScreenOptions& o) {
  // A restore after a lost surface or device leaves the two re-laid shot sheets blank: they
  // are laid out again from the shot sheets before anything draws from them.
  DDSURFACEDATA* const relaid = &SurfaceTable[kBmpShotRelaid];
  if (relaid[0].bRestored || relaid[1].bRestored) {
    RelayShotSheet();
    relaid[0].bRestored = relaid[1].bRestored = 0;
  }
  // Under Direct3D a screen effect and the screen tint read back the frame, so it is drawn
  // off the real back buffer meanwhile (DirectDraw has no virtual back buffer).
  if (ScreenEffectRuns(play.m_ScrEffect) || (play.m_ScreenTint.m_bActive && lpDTCon))
    DDSetVirBackBuffer(true);
  if (!o.pausePhase) ScrollBackgrounds();
  DrawBackgroundLayers(play, target, 0);
  // Shortcut for a pause that hides the objects: only the background groups and the tint are
  // drawn. Sight, status window, timer and hint line are left out, and the flash colours stand
  // still.
  if (!o.objectsInPause && o.pausePhase && SystemData.m_bHideObjectsOnPause) {
    DrawBackgroundLayers(play, target, 1);
    play.m_ScreenTint.Draw(target, o.frozen);
    return 0;
  }
  const cEffectSheets effectSheets = GameEffectSheets();
  const double scrollX = play.m_Cam.x.m_dPos, scrollY = play.m_Cam.y.m_dPos;
  DrawPictures(play.m_lstPicture, 0, target, o.frozen, play.m_Cam);
  DrawEffectLayer(play.m_lstEffect, kEffectLayerBack, target, o.frozen, scrollX, scrollY,
                  effectSheets);
  DrawBlocks(play, target, 0);
  int playerEnded = 0;
  // Without Z coordinates DepthOf gives 0 for everything, so one round draws all. With them, an
  // object whose Z lies outside 0 to 7 matches no round and is not drawn.
  const int layers = PlayStage.m_nUseZ ? kDepthLayers : 1;
  for (int z = 0; z < layers; ++z) {
    if (!Players.empty() && DepthOf(Players[0].m_Data.m_cZ) == z)
      playerEnded = DrawPlayer(target, o.frozen);
    DrawItems(target, z, o.frozen);
    DrawCharas(target, z, o.frozen);
    DrawShots(target, z, o.frozen);
  }
  DrawBlocks(play, target, 1);
  DrawBackgroundLayers(play, target, 1);
  // The ranges show over the front blocks and layers, under the sight.
  DrawDistanceRanges(play, target);
  DrawSight(target);
  DrawPictures(play.m_lstPicture, 1, target, o.frozen, play.m_Cam);
  DrawEffectLayer(play.m_lstEffect, kEffectLayerFront, target, o.frozen, scrollX, scrollY,
                  effectSheets);
  DrawTextPictures(play, target, o.frozen);
  // Runs before the status window, timer and hint line, so those are drawn over its result.
  DrawScreenEffect(play, target, o.frozen);
  DrawStatusWindow(play, target);
  DrawTimer(play, target, o.warnSound);
  if (o.hintTerm >= 0 && o.hintTerm < static_cast<int>(SystemData.m_vstrTerm.size())) {
    const std::string& hint = SystemData.m_vstrTerm[o.hintTerm];
    // Half of a 16-pixel character is 8, so a hint of 10 characters starts at 240 and is centred
    // on 320.
    target.Text(Fonts[1], 320 - CountChars(hint.c_str()) * 8, 456, hint);
  }
  AnimateFlashColours();
  // Comes last so that the tint also lies over the status window, the timer and the hint line.
  play.m_ScreenTint.Draw(target, o.frozen);
  return playerEnded;
}
