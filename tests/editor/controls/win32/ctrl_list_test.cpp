// The list control on a real list box under the dialog framework: attach and subclassing,
// the accelerator table and popup menu, keys in modal dialogs, clicks at a point, the
// recorded top row, sub-dialog edits, and the data-window routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ctrl_list_test_ids.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/data_binding.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dlg.h"

namespace {

struct LtRec {
  int v = 0;
  std::string name;
  void SetDefault() {
    v = 0;
    name.clear();
  }
};
const std::string& RecordName(const LtRec& r) { return r.name; }

void LtText(std::string* out, int, LtRec* r) { *out = r->name; }
void NameText(std::string* out, int, std::string* t) { *out = *t; }

int g_nSubResult = 0;
int g_nSubRuns = 0;

// The sub-dialog of the list: renames the current entry through the list when it is passed,
// then ends at once with the result the test chose.
class cListSubDlg : public cDlg {
 public:
  cListSubDlg(int id, cDlg* parent, int kind, cApp* app, cCtrlList<LtRec>* list, int pass)
      : cDlg(id, parent, kind, app), m_pList(list), m_bPass(pass) {}
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return BaseProc(wnd, msg, wp, lp);
  }
  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    ++g_nSubRuns;
    if (m_pList && m_bPass) {
      const int i = m_pList->GetCurDataIndex();
      if (i >= 0) m_pList->m_pWork->At(i).name = "edited";
    }
    PostMessageA(m_hWnd, WM_COMMAND, g_nSubResult ? IDOK : IDCANCEL, 0);
  }
  void OnCommand(WPARAM wp, LPARAM) override {
    if (LOWORD(wp) == IDOK) Close(1);
    if (LOWORD(wp) == IDCANCEL) Close(0);
  }
  cCtrlList<LtRec>* m_pList;
  int m_bPass;
};

// The condition editors' form of the maker: records what it was given.
void* g_pOwnerRequest = nullptr;
cCtrlListBase* g_pOwnerList = nullptr;
int g_nOwnerFlag = -1;
cDlg* MakeOwnerSub(int id, cDlg* parent, void* request, cApp* app, cCtrlListBase* owner,
                   int flag) {
  g_pOwnerRequest = request;
  g_pOwnerList = owner;
  g_nOwnerFlag = flag;
  return new cListSubDlg(id, parent, 1, app, nullptr, 0);
}

