// The scene classes in the eight slots of the scene manager and the factory that makes them.
// The menu scenes are game/app/scene_*.h and the replay selection game/app/replay_select.h;
// scene 6 is stage play (game/app/scene_stage.h).
#pragma once

#include "game/app/replay_select.h"
#include "game/app/scene_base.h"
#include "game/app/scene_challenge.h"
#include "game/app/scene_free_select.h"
#include "game/app/scene_map_menu.h"
#include "game/app/scene_option.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/app/scene_world_map.h"

// The built-in factory of the scene manager: the class of each id, null above 7.
cScene* CreateScene(int nId);
