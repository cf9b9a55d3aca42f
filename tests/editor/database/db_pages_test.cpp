// The database window's animation, effect, media and sword pages under Wine: the preview,
// the pattern, effect frame and sword position dialogs, the effect kinds, music and sound
// play, the rebuild of the dedicated bitmaps, and what OK and Cancel write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/base/win32/input_dlg.h"
#include "editor/database/anime_pages.h"
#include "editor/database/database_sheet.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "editor/project_windows_fixture.h"
#include "foundation/dib_pixels.h"
#include "foundation/project_paths.h"
#include "foundation/vox_api.h"
#include "support/recording_vox.h"
#include "support/win32/dialog_driver.h"

namespace {

class DbPagesTest : public ProjectWindowsTest {
 protected:
  void SetUp() override { SetUpProject("db_pages"); }

  cDatabaseSheet* Sheet() const { return static_cast<cDatabaseSheet*>(stage_->m_pDatabaseSheet); }

  // Opens the window from the menu and shows one tab.
  template <class Page>
  Page* Open(int index) {
    Command(kCmdDatabase);
    cDatabaseSheet* sheet = Sheet();
    if (!sheet || !sheet->m_hSheet) return nullptr;
    sheet->SetCurPage(index);
    Pump();
    return static_cast<Page*>(sheet->Page(index));
  }
  // Opens the sound tab over entries "se1" .. "se<count>" after the empty entry 0.
  cSoundDbPage* OpenSounds(int count) {
    Database.m_vSound.resize(1);
    for (int i = 1; i <= count; ++i) {
      cEdSound s;
      s.m_strName = "se" + std::to_string(i);
      Database.m_vSound.push_back(s);
    }
    return Open<cSoundDbPage>(kDbPageSound);
  }

  static HWND Item(cDlg* dlg, int id) { return GetDlgItem(dlg->m_hWnd, id); }
  static void Type(HWND dlg, int item, const char* text) {
    SetWindowTextA(GetDlgItem(dlg, item), text);
  }
  static void Click(HWND dlg, int item) { SendMessageA(GetDlgItem(dlg, item), BM_CLICK, 0, 0); }
  // Picks a list or combo row as the user does: the selection, then its notification.
  static void PickRow(HWND dlg, int item, int row, bool combo) {
    HWND ctrl = GetDlgItem(dlg, item);
    if (combo) {
      SendMessageA(ctrl, CB_SETCURSEL, WPARAM(row), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(ctrl));
    } else if (GetWindowLongA(ctrl, GWL_STYLE) & LBS_EXTENDEDSEL) {
      SendMessageA(ctrl, LB_SETSEL, FALSE, -1);
      SendMessageA(ctrl, LB_SETSEL, TRUE, row);
      SendMessageA(ctrl, LB_SETCARETINDEX, WPARAM(row), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(item, LBN_SELCHANGE), LPARAM(ctrl));
    } else {
      SendMessageA(ctrl, LB_SETCURSEL, WPARAM(row), 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(item, LBN_SELCHANGE), LPARAM(ctrl));
    }
  }
  static std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = "";
      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  static int Shown(HWND dlg, int item) {
    BOOL ok = FALSE;
    return int(GetDlgItemInt(dlg, item, &ok, TRUE));
  }

  static std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < cDatabase::kListCount; ++i) {
      files.push_back(ReadTestFile(cDatabase::PathIn(nullptr, i).c_str()));
    }
    files.push_back(ReadTestFile(ProjectPaths[kPathWorldMap]));
    return files;
  }

  static cEdAnime Anime(const char* name, std::initializer_list<std::pair<int, int>> frames) {
    cEdAnime a;
    a.m_strName = name;
    a.m_vFrame.clear();
    for (const auto& f : frames) {
      cEdAnimeFrame frame;
      frame.m_nCel = f.first;
      frame.m_nTime = f.second;
      a.m_vFrame.push_back(frame);
    }
    return a;
  }
};

// ---- animations ----

TEST_F(DbPagesTest, TheAnimationPreviewShowsEachCellForItsTimeInALoop) {
  Database.m_vAnime.resize(1);
  cEdAnime walk = Anime("walk", {{3, 5}, {4, 5}});
  walk.m_nSampleKind = 1;
  walk.m_nSampleNo = 2;
  walk.m_nSampleCel = 6;
  Database.m_vAnime.push_back(walk);
  cAnimeDbPage* page = Open<cAnimeDbPage>(kDbPageAnime);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Sheet()->PacesPreview());
  EXPECT_EQ(Rows(Item(page, kAnimeDbPageSpec.listId))[0], "1 walk");
  EXPECT_EQ(Shown(page->m_hWnd, cAnimeSample::kStartEdit), 6);

  // The first picture, then 60 idle passes: start + 3 for 30 frames, then start + 4.
  page->DrawPreviewStep(0);
  std::vector<int> offsets{page->m_Sample.m_Chara.m_sGraphicOffset};
  for (int i = 0; i < 119; ++i) {
    Sheet()->OnIdle(1);
    offsets.push_back(page->m_Sample.m_Chara.m_sGraphicOffset);
  }
  for (int i = 0; i < 120; ++i) {
    EXPECT_EQ(offsets[i], 6 + ((i / 30) % 2 ? 4 : 3)) << "frame " << i;
  }
  EXPECT_EQ(page->m_Sample.m_Chara.m_sGraphic, 2);
  EXPECT_EQ(page->m_Sample.m_Chara.m_cGraphicKind, 1);
  // The preview draws into the picture: it is black around a graphic that is not loaded.
  EXPECT_EQ(GetPixel(page->m_Sample.m_Picture.ctrl.m_Surface.DC(), 1, 1), RGB(0, 0, 0));
}

