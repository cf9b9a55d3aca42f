// The game player's life cycle: entry steps, InitGame, the game thread, the pump, shut-down
// and the pause of the workers around dialogs.
#include "game/app/game_main.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/report_log.h"
#include "foundation/serial_record.h"
#include "foundation/system_report.h"
#include "foundation/version.h"
#include "foundation/win32/hook.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_title.h"
#include "game/app/screen_mode.h"
#include "game/data/checked_access.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/stage_data.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/data/worker_pause.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"
#include "game/graphics/frame_pacing.h"
#include "game/graphics/game_report.h"
#include "model/database_global.h"
#include "model/flow.h"
#include "model/palette.h"
#include "model/system_vocab.h"
#include "script/param_table.h"

const char kGameMutexName[] = "ゲーム";

namespace {

// What InitGame acquired, so that ShutdownGame releases only that.
bool g_bTimerRaised = false;
bool g_bMusicStarted = false;
bool g_bGraphicsStarted = false;
bool g_bFontsCreated = false;

const char* const kGameFolders[] = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",
    "user_data\\rpl4", "data", "data\\database", "data\\stg4", "data\\stg4\\old_ver",
    "data\\work", "data\\plt4", "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect",
    "bmp\\picture", "bmp\\sword", "bmp\\convert", "bmp\\plt", "bmp\\hbt", "wave", "bgm"};

// The attenuation of the sound-effect volume option 0..10, in hundredths of a decibel.
int SoundAttenuation(int level) {
  if (level < 0 || level > 10) level = 10;
  return kSoundVolumeSteps[level];
}

void ApplyReplaySwitch() {
  if (!SystemIni.Replay_On.present) return;
  const int on = SystemIni.Replay_On.value != 0 ? 1 : 0;
  SystemData.m_bReplaySave = on;
  SystemData.m_bReplayManualSave = on;
  GameAt(SystemData.m_vTitleMenu, 4).m_bEnable = on;
  if (SystemData.m_bReplaySave) SystemData.m_bOldFileDialog = 0;
}

void ApplyReplayOptionOverrides() {
  struct Override {
    const IniReplaySetting* setting;
    int* option;
    int menuEntry;
  };
  const Override overrides[] = {
      {&SystemIni.Replay_AutomaticSave, &OptionData.m_nReplayAutoSave, 6},
      {&SystemIni.Replay_PlaybackOrder, &OptionData.m_nReplayOrder, 7},
      {&SystemIni.Replay_AutomaticMessageProgress, &OptionData.m_nReplayMessageWait, 8},
  };
  for (const Override& o : overrides) {
    if (!o.setting->present) continue;
    *o.option = o.setting->value;
    GameAt(SystemData.m_vOptionMenu, o.menuEntry).m_bEnable = 1;
  }
}

// The screen mode from "System.ini" and the System data.
bool ChooseScreen(HWND wnd) {
  ScreenModeInput in;
  in.direct3d = SystemIni.Direct3D;
  in.windowMode = SystemIni.WindowMode;
  in.vsync = SystemIni.VSync;
  in.bpp = SystemIni.Bpp;
  HDC dc = GetDC(wnd);
  in.desktopBpp = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(wnd, dc);
  in.d3dDefault = SystemData.m_nD3DBpp0Depth;
  in.ddDefault = SystemData.m_nDDBpp0Depth;
  in.rgbColorKey = SystemData.m_nBmpFormat != 0;
  in.windows6OrLater = IsWindowsAtLeast(6, 0);
  const ScreenModeResult mode = ChooseScreenMode(in);
  g_bWindowed = mode.windowed;
  SystemIni.VSync = mode.vsync;
  SystemIni.Bpp = mode.depth;
  g_nColorDepth = mode.depth;
  if (!mode.valid) {
    ErrorBoxText(mode.error);
    return false;
  }
  if (mode.thickFrame) {
    SetWindowLongA(wnd, GWL_STYLE, GetWindowLongA(wnd, GWL_STYLE) | WS_THICKFRAME);
  }
  return true;
}

