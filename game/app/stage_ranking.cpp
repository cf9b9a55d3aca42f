// The rankings of stage play and the ranking display on thRanking.
#include "game/app/stage_ranking.h"

#include <windows.h>

#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/sub_loop.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/course_rules.h"
#include "game/data/records/system_rules.h"
#include "game/data/user_data.h"
#include "game/data/worker_pause.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_text.h"

namespace {
// Works out which places a cleared play reaches in the ranking tables, enters it there under a
// name, writes the ranking file and shows the result. The places and values found first are kept
// in the scene, where both the registration and the display loop read them. The registration
// starts the display on its own thread and waits for it to end, so the loop has the scene to
// itself meanwhile.
constexpr int kTableX = 184, kTableY = 64;
constexpr int kRegisterHintTerm = 31;
constexpr int kSoundDecide = 1, kSoundGenre = 6, kSoundRegister = 16;

// Kinds 0 and 2 ask for the name at each registration; the others take the name stored in the
// options.
bool NameEntryKind(int kind) { return kind == 0 || kind == 2; }

// The scope spans the whole loop, whose PumpSubLoop call stops at the worker pause point on each
// turn.
unsigned __stdcall RankingThreadBody(void*) {
  cWorkerScope scope(WorkerPause(), kWorkerRanking);
  return StagePlay ? static_cast<unsigned>(RankingLoop(*StagePlay)) : 0;
}
}  // namespace

// Has to run before RegisterRanking. Everything is reset first, so an early return leaves the play
// without a place and not eligible.
void cSceneStage::FindRankPlaces() {
  m_bRankEligible = 0;
  m_bRankRegistered = 0;
  for (int& p : m_anRankPlace) p = -1;
  const int kind = SceneManager.m_nPlayKind;
  if (!OneStagePlay()) {
    if (!SceneManager.m_nRankingWord) return;
    // The course goes on to a stage file that exists: the rankings wait for its last stage.
    if (!IsLastStage(Progress, Progress.m_nNextStage)) return;
  }
  // The order of these values is the genre number: it also indexes the places, the tables and the
  // stage's m_vRankItem.
  const int values[kRankGenreCount] = {Progress.m_nTotalScore, Progress.m_nTimeLeft,
                                       Progress.m_nClearTime, Progress.m_nHpLeft,
                                       Progress.m_nSpLeft};
  for (int g = 0; g < kRankGenreCount; ++g) m_anRankValue[g] = values[g];
  // A play started by the editor keeps its values but is given no place, so it cannot be
  // registered.
  if (g_bStartedByEditor) return;
  for (int g = 0; g < kRankGenreCount; ++g) {
    const bool stage = g < static_cast<int>(PlayStage.m_vRankItem.size()) &&
                       PlayStage.m_vRankItem[g] != 0;
    // A genre counts only when the stage asks for it and the play kind enables it; a stage list
    // shorter than the genres leaves the rest out.
    if (!stage || !RankGenreEnabled(SystemData, kind, g)) continue;
    m_anRankPlace[g] = GameAt(RankingFile.m_vTables, g).FindPlace(values[g]);
    if (m_anRankPlace[g] != -1) m_bRankEligible = 1;
  }
}