TEST_F(DbPagesTest, TheSampleKindSetsTheRangesOfItsControls) {
  Database.m_vAnime.resize(1);
  cEdAnime a = Anime("a", {{0, 1}});
  a.m_nSampleKind = 1;
  a.m_nSampleNo = 50;
  a.m_nSampleCel = 15;
  Database.m_vAnime.push_back(a);
  Database.m_vBmpCharaExc.resize(4);  // entries 1..3
  cAnimeDbPage* page = Open<cAnimeDbPage>(kDbPageAnime);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  PickRow(dlg, cAnimeSample::kKindCombo, kSampleKindBmp, true);
  EXPECT_TRUE(IsWindowEnabled(Item(page, cAnimeSample::kStartEdit)));
  EXPECT_FALSE(IsWindowEnabled(Item(page, cAnimeSample::kPickButton)));
  EXPECT_EQ(Shown(dlg, cAnimeSample::kNumberEdit), 3);  // clamped to the bitmaps that exist
  Type(dlg, cAnimeSample::kStartEdit, "230");
  EXPECT_EQ(Shown(dlg, cAnimeSample::kStartEdit), 230);
  EXPECT_EQ(page->m_vWork.At(1).m_nSampleCel, 230);
  PickRow(dlg, cAnimeSample::kKindCombo, kSampleKindBlock, true);
  EXPECT_FALSE(IsWindowEnabled(Item(page, cAnimeSample::kStartEdit)));
  EXPECT_TRUE(IsWindowEnabled(Item(page, cAnimeSample::kPickButton)));
  EXPECT_EQ(page->m_vWork.At(1).m_nSampleKind, 0);
}

TEST_F(DbPagesTest, TheSetPagePreviewAddsTheFlyingOffsetForTheFlyingSlots) {
  Database.m_vAnimeSet.resize(1);
  cEdAnimeSet& set = Database.m_vAnimeSet.At(0);
  set.m_nFlyOffset = 10;
  set.m_vSlot.At(0).m_nSampleCel = 1;
  set.m_vSlot.At(2).m_vFrame.At(0).m_nCel = 5;
  set.m_vSlot.At(3).m_vFrame.At(0).m_nCel = 7;
  cAnimeSetDbPage* page = Open<cAnimeSetDbPage>(kDbPageAnimeSet);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Rows(Item(page, 1160)),
            (std::vector<std::string>{"立ち ×1", "立ち移動 ×1", "飛行 ×1", "飛行移動 ×1"}));
  const struct {
    int slot;
    int offset;
  } cases[] = {{2, 1 + 10 + 5}, {3, 1 + 10 + 7}, {1, 1}, {0, 1}};
  for (const auto& c : cases) {
    PickRow(page->m_hWnd, 1160, c.slot, false);
    page->DrawPreviewStep(0);
    EXPECT_EQ(page->m_Sample.m_Chara.m_sGraphicOffset, c.offset) << c.slot;
  }
}

// Sets of a loaded file may hold more or fewer than the four motion slots: the sample
// controls (slot 0's fields) still write into the set the list shows.
TEST_F(DbPagesTest, TheSetPageSampleEditsTheSetShownWhateverItsSlotCount) {
  Database.m_vAnimeSet.resize(3);
  Database.m_vAnimeSet.At(1).m_vSlot.resize(9);
  Database.m_vAnimeSet.At(2).m_vSlot.clear();
  cAnimeSetDbPage* page = Open<cAnimeSetDbPage>(kDbPageAnimeSet);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  const struct {
    int row;
    const char* number;
    size_t slots;
  } cases[] = {{1, "7", 9}, {2, "8", 4}, {0, "6", 4}, {1, "5", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    PickRow(dlg, kAnimeSetDbPageSpec.listId, c.row, false);
    Type(dlg, cAnimeSample::kNumberEdit, c.number);
    const cEdAnimeSet& set = page->m_vWork.At(c.row);
    ASSERT_EQ(set.m_vSlot.size(), c.slots);
    EXPECT_EQ(set.m_vSlot.At(0).m_nSampleNo, std::atoi(c.number));
    EXPECT_EQ(Shown(dlg, cAnimeSample::kNumberEdit), std::atoi(c.number));
  }
  EXPECT_EQ(g_bFatal, 0);
}

// "参照" with a file on another drive than the current folder: its path cannot be made
// relative, so the command ends there, storing nothing and enabling no Apply.
TEST_F(DbPagesTest, AChosenFileOnAnotherDriveEndsTheBrowseCommand) {
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, here);
  const std::string other = (here[0] == 'C' || here[0] == 'c') ? "Z:\\tmp" : "C:";
  const std::string chosen = other + "\\ml_other_drive.bmp";
  ASSERT_TRUE(WriteTestFile(chosen.c_str(), "BM"));
  Database.m_vPicture.resize(2);
  Database.m_vPicture.At(1).m_strName = "pic";
  Database.m_vPicture.At(1).m_strPath = "bmp\\picture\\pic.bmp";
  cDbPageBase* page = Open<cDbPageBase>(kDbPagePicture);
  ASSERT_NE(page, nullptr);
  // Applied once, the window has no change left to apply. The focus waits on the button, so
  // that no edit reports its focus on the way back from the file dialog.
  HWND browse = GetDlgItem(page->m_hWnd, kDbChooseButton);
  SetFocus(browse);
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  HWND apply = GetDlgItem(Sheet()->m_hSheet, 0x3021);
  ASSERT_FALSE(IsWindowEnabled(apply));
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      for (int box : {1148, 1152}) SetDlgItemTextA(dlg, box, chosen.c_str());
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kDbChooseButton, BN_CLICKED),
                 LPARAM(browse));
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  char shown[MAX_PATH] = "";
  GetDlgItemTextA(page->m_hWnd, kDbPathEdit, shown, sizeof shown);
  EXPECT_STREQ(shown, "bmp\\picture\\pic.bmp");
  EXPECT_FALSE(IsWindowEnabled(apply)) << "nothing was changed";
  DeleteFileA(chosen.c_str());
}

