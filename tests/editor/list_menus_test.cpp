// The popup menus of the editor's lists as the resources hold them: the popup's own name and
// its items in order.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// One item of a popup: its command id (0 for a separator) and its text.
struct MenuItem {
  int id;
  std::string text;
};

std::string PopupName(HMENU root) {
  char text[128] = "";
  GetMenuStringA(root, 0, text, sizeof text, MF_BYPOSITION);
  return text;
}

std::vector<MenuItem> PopupItems(HMENU popup) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    char text[128] = "";
    GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
    const UINT id = GetMenuItemID(popup, i);
    items.push_back({id == UINT(-1) ? -1 : int(id), text});
  }
  return items;
}

bool operator==(const MenuItem& a, const MenuItem& b) { return a.id == b.id && a.text == b.text; }

TEST(ListMenusTest, EachListMenuIsOnePopupNamedMenuWithItsItems) {
  const struct Case {
    int menu;
    std::vector<MenuItem> items;
  } cases[] = {
      // The database pages' entry lists.
      {112,
       {{40038, "切り取り"}, {40039, "コピー"}, {40040, "貼り付け"}, {0, ""},
        {40041, "データのクリア"}}},
      // Condition lists, frame lists, the event palette and the world event pages.
      {115,
       {{40038, "切り取り"}, {40039, "コピー"}, {40040, "貼り付け"}, {0, ""},
        {40042, "新規挿入"}, {0, ""}, {40043, "削除"}}},
      // The world map's events.
      {163,
       {{50059, "編集"}, {0, ""}, {40038, "切り取り"}, {40039, "コピー"}, {40040, "貼り付け"},
        {0, ""}, {40028, "新規作成"}, {40043, "削除"}}},
  };
  for (const Case& c : cases) {
    HMENU root = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.menu));
    ASSERT_NE(root, nullptr) << c.menu;
    EXPECT_EQ(GetMenuItemCount(root), 1) << c.menu;
    EXPECT_EQ(PopupName(root), "メニュー") << c.menu;
    HMENU popup = GetSubMenu(root, 0);
    ASSERT_NE(popup, nullptr) << c.menu;
    EXPECT_TRUE(PopupItems(popup) == c.items) << c.menu;
    DestroyMenu(root);
  }
}

}  // namespace