// The window where "Window.dat" put it, or zoomed to fit.
void PlaceWindow(int* showCommand) {
  if (SystemIni.WindowMode == 0) return;
  cWindowData data;
  if (data.LoadFile(kWindowFile)) {
    MainWnd.PlaceAsStored(data, SystemIni.WindowMode);
    if (data.m_bMaximized) *showCommand = SW_SHOWMAXIMIZED;
  } else {
    MainWnd.ZoomToFit();
  }
  if (lpDDCon) SendMessageA(MainWnd.m_hWnd, WM_MOVE, 0, 0);
}

}  // namespace

void ApplyConfiguredTransmit(int depth, BYTE red, BYTE green, BYTE blue) {
  if (depth == 16) {
    DDSetTransmit16(red, green, blue);
  } else {
    DDSetTransmit(red, green, blue);
  }
}

namespace {

// The palette and the transparent colour.
bool SetUpPalette() {
  if (lpDTCon || (lpDDCon && g_DD.lpPalette)) {
    // The layer's palette names every colour drawn by index (texts, fills, effects); the
    // fades and the restore work from its copy.
    if (!DDLoadPaletteFromFile(PaletteTable, BitmapTable[0].szFileName)) {
      TraceText("DDLoadPaletteFromFile失敗");
      return false;
    }
    std::memcpy(ScreenPalette, PaletteTable, sizeof ScreenPalette);
    // The reference bitmap's top-left pixel gives the transparent colour, except where the
    // 24-bit bitmap format names a fixed one at 32 bits.
    if (SystemData.m_nBmpFormat == 0 || g_nColorDepth == 16) {
      if (!DDSetTransmit(BitmapTable[0].szFileName)) {
        TraceText("DDSetTransmit失敗");
        return false;
      }
    }
    if (SystemData.m_nBmpFormat != 0) {
      ApplyConfiguredTransmit(g_nColorDepth, SystemData.m_cTransR, SystemData.m_cTransG,
                              SystemData.m_cTransB);
    }
  }
  TraceText("1");
  return true;
}

// The fixed surfaces, the fonts and their digit surfaces.
bool SetUpFonts() {
  static const int kFirstSurfaces[] = {1, 51, 45};
  if (!DDLoadSurfaces(SurfaceTable, kFirstSurfaces, 3)) return false;
  const int fontNumber = SystemData.m_nFont;
  const char* face = fontNumber >= 0 && fontNumber < kFontNameCount ? FontNameTable[fontNumber]
                                                                     : FontNameTable[60];
  for (FONTDATA& def : FontTable) {
    std::strncpy(def.szFaceName, face, sizeof def.szFaceName - 1);
    def.szFaceName[sizeof def.szFaceName - 1] = 0;
    if (def.nFastMode == 2) def.nFastMode = lpDTCon ? SystemIni.D3D_FontCache : SystemIni.DD_FontCache;
  }
  if (!CreateFonts(Fonts, FontTable, kFontCount)) return false;
  g_bFontsCreated = true;
  for (int i = 0; i < kFontCount; ++i) {
    Fonts[i].m_bShadow = SystemData.m_bTextShadow;
    Fonts[i].m_bIcon = i == 1 ? SystemData.m_bSymbolText : 0;
  }
  Fonts[1].m_bCenter = SystemData.m_bEvenCharSpacing;
  if (!CreateDigitSheets(FontSurfaces, FontSurfaceDefs, kFontCount, Fonts, FontTable)) {
    return false;
  }
  TraceText("3");
  return true;
}

// Music and sound effects.
void SetUpSound() {
  if (!g_bWindowed) SystemIni.Midi_DirectMusic = 0;
  static OggSlot oggSlots[7] = {};
  static MidiSlot midiSlots[7] = {};
  std::strcpy(oggSlots[0].path, "bgm\\Title.ogg");
  oggSlots[0].volume = 100;
  std::strcpy(midiSlots[0].path, "bgm\\Title.mid");
  midiSlots[0].volume = 100;
  BgmSettings bgm;
  bgm.channels = 1;
  bgm.oggSlots = oggSlots;
  bgm.midiSlots = midiSlots;
  bgm.slotCount = 7;
  bgm.midiDevice = SystemIni.Midi_DirectMusic;
  BgmManager.Init(bgm);
  g_bMusicStarted = true;

  // Slots 0-16 are the System data's sounds, slot k + 16 database sound k (k from 1).
  const int databaseSounds = static_cast<int>(Database.m_vSound.size());
  const int count = databaseSounds + 16;
  SoundDefs.clear();
  SoundPlayers.clear();
  SoundDefs.resize(count > 0 ? count : 0);
  SoundPlayers.resize(count > 0 ? count : 0);
  auto define = [](int slot, const std::string& file) {
    DSSOUNDINFO& def = GameAt(SoundDefs, slot);
    std::strncpy(def.szFile, file.c_str(), sizeof def.szFile - 1);
    def.szFile[sizeof def.szFile - 1] = 0;
    def.nBuffers = 1;
    def.nVolume = 0;
  };
  for (int slot = 0; slot <= 16; ++slot) define(slot, GameAt(SystemData.m_vstrSeFile, slot));
  for (int k = 1; k < databaseSounds; ++k) define(k + 16, GameAt(Database.m_vSound, k).m_strPath);
  DSInitGame(MainWnd.m_hWnd);  // reports its own failure; the game then plays silently
  DSCreateSounds(&SoundPlayers, &SoundDefs, SoundAttenuation(OptionData.m_nSeVolume));
}

}  // namespace

