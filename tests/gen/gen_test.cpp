// The generated program folder: every file loads through the programs' own loaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/bmp_file.h"
#include "foundation/ogg_decoder.h"
#include "foundation/smf.h"
#include "foundation/wave_file.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/canvas.h"
#include "tools/gen/project.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* fp = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(fp)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(fp);
  }
  return bytes;
}

// Writes a whole folder once per root.
std::string Generated(const std::string& root) {
  for (const char* f : {"default/database", "bmp/plt", "e_bmp", "wave", "bgm"}) {
    std::filesystem::create_directories(root + "/" + f);
  }
  std::string failed;
  EXPECT_TRUE(WriteDefaultData(root, &failed)) << failed;
  EXPECT_TRUE(WritePictures(root, &failed)) << failed;
  EXPECT_TRUE(WriteSounds(root, &failed)) << failed;
  EXPECT_TRUE(WriteMusic(root, &failed)) << failed;
  return root;
}

const std::string& Folder() {
  static const std::string root = Generated("gen_a");
  return root;
}

}  // namespace

TEST(Generated, DatabasesLoadWithTheSoundsAndMusic) {
  const std::string root = Folder();
  const std::vector<std::string> files = DefaultDataList();
  ASSERT_EQ(files.size(), 15u);
  cDatabase db;
  EXPECT_EQ(LoadListFile(db.m_vAnimeSet, (root + "/" + files[0]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vAnime, (root + "/" + files[1]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vBmpCharaExc, (root + "/" + files[2]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vSwordType, (root + "/" + files[3]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vEffect, (root + "/" + files[4]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vCharaEffect, (root + "/" + files[5]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vScrEffect, (root + "/" + files[6]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vPicture, (root + "/" + files[7]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vSound, (root + "/" + files[8]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vBgm, (root + "/" + files[9]).c_str()), 1);
  EXPECT_EQ(files[8], "default/database/Sound.dat");
  EXPECT_EQ(db.m_vAnime.size(), 2u);
  // Entry 0 is "none"; every other sound and music entry names a generated file.
  ASSERT_EQ(db.m_vSound.size(), SoundList().size());  // all but the editor's own sound
  for (size_t i = 1; i < db.m_vSound.size(); ++i) {
    std::string path = db.m_vSound[static_cast<int>(i)].m_strPath;
    for (char& c : path) c = c == '\\' ? '/' : c;
    EXPECT_TRUE(std::filesystem::exists(root + "/" + path)) << path;
  }
  ASSERT_EQ(db.m_vBgm.size(), MusicList().size() + 2);
  EXPECT_EQ(db.m_vBgm[static_cast<int>(db.m_vBgm.size()) - 1].m_strPath, "bgm\\Title.ogg");
  cVector<cEdVarInfo> names;
  EXPECT_EQ(LoadCommonVarInfo(names, (root + "/" + files[10]).c_str()), 1);
  EXPECT_EQ(names.size(), size_t(kCommonVarCount));
}

TEST(Generated, SystemPaletteAndProjectOptionsLoad) {
  const std::vector<std::string> files = DefaultDataList();
  EXPECT_EQ(files[12], "default/System.dat");
  EXPECT_EQ(files[13], "default/CommonPalette.cplt4");
  EXPECT_EQ(files[14], "default/PrjOption.dat");
  cEdSysData system;
  EXPECT_EQ(system.LoadFile((Folder() + "/" + files[12]).c_str()), 1);
  cEdPalette common;
  EXPECT_EQ(common.LoadFile((Folder() + "/" + files[13]).c_str()), 1);
  cEdPrjOption option;
  option.m_nBackupInterval = 5;
  ASSERT_EQ(option.LoadFile((Folder() + "/" + files[14]).c_str()), 1);
  EXPECT_EQ(option.m_nBackupInterval, 0);
  EXPECT_EQ(option.m_DefBlock.m_sGraphic, 1);
}

// A stored path ("wave\\x.wav") as a path below the generated folder.
std::string Below(const std::string& root, std::string stored) {
  for (char& c : stored) c = c == '\\' ? '/' : c;
  return root + "/" + stored;
}

TEST(Generated, SystemDataPlaysTheGeneratedSoundsAndMusic) {
  const std::string root = Folder();
  // The system data's music numbers are bounded by the program's Bgm list: load it first.
  ASSERT_EQ(LoadListFile(Database.m_vBgm, (root + "/default/database/Bgm.dat").c_str()), 1);
  cEdSysData system;
  ASSERT_EQ(system.LoadFile((root + "/default/System.dat").c_str()), 1);
  ASSERT_EQ(system.m_vstrSeFile.size(), size_t(kSeCount));
  std::set<std::string> distinct;
  for (int i = 0; i < kSeCount; ++i) {
    const std::string& stored = system.m_vstrSeFile[i];
    EXPECT_EQ(stored.rfind("wave\\", 0), 0u) << i << " " << stored;
    const std::vector<uint8_t> bytes = FileBytes(Below(root, stored));
    WaveImage wave;
    EXPECT_EQ(ParseWave(bytes.data(), bytes.size(), &wave), kWaveOk) << i << " " << stored;
    distinct.insert(stored);
  }
  EXPECT_EQ(distinct.size(), size_t(kSeCount));  // each event sounds different
  EXPECT_EQ(system.m_vstrSeFile[0], "wave\\select.wav");   // cursor move
  EXPECT_EQ(system.m_vstrSeFile[14], "wave\\clear.wav");   // stage clear
  ASSERT_EQ(system.m_vnBgm.size(), size_t(kBgmSceneCount));
  for (int scene = 0; scene < kBgmSceneCount; ++scene) {
    const int n = system.m_vnBgm[scene];
    ASSERT_GT(n, 0) << scene;
    ASSERT_LT(n, static_cast<int>(Database.m_vBgm.size())) << scene;
    std::vector<uint8_t> image;
    EXPECT_TRUE(LoadSmfImage(Below(root, Database.m_vBgm[n].m_strPath), &image)) << scene;
  }
  EXPECT_EQ(Database.m_vBgm[system.m_vnBgm[0]].m_strPath, "bgm\\Title.mid");
}

TEST(Generated, WorldMapLoadsWithAWayFromTheStartToTheFirstWorld) {
  const std::string path = Folder() + "/" + DefaultDataList()[11];
  EXPECT_EQ(DefaultDataList()[11], "default/WorldMap.dat");
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile(path.c_str()), 1);
  ASSERT_FALSE(map.m_Chips.empty());
  for (const cEdWorldChip& chip : map.m_Chips) {
    EXPECT_GE(chip.m_nGraphic, 0);
    EXPECT_LT(chip.m_nGraphic, 8);  // the drawn cells of the chip picture
  }
  ASSERT_EQ(map.m_Events.size(), 1u);
  const cEdWorldEvent& world = map.m_Events[0];
  ASSERT_EQ(world.m_Pages.size(), 1u);
  EXPECT_EQ(world.m_Pages[0].m_nWorldNumber, 1);
  // Walk the passable cells from the start: the world's cell is among them.
  std::vector<int> seen(static_cast<size_t>(map.m_nWidth * map.m_nHeight), 0);
  std::vector<std::pair<int, int>> todo = {{map.m_nStartX, map.m_nStartY}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) continue;
    int& mark = seen[static_cast<size_t>(y * map.m_nWidth + x)];
    if (mark || map.m_Chips[map.Cell(x, y)].m_nImpassable) continue;
    mark = 1;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  EXPECT_EQ(seen[static_cast<size_t>(world.m_nY * map.m_nWidth + world.m_nX)], 1);
}

TEST(Generated, PicturesLoadWithTheirSizesAndPalette) {
  const std::string root = Folder();
  ASSERT_GE(PictureList().size(), 20u);
  for (const PictureSpec& spec : PictureList()) {
    BmpImage image;
    ASSERT_EQ(LoadBmpImage((root + "/" + spec.path).c_str(), &image), BmpError::kNone) << spec.path;
    EXPECT_EQ(image.info.width, spec.width) << spec.path;
    EXPECT_EQ(image.info.height, spec.height) << spec.path;
    EXPECT_EQ(image.info.bitCount, 8) << spec.path;
    EXPECT_EQ(image.info.colourCount, 256) << spec.path;
  }
  // The palette picture: index i at column i % 16, row i / 16, key black, mask magenta.
  BmpColour table[256];
  ASSERT_TRUE(ReadBmpColourTable(table, (root + "/bmp/plt/Palette.bmp").c_str()));
  EXPECT_EQ(table[0].red + table[0].green + table[0].blue, 0);
  EXPECT_EQ(table[15].red, 255);
  EXPECT_EQ(table[15].green, 0);
  EXPECT_EQ(table[15].blue, 255);
  BmpImage palette;
  ASSERT_EQ(LoadBmpImage((root + "/bmp/plt/Palette.bmp").c_str(), &palette), BmpError::kNone);
  for (int i : {0, 15, 16, 207, 255}) EXPECT_EQ(palette.Row(15 - i / 16)[i % 16], i);
  // Each ramp runs from dark to light.
  const std::vector<uint32_t>& colours = GamePalette();
  for (int r = 0; r < kRampCount; ++r) {
    auto brightness = [&](int s) {
      const uint32_t c = colours[static_cast<size_t>(Ramp(r, s))];
      return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
    };
    for (int s = 1; s < 16; ++s) EXPECT_GT(brightness(s), brightness(s - 1)) << r << " " << s;
  }
}

TEST(Generated, SheetCellsHoldArtWhereTheGameLooks) {
  const std::string root = Folder();
  // A cell is drawn when it holds pixels other than the colour key.
  auto drawn = [](const BmpImage& image, int x, int y, int w, int h) {
    int count = 0;
    for (int j = 0; j < h; ++j) {
      const uint8_t* row = image.Row(image.info.height - 1 - (y + j));
      for (int i = 0; i < w; ++i) count += row[x + i] != 0;
    }
    return count;
  };
  BmpImage blocks, chara, items, shots, title;
  ASSERT_EQ(LoadBmpImage((root + "/bmp/Block.bmp").c_str(), &blocks), BmpError::kNone);
  ASSERT_EQ(LoadBmpImage((root + "/bmp/Character1.bmp").c_str(), &chara), BmpError::kNone);
  ASSERT_EQ(LoadBmpImage((root + "/bmp/Item.bmp").c_str(), &items), BmpError::kNone);
  ASSERT_EQ(LoadBmpImage((root + "/bmp/Shot.bmp").c_str(), &shots), BmpError::kNone);
  ASSERT_EQ(LoadBmpImage((root + "/bmp/Title.bmp").c_str(), &title), BmpError::kNone);
  for (int n = 0; n < 20; ++n) EXPECT_GT(drawn(blocks, (n / 15) * 32, (n % 15) * 32, 32, 32), 100) << n;
  EXPECT_EQ(drawn(blocks, 7 * 32, 14 * 32, 32, 32), 0);  // unused cells stay transparent
  for (int row = 0; row < 6; ++row) {
    for (int cel = 0; cel < 20; ++cel) EXPECT_GT(drawn(chara, cel * 32, row * 32, 32, 32), 80);
  }
  for (int n = 0; n < 12; ++n) {
    for (int cel = 0; cel < 2; ++cel) {
      EXPECT_GT(drawn(items, (n / 15) * 64 + cel * 32, (n % 15) * 32, 32, 32), 60) << n;
    }
  }
  for (int g = 0; g < 6; ++g) EXPECT_GT(drawn(shots, 0, g * 16, 16, 16), 10) << g;
  EXPECT_EQ(drawn(title, 0, 0, 640, 480), 640 * 480);  // no colour key on the title
}

TEST(Generated, SoundsAreShortPcmWaves) {
  const std::string root = Folder();
  ASSERT_FALSE(SoundList().empty());
  EXPECT_EQ(SoundList()[0], "wave/free.wav");
  for (const std::string& name : SoundList()) {
    const std::vector<uint8_t> bytes = FileBytes(root + "/" + name);
    WaveImage wave;
    ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), &wave), kWaveOk) << name;
    EXPECT_EQ(wave.format.wFormatTag, 1);
    EXPECT_EQ(wave.format.nChannels, 1);
    EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);
    EXPECT_EQ(wave.dataOffset + wave.dataSize, bytes.size()) << name;
    EXPECT_GT(wave.dataSize, 1000u) << name;
    EXPECT_LT(wave.dataSize, 2u * 22050u) << name;  // under a second
  }
}

TEST(Generated, MusicConvertsThroughTheMidiReader) {
  const std::string root = Folder();
  for (const std::string& name : {std::string("bgm/Title.mid"), std::string("bgm/Free.mid")}) {
    bool listed = false;
    for (const std::string& m : MusicList()) listed |= m == name;
    EXPECT_TRUE(listed) << name;
  }
  for (const std::string& name : MusicList()) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadSmfImage(root + "/" + name, &image)) << name;
    ASSERT_GT(image.size(), kSmfEventsOffset + 100) << name;
    // Note ons of both channels are in the converted stream.
    int on[2] = {0, 0};
    for (size_t i = kSmfEventsOffset; i + 2 < image.size(); ++i) {
      if (image[i] == 0x90 && image[i + 2] > 0) ++on[0];
      if (image[i] == 0x91 && image[i + 2] > 0) ++on[1];
    }
    EXPECT_GT(on[0], 8) << name;
    EXPECT_GT(on[1], 8) << name;
  }
}

TEST(Generated, TitleTuneIsAudible) {
  const std::vector<int16_t> samples = TitleTuneSamples();
  ASSERT_GT(samples.size(), 22050u * 5);
  double energy = 0;
  for (int16_t s : samples) energy += std::abs(static_cast<double>(s));
  EXPECT_GT(energy / samples.size(), 1000.0);
}

// The title music as shipped: the generator's tune encoded by the build's Ogg encoder
// (tests/CMakeLists.txt makes "shipped" the way tools/dist makes the program folder).
TEST(Generated, ShippedOggTitleMusicDecodesToTheTune) {
  cOggDecoder decoder;
  ASSERT_TRUE(decoder.Open("shipped/bgm/Title.ogg"));
  EXPECT_EQ(decoder.Channels(), 1);
  EXPECT_EQ(decoder.SampleRate(), 22050);
  std::vector<int16_t> pcm;
  int16_t block[4096];
  while (int frames = decoder.Read(block, 4096)) pcm.insert(pcm.end(), block, block + frames);
  const std::vector<int16_t> tune = TitleTuneSamples();
  ASSERT_FALSE(pcm.empty());
  EXPECT_NEAR(static_cast<double>(pcm.size()), static_cast<double>(tune.size()), 2048.0);
  // Lossy coding keeps the loudness of each second of the tune.
  auto rms = [](const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
  };
  for (size_t second = 0; second + 1 < tune.size() / 22050; ++second) {
    const double want = rms(tune, second * 22050, 22050);
    EXPECT_NEAR(rms(pcm, second * 22050, 22050), want, want * 0.25 + 50) << second;
  }
}

TEST(Generated, OutputDoesNotDependOnTheRun) {
  const std::string a = Folder();
  const std::string b = Generated("gen_b");
  std::vector<std::string> all = DefaultDataList();
  for (const PictureSpec& p : PictureList()) all.push_back(p.path);
  for (const std::string& s : SoundList()) all.push_back(s);
  for (const std::string& m : MusicList()) all.push_back(m);
  for (const std::string& f : all) {
    const std::vector<uint8_t> first = FileBytes(a + "/" + f);
    EXPECT_FALSE(first.empty()) << f;
    EXPECT_EQ(first, FileBytes(b + "/" + f)) << f;
  }
}

TEST(Generated, SystemIniHoldsTheKeyTable) {
  struct Case {
    bool runHere;
    const char* expected;
  };
  const Case cases[] = {
      {false,
       "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nVSync=2\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\n"
       "DD_VideoStretch=0\r\nShowFps=1\r\nFreeStage=\r\nEnglish=0\r\nMidi_DirectMusic=1\r\n"
       "Exit\r\n"},
      {true,
       "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=2\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\n"
       "DD_VideoStretch=0\r\nShowFps=1\r\nFreeStage=\r\nEnglish=0\r\nMidi_DirectMusic=1\r\n"
       "Exit\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemIniText(c.runHere), c.expected) << c.runHere;
}
