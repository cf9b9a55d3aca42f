// Renaming a common or stage variable through the text input dialog, as the dialogs with a
// variable lookup offer it.
#pragma once

class cApp;
class cCtrl;
class cDlg;

// Renames common (type 0) or stage (type 1) variable n through the input dialog "変数名の入力"
// (at most 12 characters) anchored at `anchor`. With `saveCommon` a common name is written
// to "data\GValInfo.dat" at once (a failure leaves it in memory for the write at shut-down).
// A stage name changes the open stage, which is then marked changed so that it is saved.
// False, beeping, for n 0; false when n has no variable or the input is cancelled.
bool RenameVarByInput(cDlg* parent, cApp* app, int type, int n, cCtrl* anchor, int saveCommon);
