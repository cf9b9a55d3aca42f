// The project windows that the stage editor window opens from its menu, closed together.
#pragma once

class cStageWnd;

// Menu commands of the stage editor window. The sheets: hides and disables every window,
// drops a sheet of its kind still held (a database window's edits are lost) and opens a new
// one (the database window on its first page) with the stage editor window's slot as its
// owner slot.
void OpenDatabaseWindow(cStageWnd* stage);
void OpenSysDataSheet(cStageWnd* stage);
void OpenPrjOptionSheet(cStageWnd* stage);
// Resets the world map's editing state, replaces the window object, creates the window
// modeless with the other windows hidden and disabled, and makes the world map editor the
// front editor.
void OpenWorldMapWindow(cStageWnd* stage);

// Deletes the database window, the system settings sheet, the project option sheet and the
// world map editor that the stage editor window holds, without their closing steps reaching
// it (it is going away).
void CloseProjectWindows(cStageWnd* stage);
