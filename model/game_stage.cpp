// The game player's stage reader and replay writer.
#include "model/game_stage.h"

#include <utility>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "model/stage_file.h"

namespace {

// Largest number of placed records of one kind: one per cell of the largest stage.
constexpr uint32_t kMaxPlaced = static_cast<uint32_t>(kStageMaxSize) * kStageMaxSize;

// A placed-records section as a list: n default records, each index word read and dropped.
template <class R>
bool ReadList(cCellGrid<R>& list, cDataFile* fp) {
  constexpr uint64_t kMinPairBytes = 4 + 8;  // the index and the smallest body
  uint32_t n = 0;
  if (!fp->ReadUInt32(&n)) return false;
  if (n > kMaxPlaced || !fp->CanHold(n, kMinPairBytes)) {
    fp->Fail();
    return false;
  }
  list.clear();
  const R prototype;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t index = 0;
    if (!fp->ReadUInt32(&index)) return false;
    list.push_back(prototype);
    if (!list.back().Load(fp)) return false;
  }
  return true;
}

template <class R>
bool WriteList(cCellGrid<R>& list, cDataFile* fp) {
  if (!fp->WriteUInt32(static_cast<uint32_t>(list.size()))) return false;
  for (R& r : list) {
    if (!fp->WriteUInt32(0) || !r.Save(fp)) return false;
  }
  return !fp->Failed();
}

template <class R>
void GiveTwoDefaultEntries(cEdVector<R>& list) {
  if (list.size() < 2) list.resize(2);
}

// The game's validation: that of the editor's stage without project templates or links.
void ValidateGameStage(cEdStage& s) {
  cStagePaletteScope scope(s);
  GiveTwoDefaultEntries(s.m_Palette.m_vBlock);
  GiveTwoDefaultEntries(s.m_Palette.m_vChara);
  GiveTwoDefaultEntries(s.m_Palette.m_vItem);
  // The settings' own checks are the editor's: they do not touch the grids.
  cCellGrid<cEdBlock> blocks;
  cCellGrid<cEdChara> charas;
  cCellGrid<cEdItem> items;
  blocks.swap(s.m_vBlock);
  charas.swap(s.m_vChara);
  items.swap(s.m_vItem);
  s.Validate();
  blocks.swap(s.m_vBlock);
  charas.swap(s.m_vChara);
  items.swap(s.m_vItem);
  for (cEdBlock& b : s.m_vBlock) {
    b.Validate();
    b.ValidateItemRef();
  }
  for (cEdChara& c : s.m_vChara) {
    c.Validate();
    c.ValidateFlows();
  }
  for (cEdItem& i : s.m_vItem) {
    i.Validate();
    i.ValidateCommands();
  }
}

}  // namespace

bool ReadGameStage(cEdStage& stage, cDataFile* fp) {
  if (!fp) return false;
  const int version = g_nReadVersion;
  cEdStage read(kStageBare);
  {
    cStagePaletteScope scope(read);
    if (!read.ReadHead(fp) || !ReadList(read.m_vBlock, fp) || !ReadList(read.m_vChara, fp) ||
        !ReadList(read.m_vItem, fp) || !read.ReadTail(fp)) {
      return false;
    }
  }
  read.UpgradeOlder(version);
  ValidateGameStage(read);
  read.m_strLoadPath = std::move(stage.m_strLoadPath);
  read.m_nLoadNumbered = stage.m_nLoadNumbered;
  read.m_nLoadResult = stage.m_nLoadResult;
  stage = std::move(read);
  return true;
}

int RefuseDamagedGameStage(const char* path) {
  if (!IsStageFileDamaged(path)) return 0;
  ErrorBox("ステージファイル %s が破損しています！", path);
  FatalStop();
  return 1;
}

int ReadGameStageFile(cEdStage& stage, const char* path) {
  g_bNewerFile = 0;  // a file that cannot be opened leaves the flag of an earlier one
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  return ReadThenClose(fp, [&] { return ReadGameStage(stage, fp); }) ? 1 : 0;
}

void ReportGameStageReadFailure(const char* path) {
  // A file newer than the program is told as well: the player chose it and must learn why
  // it does not play.
  ErrorBox("ステージファイル %s の読み込みに失敗しました！", path);
}

int FindPlayerCharacter(const cEdStage& stage) {
  for (size_t i = 0; i < stage.m_vChara.size(); ++i) {
    const cEdChara& c = stage.m_vChara[static_cast<int>(i)];
    if (c.m_sGraphic != 0 && c.m_cOperator == 0) return static_cast<int>(i);
  }
  return -1;
}

int HasPlayerCharacter(const cEdStage& stage) { return FindPlayerCharacter(stage) != -1; }

int RequireGamePlayer(const cEdStage& stage) {
  if (HasPlayerCharacter(stage)) return 1;
  ErrorBox("主人公が配置されていないのでプレイできません！");
  FatalStop();
  return 0;
}

bool WriteReplayStage(cEdStage& play, cEdStage& loaded, cDataFile* fp) {
  if (!fp) return false;
  cStagePaletteScope scope(loaded);
  bool ok = play.cSerialRecord::Save(fp);
  ok = ok && fp->WriteInt32(static_cast<int32_t>(play.m_vRankItem.size()));
  for (int32_t v : play.m_vRankItem) ok = ok && fp->WriteInt32(v);
  for (cEdVanishArea& a : play.m_VanishArea) ok = ok && a.Save(fp);
  ok = ok && cSerialRecord::SaveList(loaded.m_Palette.m_vBlock, fp) &&
       cSerialRecord::SaveList(loaded.m_Palette.m_vChara, fp) &&
       cSerialRecord::SaveList(loaded.m_Palette.m_vItem, fp);
  ok = ok && WriteList(loaded.m_vBlock, fp) && WriteList(loaded.m_vChara, fp) &&
       WriteList(loaded.m_vItem, fp);
  ok = ok && cSerialRecord::SaveList(play.m_vBgLayer, fp) &&
       cSerialRecord::SaveList(play.m_vVarInfo, fp);
  if (g_nDataVersion >= kStageMarkerVersion) ok = ok && fp->WriteUInt32(kStageEndMarker);
  return ok && !fp->Failed();
}
