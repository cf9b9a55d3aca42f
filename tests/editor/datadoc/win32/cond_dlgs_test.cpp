// The condition editors' rules, opened modeless over a condition: enabling, ranges, lists
// that follow the subject, OK and Cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/gval_info.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

// Opens each condition editor modeless over a local cCond, drives its controls with window
// messages and reads back both the controls and the condition. The fixture's Open fills the edit
// parameters, which hold the address of the condition, so the condition has to outlive the dialog
// and each test deletes the dialog itself. A new condition gets its starting values on opening,
// and command 1000 stores the edits while 1001 drops them. The rename test also answers a nested
// modal input from a timer.
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
// CB_SETCURSEL does not notify the parent, so the selection change a user would cause is sent by
// hand; without it the dialog would not update its other controls.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
int Count(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
std::string ItemText(cDlg* d, int id, int pos) {
  char buf[128] = "";
  SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), reinterpret_cast<LPARAM>(buf));
  return buf;
}
std::string TextOf(HWND w) {
  char buf[128] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

class CondDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    BuildScrollStateTable();
    SetCondWording(nullptr);
    // Clears what the status editor remembers between openings, so that a new condition does not
    // start from another test's choices.
    cCondStatusDlg::ForgetRememberedStatus();
  }
  void TearDown() override {
    MessageBoxTestMode();
    // A fatal error raised anywhere in a test fails it here; the flag is then cleared so that the
    // next test is not blamed for it.
    EXPECT_EQ(g_bFatal, 0);
    g_bFatal = 0;
  }
  template <class D>
  D* Open(cCond* cond, int resId, int isNew) {
    // `param` and `app` are members of the fixture because the dialog is given their addresses and
    // stays open after Open returns.
    param.lpCond = cond;
    param.bNew = isNew;
    auto* d = new D(resId, nullptr, &param, &app);
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  CONDEDITPARAM param;
  cApp app;
};

TEST_F(CondDlgTest, StatusEditorEnablesCoordinatesByStatus) {
  cCond c;
  c.m_cKind = kCondStatus;
  auto* d = Open<cCondStatusDlg>(&c, kDlgCondStatus, 1);
  // Outside a flow the flow variable kinds are not offered.
  EXPECT_EQ(Count(d, 11175), 2);
  EXPECT_EQ(Count(d, 11177), 4);
  EXPECT_EQ(ItemText(d, 1400, 0), "主人公");
  struct Case {
    int status, coord;
    bool coordOn, giantOn;
  } cases[] = {{6, 0, true, false}, {7, 0, true, false}, {7, 1, true, true},
               {7, 2, true, true}, {8, 0, false, false}};
  // Control 1498 is enabled for statuses 6 and 7 and disabled for 8. Control 1500 needs more:
  // status 7 with coordinate 0 leaves it off, with 1 or 2 turns it on.
  for (const Case& k : cases) {
    Choose(d, 1401, k.status);
    Choose(d, 1498, k.coord);
    EXPECT_EQ(Enabled(d, 1498), k.coordOn) << k.status;
    EXPECT_EQ(Enabled(d, 1500), k.giantOn) << k.status << " " << k.coord;
  }
  // The right operand: a constant, then a random range.
  EXPECT_TRUE(Enabled(d, 1403));
  EXPECT_FALSE(Enabled(d, 1048));
  Choose(d, 11177, 1);
  EXPECT_FALSE(Enabled(d, 1403));
  EXPECT_TRUE(Enabled(d, 1048));
  EXPECT_TRUE(Enabled(d, 1054));
  // A variable on the left: the variable names and the rename button.
  Choose(d, 11175, 1);
  EXPECT_FALSE(Enabled(d, 1400));
  EXPECT_TRUE(Enabled(d, 1402));
  EXPECT_TRUE(Enabled(d, 1405));
  EXPECT_FALSE(Enabled(d, 1498));
  delete d;
}

