// The program's services to stage play.
#include "game/app/stage_services.h"

#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"

namespace {

// Answers what a running stage asks of the program by passing each call on to the scene manager,
// the sound functions, the replay code or the editor flags. It holds no state of its own, so one
// shared object serves every caller.
class cGameStageServices : public cStageServices {
 public:
  int LastMusic() override { return SceneManager.m_nLastMusic; }
  void RequestMusic(int number, int loop) override { PlayDatabaseBgm(number, loop); }
  // The clock's milliseconds serve as the seed, so plays begun at different times normally differ.
  uint32_t NewSeed() override { return NowMs(); }
  void OutOfMemory() override {
    ErrorBox("メモリ不足により、ステージの初期設定に失敗しました！");
    FatalStop();
  }
  void SetFrameRate(int fps) override { SceneManager.m_nFrameRate = fps; }
  void PlaySystemSound(int slot) override { PlaySe(slot); }
  bool StoryMode() override { return StoryGameMode(); }
  // Both flags are needed: an editor start that is not a single stage does not count.
  bool EditorStageTest() override { return g_bStartedByEditor && g_bSingleStage; }
  uint32_t BeginReplay(cStagePlay& play, uint32_t newSeed) override {
    return BeginReplayPlay(play, newSeed);
  }
  int ReplayVersion() override { return PlayedReplayVersion(); }
};

}  // namespace

// The object is made on the first call, and later calls return the same one.
cStageServices& GameStageServices() {
  static cGameStageServices services;
  return services;
}

bool StoryGameMode() { return SceneManager.m_nGameMode == 0 || SceneManager.m_nGameMode == 1; }
