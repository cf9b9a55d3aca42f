// Host stand-in for the outside music libraries: neither is present.
#include "foundation/bgm_manager.h"

cGgsBinding* LoadGgsBinding() { return nullptr; }
void UnloadGgsBinding() {}
CreateVoxFn LoadVoxLibrary(void** module) {
  *module = nullptr;
  return nullptr;
}
void FreeVoxLibrary(void*) {}
