// What the windows that the stage editor window opens ask of it: the project windows
// (database, system data, project options, world map) when they close, and the data windows
// when they close or apply an edit. cStageWnd (editor/stage/stage_wnd.h) implements it; the
// windows below the stage editor reach it only through this part.
#pragma once

// The stage editor window's accelerator table, which the world map editor shares.
constexpr int kStageAccelId = 105;

class cStageHost {
 public:
  // After the database window closed: the common palette and the open stage are validated
  // against the changed data, the stage editor and its palettes shown and every window
  // enabled.
  virtual void OnDatabaseClosed() = 0;
  // The same after the system settings or project option sheet closed.
  virtual void OnSettingsChanged() = 0;
  // After the world map editor closed: the stage editor is the front editor again, shown
  // with its palettes, every window enabled.
  virtual void ReturnFromWorldMap() = 0;
  // A data window of `kind` (kLayer*) opened with source mode `source` (kSrc*) has closed.
  virtual void OnDataWindowClosed(int kind, int source) = 0;
  // A data window applied an edit: the undo states and the stage view follow it (nothing
  // while the stage editor window has no window).
  virtual void ShowAppliedEdit() = 0;

 protected:
  ~cStageHost() = default;
};

// The stage editor window alive as its host part, null while there is none or it is being
// destroyed; defined beside the window in editor/stage/stage_wnd.cpp.
cStageHost* CurrentStageHost();
