// The editor's start-up sequence, project load, message loop with its idle step, and
// shut-down.
#include "editor/app/app_startup.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/app/frame_wnd.h"
#include "editor/app/sheet_measure.h"
#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/progress_dlg.h"
#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/database/database_sheet.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "editor/stage/summary_names.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "foundation/project_paths.h"
#include "foundation/report_log.h"
#include "foundation/serial_record.h"
#include "foundation/system_report.h"
#include "foundation/timing.h"
#include "foundation/version.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/prop_sheet.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/edit_config.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/sheet_size.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "model/stage_file.h"
#include "model/system_data.h"
#include "model/win32/stage_loader.h"
#include "model/world_map.h"
#include "script/param_table.h"

// "data\\stg4\\old_ver" is not among them: the stage save makes it when it moves a file there,
// so that no empty folder shows in the stage file dialogs.
const char* const EditorFolders[] = {
    "e_data", "e_bmp",
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",
    "user_data\\rpl4", "data", "data\\database", "data\\stg4",
    "data\\work", "data\\plt4", "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect",
    "bmp\\picture", "bmp\\sword", "bmp\\convert", "bmp\\plt", "bmp\\hbt", "wave", "bgm", ""};

namespace {

// The file a save's leftover ("<file>.tmp") stands for, and its name.
std::string LeftoverTarget(const char* temp) {
  std::string target(temp);
  target.resize(target.size() > 4 ? target.size() - 4 : 0);
  return target;
}

bool SamePath(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

// Whether a leftover reads whole with the reader of the file it stands for; a file of the
// folder that no reader here knows does not.
bool IsWholeStageLeftover(const char* temp) { return IsWholeStageFile(temp); }

bool IsWholeCommonPaletteLeftover(const char* temp) {
  return cEdPalette().LoadFile(temp) == 1;
}

// A stage palette file holds the three lists alone, without the record head of the common one.
bool IsWholeStagePaletteLeftover(const char* temp) {
  cEdPalette read;
  return LoadStagePaletteFile(read, temp, 0) == 1;
}

bool IsWholeDataLeftover(const char* temp) {
  const std::string target = LeftoverTarget(temp);
  if (SamePath(target, ProjectPaths[kPathSystem])) return cEdSysData().LoadFile(temp) == 1;
  if (SamePath(target, ProjectPaths[kPathWorldMap])) return cEdWorldMap().LoadFile(temp) == 1;
  if (SamePath(target, ProjectPaths[kPathPrjOption])) return cEdPrjOption().LoadFile(temp) == 1;
  if (SamePath(target, ProjectPaths[kPathGValInfo])) {
    cVector<cEdVarInfo> names;
    return LoadCommonVarInfo(names, temp) == 1;
  }
  return false;
}

bool IsWholeDatabaseLeftover(const char* temp) {
  const std::string target = LeftoverTarget(temp);
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    if (SamePath(target, cDatabase::PathIn(nullptr, i).c_str())) {
      cDatabase scratch;
      return scratch.LoadOne(i, temp) == 1;
    }
  }
  return false;
}

bool IsWholeEditorDataLeftover(const char* temp) {
  const std::string target = LeftoverTarget(temp);
  if (SamePath(target, ProjectPaths[kPathEditConfig]))
    return cEdEditConfig().LoadFile(temp) == 1;
  if (SamePath(target, ProjectPaths[kPathSheetSize]))
    return cSheetSizeData().LoadFile(temp) == 1;
  return false;
}

// The project files the editor saves, by folder, with the check that a save's leftover reads
// whole: what a save cut short left beside them is settled at the next start.
struct SavedFiles {
  const char* folder;
  const char* pattern;
  WholeFileCheck readsWhole;
};
const SavedFiles kSavedFiles[] = {
    {"data", "*.dat", IsWholeDataLeftover},
    {"data", "*.cplt4", IsWholeCommonPaletteLeftover},
    {"data\\database", "*.dat", IsWholeDatabaseLeftover},
    {"data\\stg4", "*.stg4_???", IsWholeStageLeftover},
    {"data\\plt4", "*.plt4", IsWholeStagePaletteLeftover},
    {"e_data", "*.dat", IsWholeEditorDataLeftover}};

// Settles the leftovers of saves cut short; one box names those kept aside, which no file
// list shows, and where they are now. A file kept aside is no leftover any more, so the next
// start says nothing of it.
void SettleLeftoversOfSaves() {
  std::vector<std::string> keptAside;
  for (const SavedFiles& saved : kSavedFiles)
    SettleSaveLeftovers(saved.folder, saved.pattern, saved.readsWhole, &keptAside);
  if (keptAside.empty()) return;
  std::string text =
      "保存が途中で終わった一時ファイルを読み込めなかったため、次の名前で残しました：";
  for (const std::string& path : keptAside) {
    text += "\n" + path;
    LogReport("一時ファイルを %s として残しました", path.c_str());
  }
  ShowMessageBox(nullptr, text.c_str(), "一時ファイル", MB_OK | MB_ICONWARNING);
}

// The music manager's one slot of each kind.
OggSlot g_OggSlot = {"bgm\\Free.ogg", 100};
MidiSlot g_MidiSlot = {"bgm\\Free.mid", 100};

// The fatal end of a start-up step: no file is written any more, the frame window goes.
bool FailStartUp() {
  g_bFatal = 1;
  if (g_FrameWnd.m_hWnd && IsWindow(g_FrameWnd.m_hWnd)) DestroyWindow(g_FrameWnd.m_hWnd);
  return false;
}

// The text settings with the names and defaults of System.dat's key list.
void LoadTextSettings() {
  IniKeyView keys[kIniSettingKeys] = {};
  int count = 0;
  for (; count < kIniSettingKeys && count < static_cast<int>(g_SysData.m_vIniKey.size()); ++count) {
    const cEdIniKey& key = g_SysData.m_vIniKey[count];
    keys[count] = {key.m_strKey.c_str(), key.m_nValue, key.m_strValue.c_str()};
  }
  SetIniDefaults(&IniSettings, keys, count);
  if (!ReadSystemIni("System.ini", &IniSettings, keys, count)) {
    SetIniDefaults(&IniSettings, keys, count);
  }
}

}  // namespace

