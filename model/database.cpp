// Loading, saving and defaults of the ten databases.
#include "model/database.h"

#include "foundation/project_paths.h"
#include "foundation/version.h"
#include "model/list_file.h"
#include "model/string_util.h"

namespace {
// Sword-type files written before 828 keep only their first 128 entries.
constexpr int kOldSwordTypeLimit = 128;
constexpr int kOldSwordTypeVersion = 828;

// Empties the list and fills it with `count` default entries.
template <class V>
void FillDefault(V& list, int count) {
  list.clear();
  list.resize(count);
}
}  // namespace

template <class F>
auto cDatabase::WithList(int i, F f) {
  switch (i) {
    case 0: return f(m_vAnimeSet);
    case 1: return f(m_vAnime);
    case 2: return f(m_vBmpCharaExc);
    case 3: return f(m_vSwordType);
    case 4: return f(m_vEffect);
    case 5: return f(m_vCharaEffect);
    case 6: return f(m_vScrEffect);
    case 7: return f(m_vPicture);
    case 8: return f(m_vSound);
    default: return f(m_vBgm);
  }
}

cDatabase::cDatabase() { SetDefault(); }

std::string cDatabase::PathIn(const char* projectFolder, int i) {
  // The path table pairs each database file with its default twin.
  return (i >= 0 && i < kListCount) ? ProjectPathIn(projectFolder, kPathAnimeSet + 2 * i) : "";
}

void cDatabase::SetDefault() {
  FillDefault(m_vAnimeSet, 1);
  FillDefault(m_vAnime, 2);
  StrSet(m_vAnime.At(0).m_strName, "なし");
  StrSet(m_vAnime.At(1).m_strName, "アクションA");
  FillDefault(m_vBmpCharaExc, 2);
  FillDefault(m_vSwordType, 1);
  FillDefault(m_vEffect, 2);
  FillDefault(m_vCharaEffect, 2);
  FillDefault(m_vScrEffect, 2);
  FillDefault(m_vPicture, 2);
  FillDefault(m_vSound, 2);
  FillDefault(m_vBgm, 2);
}

int cDatabase::Load(LoadFailureReport report, const char* projectFolder) {
  for (int i = 0; i < kListCount; ++i) {
    const std::string path = PathIn(projectFolder, i);
    int ok = WithList(i, [&](auto& list) { return LoadListFile(list, path.c_str()); });
    if (!ok) {
      report(path.c_str());
      return 0;
    }
    if (i == 3 && g_nReadVersion < kOldSwordTypeVersion &&
        static_cast<int>(m_vSwordType.size()) > kOldSwordTypeLimit) {
      m_vSwordType.resize(kOldSwordTypeLimit);
    }
  }
  Normalize();
  return 1;
}

int cDatabase::LoadOne(int i, const char* path) {
  return WithList(i, [&](auto& list) { return LoadListFile(list, path); });
}

int cDatabase::Save(int onlyOlder, const char* projectFolder) {
  Normalize();
  int allWritten = 1;
  for (int i = 0; i < kListCount; ++i) {
    const std::string path = PathIn(projectFolder, i);
    if (onlyOlder && !IsDataFileOlder(path.c_str(), kProgramVersion)) continue;
    if (!WithList(i, [&](auto& list) { return SaveListFile(list, path.c_str()); }))
      allWritten = 0;
  }
  return allWritten;
}

void cDatabase::Normalize() {
  // An emptied list has no reserved entry to fix (the editors keep at least two).
  if (!m_vCharaEffect.empty()) m_vCharaEffect.At(0).m_nKind = 0;
  if (!m_vScrEffect.empty()) m_vScrEffect.At(0).m_nKind = 0;
}
