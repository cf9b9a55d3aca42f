// The game's replays: recording, playback, set-up, files and the automatic save.
#include "game/app/replay_game.h"

#include <windows.h>

#include <cstdio>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "foundation/report_log.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/stage/stage_play.h"
#include "model/game_stage.h"

// Constructed apart from game/data/game_globals.cpp; no constructor reads another file's
// program-wide objects (the data version is a constant), so that order does not matter.
cReplay Replay;
cReplay PrevReplay;
int g_bReplaySaved = 0;
int g_nReplayBuzzer = 0;
std::vector<cReplayListEntry> ReplayList;

namespace {

// The data version of the replay being played back, 0 while none is.
int g_nPlayedReplayVersion = 0;

// The time replay names are stamped with while it is fixed (tests).
bool g_bNameTimeFixed = false;
cReplayNameParts g_NameTime;

constexpr int kSoundDecide = 1, kSoundBuzzer = 3;

void MarkReadOnly(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_READONLY);
}

bool Exists(const std::string& path) { return plat::PathExists(path.c_str()); }

void FailAndClose() {
  g_bFatal = 1;
  if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

// "user_data\rpl4" and the folders above it.
void MakeReplayFolder() {
  plat::MakeFolder("user_data");
  plat::MakeFolder("user_data\\rpl4");
}

}  // namespace

int PlayedReplayVersion() { return g_nPlayedReplayVersion; }

void EndReplayPlayback() { g_nPlayedReplayVersion = 0; }

uint32_t BeginReplayPlay(cStagePlay& play, uint32_t newSeed) {
  g_bReplaySaved = 0;
  play.m_nChoiceRead = 0;
  g_nPlayedReplayVersion = 0;
  if (play.m_bReplayPlayback) {
    g_nPlayedReplayVersion = Replay.m_nFileVersion ? Replay.m_nFileVersion : kProgramVersion;
    Replay.ResetPlayback();
    play.m_vChoiceLog.assign(Replay.m_vChoice.begin(), Replay.m_vChoice.end());
    return static_cast<uint32_t>(Replay.m_nSeed);
  }
  play.m_vChoiceLog.clear();
  if (SystemData.m_bReplaySave) {
    ProgressAtPrevStart = ProgressAtStart;
    ProgressAtStart = Progress;
    PrevReplay = Replay;
    Replay.Empty();
    Replay.m_nSeed = static_cast<int32_t>(newSeed);
  }
  return newSeed;
}

int ReplayFrameInput(cStagePlay& play, cInput& in) {
  if (play.m_bReplayPlayback) {
    in.ClearDirection();
    in.ClearButtons();
    if (Replay.PlayFrame(in.m_wDirection, in.m_wButtons)) return 1;
    in.m_nDirCode = DirectionCodeFromBits(in.m_wDirection);
    return 0;
  }
  if (!SystemData.m_bReplaySave) return 0;
  TakeReplayChoices(play);
  Replay.RecordFrame(in.m_wDirection, in.m_wButtons);
  return 0;
}

int CheckReplaySaveKeys(const cStagePlay& play) {
  if (play.m_bReplayPlayback || !SystemData.m_bReplaySave || !SystemData.m_bReplayManualSave)
    return 0;
  if (g_nReplayBuzzer > 0) --g_nReplayBuzzer;
  const bool allowed = PlayStage.m_nAllowReplay != 0 ||
                       (SystemIni.Replay_On.present && SystemIni.Replay_On.value == 2);
  const bool f1 = VirtualKeyHeld(VK_F1);
  const bool f2 = !f1 && VirtualKeyHeld(VK_F2);
  if (!f1 && !f2) return 0;
  const int previous = f1 ? 0 : 1;
  if (!allowed || !(previous ? PrevReplay : Replay).HasHeldValue()) {
    if (g_nReplayBuzzer <= 0) {
      PlaySe(kSoundBuzzer);
      g_nReplayBuzzer = 60;
    }
    return 0;
  }
  PlaySe(kSoundDecide);
  if (!previous) TakeReplayChoices(play);
  if (SystemData.m_bOldFileDialog) {
    g_nReplaySaveRecording.store(previous);
    RequestDialog(g_bReplaySaveRequest);
  } else {
    g_bReplaySaveDone.store(0);
    // Sent: the main thread has served it when the call returns.
    SendRequest(kMsgReplaySave, static_cast<WPARAM>(previous), 0);
  }
  return 1;
}

void TakeReplayChoices(const cStagePlay& play) {
  if (Replay.m_vChoice.size() != play.m_vChoiceLog.size())
    Replay.m_vChoice.assign(play.m_vChoiceLog.begin(), play.m_vChoiceLog.end());
}

void MarkReplayCleared() { Replay.m_bCleared = 1; }

void ClearReplayRecordings() {
  Replay.Empty();
  PrevReplay.Empty();
}

const std::string& ReplayStageFile() { return PlayStage.m_strLoadPath; }