int ResolveDrawingMode(int direct3d) {
  if (direct3d < 2) return direct3d;
  if (!AskDrawingMode(MainWnd.m_hWnd)) return -1;
  return BootData.m_nDrawMode == 1 ? 1 : 0;
}

// ---- Entry steps ----

bool PrepareGameProcess(const char* commandLine, int showCommand) {
  TraceLogInit(0, "EC_Game.txt");
  char reportPath[260] = "Report_Game.txt";
  MakeAbsolutePath(reportPath);
  if (!ReportLogCreate(reportPath)) return false;
  LogReport("App : ver %s", ML_VERSION_TEXT);
  SystemReport();
  g_bGameRunning = 0;
  g_bZoomEntriesAdded = 0;
  g_bAppActive.store(0);
  g_bStartedByEditor = showCommand == SW_SHOW ? 1 : 0;
  g_bSingleStage = 0;  // set by a start straight into one stage
  g_bTitleResetCursor = 0;
  StageFileArg.clear();
  if (g_bStartedByEditor && commandLine && commandLine[0]) StageFileArg = commandLine;
  return true;
}

int AcquireGameInstance(HANDLE* mutex) {
  *mutex = CreateMutexA(nullptr, FALSE, kGameMutexName);
  if (!*mutex || GetLastError() != ERROR_ALREADY_EXISTS) return 1;
  const int answer = ShowMessageBox(
      nullptr,
      "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to "
      "restart the game?",
      "二重起動", MB_YESNO);
  if (answer != IDYES) {
    ReleaseGameInstance(*mutex);
    *mutex = nullptr;
    return 0;
  }
  HWND running = FindWindowA(kGameWndClass, nullptr);
  if (!running) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(running, &pid);
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  if (!process) {
    ShowMessageBox(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
    ReleaseGameInstance(*mutex);
    *mutex = nullptr;
    return 0;
  }
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 500);
  CloseHandle(process);
  return 1;
}

