// The resave tool's conversion: every database kind loads and saves to identical bytes.
#include "support/resave_kinds.h"

#include <gtest/gtest.h>

#include "model/database.h"
#include "model/list_file.h"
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
