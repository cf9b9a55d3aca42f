// The scene classes in the eight slots of the scene manager and the factory that makes them.
// The title, free-play list and options are the menu scenes of game/app/scene_*.h; scene 6
// is stage play (game/stage/scene_stage.h).
#pragma once

#include "game/app/scene_base.h"
#include "game/app/scene_free_select.h"
#include "game/app/replay_select.h"
#include "game/app/scene_option.h"
#include "game/app/scene_title.h"
#include "game/stage/scene_stage.h"

// Scenes 1, 2 and 3: empty until their screens are built.
class cSceneWorldMap : public cScene {};
class cSceneMapMenu : public cScene {};
class cSceneChallenge : public cScene {};

// The built-in factory of the scene manager: the class of each id, null above 7.
cScene* CreateScene(int nId);
