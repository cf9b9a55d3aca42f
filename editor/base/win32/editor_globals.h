// The editor's global objects: open project, windows, sound and thread objects, flags.
#pragma once

#include <windows.h>

#include "editor/base/win32/frame_host.h"
#include "foundation/anime_player.h"
#include "foundation/bmp_file.h"
#include "foundation/bgm_manager.h"
#include "foundation/containers.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dib.h"
#include "foundation/win32/mci_preview.h"
#include "foundation/win32/thread.h"
#include "model/edit_config.h"
#include "model/prj_option.h"
#include "model/sheet_size.h"
#include "model/system_data.h"
#include "model/system_ini.h"
#include "model/world_map.h"
#include "model/world_map_edit.h"

class cStageWnd;

// The editor bitmap table: the fixed pictures, then the graphic picker's composed sheets.
constexpr int kEditorBitmapCount = 33;

// The editor's program-wide objects, all defined in editor/app/editor_globals.cpp (which
// sees the types of the windows above this level), constructed before
// WinMain in this order and destroyed in the reverse order: the editing cursor
// (g_StageCursor, editor/stage/stage_wnd.h), g_SheetSize, the stage document (StageDoc,
// model/stage_doc.h), g_EditConfig, the project options (g_PrjOption, reached through
// PrjOption()), g_WorldMapEdit, g_App, g_FrameWnd (editor/app/frame_wnd.h; the windows below
// the application reach it as g_FrameHost, frame_host.h), g_StageLoader, the open stage (EdStage,
// model/stage.h), g_WorldMap, g_SysData, g_CharaExcDibs, g_EditorDibs, g_AnimePlayer,
// g_BgmManager. The common variable list (g_CommonVarInfo), the common palette
// (CommonPalette) and the databases (Database) are the model's own, shared with the game
// player and its scripts; no constructor or destructor of the objects here reaches them.
extern cSheetSizeData g_SheetSize;
extern cEdEditConfig g_EditConfig;
extern cEdPrjOption g_PrjOption;
extern cWorldMapEdit g_WorldMapEdit;
extern cApp g_App;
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
extern double SheetRateX;           // dialog-unit scale, 1.0 at start
extern double SheetRateY;
extern IniSettingsRecord IniSettings;
extern DibLoadRecord g_EditorDibRecords[kEditorBitmapCount];
extern cMci g_Mci;                  // the wave-audio device opened at start-up
// The colours of "bmp\plt\Palette2.bmp", which the bitmap conversion tool maps pictures to.
extern BmpColour g_ConvertPalette[256];
