// cTextPicture, a text (or a small icon) shown on the play screen: the messages of the flow
// commands and the texts that rise over characters. A text is rendered once onto a surface
// of its own in the text-picture pool (TextPictureSurfaces), placed relative to the screen,
// a cell, the stage or a character each frame, refreshed while its variables change, and
// opened like a window over 20 frames. Game thread (or the sub-loop thread while the game
// thread waits for it).
#pragma once

#include <list>
#include <string>

#include "game/graphics/dd_types.h"
#include "script/message_text.h"

class cDrawTarget;
class cStagePlay;

enum : int { kTextKindText = 1, kTextKindIcon = 2, kTextKindMark = 3 };
// Placement modes: 0 screen centre; 1..3 above, below, centred on the character m_nCharaId;
// 4..6 the same on player 1; 7, 8 a screen cell or pixel (top left, centred); 9, 10 a stage
// cell or pixel (top left, centred).
enum : int { kPlaceScreenCentre = 0, kPlaceScreenCell = 7, kPlaceScreenCellCentred = 8,
             kPlaceStage = 9, kPlaceStageCentred = 10 };
// Life modes: until the progress key, until the stage ends, for m_nLife frames.
enum : int { kLifeUntilKey = 0, kLifeUntilStageEnd = 1, kLifeTimed = 2 };

// The values a text picture is made from.
struct cTextSpec {
  int kind = kTextKindText;
  std::string text;
  int iconKind = 0, iconNumber = 0, iconSub = 0;
  int placeMode = kPlaceScreenCentre;
  int posUnit = 0;  // 0 cells, 1 pixels
  int posX = 0, posY = 0, offX = 0, offY = 0;
  int clamp = 0;
  int fixed = 0;
  int lifeMode = kLifeUntilKey;
  int life = 0;
  int lifeWhenFrozen = 0;
  int charaId = 0;
  int noFade = 0;
  int allowValues = 0;
  int refresh = 0, refreshInterval = 0;
  int window = 0;
  int keyed = 0, key = 0;
  int allowChoices = 0;
};

class cTextPicture {
 public:
  cTextPicture() = default;
  // Returns its surface to the pool.
  ~cTextPicture();
  cTextPicture(cTextPicture&& other) noexcept;
  cTextPicture& operator=(cTextPicture&& other) noexcept;
  cTextPicture(const cTextPicture&) = delete;
  cTextPicture& operator=(const cTextPicture&) = delete;

  // Stores the values, expands the codes (choices into `choices` when given), measures the
  // text and renders it into a new surface of its own, or with `keepSurface` into the one it
  // holds (the caller made sure the size is the same). Codes read the live play state.
  void Setup(const cTextSpec& spec, cChoiceList* choices, int keepSurface);
  // One frame: life, refresh, placement, drawing. `hold` while the play screen is drawn
  // frozen. 1 when the picture has ended (the caller removes it).
  int UpdateAndDraw(cStagePlay& play, cDrawTarget& target, int hold);
  // Returns the surface to the pool (nothing without one).
  void ReleaseSurface();

  DDSURFACEDATA* m_pSurface = nullptr;  // its own entry of TextPictureSurfaces, or null
  int m_nKind = kTextKindText;
  std::string m_strText, m_strSource;
  int m_nIconKind = 0, m_nIconNumber = 0, m_nIconSub = 0;
  int m_bVarCodes = 0, m_bRefresh = 0, m_nRefreshInterval = 0, m_bWindow = 0;
  int m_nPlaceMode = 0, m_nPosUnit = 0, m_nPosX = 0, m_nPosY = 0, m_nOffX = 0, m_nOffY = 0;
  int m_nW = 0, m_nH = 0;
  int m_bClamp = 0;
  int m_nLifeMode = 0;
  int m_bFixed = 0, m_bPlaced = 0, m_nPlacedX = 0, m_nPlacedY = 0;
  int m_bKeyed = 0, m_nKey = 0;
  int m_bChoices = 0;
  cChoiceList m_vChoices;
  int m_nCharaId = 0;
  int m_nLife = 0, m_bLifeWhenFrozen = 0;
  int m_bFadeIn = 0;
  double m_dOpen = 0;
  int m_bPaused = 0;  // shown by a command that held the game

 private:
  bool AllocSurface();
  void Render();
  // Screen position of this frame; false when its character is gone.
  bool Place(cStagePlay& play, int& x, int& y);
};
using cTextPictureList = std::list<cTextPicture>;

// The size of a text in pixels plus 2 on each axis, in the game's text font (16 by 16 cells
// per character while no graphics layer runs).
void MeasureText(int& w, int& h, const std::string& text);
// The sources of the codes in the live play state: common variables, stage variables, the
// current character.
cTextSources PlayTextSources(const cStagePlay& play);
// Draws the list in order, removing the pictures that ended.
void DrawTextPictures(cStagePlay& play, cDrawTarget& target, int hold);
// The first picture made with a key equal to `key`, or end().
cTextPictureList::iterator FindKeyedText(cTextPictureList& list, int key);
// A progress-key press removes the texts shown until it that do not hold the game.
void DismissKeyTexts(cTextPictureList& list);
