// The sound preview of the command dialogs.
#include "editor/commands/win32/db_combo.h"

#include <vector>

#include "editor/base/win32/editor_globals.h"
#include "foundation/message_box.h"
#include "model/database_global.h"

int PlayDbSoundValue(HWND wnd, int value) {
  if (value < 1 || value >= int(Database.m_vSound.size())) return 0;
  // MciPlayFile may rewrite the extension in place: it gets a copy.
  const std::string& path = Database.m_vSound.At(value).m_strPath;
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  if (!MciPlayFile(nullptr, g_Mci, 0, buf.data(), 0)) {
    ErrorBoxFor(wnd, "読み込み失敗！");
    return 0;
  }
  return 1;
}
