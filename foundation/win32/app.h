// The application object: open modeless windows and sheets, message pre-translation.
#pragma once

#include <windows.h>

#include "foundation/containers.h"

class cWnd;
class cPropSheet;

class cApp {
 public:
  struct SheetEntry {
    cPropSheet* sheet;
    cPropSheet** slot;   // where the creator keeps the pointer to the sheet
  };

  cApp();
  virtual ~cApp() = default;

  // 1 when the message was consumed (translated accelerator, retired sheet, dialog message).
  int PreTranslateMessage(MSG* msg);
  void ShowAllWindows(bool show);
  void EnableAllWindows(bool enable);
  void AddSheet(cPropSheet* sheet, cPropSheet** slot);
  // Removes the first sheet entry with this sheet; false when not listed.
  bool RemoveSheet(void* key);
  void AddWindow(cWnd* wnd);
  // Removes the window registered under `key`; false when not listed.
  bool RemoveWindow(void* key);
  bool HasWindow(const void* key) const;
  // Calls OnIdle of every registered window in registration order.
  void IdleAllWindows();

  cVector<cWnd*> m_Windows;
  cVector<SheetEntry> m_Sheets;
};