class cListTestDlg : public cDlg {
 public:
  explicit cListTestDlg(cApp* app, int rows = 5) : cDlg(IDD_LIST_TEST, nullptr, kWndDialog, app) {
    SetLayout(0, 0, 100, 100, 640, 480, WS_POPUP | WS_CAPTION, 0, 0, 0, 0);
    const char* names[] = {"zeta", "alpha", "mid", "beta", "omega"};
    for (int i = 0; i < rows; ++i) data.push_back(LtRec{i, names[i % 5]});
    list.param.Set(IDC_LT_LIST, &data, &work, &edit, 0, &LtText, 0, 1, 999, 0, 1, 0);
    list.ctrl.m_pfnMakeSub = &cCtrlList<LtRec>::MakeSubDialog<cListSubDlg>;
    texts.param.Set(IDC_LT_MULTI, nullptr, &names_, nullptr, 1, &NameText, 0, 0, 9999, 0, 1, 0);
  }
  ~cListTestDlg() override { CloseAndUnregister(); }
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return BaseProc(wnd, msg, wp, lp);
  }
  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    AttachCtrl(this, list);
    AttachCtrl(this, texts);
    setResult = list.ctrl.SetAccelAndMenu(accelTable, menuId, accelMode, accelType);
    list.ctrl.SetCurSel(0, 1);
    UpdateCtrls();
    m_bInit = 1;
  }
  void OnCommand(WPARAM wp, LPARAM lp) override {
    cDlg::OnCommand(wp, lp);
    commands.push_back(LOWORD(wp));
    if (LOWORD(wp) == IDC_LT_LIST && HIWORD(wp) == LBN_SELCHANGE) list.ctrl.OnSelChange();
    int done = list.ctrl.OnAccelCommand(unsigned(wp));
    if (!done) done = list.ctrl.OnMenuCommand(unsigned(wp));
    handled += done;
    RedrawList();
  }
  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
  // The user's click on a row of the record list, as the list box reports it.
  void Click(int row) {
    SendMessageA(Item(IDC_LT_LIST), LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LT_LIST, LBN_SELCHANGE),
                 LPARAM(Item(IDC_LT_LIST)));
  }
  std::vector<std::string> Rows(int id) const {
    std::vector<std::string> rows;
    const int n = int(SendMessageA(Item(id), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = "";
      SendMessageA(Item(id), LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      rows.push_back(buf);
    }
    return rows;
  }

  cVector<LtRec> data, work;
  LtRec edit;
  cCtrlItem<cCtrlList<LtRec>> list;
  cVector<std::string> names_;
  cCtrlItem<cCtrlList<std::string>> texts;
  // The accelerator table, menu and id set the record list is given at WM_INITDIALOG.
  int accelTable = IDA_LIST_TEST, menuId = IDM_LIST_TEST, accelMode = 1, accelType = 1;
  int setResult = -1;
  int handled = 0;
  std::vector<int> commands;
};

class CtrlListTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    g_nSubRuns = 0;
  }
  void TearDown() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
  }
  void Open(cListTestDlg& dlg) {
    dlg.CreateModeless(0, false);
    ASSERT_TRUE(dlg.m_hWnd);
    SetActiveWindow(dlg.m_hWnd);
    SetFocus(dlg.Item(IDC_LT_LIST));
  }
  static MSG Key(HWND wnd, WPARAM vk) {
    MSG m{};
    m.hwnd = wnd;
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = 1;
    return m;
  }
  cApp app;
};

TEST_F(CtrlListTest, AttachShowsTheEntriesInVectorOrderAndSubclassesOnce) {
  cListTestDlg dlg(&app);
  Open(dlg);
  HWND box = dlg.Item(IDC_LT_LIST);
  EXPECT_EQ(0, GetWindowLongA(box, GWL_STYLE) & LBS_SORT);
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "mid", "beta", "omega", ListTailText()}),
            dlg.Rows(IDC_LT_LIST));
  EXPECT_EQ(0, SendMessageA(box, LB_GETCURSEL, 0, 0));
  EXPECT_EQ("zeta", dlg.edit.name);
  EXPECT_EQ(&dlg.list.ctrl, static_cast<cCtrl*>(GetPropA(box, "CTRL_LIST_CLASS")));
  const LONG_PTR proc = GetWindowLongPtrA(box, GWLP_WNDPROC);
  const WNDPROC prev = dlg.list.ctrl.m_pfnPrevProc;
  const int ctrls = int(dlg.m_Ctrls.size());
  RebindCtrl(&dlg, dlg.list);
  EXPECT_EQ(proc, GetWindowLongPtrA(box, GWLP_WNDPROC));
  EXPECT_EQ(prev, dlg.list.ctrl.m_pfnPrevProc);
  EXPECT_EQ(ctrls, int(dlg.m_Ctrls.size()));
  EXPECT_EQ(1, dlg.setResult);

  // The dialog collects its controls: the work vector goes back into the record.
  dlg.work[1].name = "changed";
  dlg.UpdateData();
  EXPECT_EQ("changed", dlg.data[1].name);

  // Destroying the list box restores its procedure and removes the property first.
  DestroyWindow(box);
  EXPECT_EQ(nullptr, dlg.list.ctrl.m_pfnPrevProc);
}

