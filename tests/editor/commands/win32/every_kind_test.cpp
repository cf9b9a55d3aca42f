// Every character and item command kind through its picker: the kind's button opens a dialog
// captioned with the kind's name and Cancel drops the new command; and one flow holding a
// command of every kind, made through the dialogs, saved and read back byte for byte, with
// the summaries its command list shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "foundation/version.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/stage.h"
#include "script/command_summary.h"
#include "script/param_table.h"
#include "support/file_fixture.h"
#include "support/win32/test_deadline.h"
#include "tools/gen/project.h"

namespace {

std::string TextOf(HWND w) {
  char buf[256] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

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

// Whether the picker's dialog id has a dialog class: made once over a scratch command.
bool HasDialog(int dialogId, cApp* app) {
  cFlowCmd scratch;
  cCmdEditInfo info{&scratch, 1};
  cCmdDlg* d = NewCmdDlg(dialogId, nullptr, &info, app, nullptr);
  delete d;
  return d != nullptr;
}

// Runs the picker (character or item) over `cmd`: presses the kind's button, lets `edit`
// work in the dialog it opens (recording its caption) and ends it with `button`.
int RunPicker(int itemCmd, int kind, cFlowCmd* cmd, cApp* app, std::string* caption,
              const std::function<void(cCmdDlg*)>& edit, int button) {
  const cVector<cCmdButtonDesc> descs = itemCmd ? MakeItemPickerDescs() : MakeCharaPickerDescs();
  const int buttonId = descs.At(kind).m_wButtonId;
  cCmdEditInfo info{cmd, 1};
  g_Steps = {
      [=] {
        cCmdPickerDlg* p = cCmdPickerDlg::Current();
        if (!p || !p->m_hWnd || !p->m_bInit) return false;
        PostMessageA(p->m_hWnd, WM_COMMAND, WPARAM(buttonId), 0);
        return true;
      },
      [=] {
        cCmdDlg* d = cCmdDlg::Current();
        if (!d || !d->m_hWnd || !d->m_bInit) return false;
        *caption = TextOf(d->m_hWnd);
        if (edit) edit(d);
        PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(button), 0);
        return true;
      }};
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
  int result = -1;
  if (itemCmd) {
    cItemCmdListDlg picker(kItemPickerDialogId, nullptr, kWndDialog, &info, app, nullptr, 0);
    result = picker.DoModal(0);
  } else {
    cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, app, nullptr, 0);
    result = picker.DoModal(0);
  }
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_Steps.empty()) << "the picker or its dialog did not come up";
  EXPECT_TRUE(g_Deadline.Kept("the picker and the kind's dialog to come up and be answered"));
  g_Steps.clear();
  return result;
}

class EveryKindTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Deadline.Restart(cTestDeadline::kManyDialogsMs);  // the tests go through every kind
    g_bFatal = 0;
    MessageBoxTestMode();
    saved = Database;
    BuildParamTable();
  }
  void TearDown() override {
    Database = saved;
    MessageBoxTestMode();
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }
  cApp app;
  cDatabase saved;
};

TEST_F(EveryKindTest, EachKindOpensItsDialogAndCancelDropsTheCommand) {
  int opened = 0;
  for (int itemCmd : {0, 1}) {
    const cVector<cCmdButtonDesc> descs = itemCmd ? MakeItemPickerDescs() : MakeCharaPickerDescs();
    const int kinds = itemCmd ? kItemKindCount : kFlowKindCount;
    for (int kind = 1; kind < kinds; ++kind) {
      SCOPED_TRACE(testing::Message() << (itemCmd ? "item kind " : "kind ") << kind);
      const int dialogId = descs.At(kind).m_wDialogId;
      if (!HasDialog(dialogId, &app)) {
        ADD_FAILURE() << "dialog " << dialogId << " has no class";
        continue;
      }
      // As the command pages insert: a new command, kept only when the dialog says so.
      std::vector<cFlowCmd> list(2);
      list.insert(list.begin() + 1, cFlowCmd());
      std::string caption;
      const int result = RunPicker(itemCmd, kind, &list[1], &app, &caption, nullptr, 1001);
      if (result == 0) list.erase(list.begin() + 1);
      EXPECT_EQ(0, result);
      EXPECT_EQ(CmdKindName(itemCmd, kind), caption);
      EXPECT_EQ(2u, list.size()) << "Cancel drops the new command";
      ++opened;
    }
  }
  EXPECT_EQ(opened, kFlowKindCount - 1 + kItemKindCount - 1) << "every kind has its dialog";
}

