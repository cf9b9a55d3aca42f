// Loading of the outside music libraries: the MIDI player library from the program's
// folder and Vox.dll.
#include <windows.h>

#include <string>

#include "foundation/bgm_manager.h"

namespace {

// Entry points of the MIDI player library; a missing one makes its call return 15 or do
// nothing.
class cGgsLibrary : public cGgsBinding {
 public:
  // The object takes over the module: the pointers found here lead into the library and hold until
  // the destructor frees it.
  explicit cGgsLibrary(HMODULE module) : m_Module(module) {
    m_Open = Find<OpenFn>("GGS4OpenDevice");
    m_Close = Find<VoidFn>("GGS4CloseDevice");
    m_Add = Find<AddFn>("GGS4AddListFromFileA");
    m_Volume = Find<IntFn>("GGS4SetMasterVolume");
    m_Play = Find<PlayFn>("GGS4Play");
    m_Stop = Find<IntFn>("GGS4Stop");
    m_Pause = Find<VoidFn>("GGS4Pause");
  }
  ~cGgsLibrary() override { FreeLibrary(m_Module); }

  int OpenDevice(int deviceId) override { return m_Open ? m_Open(deviceId, nullptr) : 15; }
  void CloseDevice() override { if (m_Close) m_Close(); }
  int AddListFromFile(const char* path, int option, int id) override {
    return m_Add ? m_Add(path, option, id) : 15;
  }
  void SetMasterVolume(int v) override { if (m_Volume) m_Volume(v); }
  int Play(int option, int id) override { return m_Play ? m_Play(option, id, 0, 0, 0) : 15; }
  void Stop() override { if (m_Stop) m_Stop(0); }
  void Pause() override { if (m_Pause) m_Pause(); }

 private:
  using OpenFn = int(WINAPI*)(int, HWND);
  using VoidFn = void(WINAPI*)();
  using AddFn = int(WINAPI*)(LPCSTR, int, int);
  using IntFn = void(WINAPI*)(int);
  using PlayFn = int(WINAPI*)(int, int, int, int, int);

  template <class F>
  F Find(const char* name) {
    // Nothing checks the found function against F, so the aliases above must match the library's
    // real signatures.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_Module, name)));
  }

  HMODULE m_Module;
  OpenFn m_Open;
  VoidFn m_Close;
  AddFn m_Add;
  IntFn m_Volume;
  PlayFn m_Play;
  IntFn m_Stop;
  VoidFn m_Pause;
};

// The one shared binding, null until a load succeeds and again after UnloadGgsBinding.
cGgsLibrary* g_ggs = nullptr;

}  // namespace

// Later calls return the same object. A failed load is not remembered, so the next call tries
// again.
cGgsBinding* LoadGgsBinding() {
  if (g_ggs) return g_ggs;
  wchar_t exe[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // A result of MAX_PATH means the path was cut off.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(exe, n);
  // Keeps the last separator: "C:\game\play.exe" has it at 7, so erasing from 8 leaves "C:\game\".
  path.erase(path.find_last_of(L"\\/") + 1);
  path += L"GuruGuruSMF4.dll";
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return nullptr;
  g_ggs = new cGgsLibrary(module);
  return g_ggs;
}

// The destructor frees the library, so pointers from LoadGgsBinding end here. Calling it with
// nothing loaded does nothing.
void UnloadGgsBinding() {
  delete g_ggs;
  g_ggs = nullptr;
}

// The module is non-null exactly when the result is. Each success holds one library reference, to
// be given back through FreeVoxLibrary after the last use of the created function.
CreateVoxFn LoadVoxLibrary(void** module) {
  HMODULE m = LoadLibraryA("Vox.dll");
  *module = m;
  if (!m) return nullptr;
  CreateVoxFn create =
      reinterpret_cast<CreateVoxFn>(reinterpret_cast<void*>(GetProcAddress(m, "CreateVox")));
  if (!create) {
    FreeLibrary(m);
    *module = nullptr;
  }
  return create;
}

void FreeVoxLibrary(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
