// The database pages' window-free rules.
#include "editor/database/db_page_rules.h"

#include "foundation/file_util.h"

// Supplies the picture page's table row and reduces a path to an entry name: "bmp\\picture\\a.bmp"
// gives "a", without touching *name if no extension comes off.
const DbPageSpec kPictureDbPageSpec = {
    237, 1232, 1, 9999, 2, kDbPathEdit, kDbChooseButton, "bmp\\picture\\", "ビットマップの選択",
    "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};

bool NameFromFilePath(const std::string& path, std::string* name) {
  std::string file = path;
  StripPathStr(file);
  if (!RemoveExtensionStr(file)) return false;
  *name = file;
  return true;
}