// The first placed character of a stage: its cell index, or -1.
int FirstChara(const cEdStage& stage) {
  const auto& grid = stage.m_vChara;
  for (int i = 0; i < int(grid.size()); ++i) {
    if (grid[i].m_sGraphic != 0) return i;
  }
  return -1;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EveryKindTest, OneFlowOfEveryKindSurvivesSaveAndLoad) {
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, previous);
  ResetTestFolder("every_kind");
  ASSERT_TRUE(SetCurrentDirectoryA("every_kind"));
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
  chara.m_vFlow.resize(chara.m_vFlow.size() + 1);
  cFlow& flow = chara.m_vFlow[chara.m_vFlow.size() - 1];

  // A few settings away from the defaults, made in the dialogs.
  auto set = [](cCmdDlg* d, int id, const char* text) { SetWindowTextA(GetDlgItem(d->m_hWnd, id), text); };
  std::function<void(cCmdDlg*)> edit[kFlowKindCount];
  edit[kCmdWait] = [&](cCmdDlg* d) { set(d, 1113, "12"); };
  edit[kCmdCode] = [&](cCmdDlg* d) { set(d, 1377, "my.hp = my.hp + 10"); };
  edit[kCmdLoop] = [&](cCmdDlg* d) { set(d, 1261, "3"); };
  edit[kCmdScreenColor] = [&](cCmdDlg* d) { set(d, 1113, "15"); };
  edit[kCmdBackground] = [&](cCmdDlg* d) { set(d, 1259, "4"); };

  const cVector<cCmdButtonDesc> descs = MakeCharaPickerDescs();
  for (int kind = 1; kind < kFlowKindCount; ++kind) {
    SCOPED_TRACE(kind);
    flow.m_vCmd.push_back(cFlowCmd());
    cFlowCmd& cmd = flow.m_vCmd[flow.m_vCmd.size() - 1];
    ASSERT_TRUE(HasDialog(descs.At(kind).m_wDialogId, &app)) << "kind " << kind;
    std::string caption;
    ASSERT_EQ(IDOK, RunPicker(0, kind, &cmd, &app, &caption, edit[kind], 1000));
    EXPECT_EQ(kind, cmd.m_cKind);
    EXPECT_EQ(size_t(CmdParamCount(0, kind)), cmd.m_vParam.size());
  }
  ASSERT_EQ(size_t(kFlowKindCount - 1), flow.m_vCmd.size());

  ASSERT_EQ(1, stage.SaveFile("first.stg4_1"));
  cEdStage back;
  ASSERT_EQ(1, back.LoadFile("first.stg4_1"));
  ASSERT_EQ(1, back.SaveFile("second.stg4_1"));
  const std::string first = ReadAll("first.stg4_1");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == ReadAll("second.stg4_1")) << "the stage reads back byte for byte";

  const cEdChara& loaded = back.m_vChara[cell];
  ASSERT_EQ(chara.m_vFlow.size(), loaded.m_vFlow.size());
  const cFlow& flowBack = loaded.m_vFlow[loaded.m_vFlow.size() - 1];
  ASSERT_EQ(flow.m_vCmd.size(), flowBack.m_vCmd.size());
  std::ofstream list("summaries.txt", std::ios::binary);
  std::vector<std::string> lines(kFlowKindCount);
  for (int i = 0; i < int(flowBack.m_vCmd.size()); ++i) {
    const cFlowCmd& cmd = flowBack.m_vCmd[i];
    EXPECT_TRUE(cmd == flow.m_vCmd[i]) << "command " << i;
    ASSERT_EQ(i + 1, cmd.m_cKind);
    FormatCommand(lines[i + 1], cmd);
    EXPECT_FALSE(lines[i + 1].empty()) << i + 1;
    list << CmdKindName(0, i + 1) << "\t" << lines[i + 1] << "\r\n";
  }
  for (size_t n : {Database.m_vEffect.size(), Database.m_vCharaEffect.size(),
                   Database.m_vScrEffect.size(), Database.m_vPicture.size(),
                   Database.m_vSound.size(), Database.m_vBgm.size()}) {
    ASSERT_GE(n, 2u) << "the default project's databases";
  }
  // What the command list shows of the kinds this flow set up in their dialogs.
  const struct {
    int kind;
    std::string part;
  } shown[] = {
      {kCmdEffect, " " + Database.m_vEffect[1].m_strName},
      {kCmdCharaEffect, " " + Database.m_vCharaEffect[1].m_strName},
      {kCmdScrEffect, " " + Database.m_vScrEffect[1].m_strName},
      {kCmdPicture, " " + Database.m_vPicture[1].m_strName},
      {kCmdSound, " " + Database.m_vSound[1].m_strName},
      {kCmdScreenColor, " R0 G0 B0 50%"},
      {kCmdBackground, " 4番 を 表示"},
      {kCmdBgm, " " + Database.m_vBgm[1].m_strName},
      {kCmdCode, " my.hp = my.hp + 10"},
      {kCmdArrange, " 次の 「直線移動」 の 目標X ＝"},
      {kCmdLoop, " 後続 1 個のコマンドを 3 回繰り返す"},
  };
  for (const auto& s : shown) {
    EXPECT_NE(std::string::npos, lines[s.kind].find(s.part)) << s.kind << ": " << lines[s.kind];
  }
  list.close();
  SetCurrentDirectoryA(previous);
}

}  // namespace
