// The resave tool's conversion: every database kind loads and saves to identical bytes.
#include "support/resave_kinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/fatal.h"
#include "foundation/project_paths.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model_test_util.h"

namespace {
// Writes a list of `count` entries of type T at `version` to `path`.
template <class T>
void WriteList(const char* path, int count, int version) {
  cDataVersionScope scope(version);
  cVector<T> list(count);
  ASSERT_EQ(SaveListFile(list, path), 1);
}

struct Kind {
  const char* name;
  void (*write)(const char*, int, int);
};
const Kind kKinds[] = {
    {"AnimeSet.dat", WriteList<cEdAnimeSet>},       {"Anime.dat", WriteList<cEdAnime>},
    {"Bmp_CharaExc.dat", WriteList<cEdBmpCharaExc>}, {"SwordType.dat", WriteList<cEdSwordType>},
    {"Effect.dat", WriteList<cEdEffect>},           {"CharaEffect.dat", WriteList<cEdCharaEffect>},
    {"ScrEffect.dat", WriteList<cEdScrEffect>},     {"Picture.dat", WriteList<cEdPicture>},
    {"Sound.dat", WriteList<cEdSound>},             {"Bgm.dat", WriteList<cEdBgm>},
};
}  // namespace

TEST(Resave, EveryDatabaseKindComesOutByteIdentical) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    k.write("resave_in.dat", 3, kProgramVersion);
    std::string message;
    ASSERT_EQ(ResaveDataFile(k.name, "resave_in.dat", "resave_out.dat", &message), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadFileString("resave_out.dat"), ReadFileString("resave_in.dat"));
  }
}

TEST(Resave, OlderFilesComeOutInTheCurrentLayoutAndStayThere) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    k.write("resave_old.dat", 2, 100);
    ASSERT_EQ(ResaveDataFile(k.name, "resave_old.dat", "resave_new.dat", nullptr), 0);
    std::string upgraded = ReadFileString("resave_new.dat");
    EXPECT_EQ(Int32At(upgraded, 0), kProgramVersion);
    ASSERT_EQ(ResaveDataFile(k.name, "resave_new.dat", "resave_again.dat", nullptr), 0);
    EXPECT_EQ(ReadFileString("resave_again.dat"), upgraded);
  }
}

TEST(Resave, FailuresAreNonZeroWithTheirMessage) {
  std::string message;
  EXPECT_NE(ResaveDataFile("Anime.dat", "no_such_file.dat", "out.dat", &message), 0);
  EXPECT_NE(message.find("no_such_file.dat の読み込みに失敗しました！"), std::string::npos);
  ASSERT_TRUE(WriteFileBytes("damaged.dat", Int32Bytes(kProgramVersion) + Int32Bytes(1000)));
  EXPECT_NE(ResaveDataFile("Bgm.dat", "damaged.dat", "out.dat", &message), 0);
  EXPECT_NE(message.find("damaged.dat"), std::string::npos);
  EXPECT_NE(ResaveDataFile("Nothing.dat", "damaged.dat", "out.dat", &message), 0);
  EXPECT_FALSE(message.empty());
}

// A record body with more fields than the class stores is a damaged file: the load fails with
// its message, without a fatal stop, and nothing is written.
TEST(Resave, MoreFieldsThanTheClassStoresFailTheLoadWithItsMessage) {
  cByteWriter w;
  w.U32(kProgramVersion).U32(9);
  for (int v : {20, 15, 32, 5, 0, 0, 16, 0, 20}) w.U32(static_cast<uint32_t>(v));
  w.U32(2).U32(1).U32(1);  // two empty strings
  w.U32(0).U32(32 * 15);   // no chips, the grid
  for (int i = 0; i < 32 * 15; ++i) w.U32(0);
  w.U32(0).U32(0);  // no events, no templates
  ASSERT_TRUE(WriteFileBytes("resave_fields.dat", w.bytes()));
  std::remove("resave_fields_out.dat");
  g_bFatal = 0;
  std::string message;
  EXPECT_NE(ResaveDataFile("worldmap", "resave_fields.dat", "resave_fields_out.dat", &message), 0);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_NE(message.find("resave_fields.dat の読み込みに失敗しました！"), std::string::npos)
      << message;
  EXPECT_EQ(message.find("err V["), std::string::npos) << message;
  EXPECT_FALSE(std::ifstream("resave_fields_out.dat").good());
}

// A stage and the system data inside a project folder keep their music numbers and common
// palette links: the tool loads that project's databases and common palette first.
TEST(Resave, StageAndSystemDataOfAProjectKeepTheirReferences) {
  const cDatabase savedDatabase = Database;
  const cEdPalette savedCommon = CommonPalette;
  std::filesystem::remove_all("resave_project");
  std::filesystem::create_directories("resave_project/data/database");
  std::filesystem::create_directories("resave_project/data/stg4");
  // The project: six pieces of music, a common palette of four blocks.
  cDatabase project;
  project.m_vBgm.resize(6);
  ASSERT_EQ(project.Save(0, "resave_project/data"), 1);
  cEdPalette common;
  common.m_vBlock.resize(4);
  common.m_vBlock.At(3).m_strName = "共通";
  ASSERT_EQ(common.SaveFile(ProjectPathIn("resave_project/data", kPathCommonPalette).c_str()), 1);

  // Saved while the program holds that project, as the editor saves them.
  Database = project;
  CommonPalette = common;
  const char* stagePath = "resave_project/data/stg4/T-1.stg4_987";
  const char* systemPath = "resave_project/data/System.dat";
  {
    cEdStage stage;
    cStagePaletteScope scope(stage);
    stage.m_nBgm = 5;
    cEdBlock linked = common.m_vBlock.At(3);
    LinkToPaletteEntry(linked, kLinkCommon, 3, cVector<int8_t>(11, 1));
    stage.m_vBlock[stage.CellIndex(2, 3)] = linked;
    ASSERT_EQ(stage.SaveFile(stagePath), 1);
    cEdSysData system;
    system.m_vnBgm.At(0) = 4;
    system.m_vnBgm.At(5) = 5;
    ASSERT_EQ(system.SaveFile(systemPath), 1);
  }
  Database = cDatabase();
  CommonPalette.SetDefault();

  struct Case {
    const char* kind;
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"stage", stagePath, "resave_project_stage.dat"},
                        {"system", systemPath, "resave_project_system.dat"}};
  for (const Case& c : cases) {
    std::string message;
    ASSERT_EQ(ResaveDataFile(c.kind, c.in, c.out, &message), 0) << c.kind << ": " << message;
    EXPECT_EQ(ReadFileString(c.out), ReadFileString(c.in)) << c.kind;
    // The program's own databases and palette are back afterwards.
    EXPECT_EQ(Database.m_vBgm.size(), 2u) << c.kind;
    EXPECT_EQ(CommonPalette.m_vBlock.size(), cEdPalette().m_vBlock.size()) << c.kind;
  }
  // Outside a project folder they load as before, against the program's own lists.
  ASSERT_TRUE(WriteFileBytes("resave_loose.stg4_987", ReadFileString(stagePath)));
  std::string message;
  ASSERT_EQ(ResaveDataFile("stage", "resave_loose.stg4_987", "resave_loose_out.dat", &message), 0)
      << message;
  EXPECT_NE(ReadFileString("resave_loose_out.dat"), ReadFileString(stagePath));
  Database = savedDatabase;
  CommonPalette = savedCommon;
}
