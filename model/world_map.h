// The world map of a project ("data\WorldMap.dat"): map chips, the grid of cells, events
// with their pages (worlds, roads, walls) and the event templates.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// Largest map the editor offers; a file outside these sizes is refused.
constexpr int kWorldMapMaxWidth = 200;
constexpr int kWorldMapMaxHeight = 150;

// One map chip: how a cell looks and whether it can be walked on.
class cEdWorldChip : public cSerialRecord {
 public:
  cEdWorldChip();
  void RegisterFields(int version) override;
  // Back to the values of a new record.
  void SetDefault() { *this = cEdWorldChip(); }
  bool operator==(const cEdWorldChip& o) const { return IsSameRecord(*this, o) != 0; }

  int32_t m_nReserved;
  int32_t m_nImpassable;  // "移動不可"
  int32_t m_nGraphic;     // cel of the chip bitmap
  std::string m_strName;
  std::string m_strReserved;
};

// One page of an event; type 0 pages are worlds.
class cEdWorldEventEntry : public cSerialRecord {
 public:
  cEdWorldEventEntry();
  void RegisterFields(int version) override;
  // Back to the values of a new record.
  void SetDefault() { *this = cEdWorldEventEntry(); }
  bool operator==(const cEdWorldEventEntry& o) const { return IsSameRecord(*this, o) != 0; }

  int32_t m_nType;              // 0 world, 1 road, 2 wall
  int32_t m_nGraphic;
  int32_t m_nWorldNumber;       // 0..999; 0 = no number (cleared from the start)
  int32_t m_nPassableUncleared;
  int32_t m_nPlayableAfterClear;
  int32_t m_nGameClearAction;   // g_strGameClearAction
  int32_t m_nRequiredWorld;     // appears once this world is cleared; 0 = always
  int32_t m_nCondVar;           // common variable of the appearance condition
  int32_t m_nCondValue;
  int32_t m_nCondCompare;       // comparison word 0..7
  int32_t m_nRequiredScore;     // from version 209
  int32_t m_nVariation;         // from version 758: set a common variable before the world
  int32_t m_nVariationVar;
  int32_t m_nVariationValue;
  std::string m_strWorldName;
  std::string m_strStartStage;  // path of the world's first stage file
};

// An event standing on one cell, with its pages.
class cEdWorldEvent : public cSerialRecord {
 public:
  cEdWorldEvent();  // one default page
  void RegisterFields(int version) override;
  // Back to the values of a new event: no name, one default page.
  void SetDefault() { *this = cEdWorldEvent(); }
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  bool operator==(const cEdWorldEvent& o) const;

  int32_t m_nX;
  int32_t m_nY;
  std::string m_strName;
  cVector<cEdWorldEventEntry> m_Pages;
};

class cEdWorldMap : public cSerialRecord {
 public:
  cEdWorldMap();  // 20 x 15, no chips, no events, the template "デフォルト"
  void RegisterFields(int version) override;
  // Reads the whole map after the version word; false when the file is damaged, its sizes
  // are out of range or its pitch is not the width's, and the map is then as it was. Older
  // files are upgraded, padding cells cleared and the map validated.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  bool operator==(const cEdWorldMap& o) const;

  // Resizes the map keeping the cells both sizes share; 0 (nothing changed) for a zero size.
  int SetSize(int width, int height);
  static void GetPitch(int* pitch, int* shift, int width);
  // Clamps the start cell, resets cells naming missing chips, drops events off the map.
  void Validate();
  void ClearGrid();

  int32_t& Cell(int x, int y) { return m_Grid.At(x + (y << m_nPitchShift)); }

  cEdWorldEvent* FindEventAt(int x, int y);
  int HasEventAt(int x, int y) { return FindEventAt(x, y) != nullptr; }
  // 1 when a world page (type 0) of some event leads to the stage with path `stagePath`
  // (MakeStagePath of its start file, compared byte for byte) and the same variation:
  // with `variation` set, a page with its variation set and equal number and value; with
  // `variation` 0, a page without variation.
  int IsWorldStageSeries(const std::string& stagePath, int variation, int variationVar,
                    int variationValue) const;
  // Replaces whatever stands on the cell by a copy of `event` placed there.
  void PutEvent(const cEdWorldEvent& event, int x, int y);
  int RemoveEventsAt(int x, int y);
  // Removes the list element that is this very object; 1 when found.
  int RemoveEvent(const cEdWorldEvent* event);
  // The smallest world number 1..999 that no world page of another event carries; 0 when
  // all are taken.
  int NextFreeWorldNumber(const cEdWorldEvent* event) const;
  // Gives every world page of the event the next free number.
  void NumberWorlds(cEdWorldEvent* event);

  int32_t m_nWidth;
  int32_t m_nHeight;
  int32_t m_nPitch;
  int32_t m_nPitchShift;
  int32_t m_nStartX;
  int32_t m_nStartY;
  int32_t m_nBackColour;  // palette colour 16..207
  int32_t m_nUseBackImage;
  std::string m_strName;
  std::string m_strBackImage;
  cVector<cEdWorldChip> m_Chips;
  cVector<int32_t> m_Grid;  // pitch x height cells
  cVector<cEdWorldEvent> m_Events;
  cVector<cEdWorldEvent> m_Templates;

 private:
  // Load's steps, over this map's own members.
  [[nodiscard]] bool LoadInPlace(cDataFile* fp);
};

// The stage path of a stage file as the game progress keeps it: the file without its
// extension, cut after the rightmost "-" directly followed by "1" (the first file of a
// course), which becomes "."; without one, "." is appended. Forest-1.stg4_987 and
// Forest.stg4_987 both give "Forest.". *course (when given) is 1 for a course file.
void MakeStagePath(std::string& out, const std::string& file, int* course);
