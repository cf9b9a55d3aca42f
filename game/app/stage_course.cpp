// The stage-play scene's choice of the scene after a cleared stage, over the course rules.
#include <string>

#include "foundation/project_paths.h"
#include "game/app/game_main.h"
#include "game/app/replay_game.h"
#include "game/app/save_slots.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/data/records/course_rules.h"
#include "game/data/stage_data.h"
#include "game/data/user_data.h"
#include "game/stage/play_objects.h"

namespace {

// The course's wishes carried out on the game's own objects.
class cGameCourseHost : public cCourseHost {
 public:
  bool LoadStage(const std::string& path) override {
    return ::LoadStage(path.c_str(), 1, LoadedStage, PlayerCharaData) != 0;
  }
  // A replay of the stage left behind must not be saved with the next stage's file.
  void ClearReplays() override { ClearReplayRecordings(); }
  void SaveStorySlot(int slot) override {
    // A failed write has sounded the buzzer and told the player; the course goes on.
    if (slot >= 0) (void)::SaveStorySlot(slot);
  }
  void SaveChallenge() override {
    const char* path = ProjectPaths[kPathChallengeData];
    if (!Progress.SaveFile(path)) ReportSaveFailure(path);
  }
  // A replay that ended with its stage cleared: the next one of the list, or the same again.
  void StepReplayList() override { ::StepReplayList(0, 0); }
  void SetTitleRow(int row) override { MenuCursor.m_lpTop->nRow = row; }
};

}  // namespace

int cSceneStage::DecideNextScene() {
  if (PlayStage.m_nStatusToStock) {
    const int music = m_pPlay->m_Services.LastMusic();
    for (int i = 0; i < static_cast<int>(Players.size()); ++i) {
      const cCharaPlayer& p = Players[i];
      const cCharaEffect& effect = p.m_CharaEffect;
      Progress.StoreStock(i, p.m_Data, p.m_nHP, p.m_nSP, effect.m_sIndex, effect.m_nExecType,
                          effect.m_bLoop, m_pPlay->m_nTimer, Progress.m_nLives, music,
                          SystemData);
    }
  }
  cCourseContext context;
  context.nGameMode = SceneManager.m_nGameMode;
  context.bSaveAfterClear = m_pPlay->m_ClearRequest.m_bAutoSave;
  context.bOneStagePlay = g_bSingleStage;
  context.nChallengeStages = SystemData.m_nWorldCount;
  context.pMap = &WorldMap;
  cGameCourseHost host;
  return DecideCourseScene(Progress, context, host);
}