int MakeReplayFileName(std::string& out, const char* stageFile, int cleared) {
  out.clear();
  if (!stageFile || !*stageFile) return 1;
  cReplayNameParts parts;
  if (g_bNameTimeFixed) {
    parts = g_NameTime;
  } else {
    SYSTEMTIME now;
    GetLocalTime(&now);
    parts.year = now.wYear;
    parts.month = now.wMonth;
    parts.day = now.wDay;
    parts.hour = now.wHour;
    parts.minute = now.wMinute;
    parts.second = now.wSecond;
  }
  parts.base = ReplayBaseName(SystemData.m_nReplayNameKind, LoadedStage.m_strName, stageFile);
  parts.variation = Progress.m_bVariation;
  parts.variationVar = Progress.m_nVariationVar;
  parts.variationValue = Progress.m_nVariationValue;
  parts.cleared = cleared;
  std::string folder;
  if (!plat::GetCurrentFolder(folder)) folder.clear();
  BuildReplayFileName(out, parts, folder, Exists);
  return 1;
}

void FixReplayNameTime(const cReplayNameParts* time) {
  g_bNameTimeFixed = time != nullptr;
  if (time) g_NameTime = *time;
}

int RefuseTakenReplayName(const std::string& path) {
  if (path.empty() || !Exists(path)) return 0;
  ErrorBoxText(kReplayNamesTakenText);
  LogReportText(kReplayNamesTakenText);
  return 1;
}

int WriteReplayTo(const char* path, int previous) {
  if (!path || !*path) return 0;
  MakeReplayFolder();
  SetReplayReadOnlyMarker(MarkReadOnly);
  cReplay& replay = previous ? PrevReplay : Replay;
  // The settings as the stage was loaded and the placements the play started from: the
  // loader keeps the palettes and placed lists in PlayStage and only the settings in
  // LoadedStage, so each part is taken from the stage that holds it.
  return replay.WriteFile(path, LoadedStage, PlayStage,
                          previous ? ProgressAtPrevStart : ProgressAtStart);
}

int AutoSaveReplay(const cStagePlay& play) {
  cAutoSaveCheck check;
  check.playingReplay = play.m_bReplayPlayback;
  check.replaySwitch = SystemData.m_bReplaySave;
  check.openingPlay = StagePlay && StagePlay->OpeningPlay();
  check.editorTestPlay = g_bStartedByEditor;
  check.alreadySaved = g_bReplaySaved;
  check.stageAllowsSave = PlayStage.m_nAllowReplay;
  check.iniReplayOn = SystemIni.Replay_On.present ? SystemIni.Replay_On.value : -1;
  check.autoSaveOption = OptionData.m_nReplayAutoSave;
  check.cleared = Replay.m_bCleared;
  if (!ShouldAutoSaveReplay(check)) return 0;
  g_bReplaySaved = 1;
  uint64_t bytes = 0;
  const bool known = plat::DiskFreeForCaller(".", &bytes);
  if (!ReplayFreeSpaceAllows(known, bytes)) {
    ErrorBoxText(kReplayNoSpaceText);
    LogReportText(kReplayNoSpaceText);
    return 0;
  }
  if (!Replay.HasHeldValue()) return 0;
  TakeReplayChoices(play);  // those of the play's last frame too
  std::string path;
  MakeReplayFileName(path, ReplayStageFile().c_str(), Replay.m_bCleared);
  if (RefuseTakenReplayName(path)) return 0;
  // A replay that cannot be written is reported and play goes on: the player's other files
  // are still saved.
  if (path.empty() || !WriteReplayTo(path.c_str(), 0)) ReportSaveFailure(path.c_str());
  return 1;
}

int ReadReplayForPlayback(const char* path) {
  cEdStage stage(kStageBare), settings(kStageBare);
  cReplay replay;
  cProgress progress = Progress;
  stage.m_strLoadPath = path ? path : "";
  if (!replay.ReadFile(path, stage, settings, progress)) return 0;
  const int player = FindPlayerCharacter(stage);
  if (player < 0) return 0;
  PlayerCharaData = stage.m_vChara.Get(player);
  PlayStage = std::move(stage);
  LoadedStage = std::move(settings);
  Replay = replay;
  Progress = progress;
  ProgressAtStart = progress;  // where a replay played again starts from
  return 1;
}

void StepReplayList(int manual, int step) {
  const int d = ReplayListStep(manual, step, OptionData.m_nReplayOrder);
  if (SystemData.m_bOldFileDialog || ReplayList.empty() || d == 0) {
    Progress = ProgressAtStart;
    return;
  }
  const auto exists = [](const std::string& p) {
    char full[kMaxPath] = {};
    std::snprintf(full, sizeof full, "%s", p.c_str());
    MakeAbsolutePath(full);
    return plat::PathExists(full);
  };
  int position = ReplayData.m_nListPos;
  for (size_t tries = 0; tries < ReplayList.size(); ++tries) {
    const int found = NextExistingReplay(position, d, ReplayList, exists);
    if (found < 0) {
      FailAndClose();
      return;
    }
    const cReplayListEntry& entry = ReplayList[static_cast<size_t>(found)];
    g_bNewerFile = 0;  // a file too short for its version word leaves the flag as it was
    if (ReadReplayForPlayback(entry.path.c_str())) {
      ReplayData.m_nListPos = position;
      ReplayData.m_strFileName = entry.name;
      return;
    }
    // A damaged or newer replay is named to the player and passed over, as the replay
    // selection does, instead of stopping the program in the middle of the playback.
    ReportGameLoadFailure(entry.path.c_str());
  }
  // No other replay of the list can be read: the one that ended plays again.
  Progress = ProgressAtStart;
}