void ReleaseGameInstance(HANDLE mutex) {
  if (!mutex) return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

bool CreateGameWindow(HINSTANCE inst) {
  if (!RegisterGameWndClass(inst)) return false;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  MainWnd.SetLayout(640, 480, 100, 100, 640, 480, style, 0, 0, 0, 0);
  HWND wnd = CreateWindowExA(0, kGameWndClass, "", style, 100, 100, MainWnd.m_rcOuter.w,
                             MainWnd.m_rcOuter.h, nullptr, nullptr, inst, nullptr);
  if (!wnd) {
    ErrorBoxText("ウインドウが生成出来ません！");
    return false;
  }
  MainWnd.m_hWnd = wnd;
  g_hMainWnd = wnd;
  CenterOnDesktop(wnd);
  return true;
}

// ---- InitGame ----

bool StartStageFile(const char* path, int numbered) {
  char copy[kMaxPath] = {};
  std::strncpy(copy, path ? path : "", sizeof copy - 1);
  Progress.Reset(SystemData.m_nWorldCount);
  // The loader shows why a file cannot be played.
  if (!LoadStage(copy, numbered, LoadedStage, PlayerCharaData)) return false;
  Progress.m_nWorld = Progress.m_nStage = 1;
  // Lives of free play (mode 2); the editor's test play never runs out.
  const bool infinite = g_bStartedByEditor || SystemData.m_vbInfiniteLives.At(2) != 0;
  Progress.m_nStartLives = infinite ? kInfiniteLives : SystemData.m_vnInitialLives.At(2);
  Progress.m_nLives = infinite ? kInfiniteLives : Progress.m_nStartLives - 1;
  std::string relative = copy;
  MakeRelativePathStr(relative, 0);
  SetStageFile(Progress, relative, 0, 0, 0);
  return true;
}

bool InitGame(const char* commandLine, int showCommand) {
  timeBeginPeriod(1);
  g_bTimerRaised = true;
  RandomSeed(timeGetTime());
  SetSerialOptions(kProgramVersion, 1);
  // Every accessor of the game player posts WM_CLOSE, the shared data model's too.
  SetModelFatalStop(kStopPostClose);
  g_bNewerFile = 0;
  BuildParamTable();
  if (!CreateDefaultData(MainWnd.m_hWnd)) {
    LogReportError("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
    return false;
  }
  for (const char* folder : kGameFolders) CreateDirectoryA(folder, nullptr);
  GetElapsed(1);

  if (!LoadGameDatabase()) {
    LogReportError("データベースの読み込みに失敗…");
    return false;
  }
  const char* systemPath = ProjectPaths[kPathSystem];
  if (!SystemData.LoadFile(systemPath)) {
    LogReportError("%s の読み込みに失敗…", systemPath);
    return false;
  }

  SetSystemIniDefaults(&SystemIni, SystemData.m_vIniKey);
  if (!ReadSystemIni("System.ini", &SystemIni, SystemData.m_vIniKey)) {
    LogReportError("System.ini の読み込みに失敗しました！");
    SetSystemIniDefaults(&SystemIni, SystemData.m_vIniKey);
  }
  ApplyReplaySwitch();
  const int drawingMode = ResolveDrawingMode(SystemIni.Direct3D);
  if (drawingMode < 0) return false;  // the player cancelled the start
  SystemIni.Direct3D = drawingMode;

  // Flows for test play only are read only for the editor's test play, or everywhere when the
  // System data lets them run everywhere.
  SetDropTestPlaySubFlows(!g_bStartedByEditor && !SystemData.m_bTestFlowsAlways);
  if (g_bStartedByEditor) {
    if (!StageFileArg.empty()) {
      std::strncpy(SystemIni.FreeStage, StageFileArg.c_str(), sizeof SystemIni.FreeStage - 1);
      SystemIni.FreeStage[sizeof SystemIni.FreeStage - 1] = 0;
    } else if (SystemData.m_bFreeStageToTitle) {
      SystemIni.FreeStage[0] = 0;
    }
  }
  SceneManager.m_nFrameRate = 60;
  SceneManager.m_nFadeStep = 10;

  if (!ChooseScreen(MainWnd.m_hWnd)) return false;

  InitCommonControls();
  MainWnd.InitBase(0, nullptr);
  g_hMainWnd = MainWnd.m_hWnd;
  SetWindowTextA(MainWnd.m_hWnd, SystemData.m_strGameTitle.c_str());
  GetElapsed(1);
  if (g_nColorDepth == 8) SystemIni.DD_VideoStretch = 0;

  const bool vsync = SystemIni.VSync != 0;
  bool started = DDInit(SystemIni.Direct3D != 0, MainWnd.m_hWnd, 640, 480, g_nColorDepth, vsync,
                        g_bWindowed, 1, 60, vsync, SurfaceTable, BitmapTable, kBitmapCount);
  g_bGraphicsStarted = true;
  if (!started && SystemIni.Direct3D != 0) {
    DDRelease();
    SystemIni.Direct3D = 0;
    ShowWindow(MainWnd.m_hWnd, g_bWindowed ? showCommand : SW_SHOWMAXIMIZED);
    started = DDInit(false, MainWnd.m_hWnd, 640, 480, g_nColorDepth, vsync, g_bWindowed, 1, 60,
                     vsync, SurfaceTable, BitmapTable, kBitmapCount);
  }
  if (!started) {
    TraceText("DDInit失敗");
    // Without a word the game would just vanish: the player is told, and the layer's own
    // report lines above name the step that failed.
    LogReportError(kScreenStartFailed);
    return false;
  }
  if (lpDTCon) {
    lpDTCon->strTextureError =
        "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
        "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があ"
        "ります。";
  }
  LinkSharedSurfaces();

  PlaceWindow(&showCommand);
  if (lpDDCon && !g_bWindowed) showCommand = SW_SHOWMAXIMIZED;
  ShowWindow(MainWnd.m_hWnd, showCommand);
  DisplayReport(1);
  TraceText("DDInit成功");

  if (!SetUpPalette()) return false;
  if (lpDDCon) {
    if (g_bWindowed) {
      g_bFlipOrBlit = 1;
    } else {
      DWORD hz = 0;
      if (g_DD.lpDirectDraw) g_DD.lpDirectDraw->GetMonitorFrequency(&hz);
      g_bFlipOrBlit = (SystemIni.VSync == 0 || static_cast<int>(hz) < 60) ? 1 : 0;
    }
  }

  const DDBMPDATA& loading = BitmapTable[45];
  DDCheckSurfaceResult(DDCreateSurfaceFromFile(
      &SurfaceTable[45], loading.szFileName, loading.bColorKey, g_nColorDepth, loading.nDDMemory,
      loading.nDTMemoryType, loading.bNoTexture, loading.bIndexMap, loading.nMirrorW,
      loading.nMirrorH, 0));
  ShowLoadingPicture();

  if (!SetUpFonts()) return false;

  InitInputs(ProjectPaths[kPathKeyConfig]);

  // A missing, newer or damaged user file leaves its defaults: a first start has none.
  (void)LoadUserFile(FreeData, kFreeFile);
  (void)LoadUserFile(ReplayData, kReplayListFile);
  (void)LoadUserFile(OptionData, kOptionFile);
  ApplyReplayOptionOverrides();

  if (g_nColorDepth == 8 && !LoadPaletteFile(OptionData.m_nColor)) return false;

  SetUpSound();

  const char* worldPath = ProjectPaths[kPathWorldMap];
  if (!WorldMap.LoadFile(worldPath)) {
    LogReportError("%s のロードに失敗！", worldPath);
    return false;
  }
  const char* palettePath = ProjectPaths[kPathCommonPalette];
  if (!CommonPalette.LoadFile(palettePath)) {
    LogReportError("%s のロードに失敗！", palettePath);
    return false;
  }
  TraceText("4");

  Progress.Reset(SystemData.m_nWorldCount);

  if (SystemIni.FreeStage[0]) {
    char found[260] = {};
    if (!FindNumberedFile(found, SystemIni.FreeStage, "stg4")) {
      LogReportTrace("「%s」の読み込みに失敗しました！", SystemIni.FreeStage);
      SystemIni.FreeStage[0] = 0;
    } else {
      std::memcpy(SystemIni.FreeStage, found, sizeof SystemIni.FreeStage);
      SystemIni.FreeStage[sizeof SystemIni.FreeStage - 1] = 0;
      // The progress reset of StartStageFile clears its inside-stage flag: stage play sets
      // this stage up afresh and continues no saved play.
      if (!StartStageFile(SystemIni.FreeStage, 1)) return false;
      g_bSingleStage = 1;
      SceneManager.m_nRankingWord = !SystemData.m_bFreeStageToTitle || g_bStartedByEditor ? 1 : 0;
      if (SceneManager.m_nRankingWord == 0) g_bTitleResetCursor = 1;
      SceneManager.m_nPlayKind = 2;
      SceneManager.m_nGameMode = 3;
      SceneManager.m_nCurrent = kSceneStage;
      SceneManager.m_nPrevious = kSceneTitle;
    }
  }
  (void)commandLine;
  return true;
}

// ---- The game thread and the pump ----

unsigned __stdcall GameLoop(void*) {
  cWorkerScope scope(WorkerPause(), kWorkerGame);
  for (;;) {
    WorkerPausePoint();
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        TraceText("GameLoop WM_QUIT!");
        return 1;
      }
      continue;
    }
    if (!g_bAppActive.load()) {
      Sleep(1);
      continue;
    }
    if (!SceneManager.Frame()) {
      PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
      return 1;
    }
  }
}

