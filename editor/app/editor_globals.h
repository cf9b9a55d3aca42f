// The editor's global objects: open project, windows, sound and thread objects, flags.
#pragma once

#include <windows.h>

#include "editor/app/frame_wnd.h"
#include "foundation/anime_player.h"
#include "foundation/bmp_file.h"
#include "foundation/bgm_manager.h"
#include "foundation/containers.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dib.h"
#include "foundation/win32/mci_preview.h"
#include "foundation/win32/thread.h"
#include "model/edit_config.h"
#include "model/sheet_size.h"
#include "model/system_data.h"
#include "model/system_ini.h"
#include "model/world_map.h"
#include "model/world_map_edit.h"

class cStageWnd;

// The editor bitmap table: the fixed pictures, then the graphic picker's composed sheets.
constexpr int kEditorBitmapCount = 33;

// Constructed before WinMain in this order and destroyed in the reverse order. The common
// variable list (g_CommonVarInfo) and the databases (Database) are the model's own globals.
extern cEdSheetSize g_SheetSize;
extern cEdEditConfig g_EditConfig;
extern cWorldMapEdit g_WorldMapEdit;
extern cApp g_App;
extern cFrameWnd g_FrameWnd;
extern cThread g_StageLoader;
extern cEdWorldMap g_WorldMap;
extern cEdSysData g_SysData;
extern cVector<cDib> g_CharaExcDibs;
extern cDib g_EditorDibs[kEditorBitmapCount];
extern cAnimePlayer g_AnimePlayer;
extern cBgmManager g_BgmManager;

// Plain state, zero at start unless stated.
extern bool g_bStartUpComplete;
extern int g_bAppActive;            // the last WM_ACTIVATEAPP wParam; the loop idles while set
extern bool g_bFocusRestore;        // set on restore, consumed by the idle step
extern HINSTANCE g_hInst;
extern cStageWnd* g_pStageWnd;      // the current stage editor window
extern int g_bTestPlay;             // set while the game player runs a test play
extern double g_dSheetRateX;        // dialog-unit scale, 1.0 at start
extern double g_dSheetRateY;
extern IniSettingsRecord IniSettings;
extern DibLoadRecord g_EditorDibRecords[kEditorBitmapCount];
extern cMci g_Mci;                  // the wave-audio device opened at start-up
// The colours of "bmp\plt\Palette2.bmp", which the bitmap conversion tool maps pictures to.
extern BmpColour g_ConvertPalette[256];
