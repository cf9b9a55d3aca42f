// The editor's program-wide objects that its portable rules reach, for the native test
// program of those rules (the Windows editor defines them in editor/app/editor_globals.cpp).
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"

cStageDoc StageDoc;
cEdPrjOption g_PrjOption;
cEdStage EdStage;

cEdPrjOption& PrjOption() { return g_PrjOption; }
