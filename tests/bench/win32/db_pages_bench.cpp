// The database window's animation page and sound page: the cost of one preview frame, the
// processor use while the animation page animates at 60 frames a second, and the time of
// opening the sound page and of one keystroke in its name edit over a 9,999-entry list. Prints
// the figures; never fails on time.
//
// db_pages_bench [PROJECT [SECONDS]]: with a project folder (made by the generator), the
// editor's pictures are loaded from it so that the preview draws real cells; with SECONDS the
// animation page stays on screen animating that long at the end (for a screenshot).
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/database/anime_pages.h"
#include "editor/database/database_sheet.h"
#include "editor/database/media_pages.h"
#include "foundation/clock.h"
#include "foundation/msgbox_layer.h"
#include "foundation/timing.h"
#include "model/database_global.h"

namespace {

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!g_App.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// Processor time of this process, in milliseconds.
double CpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME t) {
    return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

// The editor's idle step with the animation page current: paced to 60 frames a second,
// messages handled, one preview frame per pass. Returns the passes run.
int Animate(cDatabaseSheet& sheet, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  int passes = 0;
  while (Ms(start) < seconds * 1000.0) {
    while (!IsFrameDue(60)) SleepMs(1);
    Pump();
    sheet.OnIdle(1);
    ++passes;
  }
  return passes;
}

void MakeDatabase() {
  Database.SetDefault();
  Database.m_vAnime.resize(1);
  cEdAnime walk;
  walk.m_strName = "歩き";
  walk.m_vFrame.clear();
  for (int cell : {0, 1, 2, 1}) {
    cEdAnimeFrame f;
    f.m_nCel = cell;
    f.m_nTime = 2;
    walk.m_vFrame.push_back(f);
  }
  walk.m_nSampleKind = 1;
  walk.m_nSampleNo = 1;
  Database.m_vAnime.push_back(walk);
  Database.m_vSound.resize(1);
  for (int i = 1; i <= 9999; ++i) {
    cEdSound s;
    s.m_strName = "効果音" + std::to_string(i);
    Database.m_vSound.push_back(s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  InitCommonControls();
  MessageBoxTestMode();
  const double hold = argc > 2 ? std::atof(argv[2]) : 0.0;
  if (argc > 1 && SetCurrentDirectoryA(argv[1])) {
    const bool pictures = LoadProjectPalettes() && LoadEditorBitmaps("", "");
    std::printf("pictures from %s: %s\n", argv[1], pictures ? "loaded" : "not all loaded");
  }
  MakeDatabase();

  cDatabaseSheet sheet(1, nullptr, nullptr, nullptr, &g_App);
  sheet.Create();
  if (!sheet.m_hSheet) {
    std::printf("the database window could not be made\n");
    return 0;
  }
  SetWindowPos(sheet.m_hSheet, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  sheet.SetCurPage(kDbPageAnime);
  Pump();
  auto* anime = static_cast<cAnimeDbPage*>(sheet.Page(kDbPageAnime));

  const int frames = 2000;
  auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) anime->DrawPreviewStep(1);
  const double frame = Ms(t) / frames;
  std::printf("preview frame (fill, character draw, copy): %.3f ms\n", frame);

  const double seconds = 3.0;
  const double cpu0 = CpuMs();
  t = std::chrono::steady_clock::now();
  const int passes = Animate(sheet, seconds);
  const double wall = Ms(t);
  std::printf("animation page shown %.1f s: %d preview frames (%.1f a second), processor use "
              "%.1f%% of one core\n",
              wall / 1000.0, passes, passes * 1000.0 / wall, (CpuMs() - cpu0) * 100.0 / wall);

  t = std::chrono::steady_clock::now();
  sheet.SetCurPage(kDbPageSound);
  Pump();
  std::printf("opening the sound page: %.1f ms\n", Ms(t));
  cDlg* sound = sheet.Page(kDbPageSound);
  HWND name = GetDlgItem(sound->m_hWnd, 1002);
  const int keys = 10;
  std::string typed = "効果音";
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < keys; ++i) {
    typed += "a";
    SetWindowTextA(name, typed.c_str());  // the edit reports the change: store and refill
  }
  const double key = Ms(t) / keys;
  std::printf("keystroke in the sound page's name edit, 9999 entries: %.1f ms, %.1f%% of a "
              "16.7 ms frame\n",
              key, key * 100.0 / (1000.0 / 60.0));

  auto* soundPage = static_cast<cSoundDbPage*>(sound);
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < keys; ++i) {
    soundPage->m_List.ctrl.HoldDrawing();  // as the dialog's command dispatch does
    soundPage->m_List.ctrl.StoreEditBuffer();
  }
  std::printf("  of which the store and refill of the list: %.1f ms\n", Ms(t) / keys);
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < keys; ++i) {
    SendMessageA(sound->m_hWnd, WM_COMMAND, MAKEWPARAM(1002, EN_UPDATE), LPARAM(name));
  }
  std::printf("  one EN_UPDATE command: %.1f ms\n", Ms(t) / keys);
  {
    soundPage->m_List.ctrl.HoldDrawing();  // as the dialog's command dispatch does
    t = std::chrono::steady_clock::now();
    soundPage->m_List.ctrl.LbReset();
    std::printf("  emptying the rows (LB_RESETCONTENT): %.1f ms\n", Ms(t));
    t = std::chrono::steady_clock::now();
    soundPage->m_List.ctrl.Refill();
    std::printf("  the rows alone (Refill): %.1f ms\n", Ms(t));
    t = std::chrono::steady_clock::now();
    soundPage->m_List.ctrl.Refresh();
    std::printf("  the selection and redraw (Refresh): %.1f ms\n", Ms(t));
  }

  if (hold > 0) {
    sheet.SetCurPage(kDbPageAnime);
    Pump();
    Animate(sheet, hold);
  }
  return 0;
}