TEST_F(DbPagesTest, ThePatternDialogEditsTheFramesOnlyOnOk) {
  Database.m_vAnime.resize(1);
  Database.m_vAnime.push_back(Anime("empty", {}));
  Database.m_vAnime.push_back(Anime("two", {{1, 2}, {3, 4}}));
  cAnimeDbPage* page = Open<cAnimeDbPage>(kDbPageAnime);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;

  // An empty frame list gets one default frame as the dialog opens, even when cancelled.
  {
    cDialogDriver driver;
    std::vector<std::string> rows;
    driver.Then([&](HWND pattern) {
      rows = Rows(GetDlgItem(pattern, 1206));
      SendMessageA(pattern, WM_COMMAND, 1001, 0);
    });
    Click(dlg, 1226);
    EXPECT_EQ(rows, (std::vector<std::string>{"0-1", std::string(64, '-')}));
    ASSERT_EQ(page->m_vWork.At(1).m_vFrame.size(), 1u);
    EXPECT_EQ(page->m_vWork.At(1).m_vFrame.At(0).m_nTime, 1);
  }

  // Inserts and deletes, then Cancel: the frames stay as they were.
  PickRow(dlg, kAnimeDbPageSpec.listId, 1, false);
  {
    cDialogDriver driver;
    driver.Then([&](HWND pattern) {
      Click(pattern, 1066);
      Click(pattern, 1066);
      PickRow(pattern, 1206, 0, false);
      Click(pattern, 1067);
      SendMessageA(pattern, WM_COMMAND, 1001, 0);
    });
    Click(dlg, 1226);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  ASSERT_EQ(page->m_vWork.At(2).m_vFrame.size(), 2u);
  EXPECT_EQ(page->m_vWork.At(2).m_vFrame.At(0).m_nCel, 1);

  // From the animation page the command flag can be set; OK commits the frames.
  {
    cDialogDriver driver;
    std::vector<std::string> rows;
    bool flagEnabled = false;
    driver.Then([&](HWND pattern) {
      flagEnabled = IsWindowEnabled(GetDlgItem(pattern, 1201));
      Click(pattern, 1201);
      Type(pattern, 1202, "3");
      Type(pattern, 1204, "5");
      Type(pattern, 1204, "0");  // below the minimum of 1
      rows = Rows(GetDlgItem(pattern, 1206));
      SendMessageA(pattern, WM_COMMAND, 1000, 0);
    });
    Click(dlg, 1226);
    EXPECT_TRUE(flagEnabled);
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0], "実行 3-1");
  }
  const cEdAnimeFrame& first = page->m_vWork.At(2).m_vFrame.At(0);
  EXPECT_EQ(first.m_bCommand, 1);
  EXPECT_EQ(first.m_nCel, 3);
  EXPECT_EQ(first.m_nTime, 1);
  EXPECT_EQ(Database.m_vAnime.At(2).m_vFrame.At(0).m_nCel, 1);  // not before Apply
}

TEST_F(DbPagesTest, OnTheSetPageThePatternDialogCannotSetTheCommandFlag) {
  Database.m_vAnimeSet.resize(1);
  Database.m_vAnimeSet.At(0).m_vSlot.At(0).m_nSampleNo = 9;
  cAnimeSetDbPage* page = Open<cAnimeSetDbPage>(kDbPageAnimeSet);
  ASSERT_NE(page, nullptr);
  PickRow(page->m_hWnd, 1160, 2, false);
  cDialogDriver driver;
  bool flagEnabled = true;
  driver.Then([&](HWND pattern) {
    flagEnabled = IsWindowEnabled(GetDlgItem(pattern, 1201));
    Click(pattern, 1066);
    SendMessageA(pattern, WM_COMMAND, 1000, 0);
  });
  Click(page->m_hWnd, 1067);
  EXPECT_FALSE(flagEnabled);
  // Slot 2 took slot 0's sample settings and its new frame.
  EXPECT_EQ(page->m_vWork.At(0).m_vSlot.At(2).m_nSampleNo, 9);
  EXPECT_EQ(page->m_vWork.At(0).m_vSlot.At(2).m_vFrame.size(), 2u);
  EXPECT_EQ(Rows(Item(page, 1160))[2], "飛行 ×2");
}

// ---- effects ----

TEST_F(DbPagesTest, EffectFramesKeepTheOrderEntered) {
  Database.m_vEffect.resize(1);
  cEdEffect e;
  e.m_strName = "spark";
  e.m_vFrame.At(0).m_nCel = 9;
  Database.m_vEffect.push_back(e);
  cEffectDbPage* page = Open<cEffectDbPage>(kDbPageEffect);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  for (const char* cell : {"1", "2", "3"}) {
    cDialogDriver driver;
    driver.Then([&](HWND frame) {
      Type(frame, 1202, cell);
      Type(frame, 1204, "0");  // a time of 0 is allowed here
      SendMessageA(frame, WM_COMMAND, 1000, 0);
    });
    Click(dlg, 1227);
  }
  {
    cDialogDriver driver;
    driver.Then([](HWND frame) { SendMessageA(frame, WM_COMMAND, 1001, 0); });
    Click(dlg, 1227);
  }
  EXPECT_EQ(Rows(Item(page, 1206)),
            (std::vector<std::string>{"1-0", "2-0", "3-0", "9-1", std::string(64, '-')}));
  ASSERT_EQ(page->m_vWork.At(1).m_vFrame.size(), 4u);
  EXPECT_EQ(page->m_vWork.At(1).m_vFrame.At(2).m_nCel, 3);
  // Deleting every frame leaves one.
  HWND frames = Item(page, 1206);
  SendMessageA(frames, LB_SELITEMRANGEEX, 0, 4);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1206, LBN_SELCHANGE), LPARAM(frames));
  Click(dlg, 1229);
  EXPECT_EQ(page->m_vWork.At(1).m_vFrame.size(), 1u);
}