TEST_F(CtrlListTest, AcceleratorKeysReachTheListOnlyWithTheFocus) {
  cListTestDlg dlg(&app);
  Open(dlg);
  HWND box = dlg.Item(IDC_LT_LIST);
  dlg.Click(2);
  MSG del = Key(box, VK_DELETE);
  EXPECT_EQ(1, app.PreTranslateMessage(&del));
  EXPECT_EQ(1, dlg.handled);
  EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), [&] {
    std::vector<int> v;
    for (const LtRec& r : dlg.work) v.push_back(r.v);
    return v;
  }());
  EXPECT_EQ("beta", dlg.edit.name);  // the entry that moved up

  // Ctrl+I inserts in a mode 1 list.
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved = keys[VK_CONTROL];
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG ctrlI = Key(box, 'I');
  const int translated = app.PreTranslateMessage(&ctrlI);
  keys[VK_CONTROL] = saved;
  SetKeyboardState(keys);
  EXPECT_EQ(1, translated);
  EXPECT_EQ(5u, dlg.work.size());
  EXPECT_EQ("", dlg.work[2].name);

  // Another control has the focus: the table does not apply to it.
  SetFocus(dlg.Item(IDC_LT_EDIT));
  del = Key(dlg.Item(IDC_LT_EDIT), VK_DELETE);
  app.PreTranslateMessage(&del);
  EXPECT_EQ(5u, dlg.work.size());
}

TEST_F(CtrlListTest, PopupMenuCarriesTheListCommandsAndNeedsTheFocus) {
  cListTestDlg dlg(&app);
  Open(dlg);
  HMENU popup = dlg.list.ctrl.m_hPopup;
  ASSERT_TRUE(popup);
  const UINT ids[] = {40038, 40039, 40040, 0, 40042, 0, 40043};
  ASSERT_EQ(7, GetMenuItemCount(popup));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ids[i], GetMenuItemID(popup, i)) << i;

  SendMessageA(dlg.m_hWnd, WM_COMMAND, 40042, 0);  // insert
  EXPECT_EQ(6u, dlg.work.size());
  SetFocus(dlg.Item(IDC_LT_EDIT));
  SendMessageA(dlg.m_hWnd, WM_COMMAND, 40042, 0);
  EXPECT_EQ(6u, dlg.work.size());
  EXPECT_EQ(1, dlg.handled);
  // Leaving the list shows its current row again.
  SendMessageA(dlg.Item(IDC_LT_LIST), LB_SETCURSEL, WPARAM(-1), 0);
  SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LT_LIST, LBN_KILLFOCUS), 0);
  EXPECT_EQ(0, SendMessageA(dlg.Item(IDC_LT_LIST), LB_GETCURSEL, 0, 0));
}

