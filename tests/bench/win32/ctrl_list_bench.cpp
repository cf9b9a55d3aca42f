// Fills and refills a 9,999-row record list on a real list box (single and multiple
// selection) and times the refill that follows every keystroke in a name edit (the edit
// buffer stored into the current entry). Prints milliseconds; never fails on time.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/controls/win32/ctrl_list.h"

namespace {

struct BenchRec {
  int v = 0;
  std::string name;
  void SetDefault() { name.clear(); }
};

void BenchText(std::string* out, int index, BenchRec* r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s (%d)", r->name.c_str(), index);
  *out = buf;
}

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void Run(HWND parent, bool multi) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY |
                      (multi ? LBS_EXTENDEDSEL : 0);
  HWND box = CreateWindowExA(0, "LISTBOX", "", style, 0, 0, 300, 400, parent,
                             HMENU(INT_PTR(100)), GetModuleHandleA(nullptr), nullptr);
  cVector<BenchRec> work;
  for (int i = 0; i < 9999; ++i) work.push_back(BenchRec{i, "キャラクター" + std::to_string(i)});
  BenchRec edit;
  cCtrlList<BenchRec> list;
  list.m_hWnd = box;
  cListParam<BenchRec> p;
  p.Set(100, nullptr, &work, &edit, multi ? 1 : 0, &BenchText, 1, 1, 9999, 0, 1, 0);

  auto t = std::chrono::steady_clock::now();
  list.Bind(p);
  const double fill = Ms(t);

  const int rounds = 10;
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    list.Refill();
    list.Refresh();
  }
  const double refill = Ms(t) / rounds;

  // A keystroke in a name edit: the buffer goes into the entry, the rows are rebuilt, and
  // the dialog refreshes its lists at the end of the command.
  list.SetCurSel(5000, 1);
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    edit.name += "a";
    list.StoreEditBuffer();
    list.Refresh();  // the dialog's closing refresh of its lists
  }
  const double key = Ms(t) / rounds;
  // The floor: the same rows, already made, put into the list box.
  std::vector<std::string> rows(10000, "0001 キャラクター0000 (0000)");
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& r : rows) {
      SendMessageA(box, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(r.c_str()));
    }
  }
  const double floor = Ms(t) / rounds;
  std::printf("%s selection, 9999 rows: fill %.1f ms, refill %.1f ms, keystroke %.1f ms, "
              "rows alone %.1f ms (one frame is 16.7 ms)\n",
              multi ? "multiple" : "single", fill, refill, key, floor);
  DestroyWindow(box);
}

}  // namespace

int main() {
  HWND parent = CreateWindowExA(0, "STATIC", "bench", WS_POPUP, 0, 0, 320, 420, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  Run(parent, false);
  Run(parent, true);
  DestroyWindow(parent);
  return 0;
}
