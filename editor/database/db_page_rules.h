// Rules the database pages share that need no window: the table row of each page and the
// name an entry takes from its file.
#pragma once

#include <string>

#include "foundation/containers.h"

// What sets one database page apart from the others (the shared frame reads only this).
struct DbPageSpec {
  int dlgId;
  int listId;
  int hidden;          // leading entries not shown (entry 0, the reserved "none" entry)
  int maximum;         // most shown entries
  int minimum;         // entries the database list gets at least when the page is made
  int fileEdit;        // the edit of the file path that the name follows, 0 without a file
  int chooseButton;    // the button that chooses the file, 0 without
  const char* folder;  // the file chooser's initial folder, title, filter and extension
  const char* title;
  const char* filter;  // description and pattern, each ended by a zero byte
  const char* extension;
};

// Items of the frame.
enum : int {
  kDbNewButton = 1066, kDbClearButton = 1056, kDbCountButton = 11071, kDbNameEdit = 1002,
  kDbPathEdit = 1003, kDbNameFromFileCheck = 14390, kDbChooseButton = 1055, kDbPicture = 1006,
};
// The list menu of every page and the accelerator table its list shares with the editor.
constexpr int kDbListMenuId = 112;
constexpr int kDbListAccelId = 105;
// The longest entry name, in characters (a double-byte character counts one).
constexpr int kDbNameLength = 12;
constexpr int kDbPathLength = 260;

extern const DbPageSpec kPictureDbPageSpec;

// The entry name a file path gives when the name follows the file: the file name without
// its folder and extension. False (name left alone) when the file name has no extension.
bool NameFromFilePath(const std::string& path, std::string* name);

// Appends default entries until the list holds `minimum`.
template <class V>
void EnsureMinimumEntries(V& list, int minimum) {
  while (int(list.size()) < minimum) {
    list.emplace_back();
    list.back().SetDefault();
  }
}