#ifndef ML_EDITOR_DEV_FOLDER
#define ML_EDITOR_DEV_FOLDER ""
#endif

namespace {
// A folder path in one spelling: forward slashes, lower case, no final separator.
std::string FolderKey(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
}  // namespace

bool LeaveDevelopmentFolder(const char* devFolder) {
  if (!devFolder || !devFolder[0]) return false;
  char current[MAX_PATH] = "";
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
  if (n == 0 || n >= MAX_PATH) return false;
  if (FolderKey(current) != FolderKey(devFolder)) return false;
  // The trace log is not open yet: a failure leaves the folder and goes unreported.
  return SetCurrentDirectoryA("..\\Game") != 0;
}

bool PrepareEditorProcess() {
  timeBeginPeriod(1);
  StartStopwatch();
  SetDlgScrollIds(1008, 1009);
  LeaveDevelopmentFolder(ML_EDITOR_DEV_FOLDER);
  TraceLogInit(0, "EC_Editor.txt");
  char reportPath[260] = "Report_Editor.txt";
  MakeAbsolutePath(reportPath);
  if (!ReportLogCreate(reportPath)) return false;
  LogReport("App : ver %s", ML_VERSION_TEXT);
  SystemReport();
  return true;
}

int AcquireEditorInstance(HANDLE* mutex) {
  *mutex = CreateMutexA(nullptr, FALSE, "エディター");
  if (*mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    const int answer = ShowMessageBox(
        nullptr, "既に起動しています。\n二重起動しますか？  ※非推奨。データの上書き保存に注意！\n",
        "二重起動", MB_YESNO);
    if (answer != IDYES) {
      ReleaseMutex(*mutex);
      CloseHandle(*mutex);
      *mutex = nullptr;
      return 0;
    }
  }
  return 1;
}

bool RegisterEditorClasses(HINSTANCE inst) {
  g_hInst = inst;
  return cFrameWnd::RegisterClass(inst);
}

void ProvideDefaultStage() {
  std::string found;
  if (FindNumberedFileStr(found, ProjectPaths[kPathDefaultStage], "stg4")) return;
  if (!FindNumberedFileStr(found, ProjectPaths[kPathDefaultDefaultStage], "stg4")) return;
  // The same three digits under "data\stg4".
  const std::string digits = found.substr(found.size() - 3);
  const std::string target = std::string("data\\stg4\\Default.stg4_") + digits;
  CopyFileA(found.c_str(), target.c_str(), TRUE);
}

bool LoadProject() {
  const char* gvalPath = ProjectPaths[kPathGValInfo];
  if (!LoadCommonVarInfo(g_CommonVarInfo, gvalPath)) {
    ReportLoadFailure(gvalPath);
    return false;
  }
  if (!Database.Load()) return false;
  const char* systemPath = ProjectPaths[kPathSystem];
  if (!g_SysData.LoadFile(systemPath)) {
    ReportLoadFailure(systemPath);
    return false;
  }
  const char* palettePath = ProjectPaths[kPathCommonPalette];
  if (!CommonPalette.LoadFile(palettePath)) {
    ReportLoadFailure(palettePath);
    return false;
  }
  const char* optionPath = ProjectPaths[kPathPrjOption];
  if (!PrjOption().LoadFile(optionPath)) {
    ReportLoadFailure(optionPath);
    return false;
  }
  // New palette entries and links take their defaults from the project options.
  ApplyToPalettes(PrjOption());
  const char* worldPath = ProjectPaths[kPathWorldMap];
  if (!g_WorldMap.LoadFile(worldPath)) {
    ReportLoadFailure(worldPath);
    return false;
  }
  ProvideDefaultStage();
  if (!LoadProjectPalettes()) return false;
  // The stage record still holds its defaults here: a first layer filled with a colour.
  const std::string stageBack =
      EdStage.m_vBgLayer.empty() ? std::string() : EdStage.m_vBgLayer[0].m_strImage;
  if (!LoadEditorBitmaps(stageBack, g_WorldMap.m_strBackImage)) return false;
  ComposePickerImages();
  if (!LoadCharaExcBitmaps(g_CharaExcDibs, Database.m_vBmpCharaExc)) return false;
  StageDoc.m_bStageOpen = 0;
  StageDoc.m_strPath.clear();
  ResaveOldProjectFiles();
  return true;
}

void ResaveOldProjectFiles() {
  // Best effort: a file that cannot be rewritten stays readable in its older version, and
  // the next start or the next save of its window writes it again.
  (void)g_SysData.Save(1);
  (void)Database.Save(1);
  const char* worldPath = ProjectPaths[kPathWorldMap];
  if (IsDataFileOlder(worldPath, g_nDataVersion)) (void)g_WorldMap.SaveFile(worldPath);
}

ScreenFacts CurrentScreenFacts() {
  ScreenFacts facts;
  GetWindowsName(nullptr, &facts.major, &facts.minor);
  plat::IconFont font{};
  if (plat::GetIconTitleFont(&font)) {
    facts.fontWidth = font.width;
    facts.fontHeight = font.height;
    facts.fontFace = font.face;
  }
  return facts;
}

bool SetUpSheetScale() {
  const ScreenFacts facts = CurrentScreenFacts();
  const char* path = ProjectPaths[kPathSheetSize];
  bool measured = false;
  if (RestoreSheetSize(g_SheetSize, path, facts, &SheetRateX, &SheetRateY)) {
    LogReport("Sheet Rate : OK");
  } else {
    MeasureSheetScale(g_pStageWnd, &SheetRateX, &SheetRateY);
    StoreSheetSize(g_SheetSize, path, facts, SheetRateX, SheetRateY);
    measured = true;
  }
  cPropSheet::SetScale(SheetRateX, SheetRateY);
  return measured;
}

bool OpenLastStage(const std::string& path) {
  // LoadStage repairs a damaged file from its backup before reading it.
  const bool loaded =
      !path.empty() && LoadStage(EdStage, g_StageLoader, path.c_str(), 0) == 1;
  if (!loaded) {
    EdStage.SetDefault();
    EdStage.SetSize(32, 32, 0, 0);
  }
  StageDoc.m_bStageOpen = loaded ? 1 : 0;
  StageDoc.m_strPath = loaded ? path : std::string();
  SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
  return loaded;
}

bool IsStartUpBackupDue(const cEdPrjOption& option, long long nowMinute) {
  if (!option.m_nBackupAtStart) return false;
  const long long due =
      static_cast<long long>(option.m_nBackupInterval) * 60 + option.m_nLastBackupMinute;
  // An up-time below the last backup's means the system was restarted since.
  return nowMinute >= due || nowMinute < option.m_nLastBackupMinute;
}

bool RunStartUpBackup(long long nowMinute) {
  cEdPrjOption& option = PrjOption();
  if (!IsStartUpBackupDue(option, nowMinute)) return false;
  option.m_nLastBackupMinute = static_cast<int32_t>(nowMinute);
  // Best effort: a time that cannot be written only makes the next start back up again.
  (void)option.SaveFile(ProjectPaths[kPathPrjOption]);
  if (!BackupData(g_FrameWnd.m_hWnd)) LogReportText("「data」フォルダのバックアップに失敗…");
  if (!BackupEData(g_FrameWnd.m_hWnd)) LogReportText("「e_data」フォルダのバックアップに失敗…");
  return true;
}

long long UpTimeMinutes() { return timeGetTime() / 1000 / 60; }

void ShowBackupProgress(void*, const char* text, const char* title) {
  ShowProgressMessage(g_pStageWnd, &g_App, text, title, g_pStageWnd, 1, 1);
}

void CloseBackupProgress() { CloseProgressMessage(); }

bool AppStartUp() {
  SetSerialOptions(kProgramVersion, 0);
  // A bad position in the databases or variable names closes the editor at once, before the
  // user could go on editing data that no save would write any more.
  SetModelFatalStop(kStopDestroy);
  BuildParamTable();
  BuildScrollStateTable();
  // No undo snapshot is taken while the game player runs a test play.
  StageDoc.SetTestPlayFlag(&g_bTestPlay);
  if (!CreateDefaultData(g_FrameWnd.m_hWnd)) return FailStartUp();
  for (int i = 0; EditorFolders[i][0]; ++i) plat::MakeFolder(EditorFolders[i]);
  // Before anything is read: a save the editor could not finish (it was ended while
  // writing) leaves no temporary file for the lists, the dialogs or the game to find.
  SettleLeftoversOfSaves();
  if (!g_EditConfig.LoadFile(ProjectPaths[kPathEditConfig])) TraceLog("EditConfig.Load 失敗");
  if (!LoadProject()) {
    ErrorBox(g_bNewerFile ? "プロジェクトのロードに失敗しました！"
                          : "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更"
                            "された可能性があります！");
    g_EditConfig.m_strLastStage.clear();
    // Best effort: the start-up fails either way, and the box above said why.
    (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
    return FailStartUp();
  }
  OpenLastStage(g_EditConfig.m_strLastStage);
  LoadTextSettings();
  BgmSettings bgm;
  bgm.channels = 1;
  bgm.oggSlots = &g_OggSlot;
  bgm.midiSlots = &g_MidiSlot;
  bgm.slotCount = 1;
  bgm.midiDevice = IniSettings.values[kIniMidiOption];
  g_BgmManager.Init(bgm);
  g_Mci.Init();
  const char* const waveElements[] = {"wave\\free.wav", nullptr};
  if (!g_Mci.Open("waveaudio", waveElements)) return false;
  InitCommonControls();

  g_FrameWnd.SetLayout(640, 480, 100, 100, 640, 480, WS_POPUP | WS_OVERLAPPEDWINDOW, 0, 0, 0,
                       0);
  HWND frame = CreateWindowExA(0, kFrameWndClass, kFrameWndCaption, 0, 9999, 9999,
                               g_FrameWnd.m_rcOuter.w, g_FrameWnd.m_rcOuter.h, nullptr, nullptr,
                               g_hInst, nullptr);
  if (!frame) {
    FatalOutOfMemory();
    return false;
  }
  g_hMainWnd = frame;
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);
  g_FrameWnd.Attach(frame);

  InstallEditorSummaryNames();
  InstallEditorCondWording();
  // The item flow change dialog opens the character window's flow page over its flows.
  InstallItemFlowPage();
  // The start-up backup shows its progress over the stage editor window.
  SetBackupProgress(&ShowBackupProgress, &CloseBackupProgress);
  g_FrameWnd.CreateStageWnd();
  g_pStageWnd = g_FrameWnd.m_pStageWnd;
  if (g_pStageWnd->m_hWnd) SetFocus(g_pStageWnd->m_hWnd);

  // A start that had to measure the scale (a new screen or a first start) backs nothing up.
  if (!SetUpSheetScale()) RunStartUpBackup(UpTimeMinutes());
  LogReport("Sheet Rate = (%lf,%lf)", SheetRateX, SheetRateY);
  g_bStartUpComplete = true;
  return true;
}

namespace {

// The current page of a data window repaints (its previews). A sheet closed with OK or
// Cancel has no current page while it waits to be retired.
void RepaintCurrentPage(cPropSheet* sheet) {
  if (!sheet || !sheet->m_hSheet) return;
  const HWND current =
      reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  if (!current) return;
  for (int i = 0; i < int(sheet->m_Pages.size()); ++i) {
    cDlg* page = sheet->m_Pages.At(i);
    if (page && page->m_hWnd == current) page->OnPaint();
  }
}

}  // namespace

void RepaintPaletteDataWindows() {
  // Each data window belongs to a palette window by its source mode: the stage palette's
  // for a placed record or a stage entry, the common palette's for a common entry (the
  // project's default records belong to the project options).
  struct Open {
    cPropSheet* sheet;
    int source;
  };
  const Open open[3] = {{g_pBlockSheetSlot, BlockDoc.m_nSource},
                        {g_pCharaSheetSlot, CharaDoc.m_nSource},
                        {g_pItemSheetSlot, ItemDoc.m_nSource}};
  for (int side = 1; side >= 0; --side) {
    for (const Open& o : open) {
      const int owner = o.source == kSrcCommonPalette ? 0 : o.source == kSrcDefault ? -1 : 1;
      if (owner == side) RepaintCurrentPage(o.sheet);
    }
  }
}

bool AppIdle() {
  if (!g_FrameWnd.m_pStageWnd) return true;
  auto* database = static_cast<cDatabaseSheet*>(g_FrameWnd.m_pStageWnd->m_pDatabaseSheet);
  if (database && database->PacesPreview()) {
    // The animation pages' previews run at 60 frames a second without input.
    while (!IsFrameDue(60)) SleepMs(1);
  } else {
    WaitMessage();
  }
  if (g_bAppActive) {
    RECT desk{};
    GetClientRect(GetDesktopWindow(), &desk);
    if (desk.right - desk.left == 640 && desk.bottom - desk.top == 480) {
      g_bAppActive = 0;
      return true;
    }
  }
  cStageWnd* stage = g_FrameWnd.m_pStageWnd;
  if (g_bFocusRestore) {
    g_bFocusRestore = false;
    if (g_FrameWnd.m_nFocusTarget == 0 && stage->m_hWnd) {
      SetFocus(stage->m_hWnd);
    } else if (g_FrameWnd.m_nFocusTarget == 1 && stage->m_pWorldMapWnd &&
               stage->m_pWorldMapWnd->m_hWnd) {
      SetFocus(stage->m_pWorldMapWnd->m_hWnd);
    }
  }
  g_App.IdleAllWindows();
  stage = g_FrameWnd.m_pStageWnd;
  if (!stage) return true;
  RepaintPaletteDataWindows();
  database = static_cast<cDatabaseSheet*>(stage->m_pDatabaseSheet);
  if (database) database->OnIdle(1);
  stage->RepaintAllPalettes();
  return true;
}

void AppShutDown() {
  timeEndPeriod(1);
  if (g_bStartUpComplete && !g_bFatal) {
    g_EditConfig.m_strLastStage = StageDoc.m_strPath;
    // Best effort: the editor's own settings (window places, the last stage) only.
    (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
    // The common variables' names are the project's: one that cannot be written is told.
    const char* varPath = ProjectPaths[kPathGValInfo];
    if (!SaveCommonVarInfo(g_CommonVarInfo, varPath))
      ErrorBox("%s の保存に失敗しました！", varPath);
  }
  g_Mci.Close();
  g_BgmManager.Release();
  UnhookKeyboard();
}

int RunEditorLoop(HANDLE mutex) {
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        AppShutDown();
        if (mutex) ReleaseMutex(mutex);
        return static_cast<int>(msg.wParam);
      }
      if (!g_App.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    } else if (!g_bAppActive) {
      WaitMessage();
    } else if (!AppIdle()) {
      AppShutDown();
      if (mutex) ReleaseMutex(mutex);
      return 0;
    }
  }
}
