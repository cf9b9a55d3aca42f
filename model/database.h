// The ten databases of a project, held in memory and read from and written to their files.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/anime.h"
#include "model/db_entries.h"
#include "model/effect_entries.h"
#include "model/list_file.h"

// Holds the ten entry lists. Other records refer to entries by their index. Entry 0 of the
// character-effect and screen-effect lists is the reserved no-effect entry.
// Registers no fields: it is never stored as one record body.
class cDatabase : public cSerialRecord {
 public:
  enum { kListCount = 10 };
  // The lists in load order, the numbers PathIn takes.
  enum eList {
    kListAnimeSet, kListAnime, kListBmpCharaExc, kListSwordType, kListEffect,
    kListCharaEffect, kListScrEffect, kListPicture, kListSound, kListBgm
  };

  cDatabase();

  // How a file that could not be read is reported (its path); each program has its texts.
  typedef void (*LoadFailureReport)(const char* path);

  // Reads the ten files in list order. 1 when all were read; at the first failure reports
  // that file (`report`, the editor's ReportLoadFailure unless given) and returns 0, leaving
  // that list and the later ones as they were. The spare lists are not touched.
  // `projectFolder` as for Save.
  [[nodiscard]] int Load(LoadFailureReport report = ReportLoadFailure,
                         const char* projectFolder = nullptr);
  // Reads list i (0..9) from `path` alone, as Load reads it. 1 on success; 0 when the file
  // is missing, newer than the program or damaged, the list then as it was.
  [[nodiscard]] int LoadOne(int i, const char* path);
  // Writes the files: all ten (onlyOlder 0), or only those that exist and were written by
  // an older version (onlyOlder 1). Every list is attempted; 1 when every write made
  // succeeded, 0 when one failed. `projectFolder`, when given, is the folder that takes the
  // place of "data\" (the generator writes the "default" project so): the files lie in its
  // "database" folder under their usual names (PathIn).
  [[nodiscard]] int Save(int onlyOlder, const char* projectFolder = nullptr);
  // Gives entry 0 of the character-effect and screen-effect lists kind 0.
  void Normalize();
  // The database of a fresh start: every list holds its default entries.
  void SetDefault();

  // The path of list i (0..9, in load order) below `projectFolder` as Save writes it; its
  // "data" path for null.
  static std::string PathIn(const char* projectFolder, int i);

  cModelVector<cEdAnimeSet> m_vAnimeSet;
  cModelVector<cEdAnime> m_vAnime;
  cModelVector<cEdBmpCharaExc> m_vBmpCharaExc;
  cModelVector<cEdSwordType> m_vSwordType;
  cModelVector<cEdEffect> m_vEffect;
  cModelVector<cEdCharaEffect> m_vCharaEffect;
  cModelVector<cEdScrEffect> m_vScrEffect;
  cModelVector<cEdPicture> m_vPicture;
  cModelVector<cEdSound> m_vSound;
  cModelVector<cEdBgm> m_vBgm;

  // Working copies of the character-effect and screen-effect lists that the game player
  // prepares its reversed effect states from (which may swap parameters in them). Empty
  // until the game fills them; no file holds them and no other operation here touches them.
  cModelVector<cEdCharaEffect> m_vSpareCharaEffect;
  cModelVector<cEdScrEffect> m_vSpareScrEffect;

 private:
  // A database is never read or written as one record body.
  using cSerialRecord::Load;
  using cSerialRecord::Save;

  // Calls f with list i (0..9), whatever its entry type.
  template <class F>
  auto WithList(int i, F f);
};
