// Definitions of the editor's program-wide objects, in their construction order; they are
// destroyed in the reverse order, so the frame window (which deletes the stage editor
// window) goes before the stage document, the configuration and the application object it
// reaches, and after the open stage and the records the stage editor shows.
#include "editor/base/win32/editor_globals.h"

#include "editor/app/frame_wnd.h"
#include "editor/stage/stage_wnd.h"
#include "model/stage.h"
#include "model/stage_doc.h"

StageCursor g_StageCursor;
cSheetSizeData g_SheetSize;
cStageDoc StageDoc;
cEdEditConfig g_EditConfig;
cEdPrjOption g_PrjOption;
cWorldMapEdit g_WorldMapEdit;
cApp g_App;
cFrameWnd g_FrameWnd;
cFrameHost& g_FrameHost = g_FrameWnd;
cThread g_StageLoader;
cEdStage EdStage;
cEdWorldMap g_WorldMap;
cEdSysData g_SysData;
cVector<cDib> g_CharaExcDibs;
cDib g_EditorDibs[kEditorBitmapCount];
cAnimePlayer g_AnimePlayer;
cBgmManager g_BgmManager;

bool g_bStartUpComplete = false;
int g_bAppActive = 0;
bool g_bFocusRestore = false;
HINSTANCE g_hInst = nullptr;
cStageWnd* g_pStageWnd = nullptr;
int g_bTestPlay = 0;
double SheetRateX = 1.0;
double SheetRateY = 1.0;
IniSettingsRecord IniSettings;
DibLoadRecord g_EditorDibRecords[kEditorBitmapCount];
cMci g_Mci;
BmpColour g_ConvertPalette[256];

cEdPrjOption& PrjOption() { return g_PrjOption; }
