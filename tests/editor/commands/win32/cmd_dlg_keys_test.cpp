// The command dialogs run from the picker with the real keyboard: a combo box's list opened,
// moved in and closed with Return keeps the dialog open, and Cancel or Escape afterwards
// leaves the command as it was, while OK stores the choice.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "editor/commands/shot_rules.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "support/win32/test_deadline.h"

namespace {

// The steps a test plays into the modal dialogs, one per timer tick once it can act.
std::deque<std::function<bool()>> g_KeySteps;
cTestDeadline g_KeyDeadline;

void CALLBACK KeyTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_KeySteps.empty() && g_KeySteps.front()()) g_KeySteps.pop_front();
  if (g_KeyDeadline.Passed()) {
    // A run gone astray: whatever is open closes, so that the test ends and fails.
    if (cCmdDlg* d = cCmdDlg::Current()) {
      if (d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
    if (cCmdPickerDlg* p = cCmdPickerDlg::Current()) {
      if (p->m_hWnd) PostMessageA(p->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

// The open command dialog once it is initialised, or null.
cCmdDlg* OpenKeyedCmdDlg() {
  cCmdDlg* d = cCmdDlg::Current();
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

// Presses `key` on the keyboard, with `modifier` held (0: none).
void PressKeyOnce(WORD key, WORD modifier = 0) {
  INPUT in[4] = {};
  int n = 0;
  auto add = [&](WORD vk, DWORD flags) {
    in[n].type = INPUT_KEYBOARD;
    in[n].ki.wVk = vk;
    in[n].ki.dwFlags = flags;
    ++n;
  };
  if (modifier) add(modifier, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (modifier) add(modifier, KEYEVENTF_KEYUP);
  EXPECT_EQ(SendInput(UINT(n), in, sizeof(INPUT)), UINT(n));
}

bool ListDropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
int ComboCurSel(HWND combo) { return int(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// A dialog with a combo box, over a command of its kind holding position 0 there.
struct KeyDlgCase {
  const char* name;
  int kind;
  int combo;
  std::function<int(const cFlowCmd&)> value;  // the field the combo box edits
};
const KeyDlgCase kKeyDlgs[] = {
    {"warp, target type", kCmdWarp, kIdWarpCoordKind,
     [](const cFlowCmd& c) { return c.m_spMove ? int(c.m_spMove->m_cTargetType) : -1; }},
    {"direction change", kCmdTurn, 1127,
     [](const cFlowCmd& c) { return c.m_vParam.empty() ? -1 : int(c.m_vParam.At(0)); }},
};

enum eKeyRunEnd { kKeyEndCancel, kKeyEndEscape, kKeyEndOk };
struct KeyRunCase {
  const char* name;
  WORD openKey, openModifier;  // what opens the list
  eKeyRunEnd end;
};
const KeyRunCase kKeyRuns[] = {
    {"Alt+Down, Cancel", VK_DOWN, VK_MENU, kKeyEndCancel},
    {"F4, Escape", VK_F4, 0, kKeyEndEscape},
    {"F4, OK", VK_F4, 0, kKeyEndOk},
};

class CmdDlgKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    g_KeySteps.clear();
    g_KeyDeadline.Restart();
  }
  void TearDown() override {
    g_KeySteps.clear();
    MessageBoxTestMode();
    g_bFatal = 0;
  }
  cApp app;
};

TEST_F(CmdDlgKeysTest, AChoiceClosedWithReturnIsStoredOnlyByOk) {
  for (const KeyDlgCase& dc : kKeyDlgs) {
    for (const KeyRunCase& rc : kKeyRuns) {
      SCOPED_TRACE(testing::Message() << dc.name << ": " << rc.name);
      g_KeyDeadline.Restart();
      cFlowCmd cmd;
      cmd.m_cKind = int8_t(dc.kind);
      cmd.m_vParam.resize(size_t(CmdParamCount(0, dc.kind)));
      if (dc.kind == kCmdWarp) {
        // Warp to coordinates: the target type is then enabled.
        ASSERT_TRUE(CreateShared(cmd.m_spMove));
        cmd.m_spMove->m_cSetType = 5;
      }
      ASSERT_EQ(dc.value(cmd), 0);

      HWND combo = nullptr;
      bool closedInOpenDialog = false;
      int shown = -1;
      // The list opened from the keyboard on the focused combo box...
      std::string waited = "no command dialog";
      g_KeySteps.push_back([&] {
        cCmdDlg* d = OpenKeyedCmdDlg();
        if (!d) return false;
        combo = GetDlgItem(d->m_hWnd, dc.combo);
        SetForegroundWindow(d->m_hWnd);
        SetActiveWindow(d->m_hWnd);
        SetFocus(combo);
        if (GetFocus() != combo) {
          char cls[64] = "";
          GetClassNameA(GetFocus(), cls, sizeof cls);
          waited = std::string("the focus on the combo box, not on a ") + cls;
          return false;
        }
        waited = "the list to open";
        PressKeyOnce(rc.openKey, rc.openModifier);
        return true;
      });
      // ...the next entry taken with Down and Return...
      g_KeySteps.push_back([&] {
        if (!ListDropped(combo)) return false;
        PressKeyOnce(VK_DOWN);
        PressKeyOnce(VK_RETURN);
        waited = "the list to close in the open dialog";
        return true;
      });
      // ...and once the list is closed, the dialog ended as the case says.
      g_KeySteps.push_back([&] {
        cCmdDlg* d = OpenKeyedCmdDlg();
        if (!d || ListDropped(combo)) return false;
        // The keys that closed the list may still be on their way.
        MSG pending;
        if (PeekMessageA(&pending, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) return false;
        if (PeekMessageA(&pending, nullptr, kMsgHookKey, kMsgHookKey, PM_NOREMOVE)) return false;
        closedInOpenDialog = true;
        shown = ComboCurSel(combo);
        switch (rc.end) {
          case kKeyEndCancel:
            SendMessageA(GetDlgItem(d->m_hWnd, 1001), BM_CLICK, 0, 0);
            break;
          case kKeyEndEscape:
            PressKeyOnce(VK_ESCAPE);
            break;
          case kKeyEndOk:
            SendMessageA(GetDlgItem(d->m_hWnd, 1000), BM_CLICK, 0, 0);
            break;
        }
        return true;
      });

      cCmdEditInfo info;
      info.m_lpCmd = &cmd;
      info.m_bNew = 0;
      const UINT_PTR timer = SetTimer(nullptr, 0, 15, &KeyTick);
      int result = -1;
      {
        cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 0);
        result = picker.DoModal(0);
      }
      KillTimer(nullptr, timer);
      EXPECT_TRUE(g_KeySteps.empty()) << g_KeySteps.size() << " steps did not run, waiting for "
                                      << waited;
      EXPECT_TRUE(g_KeyDeadline.Kept("the dialog to take the keys and end"));
      g_KeySteps.clear();

      EXPECT_TRUE(closedInOpenDialog) << "Return in the open list ended the dialog";
      EXPECT_EQ(shown, 1) << "Down moved to the next entry";
      const bool ok = rc.end == kKeyEndOk;
      EXPECT_EQ(result, ok ? IDOK : 0);
      EXPECT_EQ(dc.value(cmd), ok ? 1 : 0);
      EXPECT_EQ(g_bFatal, 0);
    }
  }
}

}  // namespace