bool StartThreadWithQueue(cThread& thread, cThread::ThreadFunction body) {
  if (!thread.Start(body, nullptr)) return false;
  // The thread's message queue exists once a post succeeds. A thread that has ended never
  // takes one, so the posting stops there instead of going on for ever.
  while (!PostThreadMessageA(thread.m_dwThreadId, WM_APP, 0, 0)) {
    if (WaitForSingleObject(thread.m_hThread, 0) != WAIT_TIMEOUT) return false;
    Sleep(1);
  }
  return true;
}

bool StartGameThread() {
  g_bGameRunning = 1;
  WorkerPause().SetThread(kWorkerGame, &thGame);
  WorkerPause().SetThread(kWorkerPause, &thPause);
  WorkerPause().SetThread(kWorkerRanking, &thRanking);
  WorkerPause().SetThread(kWorkerStageLoad, &thStageLoad);
  if (!StartThreadWithQueue(thGame, GameLoop)) {
    LogReportError("ゲームスレッドを開始できません！");
    g_bGameRunning = 0;
    return false;
  }
  return true;
}

int RunGamePump() {
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      Sleep(1);
    } else if (!g_bAppActive.load()) {
      WaitMessage();
      Sleep(1);
    } else {
      MainWnd.IdlePass();
      Sleep(1);
    }
  }
}