// The lists' popup menus: one submenu "メニュー" of cut, copy, paste, a separator, then
// "データのクリア" (a page's entry list, menu 112) or "新規挿入", a separator and "削除" (a
// frame list, menu 115; 116, 117 and 177 alike).
TEST_F(DbPagesTest, ListPopupMenusSeparateTheirCommandGroups) {
  cEffectDbPage* page = Open<cEffectDbPage>(kDbPageEffect);
  ASSERT_NE(page, nullptr);
  const struct {
    const char* name;
    HMENU popup;
    std::vector<UINT> ids;  // 0: a separator
  } lists[] = {
      {"entry list", page->m_List.ctrl.m_hPopup, {40038, 40039, 40040, 0, 40041}},
      {"frame list", page->m_Frames.ctrl.m_hPopup, {40038, 40039, 40040, 0, 40042, 0, 40043}},
  };
  for (const auto& l : lists) {
    ASSERT_TRUE(l.popup) << l.name;
    ASSERT_EQ(GetMenuItemCount(l.popup), int(l.ids.size())) << l.name;
    for (int i = 0; i < int(l.ids.size()); ++i) {
      const bool separator = (GetMenuState(l.popup, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
      EXPECT_EQ(separator, l.ids[i] == 0) << l.name << " " << i;
      EXPECT_EQ(GetMenuItemID(l.popup, i), l.ids[i]) << l.name << " " << i;
    }
  }
  for (int id : {112, 115, 116, 117, 177}) {
    HMENU root = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    ASSERT_TRUE(root) << id;
    char name[64] = "";
    GetMenuStringA(root, 0, name, sizeof name, MF_BYPOSITION);
    EXPECT_EQ(std::string(name), "メニュー") << id;
    HMENU sub = GetSubMenu(root, 0);
    const int n = GetMenuItemCount(sub);
    ASSERT_EQ(n, id == 112 ? 5 : 7) << id;
    EXPECT_TRUE(GetMenuState(sub, UINT(n - 2), MF_BYPOSITION) & MF_SEPARATOR) << id;
    DestroyMenu(root);
  }
}

// Every kind of both tables: the note, the labels, the parameters enabled and the defaults
// that picking the kind applies.
TEST_F(DbPagesTest, PickingAKindAppliesItsDefaultsLabelsAndNote) {
  Database.m_vCharaEffect.resize(2);
  Database.m_vScrEffect.resize(2);
  Open<cDbPageBase>(kDbPageCharaEffect);
  ASSERT_NE(Sheet(), nullptr);
  Sheet()->SetCurPage(kDbPageScrEffect);
  Pump();
  const int labels[5] = {1165, 1166, 1167, 1168, 1170};
  const int edits[5] = {1160, 1161, 1162, 1169, 1171};
  const struct {
    int page;
    const EffectKindTable* table;
  } pages[] = {{kDbPageCharaEffect, &kCharaEffectTable}, {kDbPageScrEffect, &kScrEffectTable}};
  for (const auto& p : pages) {
    Sheet()->SetCurPage(p.page);
    Pump();
    cDlg* page = Sheet()->Page(p.page);
    auto& work = p.page == kDbPageCharaEffect
                     ? static_cast<cCharaEffectDbPage*>(page)->m_vWork.At(1).m_nParam
                     : static_cast<cScrEffectDbPage*>(page)->m_vWork.At(1).m_nParam;
    // From the last kind back to the first, so that every pick changes the kind.
    for (int kind = p.table->kinds - 1; kind >= 1; --kind) {
      PickRow(page->m_hWnd, 1040, kind - 1, true);
      const EffectKindView v = ViewEffectKind(*p.table, kind);
      EXPECT_EQ(ProjectWindowsTest::WindowText(Item(page, 1455)), p.table->notes[kind - 1]);
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ProjectWindowsTest::WindowText(Item(page, labels[i])), v.label[i]);
        EXPECT_EQ(bool(IsWindowEnabled(Item(page, edits[i]))), v.used[i]) << kind << " " << i;
        EXPECT_EQ(Shown(page->m_hWnd, edits[i]), v.def[i]) << kind << " " << i;
        EXPECT_EQ(work[i], v.def[i]) << kind << " " << i;
      }
    }
  }
  // The notes as the pages show them, in the editor's code page.
  Sheet()->SetCurPage(kDbPageCharaEffect);
  Pump();
  cDlg* chara = Sheet()->Page(kDbPageCharaEffect);
  PickRow(chara->m_hWnd, 1040, 11, true);
  EXPECT_EQ(WindowText(Item(chara, 1455)), "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い");
  // "分割（横）" after "破裂": 5, 0, 32, 4 with parameter 5 off; "破裂" again: 5, 0, 32, 0, 0.
  PickRow(chara->m_hWnd, 1040, 0, true);
  PickRow(chara->m_hWnd, 1040, 1, true);
  EXPECT_EQ(Shown(chara->m_hWnd, 1169), 4);
  EXPECT_FALSE(IsWindowEnabled(Item(chara, 1171)));
  PickRow(chara->m_hWnd, 1040, 0, true);
  EXPECT_EQ(Shown(chara->m_hWnd, 1169), 0);
  EXPECT_FALSE(IsWindowEnabled(Item(chara, 1169)));
}