// Registers at most once per FindRankPlaces, and only if some genre gave a place.
void cSceneStage::RegisterRanking() {
  if (!SceneManager.m_nRankingWord || !m_bRankEligible || m_bRankRegistered) return;
  const int kind = OptionData.m_nRankingEntry;
  if (!NameEntryKind(kind)) {
    StageRankingName = OptionData.m_strRankingName;
  } else {
    StageRankingName = Progress.m_strPlayerName;
    // Cleared before the request goes out; cleared afterwards, it could wipe out a quick answer
    // and the wait below would not end.
    g_bRankingNameDone.store(0);
    SendRequest(kMsgRankingName, 0, 0);
    while (g_hMainWnd && !g_bRankingNameDone.load()) Sleep(1);
    // The name entered becomes the player's name, so the next entry starts from it.
    Progress.m_strPlayerName = StageRankingName;
  }
  m_pPlay->m_Services.PlaySystemSound(kSoundRegister);
  for (int g = 0; g < static_cast<int>(RankingFile.m_vTables.size()) && g < kRankGenreCount;
       ++g) {
    if (m_anRankPlace[g] != -1)
      RankingFile.m_vTables[g].Insert(StageRankingName, m_anRankValue[g]);
  }
  // A mode without ranking files has nothing to write; a file that cannot be written is
  // reported, and the display shows the places all the same.
  const std::string path =
      MakeRankingFileName(SceneManager.m_nPlayKind, Progress.m_strStagePath,
                          Progress.m_bVariation, Progress.m_nVariationVar,
                          Progress.m_nVariationValue);
  if (!path.empty() &&
      !SaveRankFile(RankingFile, SceneManager.m_nPlayKind, Progress.m_strStagePath,
                    Progress.m_bVariation, Progress.m_nVariationVar, Progress.m_nVariationValue))
    ReportSaveFailure(path.c_str());
  m_bRankRegistered = 1;
  // A thread that did not start is reported and the display is left out: posting to it
  // would wait forever.
  if (!StartThreadWithQueue(thRanking, RankingThreadBody)) {
    LogReport("thRanking を開始できません！");
    return;
  }
  {
    // Only waits meanwhile, as for the pause loop (RunPauseThread).
    cMainThreadWait wait;
    thRanking.Join();
  }
  // A close request noted by now is passed on only after the ranking thread has ended.
  if (m_bCloseRequest.load() && g_hMainWnd)
    PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

void DrawRegisterHint() {
  if (!lpDTCon && !lpDDCon) return;
  const std::string& hint = SystemData.m_vstrTerm.At(kRegisterHintTerm);
  // Centred on x 320 by counting 8 pixels of half width per character: 10 characters start at x
  // 240.
  Fonts[1].Draw(&BackBuffer, 320 - 8 * CountChars(hint.c_str()), 456, hint.c_str());
}

int RankingLoop(cSceneStage& scene) {
  const int kind = SceneManager.m_nPlayKind;
  StepEnabledChoice(SystemData, kind, 0, &Progress.m_nRankingGenre);
  cInput& in = GameAt(Inputs, 0);
  for (;;) {
    const SubLoopTurn turn = PumpSubLoop();
    if (turn == SubLoopTurn::kQuit) return 1;
    // Goes round again without drawing, so waiting messages are used up before the next frame.
    if (turn == SubLoopTurn::kAgain) continue;
    WaitFrame();
    // Without lpDTCon the surfaces can be lost; if the check fails, the loop ends as a fatal
    // error.
    if (!lpDTCon && !SceneManager.CheckLostSurfaces()) {
      g_bFatal = 1;
      if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
      return 1;
    }
    UpdateInputs();
    in.FilterEdges(0);
    in.ApplyRepeat();
    if (in.m_wButtons & 1) break;
    if ((in.m_wButtons & 8) && CountEnabledChoices(SystemData, kind) > 1) {
      scene.Play().m_Services.PlaySystemSound(kSoundGenre);
      StepEnabledChoice(SystemData, kind, 1, &Progress.m_nRankingGenre);
    }
    scene.DrawPlayScreen(1, 1, 0, 1);
    const int genre = Progress.m_nRankingGenre;
    // Drawn after the play screen so that the table lies on top of it. A genre outside the range
    // passes -1, as a play without a place does.
    DrawRankTable(RankingFile, &BackBuffer, kTableX, kTableY, genre,
                  genre >= 0 && genre < kRankGenreCount ? scene.m_anRankPlace[genre] : -1);
    SceneManager.Present();
  }
  scene.Play().m_Services.PlaySystemSound(kSoundDecide);
  return 1;
}