TEST_F(CondDlgTest, StatusEditorPercentAndRangeFollowTheLeftStatus) {
  cCond c;
  c.m_cKind = kCondStatus;
  auto* d = Open<cCondStatusDlg>(&c, kDlgCondStatus, 1);
  Choose(d, 1401, 1);  // HP
  EXPECT_TRUE(Enabled(d, 1175));
  // BM_SETCHECK ticks the box without a click notification. The tick is there so that the change
  // of status below has something to clear.
  SendMessageA(Item(d, 1175), BM_SETCHECK, BST_CHECKED, 0);
  SetWindowTextA(Item(d, 1403), "500");
  Choose(d, 1401, 5);  // キャラID
  EXPECT_FALSE(Enabled(d, 1175));
  EXPECT_EQ(SendMessageA(Item(d, 1175), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(TextOf(Item(d, 1403)), "99");  // clamped to the new range
  // Command 1000 is OK. The condition receives the values as the change of status left them: 99
  // instead of 500, and no percent.
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(d->m_nResult, 1);
  EXPECT_EQ(c.m_cItem, 5);
  EXPECT_EQ(c.m_nValue, 99);
  EXPECT_EQ(c.m_cPercent, 0);
  delete d;
}

TEST_F(CondDlgTest, SystemSubjectTimeHasTheWideRange) {
  cCond c;
  c.m_cKind = kCondStatus;
  auto* d = Open<cCondStatusDlg>(&c, kDlgCondStatus, 1);
  // Subject 5 swaps the status list for the system's, so position 0 chosen next means a different
  // status than it does for a character.
  Choose(d, 1400, 5);
  EXPECT_EQ(Count(d, 1401), kSystemStatusCount);
  Choose(d, 1401, 0);
  auto* edit = d->EditInt(1403);
  EXPECT_EQ(edit->m_Min, -999999);
  EXPECT_EQ(edit->m_Max, 999999);
  delete d;
}

TEST_F(CondDlgTest, Status2SwitchesToTheSystemStates) {
  cCond c;
  c.m_cKind = kCondStatus2;
  auto* d = Open<cCondStatus2Dlg>(&c, kDlgCondStatus2, 1);
  EXPECT_EQ(c.m_cItem, 1);  // a new condition starts at "透明"
  EXPECT_EQ(ItemText(d, 1173, 0), "透明");
  EXPECT_EQ(Count(d, 1397), 2);
  Choose(d, 1173, 4);  // 巨大化: values from 1
  EXPECT_EQ(ItemText(d, 1397, 0), "しない");
  // With a base of 1 the first row stands for the value 1, not 0, matching how the condition text
  // reads this item.
  EXPECT_EQ(d->Combo16(1397)->m_nBase, 1);
  Choose(d, 11174, 5);
  EXPECT_EQ(Count(d, 1173), 2);
  EXPECT_EQ(ItemText(d, 1173, 0), "横スクロール");
  EXPECT_EQ(ItemText(d, 1173, 1), "縦スクロール");
  // Cancel leaves the fields as the editor started them.
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  EXPECT_EQ(d->m_nResult, 0);
  EXPECT_EQ(c.m_cSubject, 0);
  EXPECT_EQ(c.m_cItem, 1);
  EXPECT_EQ(c.m_sVar, 0);
  delete d;
}

TEST_F(CondDlgTest, DistanceRangeDisplayGovernsItsOptions) {
  cCond c;
  c.m_cKind = kCondDistance;
  auto* d = Open<cCondDistanceDlg>(&c, kDlgCondDistance, 1);
  // These values are in the condition as soon as the editor opens on a new one, before any OK.
  EXPECT_EQ(c.m_nValue, 10);
  EXPECT_EQ(c.m_cRightKind, 1);
  EXPECT_EQ(c.m_cRightSubject, 1);
  for (int id : {1476, 1474, 1477}) EXPECT_FALSE(Enabled(d, id)) << id;
  Choose(d, 1475, 2);
  for (int id : {1476, 1474, 1477}) EXPECT_TRUE(Enabled(d, id)) << id;
  delete d;
}

TEST_F(CondDlgTest, RenameWithoutAVariableBeepsAndOpensNothing) {
  cCond c;
  c.m_cKind = kCondCommonVar;
  c.m_sVar = 0;
  auto* d = Open<cCondVarDlg>(&c, kDlgCondCommonVar, 0);
  // Position -1 clears the selection, which leaves the rename button without a variable to work
  // on.
  SendMessageA(Item(d, 1045), CB_SETCURSEL, WPARAM(-1), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, 1050, 0);
  // Getting here already shows that no modal input opened, since the SendMessageA above would not
  // have returned while one was up.
  EXPECT_EQ(d->m_nResult, 0);
  EXPECT_TRUE(IsWindow(d->m_hWnd));
  delete d;
}

TEST_F(CondDlgTest, ExistingConditionEditedAndCancelledKeepsEveryField) {
  cCond c;
  c.m_cKind = kCondCommonVar;
  c.m_sVar = 2;
  c.m_nValue = 7;
  c.m_cCompare = 3;
  const cCond before = c;
  auto* d = Open<cCondVarDlg>(&c, kDlgCondCommonVar, 0);
  SetWindowTextA(Item(d, 1046), "55");
  Choose(d, 1048, 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  EXPECT_TRUE(c == before);
  delete d;
  // The same edit again, this time ended with OK, proves that the text typed does reach the
  // condition when it is not cancelled.
  d = Open<cCondVarDlg>(&c, kDlgCondCommonVar, 0);
  SetWindowTextA(Item(d, 1046), "55");
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(c.m_nValue, 55);
  EXPECT_EQ(c.m_sVar, 2);
  delete d;
}

// Answers the variable-name input with `g_sNewName` once it is up.
std::string g_sNewName;
// Runs from the modal loop of the input and does nothing until a window with that title exists. OK
// is posted, not sent, so the callback has returned before the dialog closes.
void CALLBACK AnswerName(HWND, UINT, UINT_PTR, DWORD) {
  HWND input = FindWindowA(nullptr, "変数名の入力");
  if (!input) {
    return;
  }
  SetWindowTextA(GetDlgItem(input, 1003), g_sNewName.c_str());
  PostMessageA(input, WM_COMMAND, 1000, 0);
}

TEST_F(CondDlgTest, RenamingAVariableRenamesItAndWritesOnlyTheCommonNames) {
  CreateDirectoryA("data", nullptr);
  struct Case {
    int resId, combo;
    bool writes;
  } cases[] = {{kDlgCondCommonVar, 1045, true}, {kDlgCondStageVar, 1049, false}};
  const auto savedCommon = g_CommonVarInfo;
  EdStage.SetDefault();
  g_CommonVarInfo.resize(kCommonVarCount);
  for (const Case& k : cases) {
    // Removes the file left by an earlier case or run, so that finding it afterwards means this
    // rename wrote it.
    DeleteFileA("data\\GValInfo.dat");
    StageDoc.m_bStageChanged = 0;
    cCond c;
    c.m_cKind = int8_t(k.resId == kDlgCondCommonVar ? kCondCommonVar : kCondStageVar);
    c.m_sVar = 3;
    auto* d = Open<cCondVarDlg>(&c, k.resId, 0);
    g_sNewName = "扉X";
    // The command below does not return until the name input is closed, so a timer has to answer
    // it. With no window, SetTimer picks its own id, and KillTimer needs the one it returned.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
    SendMessageA(d->m_hWnd, WM_COMMAND, 1050, 0);
    KillTimer(nullptr, timer);
    const std::string name = k.writes ? g_CommonVarInfo[3].m_strName : EdStage.m_vVarInfo[3].m_strName;
    EXPECT_EQ(name, "扉X") << k.resId;
    // The list starts at variable 1, so variable 3 is found at position 2.
    EXPECT_EQ(ItemText(d, k.combo, 2), "003 扉X") << k.resId;
    EXPECT_EQ(GetFileAttributesA("data\\GValInfo.dat") != INVALID_FILE_ATTRIBUTES, k.writes)
        << k.resId;
    // A stage's rename is saved with the stage: it must be marked changed.
    EXPECT_EQ(k.writes ? 0 : 1, StageDoc.m_bStageChanged) << k.resId;
    delete d;
  }
  StageDoc.m_bStageChanged = 0;
  g_CommonVarInfo = savedCommon;
  EdStage.SetDefault();
  DeleteFileA("data\\GValInfo.dat");
}

}  // namespace