TEST_F(DbPagesTest, AnotherEntryShowsItsValuesClampedByItsOwnKindOnly) {
  Database.m_vCharaEffect.resize(3);
  cEdCharaEffect& zoom = Database.m_vCharaEffect.At(2);
  zoom.m_nKind = 11;  // "拡大": widths 0..320, parameters 4 and 5 unused
  const int stored[5] = {10, 500, 40, 7, 9};
  for (int i = 0; i < 5; ++i) zoom.m_nParam[i] = stored[i];
  auto* page = Open<cCharaEffectDbPage>(kDbPageCharaEffect);
  ASSERT_NE(page, nullptr);
  PickRow(page->m_hWnd, kCharaEffectDbPageSpec.listId, 1, false);
  const int edits[5] = {1160, 1161, 1162, 1169, 1171};
  const int shown[5] = {10, 320, 40, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(page->m_hWnd, edits[i]), shown[i]) << i;
  EXPECT_EQ(page->m_vWork.At(2).m_nParam[1], 500);  // nothing stored by selecting
  EXPECT_EQ(page->m_nKindApplied, 1);               // no defaults applied
  EXPECT_FALSE(IsWindowVisible(Item(page, 1185)));
}

TEST_F(DbPagesTest, TheColourChangeKindShowsItsColourSample) {
  Database.m_vCharaEffect.resize(2);
  Database.m_vCharaEffect.At(1).m_nKind = 13;
  Database.m_vCharaEffect.At(1).m_nParam[3] = 16;
  auto* page = Open<cCharaEffectDbPage>(kDbPageCharaEffect);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(IsWindowVisible(Item(page, 1185)));
  for (int colour : {16, 40, 207}) {
    Type(page->m_hWnd, 1169, std::to_string(colour).c_str());
    const BmpColour c = ProgramPalette()[colour];
    EXPECT_EQ(GetPixel(page->m_Sample.ctrl.m_Surface.DC(), 3, 3), RGB(c.red, c.green, c.blue))
        << colour;
  }
  PickRow(page->m_hWnd, 1040, 0, true);
  EXPECT_FALSE(IsWindowVisible(Item(page, 1185)));
}

// ---- media ----

TEST_F(DbPagesTest, MusicPlaysWithTheVolumeStoredFromTheSlider) {
  cRecordingMusic music;
  ASSERT_TRUE(music.Start(g_BgmManager));
  CreateDirectoryA("bgm", nullptr);
  WriteTestFile("bgm\\song.ogg", "OggS");
  Database.m_vBgm.resize(3);
  Database.m_vBgm.At(1).m_strPath = "bgm\\song.ogg";
  auto* page = Open<cBgmDbPage>(kDbPageBgm);
  ASSERT_NE(page, nullptr);

  page->m_Volume.ctrl.SetPos(40);
  EXPECT_EQ(page->m_vWork.At(1).m_nVolume, 40);  // stored at once
  g_VoxCalls.clear();
  Click(page->m_hWnd, 1309);
  EXPECT_EQ(g_VoxCalls, (std::vector<std::string>{"open bgm\\song.ogg", "volume 40",
                                                "loop " + std::to_string(kVoxLoopEndless),
                                                "play"}));
  EXPECT_EQ(g_BgmManager.CurrentSlot(), 0);

  // An entry without a file plays nothing.
  PickRow(page->m_hWnd, kBgmDbPageSpec.listId, 1, false);
  g_VoxCalls.clear();
  Click(page->m_hWnd, 1309);
  EXPECT_TRUE(g_VoxCalls.empty());
  // A file that cannot be played is reported.
  Type(page->m_hWnd, kDbPathEdit, "bgm\\song.xyz");
  Click(page->m_hWnd, 1309);
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");

  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  music.Stop();
}

// A tenth of a second of 8-bit mono PCM at 8000 Hz.
std::string ToneWave() {
  auto put = [](std::string& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
  };
  const uint32_t samples = 800;
  std::string b = "RIFF";
  put(b, 36 + samples, 4);
  b += "WAVEfmt ";
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, 1, 2);
  put(b, 8000, 4);
  put(b, 8000, 4);
  put(b, 1, 2);
  put(b, 8, 2);
  b += "data";
  put(b, samples, 4);
  for (uint32_t i = 0; i < samples; ++i) b.push_back(char((i / 20) % 2 ? 0xC0 : 0x40));
  return b;
}

namespace {

// The WM_SETREDRAW messages that reach a list box, counted by a subclass over its procedure.
struct RedrawCount {
  int off = 0, on = 0;
};
RedrawCount g_Redraws;
WNDPROC g_pListProc = nullptr;
LRESULT CALLBACK CountingListProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETREDRAW) ++(wp ? g_Redraws.on : g_Redraws.off);
  return CallWindowProcA(g_pListProc, wnd, msg, wp, lp);
}

