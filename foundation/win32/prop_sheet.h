// Modeless property sheets whose pages are dialogs made from the program's templates.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "foundation/containers.h"

class cApp;
class cDlg;

class cPropSheet {
 public:
  cPropSheet(int mode, cDlg* parent, cApp* app);
  // Concrete sheets delete their pages first; this then runs Destroy.
  virtual ~cPropSheet();

  // Builds and shows the sheet from m_Pages (filled by the concrete sheet, in tab order).
  void Create();
  void SetCurPage(int index);
  int GetCurPage() const;
  void AddStyle(DWORD bits);
  void RemoveStyle(DWORD bits);
  void DestroyWindowIfModeless();
  void Destroy();

  // Program-wide template scale factors (1.0: templates unchanged).
  static void SetScale(double horizontal, double vertical);
  // Scales a dialog template copy of `size` bytes by the current factors.
  static void ScaleTemplate(unsigned char* tmpl, size_t size);

  int m_nMode = 1;
  HWND m_hParent = nullptr;
  cDlg* m_pParent = nullptr;
  void* m_pRegKey = nullptr;
  cApp* m_pApp = nullptr;
  cVector<cDlg*> m_Pages;
  HPROPSHEETPAGE* m_phPages = nullptr;
  cVector<unsigned char*> m_Templates;
  HWND m_hSheet = nullptr;
};
