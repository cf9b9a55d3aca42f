// The factory that makes the scene of each id.
#include "game/app/scene_slots.h"

// Allocates the scene class that belongs to an id, a new object on each call that the caller has
// to delete; an id outside the eight cases gives null.
cScene* CreateScene(int nId) {
  switch (nId) {
    case kSceneTitle: return new cSceneTitle;
    case kSceneWorldMap: return new cSceneWorldMap;
    case kSceneMapMenu: return new cSceneMapMenu;
    case kSceneChallenge: return new cSceneChallenge;
    case kSceneFreeSelect: return new cSceneFreeSelect;
    case kSceneReplaySelect: return new cSceneReplaySelect;
    case kSceneStage: return new cSceneStage;
    case kSceneOption: return new cSceneOption;
    default: return nullptr;
  }
}