// A plain list box (the list box's own strings and drawing) of the same size, font and
// selection style as `list`, hidden beside it in its dialog, holding `rows`: what the list
// looked and behaved like before its rows were drawn from the entries.
HWND PlainTwin(HWND list, const std::vector<std::string>& rows) {
  RECT area;
  GetWindowRect(list, &area);
  const DWORD style = (DWORD(GetWindowLongA(list, GWL_STYLE)) &
                       ~DWORD(LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY |
                              WS_VISIBLE | WS_TABSTOP)) | WS_CHILD;
  HWND twin = CreateWindowExA(DWORD(GetWindowLongA(list, GWL_EXSTYLE)), "LISTBOX", "", style,
                              0, 0, area.right - area.left, area.bottom - area.top,
                              GetParent(list), nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(twin, WM_SETFONT, WPARAM(SendMessageA(list, WM_GETFONT, 0, 0)), FALSE);
  for (const std::string& row : rows) {
    SendMessageA(twin, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  return twin;
}

// The client area of a list box as it paints it on screen (its background erased, then
// WM_PRINTCLIENT), one pixel a value.
std::vector<uint32_t> Painted(HWND list) {
  RECT client;
  GetClientRect(list, &client);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(list, WM_ERASEBKGND, WPARAM(dc), 0);
  SendMessageA(list, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(p, p + size_t(client.right) * size_t(client.bottom));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// Selected rows and caret of a list box.
std::pair<std::vector<int>, int> Selection(HWND list) {
  std::vector<int> rows;
  const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0) rows.push_back(i);
  }
  return {rows, int(SendMessageA(list, LB_GETCARETINDEX, 0, 0))};
}

}  // namespace

// A keystroke in the name edit redraws only the entry's row and leaves the list box's drawing
// on: switching a long list's drawing off and on again, or rewriting its row, repainted its
// scroll bar, which cost more than a frame. A command that rebuilds the rows (a new
// selection) holds drawing meanwhile and switches it on again at its end. The rows look
// exactly as a plain list box draws the same texts and selection.
TEST_F(DbPagesTest, TypingANameRedrawsOnlyItsRowAndTheRowsLookAsAPlainListsRows) {
  auto* page = OpenSounds(12);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  HWND list = Item(page, kSoundDbPageSpec.listId);
  g_pListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingListProc)));
  PickRow(dlg, kSoundDbPageSpec.listId, 2, false);
  EXPECT_EQ(g_Redraws.off, 1) << "the rows rebuilt with drawing held";
  EXPECT_EQ(g_Redraws.on, 1) << "and drawing on again at the command's end";
  // Drawing is on: a selection change invalidates the rows it changes.
  ValidateRect(list, nullptr);
  SendMessageA(list, LB_SETSEL, TRUE, 5);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(list, &dirty, FALSE)) << "the list box draws after the rebuild";
  SendMessageA(list, LB_SETSEL, FALSE, 5);

  g_Redraws = RedrawCount();
  ValidateRect(list, nullptr);
  Type(dlg, kDbNameEdit, "typed");
  Type(dlg, kDbNameEdit, "typed2");
  EXPECT_EQ(g_Redraws.off, 0);
  EXPECT_EQ(g_Redraws.on, 0);
  RECT row{};
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  ASSERT_TRUE(GetUpdateRect(list, &dirty, FALSE));
  EXPECT_TRUE(EqualRect(&dirty, &row)) << "only the renamed row is drawn again: " << dirty.top
                                       << ".." << dirty.bottom;
  SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pListProc));

  const std::vector<std::string> rows = Rows(list);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[2], "03 typed2");
  EXPECT_EQ(rows[1], "02 se2");
  EXPECT_EQ(rows[12], ListTailText());
  char text[64] = "";
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 2, 0), 9);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 13, reinterpret_cast<LPARAM>(text)), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 1) << "the row stays selected";
  EXPECT_EQ(page->m_vWork.At(3).m_strName, "typed2");

  // The rows as painted, the selected one included, against a plain list box's.
  HWND twin = PlainTwin(list, rows);
  SendMessageA(twin, LB_SETSEL, TRUE, 2);
  SendMessageA(twin, LB_SETTOPINDEX, WPARAM(SendMessageA(list, LB_GETTOPINDEX, 0, 0)), 0);
  EXPECT_EQ(SendMessageA(twin, LB_GETITEMHEIGHT, 0, 0), SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  const std::vector<uint32_t> shown = Painted(list), plain = Painted(twin);
  ASSERT_EQ(shown.size(), plain.size());
  RECT client;
  GetClientRect(list, &client);
  size_t differ = 0;
  while (differ < shown.size() && shown[differ] == plain[differ]) ++differ;
  EXPECT_EQ(differ, shown.size()) << "the rows look as a plain list box draws them; first "
                                  << "difference at x " << differ % size_t(client.right)
                                  << ", y " << differ / size_t(client.right) << ": " << std::hex
                                  << (differ < shown.size() ? shown[differ] : 0) << " against "
                                  << (differ < shown.size() ? plain[differ] : 0);
  const uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t blue = (highlight >> 16) & 0xFF, red = highlight & 0xFF;
  const uint32_t highlightPixel = (red << 16) | (highlight & 0xFF00) | blue;
  EXPECT_EQ(shown[size_t(row.top + 1) * size_t(client.right) + size_t(row.right - 2)] & 0xFFFFFF,
            highlightPixel) << "the selected row in the selection colour";
  DestroyWindow(twin);
}

// An edit reports each change twice, EN_UPDATE and then EN_CHANGE: the page stores the entry,
// refreshes its lists and tells the sheet on the first; the second brings nothing new and
// runs none of it again.
TEST_F(DbPagesTest, AnEditsChangeReportAfterItsUpdateRunsNoPageStepsAgain) {
  auto* page = OpenSounds(3);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  HWND list = Item(page, kSoundDbPageSpec.listId);
  HWND edit = Item(page, kDbNameEdit);
  PickRow(dlg, kSoundDbPageSpec.listId, 1, false);
  SetFocus(list);
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  HWND apply = GetDlgItem(Sheet()->m_hSheet, 0x3021);
  ASSERT_FALSE(IsWindowEnabled(apply));

  // The change report alone tells the sheet of no change.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kDbNameEdit, EN_CHANGE), LPARAM(edit));
  EXPECT_FALSE(IsWindowEnabled(apply)) << "nothing was changed";

  // Typed, as the edit reports it: stored, shown in the row, Apply enabled.
  Type(dlg, kDbNameEdit, "typed");
  EXPECT_EQ(page->m_vWork.At(2).m_strName, "typed");
  EXPECT_EQ(Rows(list)[1], "2 typed");
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowEnabled(apply));
}

