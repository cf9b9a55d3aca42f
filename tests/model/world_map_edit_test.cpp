// World-map editing state: modes, tools and the three-step undo history.
#include "model/world_map_edit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A test lowers this to simulate short memory, so SetUp puts it back to 1 GiB before each one.
unsigned g_freeMemory = 1u << 30;
unsigned FakeFreeMemory() { return g_freeMemory; }

class WorldMapEditTest : public testing::Test {
 protected:
  void SetUp() override {
    g_freeMemory = 1u << 30;
    edit_ = std::make_unique<cWorldMapEdit>();
    edit_->SetFreeMemorySource(&FakeFreeMemory);
    map_.m_Chips.resize(10);
  }
  // What the map window does before an undoable change, then the change: cell (0, 0).
  void Edit(int value) {
    // The snapshot must come before the change, as it holds the state Undo returns to. Both redo
    // lists are cleared together to keep grids and events in step.
    edit_->PushSnapshot(edit_->m_UndoGrids, edit_->m_UndoEvents, map_.m_Grid, map_.m_Events);
    edit_->m_RedoGrids.clear();
    edit_->m_RedoEvents.clear();
    map_.Cell(0, 0) = value;
  }
  void Undo() { edit_->Undo(map_.m_Grid, map_.m_Events); }
  void Redo() { edit_->Redo(map_.m_Grid, map_.m_Events); }

  std::unique_ptr<cWorldMapEdit> edit_;
  cEdWorldMap map_;
};

}  // namespace

TEST_F(WorldMapEditTest, UndoReachesBackThreeEdits) {
  // The four edits push the states 0, 1, 2 and 3. The history holds three, so state 0 drops out.
  for (int v = 1; v <= 4; ++v) Edit(v);
  EXPECT_EQ(edit_->m_UndoGrids.size(), 3u);
  for (int expected : {3, 2, 1}) {
    Undo();
    EXPECT_EQ(map_.Cell(0, 0), expected);
  }
  Undo();  // the state before the first edit is gone
  EXPECT_EQ(map_.Cell(0, 0), 1);
  EXPECT_EQ(edit_->m_UndoGrids.size(), edit_->m_UndoEvents.size());
}

TEST_F(WorldMapEditTest, RedoGivesBackTheEditAndANewEditEmptiesIt) {
  Edit(5);
  cEdWorldEvent e;
  // The event is added after the snapshot of Edit(5), so one Undo removes both the value and the
  // event, and one Redo brings both back.
  map_.PutEvent(e, 1, 1);
  Undo();
  EXPECT_EQ(map_.Cell(0, 0), 0);
  EXPECT_TRUE(map_.m_Events.empty());
  Redo();
  EXPECT_EQ(map_.Cell(0, 0), 5);
  EXPECT_EQ(map_.m_Events.size(), 1u);
  Undo();
  Edit(6);
  EXPECT_TRUE(edit_->m_RedoGrids.empty());
  // With nothing to redo the call leaves the map as it is.
  Redo();
  EXPECT_EQ(map_.Cell(0, 0), 6);
}

TEST_F(WorldMapEditTest, RedoWithAFullUndoHistoryDropsTheOldestUndo) {
  for (int v = 1; v <= 4; ++v) Edit(v);  // undo holds the states 1, 2, 3; the map is 4
  cWorldMapEdit::Grid later = map_.m_Grid;
  later.At(0) = 9;
  // Pushed straight onto the redo lists, because an Undo would free a place in the undo history
  // and the full case could not be reached.
  edit_->PushSnapshot(edit_->m_RedoGrids, edit_->m_RedoEvents, later, map_.m_Events);
  // Redo first saves the current state 4 for undo. That pushes out state 1 and leaves 2, 3 and 4.
  Redo();
  EXPECT_EQ(map_.Cell(0, 0), 9);
  ASSERT_EQ(edit_->m_UndoGrids.size(), 3u);
  for (int expected : {4, 3, 2}) {
    Undo();
    EXPECT_EQ(map_.Cell(0, 0), expected);  // state 1 fell off
  }
  EXPECT_TRUE(edit_->m_UndoGrids.empty());
}

