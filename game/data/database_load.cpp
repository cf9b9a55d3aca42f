// Database stage of the game player's start-up and the run-time tables it builds.
#include "game/data/database_load.h"

#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "model/database_global.h"

namespace {
// Terminators of a sequence: the first entry of each table loops, the others end.
constexpr cAnimeFrame kRestartEntry{kAnimeRestart, 0, 1};
constexpr cAnimeFrame kEndEntry{-4, 0, 0};

// Display times are in tenths of a second; sequences count frames at 60 a second.
constexpr int kFramesPerTenth = 6;

// Copies `source` into `spare` through default records of kind 1, as the game's effect
// states expect of their working copies.
template <class T>
void CopyThroughDefaults(cModelVector<T>& spare, const cModelVector<T>& source) {
  T blank;
  blank.Clear();
  blank.m_nKind = 1;
  spare.assign(source.size(), blank);
  for (size_t i = 0; i < source.size(); ++i) spare[static_cast<int>(i)] = source[static_cast<int>(i)];
}

// Sizes the sequence of one entry to its frames plus the terminator.
template <class Frames>
cAnimeSeq& SizeSequence(cVector<cAnimeSeq>& table, int i, const Frames& frames) {
  cAnimeSeq& seq = GameAt(table, i);
  seq.assign(frames.size() + 1, cAnimeFrame{});
  seq[static_cast<int>(frames.size())] = i == 0 ? kRestartEntry : kEndEntry;
  return seq;
}
}  // namespace

void ReportGameLoadFailure(const char* path) {
  if (g_bNewerFile) {
    LogReportError(
        "%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
        path);
  } else {
    LogReportError("%s の読み込みに失敗しました！", path);
  }
}

std::string DatabaseEntryFileName(int list, int entry, const std::string& path) {
  if (!path.empty()) return path;
  return cDatabase::PathIn(nullptr, list) + " の " + std::to_string(entry) +
         " 番 (ファイル名なし)";
}

void FillSpareEffectLists() {
  CopyThroughDefaults(Database.m_vSpareCharaEffect, Database.m_vCharaEffect);
  CopyThroughDefaults(Database.m_vSpareScrEffect, Database.m_vScrEffect);
}

void BuildAnimeSeqTable(cVector<cAnimeSeq>& table) {
  const cModelVector<cEdAnime>& anime = Database.m_vAnime;
  table.clear();
  table.resize(anime.size());
  for (int i = 0; i < static_cast<int>(anime.size()); ++i) {
    const cVector<cEdAnimeFrame>& frames = anime[i].m_vFrame;
    cAnimeSeq& seq = SizeSequence(table, i, frames);
    int hold = 0;  // latches at the first frame that runs a command
    for (int j = 0; j < static_cast<int>(frames.size()); ++j) {
      const cEdAnimeFrame& f = frames[j];
      cAnimeFrame& e = seq[j];
      e.cell = f.m_nCel;
      if (i == 0) {
        e.duration = 0;
        e.uninterruptible = 1;
      } else {
        if (f.m_bCommand != 0) hold = 1;
        e.duration = f.m_nTime * kFramesPerTenth;
        e.uninterruptible = hold;
      }
    }
  }
}

void BuildEffectSeqTable(cVector<cAnimeSeq>& table) {
  const cModelVector<cEdEffect>& effects = Database.m_vEffect;
  table.clear();
  table.resize(effects.size());
  for (int i = 0; i < static_cast<int>(effects.size()); ++i) {
    const cVector<cEdEffectFrame>& frames = effects[i].m_vFrame;
    cAnimeSeq& seq = SizeSequence(table, i, frames);
    for (int j = 0; j < static_cast<int>(frames.size()); ++j) {
      cAnimeFrame& e = seq[j];
      e.cell = frames[j].m_nCel;
      e.duration = i == 0 ? 0 : frames[j].m_nTime * kFramesPerTenth;
      e.uninterruptible = i == 0 ? 1 : 0;
    }
  }
}

void BuildCharaEffectStates(cVector<cCharaEffect>& plain, cVector<cCharaEffect>& kind1) {
  const int n = static_cast<int>(Database.m_vCharaEffect.size());
  plain.resize(n);
  kind1.resize(n);
  for (int i = 0; i < n; ++i) {
    plain[i].Prepare(i, 0);
    kind1[i].Prepare(i, 1);
  }
}

void BuildScrEffectStates(cVector<cScrEffect>& plain, cVector<cScrEffect>& kind1) {
  const int n = static_cast<int>(Database.m_vScrEffect.size());
  plain.resize(n);
  kind1.resize(n);
  for (int i = 0; i < n; ++i) {
    plain[i].Prepare(i, 0);
    kind1[i].Prepare(i, 1);
  }
}

bool LoadGameDatabase() {
  // A file that ends before its entries do fails as well, its list left as it was: the game
  // is never played from a half-read database.
  if (!Database.Load(ReportGameLoadFailure)) return false;
  FillSpareEffectLists();
  BuildAnimeSeqTable(AnimeSequences);
  BuildEffectSeqTable(EffectSequences);
  BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
  BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
  return true;
}