// A character typed into the list moves to the next row after the caret that starts with it,
// wrapping, as the plain list box's own search did, and the page shows that entry.
TEST_F(DbPagesTest, TypingACharacterIntoTheListFindsTheRowAsBefore) {
  auto* page = OpenSounds(12);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  HWND list = Item(page, kSoundDbPageSpec.listId);
  HWND twin = PlainTwin(list, Rows(list));
  struct Case {
    int from;
    char key;
    int row;  // -1: nothing moves
  };
  // Rows "01 se1" .. "12 se12" and the tail row of hyphens.
  const Case cases[] = {{2, '1', 9}, {9, '1', 10}, {11, '0', 0}, {2, '-', 12}, {4, 'x', -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from row ") + std::to_string(c.from) + ", key " + c.key);
    PickRow(dlg, kSoundDbPageSpec.listId, c.from, false);
    SendMessageA(twin, LB_SETSEL, FALSE, -1);
    SendMessageA(twin, LB_SETSEL, TRUE, c.from);
    SendMessageA(twin, LB_SETCARETINDEX, WPARAM(c.from), 0);
    SendMessageA(twin, LB_SETANCHORINDEX, WPARAM(c.from), 0);
    SendMessageA(list, LB_SETANCHORINDEX, WPARAM(c.from), 0);
    SendMessageA(list, WM_CHAR, WPARAM(BYTE(c.key)), 1);
    SendMessageA(twin, WM_CHAR, WPARAM(BYTE(c.key)), 1);
    EXPECT_EQ(Selection(list), Selection(twin)) << "as the plain list box moves";
    const int expected = c.row < 0 ? c.from : c.row;
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), expected);
    std::string name;
    if (expected < 12) {
      name = "se" + std::to_string(expected + 1);
      EXPECT_EQ(page->m_Edit.m_strName, name) << "the page shows the found entry";
      char edit[64] = "";
      GetDlgItemTextA(dlg, kDbNameEdit, edit, int(sizeof edit));
      EXPECT_EQ(std::string(edit), name);
    }
  }
  // The keys of the list box itself still move the caret.
  PickRow(dlg, kSoundDbPageSpec.listId, 3, false);
  SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 4);
  EXPECT_EQ(page->m_Edit.m_strName, "se5");
  DestroyWindow(twin);
}

TEST_F(DbPagesTest, SoundPlaysThroughThePreviewDeviceAndReportsWhatCannotPlay) {
  CreateDirectoryA("wave", nullptr);
  WriteTestFile("wave\\free.wav", ToneWave());
  WriteTestFile("wave\\tone.wav", ToneWave());
  Database.m_vSound.resize(3);
  Database.m_vSound.At(2).m_strPath = "wave\\tone.wav";
  auto* page = Open<cSoundDbPage>(kDbPageSound);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  // The device closed: nothing plays and nothing is reported. An editor started by an
  // earlier test of this program leaves the previews on: they are off as before start-up.
  g_Mci.Destroy();
  Type(dlg, kDbPathEdit, "wave\\tone.mp3");
  Click(dlg, 1309);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  g_Mci.Init();
  const char* const elements[] = {"wave\\free.wav", nullptr};
  ASSERT_TRUE(g_Mci.Open("waveaudio", elements));
  const struct {
    const char* path;
    size_t boxes;
  } cases[] = {{"", 0}, {"wave\\tone.mp3", 1}, {"wave\\tone.txt", 1}};
  for (const auto& c : cases) {
    Type(dlg, kDbPathEdit, c.path);
    Click(dlg, 1309);
    const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxes) << c.path;
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    }
  }
  if (waveOutGetNumDevs() > 0) {
    PickRow(dlg, kSoundDbPageSpec.listId, 1, false);
    Click(dlg, 1309);
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    EXPECT_EQ(g_Mci.Playing(), 0);
  }
  g_Mci.Destroy();
}

TEST_F(DbPagesTest, UntickingGiantDisablesTheSizeAndKeepsIt) {
  Database.m_vBmpCharaExc.resize(2);
  Database.m_vBmpCharaExc.At(1).m_bGiant = 1;
  Database.m_vBmpCharaExc.At(1).m_nGiantSize = 5;
  auto* page = Open<cCharaBmpDbPage>(kDbPageCharaBmp);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(IsWindowEnabled(Item(page, 1266)));
  EXPECT_EQ(SendMessageA(Item(page, 1266), CB_GETCURSEL, 0, 0), 3);  // "×25"
  Click(page->m_hWnd, 14391);
  EXPECT_FALSE(IsWindowEnabled(Item(page, 1266)));
  EXPECT_EQ(page->m_vWork.At(1).m_bGiant, 0);
  EXPECT_EQ(page->m_vWork.At(1).m_nGiantSize, 5);
}

TEST_F(DbPagesTest, AMissingDedicatedBitmapIsReportedTwiceAndTheFilesAreWritten) {
  Database.m_vBmpCharaExc.resize(2);
  Database.m_vBmpCharaExc.At(1).m_strPath = "bmp\\chara_sp\\missing.bmp";
  Open<cDbPageBase>(kDbPageAnimeSet);
  ASSERT_NE(Sheet(), nullptr);
  TakeRecordedMessageBoxes();
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
  // The picture's own message, the loader's, then the page's: once per store pass.
  const std::string picture = "bmp\\chara_sp\\missing.bmp が読み込めません！";
  const std::string loader = "bmp\\chara_sp\\missing.bmp の読み込みに失敗！";
  const std::string rebuild = "キャラの専用bmpの生成に失敗しました！";
  EXPECT_EQ(texts, (std::vector<std::string>{picture, loader, rebuild, picture, loader, rebuild}));
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    EXPECT_TRUE(Exists(cDatabase::PathIn(nullptr, i).c_str())) << cDatabase::PathIn(nullptr, i).c_str();
  }
  EXPECT_TRUE(Exists("data\\WorldMap.dat"));
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