// The editor's tables and menus of the lists that append and clear, one row per id set:
// the keys of the table and the items of the menu carry the ids of the set.
TEST_F(CtrlListTest, AppendAndClearSetsHaveTheirTablesAndMenus) {
  struct Case {
    int type, table, menu;
    uint16_t cut, copy, paste, append, clear;     // accelerator ids
    uint16_t pCut, pCopy, pPaste, pClear;          // popup ids
  };
  const Case cases[] = {
      {2, 106, 113, 40019, 40012, 40017, 40013, 40018, 40103, 40104, 40105, 40113},
      {3, 107, 114, 40029, 40022, 40027, 40023, 40028, 40108, 40109, 40110, 40114},
      {4, 111, 176, 40098, 40091, 40096, 40092, 40097, 40115, 40116, 40117, 40118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    cListTestDlg dlg(&app);
    dlg.accelTable = c.table;
    dlg.menuId = c.menu;
    dlg.accelMode = 0;
    dlg.accelType = c.type;
    Open(dlg);
    EXPECT_EQ(1, dlg.setResult);
    HWND box = dlg.Item(IDC_LT_LIST);
    dlg.Click(1);
    // Each key of the list, pressed while it has the focus: the table's command reaches the
    // dialog and the list acts on it.
    struct Press {
      WPARAM vk;
      bool ctrl;
      uint16_t id;
      size_t entries;   // entries after the key
    };
    const Press presses[] = {
        {'C', true, c.copy, 5},     // "alpha" into the copy buffer
        {'V', true, c.paste, 6},    // pasted at row 1
        {'I', true, c.append, 7},   // a blank entry at the end
        {'X', true, c.cut, 6},      // the blank entry cut
        {VK_DELETE, false, 0, 6},   // clear: set below, after a click on row 2
    };
    for (const Press& p : presses) {
      if (p.vk == VK_DELETE) dlg.Click(2);
      dlg.commands.clear();
      BYTE keys[256];
      GetKeyboardState(keys);
      const BYTE saved = keys[VK_CONTROL];
      keys[VK_CONTROL] = p.ctrl ? 0x80 : 0;
      SetKeyboardState(keys);
      MSG m = Key(box, p.vk);
      const int translated = app.PreTranslateMessage(&m);
      keys[VK_CONTROL] = saved;
      SetKeyboardState(keys);
      EXPECT_EQ(1, translated) << p.vk;
      const uint16_t id = p.vk == VK_DELETE ? c.clear : p.id;
      EXPECT_NE(dlg.commands.end(), std::find(dlg.commands.begin(), dlg.commands.end(), id))
          << p.vk;
      EXPECT_EQ(p.entries, dlg.work.size()) << p.vk;
    }
    EXPECT_EQ("alpha", dlg.work[1].name);  // the pasted copy
    EXPECT_EQ("", dlg.work[2].name);       // the first "alpha", cleared
    EXPECT_EQ("mid", dlg.work[3].name);

    // The popup menu: one submenu with cut, copy, paste, a separator and clear.
    HMENU popup = dlg.list.ctrl.m_hPopup;
    ASSERT_TRUE(popup);
    const UINT ids[] = {c.pCut, c.pCopy, c.pPaste, 0, c.pClear};
    ASSERT_EQ(5, GetMenuItemCount(popup));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i], GetMenuItemID(popup, i)) << i;
    char text[64] = "";
    GetMenuStringA(popup, 4, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("データのクリア", text);
    dlg.Click(1);
    SendMessageA(dlg.m_hWnd, WM_COMMAND, c.pClear, 0);
    EXPECT_EQ("", dlg.work[1].name);
  }
}

TEST_F(CtrlListTest, KeysOfAModalDialogAndUnknownCommandSets) {
  cListTestDlg dlg(&app);
  Open(dlg);
  // A modal dialog hands its keys to the list, which sends the commands of its set.
  dlg.list.ctrl.OnKeyDown('I', 0, 1);
  EXPECT_EQ(6u, dlg.work.size());
  dlg.list.ctrl.OnKeyDown('I', 0, 0);
  EXPECT_EQ(6u, dlg.work.size());

  // An unknown set keeps the ids (reported only while tracing is on).
  SetDebugErrorBoxes(false);
  EXPECT_EQ(0, dlg.list.ctrl.SetAccelAndMenu(IDA_LIST_TEST, IDM_LIST_TEST, 2, 1));
  EXPECT_EQ(40033, dlg.list.ctrl.m_wAccel[kListInsert]);
  dlg.list.ctrl.SetAccel(IDA_LIST_TEST, 1, 2, 3, 0, 5, 6, 7);
  EXPECT_EQ(0, dlg.list.ctrl.m_wAccel[kListAppend]);
  EXPECT_EQ(5, dlg.list.ctrl.m_wAccel[kListInsert]);
}