void ShutdownGame() {
  if (g_bGameRunning && !g_bFatal) {
    // The files written at the close are told together, once, when any could not be.
    std::vector<std::string> unsaved;
    if (MainWnd.m_bWindowDataUnsaved) unsaved.push_back(kWindowFile);
    if (!ReplayData.SaveFile(kReplayListFile)) unsaved.push_back(kReplayListFile);
    if (!FreeData.SaveFile(kFreeFile)) unsaved.push_back(kFreeFile);
    ReportSaveFailures(unsaved);
  }
  MainWnd.m_bWindowDataUnsaved = 0;
  if (g_bTimerRaised) timeEndPeriod(1);
  g_bTimerRaised = false;
  DSRelease();  // safe whether or not the sound started
  if (g_bMusicStarted) BgmManager.Release();
  g_bMusicStarted = false;
  SceneManager.DeleteAll();
  if (g_bFontsCreated) {
    for (Font& font : Fonts) font.Release();
    g_bFontsCreated = false;
  }
  for (DDSURFACEDATA& sheet : FontSurfaces) DDReleaseSurface(&sheet);
  if (g_bGraphicsStarted) DDRelease();
  g_bGraphicsStarted = false;
  UnhookKeyboard();
  SetDropTestPlaySubFlows(0);
}

void SuspendWorkers() { WorkerPause().Pause(); }
void ResumeWorkers() { WorkerPause().Resume(); }

int GameMain(HINSTANCE inst, const char* commandLine, int showCommand) {
  if (!PrepareGameProcess(commandLine, showCommand)) return 0;
  HANDLE mutex = nullptr;
  if (!AcquireGameInstance(&mutex)) return 0;
  if (!CreateGameWindow(inst)) {
    ReleaseGameInstance(mutex);
    return 0;
  }
  if (g_bStartedByEditor) GameNotice(kNoticeKindStarted, 1);
  if (!InitGame(commandLine, showCommand) || !StartGameThread()) {
    ShutdownGame();
    if (g_bStartedByEditor) GameNotice(kNoticeKindEnded, 0);
    // The window goes without a second notice: the editor has heard that the start failed.
    g_bStartedByEditor = 0;
    if (MainWnd.m_hWnd && IsWindow(MainWnd.m_hWnd)) DestroyWindow(MainWnd.m_hWnd);
    // The quit message of the destroyed window is not for anyone any more.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ReleaseGameInstance(mutex);
    return 0;
  }
  const int code = RunGamePump();
  ShutdownGame();
  ReleaseGameInstance(mutex);
  return code;
}