// ---- sword types ----

TEST_F(DbPagesTest, SwordFramesAndTheirLimits) {
  Database.m_vSwordType.clear();
  auto* page = Open<cSwordTypeDbPage>(kDbPageSwordType);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Database.m_vSwordType.size(), 1u);  // one default entry
  HWND dlg = page->m_hWnd;
  EXPECT_EQ(Rows(Item(page, 1215)),
            (std::vector<std::string>{"前(0,0) 横0 縦0 時間1", std::string(64, '-')}));
  // "挿入" then Cancel: nothing changes; then OK with values.
  {
    cDialogDriver driver;
    driver.Then([](HWND frame) { SendMessageA(frame, WM_COMMAND, 1001, 0); });
    Click(dlg, 1214);
  }
  EXPECT_EQ(page->m_vWork.At(0).m_vFrame.size(), 1u);
  {
    cDialogDriver driver;
    driver.Then([&](HWND frame) {
      PickRow(frame, 1128, 2, true);
      Type(frame, 1040, "-12");
      Type(frame, 1048, "999");  // above 240
      Type(frame, 11210, "32");
      Type(frame, 11211, "16");
      Type(frame, 1113, "9");
      SendMessageA(frame, WM_COMMAND, 1000, 0);
    });
    Click(dlg, 1214);
  }
  EXPECT_EQ(Rows(Item(page, 1215))[0], "上(-12,240) 横32 縦16 時間9");
  EXPECT_EQ(page->m_vWork.At(0).m_vFrame.size(), 2u);
  // "編集" then Cancel leaves the frame under the cursor.
  PickRow(dlg, 1215, 0, false);
  {
    cDialogDriver driver;
    driver.Then([&](HWND frame) {
      Type(frame, 1040, "100");
      SendMessageA(frame, WM_COMMAND, 1001, 0);
    });
    Click(dlg, 1212);
  }
  EXPECT_EQ(page->m_vWork.At(0).m_vFrame.At(0).m_nOffsetX, -12);

  // At most 128 sword types: "新規" beeps at the limit.
  {
    cDialogDriver driver;
    driver.Then([&](HWND input) {
      Type(input, kInputEditId, "128");
      SendMessageA(input, WM_COMMAND, kInputOkId, 0);
    });
    Click(dlg, kDbCountButton);
  }
  EXPECT_EQ(page->m_vWork.size(), 128u);
  Click(dlg, kDbNewButton);
  EXPECT_EQ(page->m_vWork.size(), 128u);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(DbPagesTest, TheNameFollowsTheLeftFacingBitmapOnly) {
  Database.m_vSwordType.resize(1);
  Database.m_vSwordType.At(0).m_strName = "blade";
  auto* page = Open<cSwordTypeDbPage>(kDbPageSwordType);
  ASSERT_NE(page, nullptr);
  HWND dlg = page->m_hWnd;
  Click(dlg, kDbNameFromFileCheck);
  Type(dlg, 1210, "bmp\\sword\\Right.bmp");
  EXPECT_EQ(page->m_vWork.At(0).m_strName, "blade");
  Type(dlg, 1208, "bmp\\sword\\Left.bmp");
  EXPECT_EQ(page->m_vWork.At(0).m_strName, "Left");
  EXPECT_EQ(page->m_vWork.At(0).m_strRightPath, "bmp\\sword\\Right.bmp");
  EXPECT_FALSE(IsWindowEnabled(Item(page, kDbNameEdit)));
}

// ---- OK and Cancel ----

TEST_F(DbPagesTest, OkWritesTheTenFilesWhichReloadEqualAndCancelWritesNothing) {
  ASSERT_EQ(Database.Save(0), 1);
  ASSERT_EQ(g_WorldMap.SaveFile(ProjectPaths[kPathWorldMap]), 1);
  const std::vector<std::string> before = DataFiles();
  // Edits on several pages, then Cancel: the files keep every byte.
  for (int pass = 0; pass < 2; ++pass) {
    Command(kCmdDatabase);
    cDatabaseSheet* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    const int pages[] = {kDbPageAnime, kDbPageEffect, kDbPageScrEffect, kDbPageSound};
    for (int index : pages) {
      sheet->SetCurPage(index);
      Pump();
      Type(sheet->Page(index)->m_hWnd, kDbNameEdit, "edited");
    }
    sheet->SetCurPage(kDbPageSwordType);
    Pump();
    Type(sheet->Page(kDbPageSwordType)->m_hWnd, 1210, "bmp\\sword\\r.bmp");
    if (pass == 0) {
      Press(sheet->m_hSheet, PSBTN_CANCEL);
      EXPECT_EQ(DataFiles(), before);
    } else {
      Press(sheet->m_hSheet, PSBTN_OK);
    }
  }
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_NE(DataFiles(), before);
  cDatabase read;
  ASSERT_EQ(read.Load(), 1);
  EXPECT_EQ(read.m_vAnime.At(1).m_strName, "edited");
  EXPECT_EQ(read.m_vEffect.At(1).m_strName, "edited");
  EXPECT_EQ(read.m_vScrEffect.At(1).m_strName, "edited");
  EXPECT_EQ(read.m_vSound.At(1).m_strName, "edited");
  EXPECT_EQ(read.m_vSwordType.At(0).m_strRightPath, "bmp\\sword\\r.bmp");
  // Saved again from what was read: the same bytes.
  const std::vector<std::string> written = DataFiles();
  Database = read;
  ASSERT_EQ(Database.Save(0), 1);
  EXPECT_EQ(DataFiles(), written);
}

}  // namespace