// The screen point in the middle of a list box row, from the list box's own row geometry.
POINT RowCentre(HWND box, int row) {
  RECT item{};
  SendMessageA(box, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(box, &p);
  return p;
}

TEST_F(CtrlListTest, SelectAtPointPicksTheRowUnderThePoint) {
  cListTestDlg dlg(&app);
  Open(dlg);
  HWND box = dlg.Item(IDC_LT_LIST);
  POINT top = RowCentre(box, 0);
  EXPECT_EQ(1, dlg.list.ctrl.SelectAtPoint(&top));
  EXPECT_EQ(0, dlg.list.ctrl.m_nCur);
  POINT third = RowCentre(box, 2);
  EXPECT_EQ(1, dlg.list.ctrl.SelectAtPoint(&third));
  EXPECT_EQ(2, SendMessageA(box, LB_GETCURSEL, 0, 0));
  EXPECT_EQ("mid", dlg.edit.name);
  RECT r;
  GetWindowRect(box, &r);
  POINT below{r.left + 5, r.bottom - 3};  // inside, below the last of the six rows
  EXPECT_EQ(0, dlg.list.ctrl.SelectAtPoint(&below));
  POINT outside{r.right + 1, r.top + 5};
  EXPECT_EQ(0, dlg.list.ctrl.SelectAtPoint(&outside));
  EXPECT_EQ(2, dlg.list.ctrl.m_nCur);
  // Rows of another height (another font): the row under the point, not a row counted in
  // fixed 12-pixel steps.
  SendMessageA(box, LB_SETITEMHEIGHT, 0, 20);
  POINT second = RowCentre(box, 1);
  EXPECT_EQ(1, dlg.list.ctrl.SelectAtPoint(&second));
  EXPECT_EQ(1, dlg.list.ctrl.m_nCur);
}

TEST_F(CtrlListTest, SelectAtPointKeepsAMultipleSelectionThatHoldsTheRow) {
  cListTestDlg dlg(&app);
  Open(dlg);
  auto& texts = dlg.texts.ctrl;
  texts.AddItems(cVector<std::string>{"a", "b", "c", "d"}, 0);
  HWND box = dlg.Item(IDC_LT_MULTI);
  POINT p1 = RowCentre(box, 1), p3 = RowCentre(box, 3);
  // Row 3 is not selected: it becomes the only selected row.
  EXPECT_EQ(1, texts.SelectAtPoint(&p3));
  EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), std::vector<int>(texts.m_vSel));
  EXPECT_EQ(1, SendMessageA(box, LB_GETSEL, 3, 0));
  EXPECT_EQ(0, SendMessageA(box, LB_GETSEL, 0, 0));
  // Rows 1 and 3 selected: a click at row 1 keeps both.
  texts.m_vSel[1] = 1;
  SendMessageA(box, LB_SETSEL, TRUE, 1);
  EXPECT_EQ(1, texts.SelectAtPoint(&p1));
  EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 0}), std::vector<int>(texts.m_vSel));
  EXPECT_EQ(1, texts.m_nCur);
  EXPECT_EQ(1, texts.GetCurRow());
  EXPECT_EQ(GetFocus(), box);
}

