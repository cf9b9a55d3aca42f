// The character data window: a modeless property sheet over one character, with its basic,
// display, ability and flow pages. Every page edits a working copy; only OK or Apply writes
// back.
#pragma once

#include "foundation/win32/dlg.h"
#include "foundation/win32/prop_sheet.h"
#include "model/chara.h"

class cCharaAbilityPage;
class cCharaBasicPage;
class cCharaDataPage;
class cCharaDisplayPage;
class cFlowPage;

// Page numbers of the window's pages, which are also their tab positions.
enum : int { kCharaPageBasic = 0, kCharaPageDisplay = 1, kCharaPageAbility = 2,
             kCharaPageFlow = 3 };

class cCharaDataSheet : public cPropSheet {
 public:
  // Registers with the application in the window's slot and becomes the current character
  // data window.
  cCharaDataSheet(int mode, cDlg* opener, cApp* app);
  ~cCharaDataSheet() override;

  // Creates the pages and the sheet, titled "キャラデータ", on the page last left open.
  void Create();
  // Gives the character one default flow when it has none, then copies it into the working
  // copies of the pages other than `sourcePage`.
  void SyncPages(cEdChara& chara, int sourcePage);
  // The basic page's copy of the palette the window steps through; null in modes 0 and 3.
  cEdVector<cEdChara>* PaletteCopy();

  static cCharaDataSheet* Current();

  // The display or ability page shown now; null on the other pages.
  cCharaDataPage* CurrentDataPage();

  cCharaBasicPage* m_pBasic = nullptr;
  cCharaDisplayPage* m_pDisplay = nullptr;
  cCharaAbilityPage* m_pAbility = nullptr;
  cFlowPage* m_pFlow = nullptr;
};

// The application's slot of the character data window (cleared when it is retired).
extern cPropSheet* g_pCharaSheetSlot;

// Opens the character data window on the record CharaDoc names (SetCharaSource): disables
// every window, deletes a window still in the slot and creates the new one. Null when the
// record is missing.
cCharaDataSheet* OpenCharaDataWindow(cDlg* opener, cApp* app);

// Opens the window on the character placed at cell (x, y) of the open stage (source mode 0);
// nothing for a cell outside the stage or without a character.
cCharaDataSheet* OpenPlacedCharaData(cDlg* opener, cApp* app, int x, int y);
