// The stage-play scene and its phases.
#include "game/app/scene_stage.h"

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "game/app/game_main.h"
#include "game/app/pause_menu.h"
#include "game/app/rank_draw.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_title.h"
#include "game/app/stage_ranking.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/course_rules.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/stage_data.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/draw/play_screen.h"
#include "game/engine/status_ops.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_surface.h"
#include "game/render/draw_target.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"

namespace {

constexpr int kWordPicture = 52;  // "bmp\Word.bmp"
constexpr int kBannerFrames = 80;
constexpr int kResultFrames = 200;
constexpr int kSoundDecide = 1;
constexpr int kSoundStageClear = 14;
constexpr int kClearColour = 16;
constexpr int kBackgroundSurfaces = 8;  // from kBmpBackground

// Surfaces of the system table that stage play does not use: the palette, the debug
// picture, the loading picture, the game-mode picture, the symbol picture and the three
// world-map pictures.
bool IsStageSurface(int n) {
  return n != 0 && n != 1 && n != 45 && n != 49 && n != 51 && n != 53 && n != 54 && n != 55;
}

void PostClose() {
  if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

void FailAndClose() {
  g_bFatal = 1;
  PostClose();
}

PlayScreenDrawer g_pfnDrawer = nullptr;

// A status operation or a code command changed a sight range: the first player's sight mask
// follows it.
void RebuildSightMask(cChara& chara) {
  if (Players.empty() || &chara != &Players[0] || Players[0].m_cSight == 0) return;
  BuildSightMask(&SurfaceTable[kBmpSightMask], &SurfaceTable[kBmpSightMask + 1],
                 Players[0].m_nSightRadius, Players[0].m_cSight);
}

}  // namespace

void SetPlayScreenDrawer(PlayScreenDrawer drawer) { g_pfnDrawer = drawer; }

void DrawStageScreen(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine) {
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions options;
  options.objectsInPause = objectsInPause;
  options.frozen = frozen;
  options.warnSound = warnSound;
  options.pausePhase = scene.m_nPhase == cSceneStage::kPhasePause ? 1 : 0;
  options.hintTerm =
      hintLine ? HintLineTerm(scene.OneStagePlay(), scene.OpeningPlay(), g_bStartedByEditor) : -1;
  if (::DrawPlayScreen(scene.Play(), target, options)) scene.PlayerDeathShown();
}

cSceneStage::cSceneStage(cStageServices& services)
    : m_pPlay(new cStagePlay(services)),
      m_aPhases{&cScene::CallFadeIn,
                static_cast<Phase>(&cSceneStage::PhaseReady),
                static_cast<Phase>(&cSceneStage::PhasePlay),
                static_cast<Phase>(&cSceneStage::PhasePause),
                static_cast<Phase>(&cSceneStage::PhaseResult),
                static_cast<Phase>(&cSceneStage::PhaseContinue),
                static_cast<Phase>(&cSceneStage::PhaseGameOver),
                &cScene::CallFadeOut} {
  InstallPauseThreadRunner();
  SetSightMaskRebuild(RebuildSightMask);
}

cSceneStage::~cSceneStage() {
  EndReplayPlayback();
  SetModalLoopRunner(nullptr);
  SetSightMaskRebuild(nullptr);
  for (int n = 0; n < kBitmapCount; ++n)
    if (IsStageSurface(n)) DDReleaseSurface(&SurfaceTable[n]);
  ReleaseStageBitmaps();
}

bool cSceneStage::OneStagePlay() const { return g_bSingleStage != 0; }

bool cSceneStage::OpeningPlay() const { return g_bSingleStage && g_bTitleResetCursor; }

void cSceneStage::Frame() { RunPhases(m_aPhases, kPhaseCount); }

void cSceneStage::Enter() {
  ShowLoadingPicture();
  // A story save made inside a stage continues in that stage, with the progress as saved.
  const bool fromSave = StoryGameMode() && Progress.m_bInStage;
  if (fromSave) {
    std::string name;
    const int found = BuildStageFileName(name, Progress, Progress.m_nStage, 1);
    if (!found || !LoadStage(name.c_str(), 0, LoadedStage, PlayerCharaData)) {
      ErrorBox("ステージファイル %s が読み込めません！", name.c_str());
      FailAndClose();
      return;  // nothing to set up
    }
  }
  const bool again = SceneManager.m_nPrevious == kSceneStage;
  PrepareBackgroundBitmaps(PlayStage.m_vBgLayer, BitmapTable);
  int numbers[kBitmapCount];
  int count = 0;
  for (int n = 0; n < kBitmapCount; ++n) {
    if (!IsStageSurface(n)) continue;
    if (again && (n < 56 || n > 63)) continue;  // a restart reloads the backgrounds only
    numbers[count++] = n;
  }
  if (!DDLoadSurfaces(SurfaceTable, numbers, count)) {
    FailAndClose();
    return;
  }
  if (!again) {
    // The stage's own pictures: shot frames re-laid, dedicated character and sword bitmaps
    // and effect bitmaps (a file that fails is logged and loading goes on).
    RelayShotSheet();
    LoadCharaBitmaps();
    LoadSwordBitmaps();
    LoadEffectBitmaps();
    if (!fromSave) {
      ResetStageCounters();
      // A replay's lives are those its file recorded, the life of its play already used.
      // The first attempt is always played: with no life left there is none to take.
      if (SceneManager.m_nPlayKind != kPlayReplay) (void)UseLife();
    } else {
      // The saved course's rankings, so that a registration at its end keeps their entries.
      SelectRankTable();
    }
  }
  m_pPlay->m_bReplayPlayback = SceneManager.m_nPlayKind == 3 ? 1 : 0;
  m_pPlay->m_bShowRanges = g_bStartedByEditor ? 1 : 0;
  // The option, which start-up overrides from "System.ini" when that gives it.
  m_pPlay->m_nReplayAutoProgress = OptionData.m_nReplayMessageWait;
  if (!SetupStage(again ? 1 : 0, 1)) return;
  MenuCursor.Reset();
  m_nStep = 0;
}

void cSceneStage::FadeIn() {
  DrawPlayScreen(1, 1, 0, 1);
  StepFadeIn();
}

void cSceneStage::PhaseReady() {
  DrawPlayScreen(1, 1, 0, 1);
  // The editor's test play of one stage starts without the banners.
  const bool start = g_bStartedByEditor && OneStagePlay();
  // A replay shows its own word instead of the stage's banners.
  const bool replay = !start && m_pPlay->m_bReplayPlayback;
  if (replay && ++m_nBanner < kBannerFrames) {
    DDBltFast(&BackBuffer, 256, 224, 128, 32, &SurfaceTable[kWordPicture], 0, 32, 1);
    return;
  }
  if (!start && !replay && PlayStage.m_nShowStageX && ++m_nBanner < kBannerFrames) {
    DDBltFast(&BackBuffer, 256, 224, 128, 32, &SurfaceTable[kWordPicture], 0, 0, 1);
    DDDrawNumber(&BackBuffer, 384, 224, 32, 32, &SurfaceTable[kWordPicture], 0, 128, 1,
                 Progress.m_nStage, 1, 0);
    return;
  }
  if (!start && !replay && PlayStage.m_nShowReady && ++m_nBanner2 < kBannerFrames) {
    DDBltFast(&BackBuffer, 280, 224, 80, 32, &SurfaceTable[kWordPicture], 160, 0, 1);
    return;
  }
  if (!Players.empty()) Players[0].m_Anime.SetAnime(Players[0].m_bFlying ? 2 : 0, true);
  m_nBanner = 0;
  m_nStep = 0;
  m_nPhase = kPhasePlay;
}

void cSceneStage::PhasePlay() {
  cStagePlay& play = *m_pPlay;
  if (m_bCloseRequest.load()) {
    play.m_bShutDown = 1;
    PostClose();
    return;
  }
  if (CheckPauseKey()) {
    OpenPauseMenu();
    return;
  }
  if (CheckReplaySaveKeys(play)) return;
  cInput& in = GameAt(Inputs, 0);
  // A replay holds the keys as live play took them; live play records them so.
  if (!play.m_bReplayPlayback) FilterPlayerInput(play, in);
  if (ReplayFrameInput(play, in)) {
    PlayNextReplay();  // the replay has ended
    return;
  }
  in.RecordHistory();
  in.UpdateKeyLogs();
  // The progress key closes the messages shown until it.
  if ((in.m_wButtons & 1) && !(in.GetPastWord(1, 1) & 1)) DismissKeyTexts(play.m_lstMessage);
  switch (RunPlayFrame(play)) {
    case kFrameCleared: ClearStage(); return;
    case kFramePlayerDied:
    case kFrameStopped: return;
    default: DrawPlayScreen(1, 0, 1, 1);
  }
}

void cSceneStage::ClearStage() {
  // Only a stage-clear command that asks for it marks the play as a cleared replay.
  if (!m_pPlay->m_bReplayPlayback && m_pPlay->m_ClearRequest.m_bClearTag) MarkReplayCleared();
  AutoSaveReplay(*m_pPlay);
  m_pPlay->m_Services.PlaySystemSound(kSoundStageClear);
  AddStageTotals();
  FindRankPlaces();
  m_nStep = 0;
  m_nPhase = kPhaseResult;
}

bool cSceneStage::UseLife() {
  if (OneStagePlay() || Progress.m_nLives == kInfiniteLives) return true;
  if (Progress.m_nLives >= 1) {
    --Progress.m_nLives;
    return true;
  }
  return false;
}

void cSceneStage::ResetStageCounters() {
  const bool replay = SceneManager.m_nPlayKind == kPlayReplay;
  // A replay starts from the progress its file recorded (lives, score, totals), the same
  // whether it was chosen from the list or reached as the next or previous replay.
  if (!replay) {
    // The world map's variation of the stage reaches play through its common variable.
    if (Progress.m_bVariation)
      GameAt(Progress.m_vnCommonVars, Progress.m_nVariationVar) = Progress.m_nVariationValue;
    Progress.m_nLives = Progress.m_nStartLives;
    Progress.m_nScore = Progress.m_nTotalScore = 0;
    Progress.m_nTimeLeft = Progress.m_nClearTime = 0;
    Progress.m_nHpLeft = Progress.m_nSpLeft = 0;
  }
  m_pPlay->m_Cam.x.m_dPos = m_pPlay->m_Cam.y.m_dPos = 0;
  m_pPlay->m_bHeldSuppress = 0;
  m_pPlay->m_nTimer = 0;
  m_nStep = 0;
  m_nBanner = m_nBanner2 = 0;
  m_pPlay->m_lstMessage.clear();
  // A stage entered anew starts without the recordings of the stage played before it.
  if (!replay) ClearReplayRecordings();
  if (OneStagePlay()) Progress.m_nStage = 1;
  SelectRankTable();
}

void cSceneStage::SelectRankTable() {
  // A stage without a ranking file yet (or with one that cannot be read) ranks from empty.
  if (SceneManager.m_nRankingWord)
    (void)LoadRankFile(RankingFile, SceneManager.m_nPlayKind, Progress.m_strStagePath,
                       Progress.m_bVariation, Progress.m_nVariationVar,
                       Progress.m_nVariationValue);
}

void cSceneStage::AddStageTotals() {
  const int oldTotal = Progress.m_nTotalScore;
  Progress.m_nTotalScore += Progress.m_nScore;
  if (!m_pPlay->m_bTimerStopped) Progress.m_nTimeLeft += m_pPlay->m_nTimer;
  Progress.m_nClearTime += m_pPlay->m_nPlayTime;
  if (!Players.empty()) {
    Progress.m_nHpLeft += Players[0].m_nHP;
    Progress.m_nSpLeft += Players[0].m_nSP;
  }
  GrantScoreLives(oldTotal);
}

bool cSceneStage::SetupStage(int restart, int newMusic) {
  m_pPlay->SetupStage(restart, newMusic);
  m_nBanner = m_nBanner2 = 0;
  // The sight mask of the player as set up: a status operation of the attempt before may
  // have rebuilt it for another range.
  return Players.empty() || Players[0].m_cSight == 0 ||
         BuildSightMask(&SurfaceTable[kBmpSightMask], &SurfaceTable[kBmpSightMask + 1],
                        Players[0].m_nSightRadius, Players[0].m_cSight);
}

void cSceneStage::StepReplay(int manual, int step) {
  StepReplayList(manual, step);
  // The replay read may be of another stage: the background pictures it names differently
  // are loaded in place of the others.
  DDBMPDATA before[kBackgroundSurfaces];
  std::memcpy(before, &BitmapTable[kBmpBackground], sizeof before);
  PrepareBackgroundBitmaps(PlayStage.m_vBgLayer, BitmapTable);
  int numbers[kBackgroundSurfaces];
  int count = 0;
  for (int j = 0; j < kBackgroundSurfaces; ++j) {
    const DDBMPDATA& now = BitmapTable[kBmpBackground + j];
    if (std::strcmp(now.szFileName, before[j].szFileName) != 0 ||
        now.nDDMemory != before[j].nDDMemory)
      numbers[count++] = kBmpBackground + j;
  }
  if (count > 0 && !DDLoadSurfaces(SurfaceTable, numbers, count)) FailAndClose();
}

void cSceneStage::PlayNextReplay() {
  StepReplay(0, 0);
  // After the out-of-memory stop the program is closing: the replay is not started.
  if (!SetupStage(1, 1)) return;
  m_nStep = 0;
  m_nPhase = kPhaseReady;
}

void cSceneStage::PlayerDeathShown() {
  if (m_pPlay->m_bReplayPlayback) {
    // A replay ends with its player's death: no life is used and nothing is saved.
    PlayNextReplay();
    return;
  }
  AutoSaveReplay(*m_pPlay);  // the play has ended, whatever follows
  if (!UseLife()) {
    m_nStep = 0;
    m_nPhase = kPhaseGameOver;
    return;
  }
  if (PlayStage.m_nStatusFromStock) Progress.ForgetStockAfterDeath(SystemData);
  Progress.RestoreBackup(0, SceneManager.m_nPlayKind, OneStagePlay(), SystemData);
  m_nStep = 0;
  if (SceneManager.m_nPlayKind == 0 && SystemData.m_bMapOnDeath) {
    // Story play asks whether to retry or go back to the map.
    m_nPhase = kPhaseContinue;
    return;
  }
  // After the out-of-memory stop the program is closing: the attempt is not started.
  if (!SetupStage(1, 0)) return;
  m_nPhase = kPhaseReady;
}

void cSceneStage::PhaseResult() {
  // A stage that leaves its result without waiting takes no keys meanwhile.
  const int noWait = PlayStage.m_nNoWaitAfterClear;
  if (!noWait && CheckPauseKey()) {
    OpenPauseMenu();
    return;
  }
  if (!noWait && CheckReplaySaveKeys(*m_pPlay)) return;
  const int entry = OptionData.m_nRankingEntry;
  if (!noWait && (entry == 0 || entry == 1) && VirtualKeyHeld(VK_F3)) RegisterRanking();
  if (m_nStep == 0) {
    m_nBanner = 0;
    m_nStep = 1;
  }
  cInput& in = GameAt(Inputs, 0);
  in.FilterEdges(1);
  in.ApplyRepeat();
  const bool leave = m_nBanner >= kResultFrames && (noWait || (in.m_wButtons & 1));
  if (leave) {
    if (!noWait && m_bRankEligible && (entry == 2 || entry == 3)) RegisterRanking();
    else if (!noWait) m_pPlay->m_Services.PlaySystemSound(kSoundDecide);
    m_nNext = DecideNextScene();
    m_nBanner = 0;
    m_nStep = 0;
    m_nPhase = kPhaseFadeOut;
    return;
  }
  // A result that can be registered by hand shows how instead of the hint line until it is
  // registered (a second F3 does nothing); the opening play keeps its hint line.
  const bool registerHint = !OpeningPlay() && !noWait && m_bRankEligible && !m_bRankRegistered &&
                            (entry == 0 || entry == 1);
  DrawPlayScreen(1, 1, 0, registerHint ? 0 : 1);
  if (registerHint) DrawRegisterHint();
  if (m_nBanner >= kResultFrames && SceneManager.m_nRankingWord && !noWait)
    DrawRankResults(&BackBuffer, 336, 224, m_anRankPlace, OneStagePlay());
  if (!PlayStage.m_nShowClear) {
    m_nBanner = kResultFrames;
    return;
  }
  if (m_nBanner < kResultFrames) m_nBanner += 4;
  if (m_nBanner < 100) {
    DDBltSplit(&BackBuffer, 256, 192, 128, 32, 4, 100 - m_nBanner, &SurfaceTable[kWordPicture],
               0, 64, 1, 1);
  } else {
    DDBltFast(&BackBuffer, 256, 192, 128, 32, &SurfaceTable[kWordPicture], 0, 64, 1);
  }
}

void cSceneStage::PhaseGameOver() {
  if (CheckPauseKey()) {
    OpenPauseMenu();
    return;
  }
  if (CheckReplaySaveKeys(*m_pPlay)) return;
  cInput& in = GameAt(Inputs, 0);
  in.FilterEdges(1);
  if (in.m_wButtons & 1) {
    m_pPlay->m_Services.PlaySystemSound(kSoundDecide);
    m_nNext = OneStagePlay() ? kSceneStage : kSceneTitle;
    m_nPhase = kPhaseFadeOut;
    return;
  }
  DrawPlayScreen(1, 1, 0, 1);
  if (PlayStage.m_nShowGameOver)
    DDBltFast(&BackBuffer, 248, 224, 144, 32, &SurfaceTable[kWordPicture], 0, 96, 1);
}

void cSceneStage::FadeOut() {
  // The stage played before the title goes to the title.
  SceneManager.m_nNext = OpeningPlay() ? static_cast<int>(kSceneTitle) : m_nNext;
  if (!StepFadeOut(kSceneStage)) return;
  DDFillSurface(&BackBuffer, kClearColour);
  if ((SceneManager.m_nGameMode == kTitleFree && !Progress.m_bCourse) || OneStagePlay()) {
    // A stage of free play that is no course, and one-stage play, start again from the
    // stage file, read anew (with a progress of its own).
    const std::string file = PlayStage.m_strLoadPath;
    if (!StartStageFile(file.c_str(), 0)) FailAndClose();
  } else if (StoryGameMode()) {
    Progress.m_bInStage = 0;
  }
  SceneManager.m_nFrameRate = 60;
  m_nPhase = -1;
}

void cSceneStage::DrawPlayScreen(int objectsInPause, int frozen, int warnSound, int hintLine) {
  (g_pfnDrawer ? g_pfnDrawer : ::DrawStageScreen)(*this, objectsInPause, frozen, warnSound,
                                                 hintLine);
}
