// Counts read from project files: a negative one is damage in every reader, and the file is
// refused through its loader as one cut short is.
#include <gtest/gtest.h>

#include <string>

#include "model/database.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "model_test_util.h"

namespace {

// Each writer saves its file through the program's writer; `longer` adds one element to the
// counted part, so the two files first differ in the low byte of that count.
struct Case {
  const char* name;
  const char* path;
  bool (*write)(const char* path, bool longer);
  bool (*load)(const char* path);
  size_t at;  // where the count lies when no longer file shows it (a field count); else 0
};

// A palette whose character 1 has a flow with a key condition (one key more when
// `longerKeys`).
cEdPalette PaletteWithFlow(bool longerKeys) {
  cEdPalette p;
  p.SetDefault();
  p.m_vBlock.resize(2);
  cFlow flow;
  flow.m_vKeyCond.resize(1);
  flow.m_vKeyCond[0].SetDefault();
  if (longerKeys) flow.m_vKeyCond[0].m_vKey.push_back(0);
  p.m_vChara.resize(2);
  p.m_vChara[1].m_vFlow.push_back(flow);
  return p;
}

const Case kCases[] = {
    {"database list", "Picture.dat",
     [](const char* path, bool longer) {
       cVector<cEdPicture> list(longer ? 3 : 2);
       return SaveListFile(list, path) == 1;
     },
     [](const char* path) {
       cVector<cEdPicture> list(2);
       return LoadListFile(list, path) == 1;
     },
     0},
    {"variable names", "GValInfo.dat",
     [](const char* path, bool longer) {
       cVector<cEdVarInfo> names(longer ? 1000 : 999);
       return SaveCommonVarInfo(names, path) == 1;
     },
     [](const char* path) {
       cVector<cEdVarInfo> names;
       return LoadCommonVarInfo(names, path) == 1;
     },
     0},
    {"world map grid", "WorldMap.dat",
     [](const char* path, bool longer) {
       cEdWorldMap map;
       if (longer) map.m_Grid.push_back(0);
       return map.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdWorldMap().LoadFile(path) == 1; }, 0},
    {"project option flags", "PrjOption.dat",
     [](const char* path, bool longer) {
       cEdPrjOption option;
       if (longer) option.m_bbStageInherit[kPrjKindBlock].push_back(0);
       return option.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdPrjOption().LoadFile(path) == 1; }, 0},
    {"system byte list", "System.dat",
     [](const char* path, bool longer) {
       cEdSysData data;
       if (longer) data.m_vbStock.push_back(0);
       return data.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdSysData().LoadFile(path) == 1; }, 0},
    {"system text list", "System.dat",
     [](const char* path, bool longer) {
       cEdSysData data;
       if (longer) data.m_vstrTerm.push_back("x");
       return data.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdSysData().LoadFile(path) == 1; }, 0},
    {"record field count", "System.dat",
     [](const char* path, bool) { return cEdSysData().SaveFile(path) == 1; },
     [](const char* path) { return cEdSysData().LoadFile(path) == 1; }, 4},
    {"palette inherit flags", "CommonPalette.cplt4",
     [](const char* path, bool longer) {
       cEdPalette p = PaletteWithFlow(false);
       if (longer) p.m_vBlock[1].m_bbInherit.push_back(0);
       return p.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdPalette().LoadFile(path) == 1; }, 0},
    {"flow key list", "CommonPalette.cplt4",
     [](const char* path, bool longer) { return PaletteWithFlow(longer).SaveFile(path) == 1; },
     [](const char* path) { return cEdPalette().LoadFile(path) == 1; }, 0},
    {"stage rank items", "Counted.stg4_987",
     [](const char* path, bool longer) {
       cEdStage stage;
       stage.SetDefault();
       if (longer) stage.m_vRankItem.push_back(1);
       return stage.SaveFile(path) == 1;
     },
     [](const char* path) { return cEdStage().LoadFile(path) == 1; }, 0},
};

class FileCountsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetStagePalette(nullptr);
    CommonPalette.SetDefault();
    PrjPaletteOptions = cPrjPaletteOptions();
  }
};

}  // namespace

// The count's top byte set, as one flipped byte makes it: the file is refused, whichever
// reader meets it. The undamaged file loads, so it is the count that refuses it.
TEST_F(FileCountsTest, NegativeCountsRefuseTheFileInEveryReader) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write(c.path, true));
    const Bytes longer = ReadFileBytes(c.path);
    ASSERT_TRUE(c.write(c.path, false));
    const Bytes whole = ReadFileBytes(c.path);
    const size_t at = c.at ? c.at : FirstDifference(whole, longer);
    ASSERT_LT(at + 4, whole.size());
    ASSERT_LT(WordAt(whole, at), 0x01000000u) << "a count lies at " << at;
    ASSERT_TRUE(c.load(c.path)) << "the undamaged file loads";
    for (uint32_t top : {0xFF000000u, 0x80000000u}) {
      Bytes damaged = whole;
      const uint32_t count = WordAt(whole, at) | top;
      for (int i = 0; i < 4; ++i) damaged[at + i] = static_cast<unsigned char>(count >> (8 * i));
      ASSERT_TRUE(WriteFileBytes(c.path, damaged));
      EXPECT_FALSE(c.load(c.path)) << std::hex << count;
    }
    std::remove(c.path);
  }
}
