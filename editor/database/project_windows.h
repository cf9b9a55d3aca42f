// The project windows that the stage editor window opens from its menu, closed together.
#pragma once

class cStageWnd;

// Deletes the database window, the system settings sheet and the world map editor that the
// stage editor window holds, without their closing steps reaching it (it is going away).
void CloseProjectWindows(cStageWnd* stage);
