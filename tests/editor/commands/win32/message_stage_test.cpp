// A message command given to a character of the demo stage through the command picker,
// and the saved stage read back with it.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/message_dlg.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "foundation/version.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "support/file_fixture.h"
#include "support/win32/test_deadline.h"
#include "tools/gen/project.h"

namespace {

std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    cDlg* open[] = {cCmdDlg::Current(), cCmdPickerDlg::Current()};
    for (cDlg* d : open) {
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

// The first placed character of a stage: its cell index, or -1.
int FirstChara(const cEdStage& stage) {
  const auto& grid = stage.m_vChara;
  for (int i = 0; i < int(grid.size()); ++i) {
    if (grid[i].m_sGraphic != 0) return i;
  }
  return -1;
}

TEST(MessageStageTest, DemoCharacterKeepsAPausedMessageThroughSaveAndLoad) {
  g_Deadline.Restart();
  g_bFatal = 0;
  MessageBoxTestMode();
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, previous);
  ResetTestFolder("message_stage");
  ASSERT_TRUE(SetCurrentDirectoryA("message_stage"));
  for (const char* f : {"default", "default/database", "default/stg4", "default/plt4"}) {
    ASSERT_TRUE(plat::MakeFolder(f)) << f;
  }
  std::string failed;
  ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
  const std::string demo = "default\\stg4\\Demo-1.stg4_" + std::to_string(kProgramVersion);

  cEdStage stage;
  ASSERT_EQ(1, stage.LoadFile(demo.c_str()));
  const int cell = FirstChara(stage);
  ASSERT_GE(cell, 0);
  // The placed copy gets flows of its own, as when its flow inheritance is cleared: the
  // shipped copies follow their palette entries.
  cVector<int8_t>& inherit = stage.m_vChara[cell].m_bbInherit;
  inherit.assign(inherit.size(), 0);
  cEdChara& chara = stage.m_vChara[cell];
  ASSERT_FALSE(chara.m_vFlow.empty());
  cFlow& flow = chara.m_vFlow[0];
  const size_t before = flow.m_vCmd.size();
  flow.m_vCmd.push_back(cFlowCmd());

  // As the flow page inserts: the picker on the new command, "メッセージ", a text, OK.
  cCmdEditInfo info{&flow.m_vCmd[before], 1};
  cApp app;
  g_Steps = {
      [] {
        cCmdPickerDlg* p = cCmdPickerDlg::Current();
        if (!p || !p->m_hWnd || !p->m_bInit) return false;
        PostMessageA(p->m_hWnd, WM_COMMAND, WPARAM(1266 + kCmdMessage), 0);
        return true;
      },
      [] {
        cCmdDlg* d = cCmdDlg::Current();
        if (!d || !d->m_hWnd || !d->m_bInit) return false;
        SetWindowTextA(GetDlgItem(d->m_hWnd, 1002), "ようこそ！\r\nはじまりの丘へ");
        PostMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
        return true;
      }};
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
  int result = 0;
  {
    cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 0);
    result = picker.DoModal(0);
  }
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_Steps.empty());
  EXPECT_TRUE(g_Deadline.Kept("the picker and the command dialog to come up and be answered"));
  ASSERT_EQ(IDOK, result);

  ASSERT_EQ(1, stage.SaveFile("saved.stg4_1"));
  cEdStage back;
  ASSERT_EQ(1, back.LoadFile("saved.stg4_1"));
  const cEdChara& loaded = back.m_vChara[cell];
  ASSERT_FALSE(loaded.m_vFlow.empty());
  ASSERT_EQ(before + 1, loaded.m_vFlow[0].m_vCmd.size());
  const cFlowCmd& cmd = loaded.m_vFlow[0].m_vCmd[before];
  EXPECT_EQ(kCmdMessage, cmd.m_cKind);
  EXPECT_EQ("ようこそ！\r\nはじまりの丘へ", cmd.m_strText);
  ASSERT_EQ(21u, cmd.m_vParam.size());
  EXPECT_EQ(1, cmd.m_vParam.At(8)) << "paused";
  EXPECT_EQ(1, cmd.m_vParam.At(14)) << "window shown";
  EXPECT_EQ(0, cmd.m_cParallel);
  EXPECT_TRUE(cmd == flow.m_vCmd[before]);

  SetCurrentDirectoryA(previous);
  EXPECT_EQ(0, g_bFatal);
  g_bFatal = 0;
}

}  // namespace