TEST_F(CtrlListTest, ScrolledTopRowSurvivesARefill) {
  cListTestDlg dlg(&app, 60);
  Open(dlg);
  HWND box = dlg.Item(IDC_LT_LIST);
  SendMessageA(box, LB_SETTOPINDEX, 20, 0);
  SendMessageA(box, WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_EQ(20, dlg.list.ctrl.m_nTop);
  EXPECT_EQ(1, dlg.list.ctrl.Append());
  EXPECT_EQ(20, SendMessageA(box, LB_GETTOPINDEX, 0, 0));
}

TEST_F(CtrlListTest, EditAndInsertAndEditRunTheSubDialog) {
  cListTestDlg dlg(&app);
  Open(dlg);
  cDlg* holder = nullptr;
  dlg.Click(1);
  g_nSubResult = 1;
  EXPECT_EQ(1, dlg.list.ctrl.Edit(&holder, IDD_LIST_SUB, &app, 0, 1));
  EXPECT_EQ("edited", dlg.work[1].name);
  EXPECT_EQ("edited", dlg.Rows(IDC_LT_LIST)[1]);
  EXPECT_EQ(nullptr, holder);

  g_nSubResult = 0;
  EXPECT_EQ(0, dlg.list.ctrl.InsertAndEdit(&holder, IDD_LIST_SUB, &app, 0, 0));
  EXPECT_EQ(5u, dlg.work.size());
  g_nSubResult = 1;
  EXPECT_EQ(1, dlg.list.ctrl.InsertAndEdit(&holder, IDD_LIST_SUB, &app, 0, 1));
  EXPECT_EQ(6u, dlg.work.size());
  EXPECT_EQ("edited", dlg.work[1].name);
  EXPECT_EQ(2, SendMessageA(dlg.Item(IDC_LT_LIST), LB_GETCURSEL, 0, 0));
  EXPECT_EQ(3, g_nSubRuns);
  // At the maximum the insert is refused: no sub-dialog, the list as it was, and 1.
  dlg.list.ctrl.m_nMax = 6;
  EXPECT_EQ(1, dlg.list.ctrl.InsertAndEdit(&holder, IDD_LIST_SUB, &app, 0, 1));
  EXPECT_EQ(6u, dlg.work.size());
  EXPECT_EQ(3, g_nSubRuns);
  dlg.list.ctrl.m_nMax = 999;
  // The tail row: nothing to edit, no sub-dialog.
  dlg.Click(6);
  EXPECT_EQ(0, dlg.list.ctrl.Edit(&holder, IDD_LIST_SUB, &app, 0, 1));
  EXPECT_EQ(3, g_nSubRuns);
}

TEST_F(CtrlListTest, ConditionEditGetsItsRequestAndOwnerList) {
  cListTestDlg dlg(&app);
  Open(dlg);
  auto& list = dlg.list.ctrl;
  list.m_pfnMakeOwnerSub = &MakeOwnerSub;
  cDlg* holder = nullptr;
  int request = 0;
  g_nSubResult = 1;
  EXPECT_EQ(1, list.EditBySubDialog(&holder, IDD_LIST_SUB, &request, &app, 0, 1, nullptr));
  EXPECT_EQ(&request, g_pOwnerRequest);
  EXPECT_EQ(&list, g_pOwnerList);
  EXPECT_EQ(1, g_nOwnerFlag);
  g_nSubResult = 0;
  EXPECT_EQ(0, list.EditBySubDialog(&holder, IDD_LIST_SUB, &request, &app, 0, 0, nullptr));
  EXPECT_EQ(nullptr, g_pOwnerList);
  EXPECT_EQ(0, g_nOwnerFlag);
  EXPECT_EQ(0, list.EditBySubDialog(&holder, IDD_LIST_SUB, &request, &app, 0, 0,
                                    &dlg.texts.ctrl));
  EXPECT_EQ(&dlg.texts.ctrl, g_pOwnerList);
  EXPECT_EQ(nullptr, holder);
}

TEST_F(CtrlListTest, TextRowsOnAMultipleSelectionListBox) {
  cListTestDlg dlg(&app);
  Open(dlg);
  auto& texts = dlg.texts.ctrl;
  texts.AddItems(cVector<std::string>{"a.bmp"}, 1);
  texts.AddItems(cVector<std::string>{"b.bmp", "a.bmp"}, 1);
  EXPECT_EQ((std::vector<std::string>{"a.bmp", "b.bmp", ListTailText()}),
            dlg.Rows(IDC_LT_MULTI));
  texts.Clear();
  EXPECT_EQ((std::vector<std::string>{ListTailText()}), dlg.Rows(IDC_LT_MULTI));
  EXPECT_EQ(1, SendMessageA(dlg.Item(IDC_LT_MULTI), LB_GETSEL, 0, 0));
}

// A data page over five blocks, as StepEntry needs it.
struct StepPage {
  cVector<LtRec>& Records() { return records; }
  LtRec& EditCopy() { return copy; }
  void BindRecord(LtRec* r) { copy = *r; ++binds; }
  void UpdateData() { ++collects; }
  void UpdateCtrls() {}
  void RunChangeHandlers() { ++handlers; }
  void OnPaint() { ++paints; }
  void OnEnable() { ++enables; }
  void OnButton() { ++buttons; }
  cVector<LtRec> records;
  LtRec copy;
  int binds = 0, collects = 0, handlers = 0, paints = 0, enables = 0, buttons = 0;
};

TEST_F(CtrlListTest, StepEntryWrapsStoresAndSkipsRecordZero) {
  cListTestDlg dlg(&app);
  Open(dlg);
  cCtrlStatic number;
  number.Attach(&dlg, IDC_LT_NUMBER);
  StepPage page;
  for (int i = 0; i < 5; ++i) page.records.push_back(LtRec{i, "b" + std::to_string(i)});
  int index = 4;
  LtRec* rec = &page.records[4];
  page.copy = *rec;
  page.copy.name = "edited";
  StepEntry(&rec, &index, 1, &page, &number);
  EXPECT_EQ(1, index);
  EXPECT_EQ(&page.records[1], rec);
  EXPECT_EQ("edited", page.records[4].name);
  EXPECT_EQ("b1", page.copy.name);
  std::string text;
  number.GetText(text);
  EXPECT_EQ("No.1", text);
  StepEntry(&rec, &index, -1, &page, static_cast<cCtrl*>(nullptr));
  EXPECT_EQ(4, index);
  EXPECT_EQ("edited", page.copy.name);
  EXPECT_EQ(2, page.paints);
  EXPECT_EQ(2, page.handlers);

  // One record only: nothing moves and nothing is written.
  StepPage one;
  one.records.push_back(LtRec{0, "zero"});
  int at = 0;
  LtRec* r0 = &one.records[0];
  StepEntry(&r0, &at, 1, &one, static_cast<cCtrl*>(nullptr));
  EXPECT_EQ(0, at);
  EXPECT_EQ(0, one.collects + one.binds + one.paints);
  EXPECT_EQ(0, g_bFatal);
}

TEST_F(CtrlListTest, ChangeHandlersAndNumberedNameCombos) {
  const CHANGEHANDLER<StepPage> table[] = {
      {kCtrlEditVal, 10, &StepPage::OnEnable},
      {kCtrlButton, 11, &StepPage::OnButton},
      {kCtrlCombo, 12, &StepPage::OnEnable},
  };
  StepPage page;
  EXPECT_FALSE(RunChangeHandler(table, &page, MAKEWPARAM(10, EN_KILLFOCUS)));
  EXPECT_TRUE(RunChangeHandler(table, &page, MAKEWPARAM(10, EN_CHANGE)));
  EXPECT_TRUE(RunChangeHandler(table, &page, MAKEWPARAM(11, BN_CLICKED)));
  EXPECT_FALSE(RunChangeHandler(table, &page, MAKEWPARAM(12, 0)));
  EXPECT_EQ(1, page.enables);
  EXPECT_EQ(1, page.buttons);
  RunNonButtonHandlers(table, &page);
  EXPECT_EQ(3, page.enables);
  EXPECT_EQ(1, page.buttons);

  cListTestDlg dlg(&app);
  Open(dlg);
  short value = 2;
  cVector<cCtrlItem<cCtrlCombo<short>>> combos(1);
  cVector<std::string> names, none;
  combos[0].param.Set(IDC_LT_COMBO, &value, &none, 1);
  dlg.AttachCtrls(combos);
  cVector<LtRec> records;
  for (int i = 0; i < 12; ++i) records.push_back(LtRec{i, "n" + std::to_string(i)});
  EXPECT_TRUE(SetComboNumberedNames(combos, IDC_LT_COMBO, names, records));
  ASSERT_EQ(11u, names.size());
  EXPECT_EQ("001 n1", names[0]);
  EXPECT_EQ("011 n11", names[10]);
  EXPECT_EQ(11, SendMessageA(dlg.Item(IDC_LT_COMBO), CB_GETCOUNT, 0, 0));
}

}  // namespace
