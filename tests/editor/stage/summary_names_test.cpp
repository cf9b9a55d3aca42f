// The names the command summaries read from the editor's palettes and the open stage.
#include "editor/stage/summary_names.h"

#include <gtest/gtest.h>

#include <string>

#include "model/palette.h"
#include "model/stage.h"

TEST(EditorSummaryNames, ReadTheCommonAndStagePalettesAndTheStageVariables) {
  CommonPalette.SetDefault();
  EdStage.SetDefault();
  CommonPalette.m_vChara.resize(3);
  CommonPalette.m_vChara.At(2).m_strName = "コモンの敵";
  EdStage.m_Palette.m_vItem.resize(2);
  EdStage.m_Palette.m_vItem.At(1).m_strName = "鍵";
  EdStage.m_vVarInfo.At(5).m_strName = "扉";
  const cEditorSummaryNames names;
  struct Case {
    int list, selector, index;
    bool found;
    const char* name;
  } cases[] = {
      {1, 0, 2, true, "コモンの敵"},
      {2, 1, 1, true, "鍵"},
      {1, 0, 3, false, ""},   // past the end
      {2, 1, -1, false, ""},  // before the start
      {3, 0, 0, false, ""},   // no such list
      {0, 2, 0, false, ""},   // no such palette
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(names.PaletteEntryName(c.list, c.selector, c.index, &name), c.found)
        << c.list << "," << c.selector << "," << c.index;
    EXPECT_EQ(name, c.name);
  }
  std::string var;
  EXPECT_TRUE(names.StageVarName(5, &var));
  EXPECT_EQ(var, "扉");
  EXPECT_FALSE(names.StageVarName(1000, &var));
  CommonPalette.SetDefault();
  EdStage.SetDefault();
}