TEST_F(WorldMapEditTest, ShortMemoryDropsTheWholeHistory) {
  Edit(1);
  Edit(2);
  // Leaves one entry on each side, so the checks below can tell that both are emptied.
  Undo();
  ASSERT_FALSE(edit_->m_RedoGrids.empty());
  // Free memory equal to the estimate is already too little: it has to be larger.
  g_freeMemory = cWorldMapEdit::EstimateSnapshot(map_.m_Grid, map_.m_Events);  // not above
  EXPECT_EQ(edit_->PushSnapshot(edit_->m_UndoGrids, edit_->m_UndoEvents, map_.m_Grid,
                                map_.m_Events), 0);
  EXPECT_TRUE(edit_->m_UndoGrids.empty());
  EXPECT_TRUE(edit_->m_RedoGrids.empty());
  EXPECT_TRUE(edit_->m_UndoEvents.empty());
  cEdWorldEvent e;
  e.m_Pages.resize(3);
  // The empty map has 32 x 15 cells of 4 bytes, which is 1920. Each event adds 76 plus 16 for each
  // of its 3 pages, so two add 248, giving 2168.
  EXPECT_EQ(cWorldMapEdit::EstimateSnapshot(map_.m_Grid, {e, e}), 4u * 32 * 15 + 2 * (76 + 48));
}

TEST_F(WorldMapEditTest, EachModeKeepsItsSelectionAndStamp) {
  edit_->m_nPaletteSelection = 7;
  // A mode change stores the selection of the mode being left and loads that of the new one, so
  // the 7 returns with mode 0.
  edit_->SetMode(1);
  edit_->m_nPaletteSelection = 2;
  edit_->SetMode(0);
  EXPECT_EQ(edit_->m_nPaletteSelection, 7);
  edit_->m_nPaletteSelection = -1;  // after a 3 x 2 pick
  edit_->m_nStampWidth = 3;
  edit_->m_nStampHeight = 2;
  edit_->ToggleMode();
  EXPECT_EQ(edit_->m_nMode, 1);
  EXPECT_EQ(edit_->m_nPaletteSelection, 2);
  edit_->ToggleMode();
  EXPECT_EQ(edit_->m_nPaletteSelection, -1);
  EXPECT_EQ(edit_->m_nStampWidth, 3);
  EXPECT_EQ(edit_->m_nStampHeight, 2);
  // An unknown mode number leaves mode 0 in force.
  edit_->SetMode(2);
  EXPECT_EQ(edit_->m_nMode, 0);

  edit_->m_nPickFlag = 1;
  // Tool 3 keeps the pick flag, while tool 0 clears it.
  edit_->SetTool(3);
  EXPECT_EQ(edit_->m_nPickFlag, 1);
  edit_->SetTool(0);
  EXPECT_EQ(edit_->m_nPickFlag, 0);
}

TEST_F(WorldMapEditTest, ResetSelectsTheFirstTemplateOnlyOnAMapWithEvents) {
  edit_->Reset(map_);  // the template "デフォルト" exists, but no event stands on the map
  EXPECT_EQ(edit_->m_ModeStates[1].paletteSelection, -1);
  EXPECT_EQ(edit_->m_ModeStates[1].stampWidth, 0);
  map_.PutEvent(cEdWorldEvent(), 1, 1);
  map_.m_Templates[0].m_strName = "城";
  // Puts an entry in the undo history, so that the check after Reset shows it was emptied.
  Edit(4);
  edit_->Reset(map_);
  EXPECT_EQ(edit_->m_ModeStates[1].paletteSelection, 0);
  EXPECT_EQ(edit_->m_ModeStates[1].stampWidth, 1);
  EXPECT_EQ(edit_->m_WorkingEvent.m_strName, "城");
  EXPECT_TRUE(edit_->m_UndoGrids.empty());
  // Reset filled only the stored state of mode 1 as far as checked above; entering the mode makes
  // it the current selection.
  edit_->SetMode(1);
  EXPECT_EQ(edit_->m_nPaletteSelection, 0);
}

TEST_F(WorldMapEditTest, AModeChangeShowsItselfInTheWindow) {
  struct cView : cWorldMapModeView {
    std::vector<std::string> calls;
    void UpdateModeMenu() override { calls.push_back("menu"); }
    void UpdateModeButtons() override { calls.push_back("buttons"); }
    void OpenChipPalette() override { calls.push_back("chips"); }
    void OpenEventPalette() override { calls.push_back("events"); }
  } view;
  edit_->SetView(&view);
  edit_->SetMode(1);
  edit_->SetMode(0);
  // Adds no calls to the list: an unknown mode number does not refresh the window.
  edit_->SetMode(5);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"menu", "buttons", "events", "menu",
                                                  "buttons", "chips"}));
  // The view is a local object and the fixture's edit_ outlives it, so the pointer is taken back
  // before the view goes away.
  edit_->SetView(nullptr);
}
