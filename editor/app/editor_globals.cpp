// Definitions of the editor's global objects, in their construction order.
#include "editor/app/editor_globals.h"

cEdSheetSize g_SheetSize;
cEdEditConfig g_EditConfig;
cWorldMapEdit g_WorldMapEdit;
cApp g_App;
cFrameWnd g_FrameWnd;
cThread g_StageLoader;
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
double g_dSheetRateX = 1.0;
double g_dSheetRateY = 1.0;
IniSettingsRecord IniSettings;
DibLoadRecord g_EditorDibRecords[kEditorBitmapCount];
cMci g_Mci;
BmpColour g_ConvertPalette[256];
