// Animations (sequences of cels) and animation sets (four motion animations and offsets).
#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// One frame of an animation: a cel shown for a time, optionally running a command.
class cEdAnimeFrame : public cSerialRecord {
 public:
  cEdAnimeFrame();
  void RegisterFields(int version) override;
  void SetDefault();

  int m_nCel = 0;       // pattern number in the bitmap
  int m_nTime = 1;      // display time in tenths of a second
  int m_bCommand = 0;   // 1: a command is executed on this frame
};

// A named sequence of frames with the settings of the editor's preview.
class cEdAnime : public cSerialRecord {
 public:
  cEdAnime();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  short m_nSampleNo = 0;        // preview bitmap number
  char m_nSampleKind = 1;       // preview bitmap kind (graphic-kind word index)
  short m_nSampleCel = 0;       // first cel of the preview
  cVector<cEdAnimeFrame> m_vFrame;
};

// Motion slots of an animation set.
enum { kSlotStand, kSlotStandMove, kSlotFly, kSlotFlyMove, kAnimeSetSlots };

// Four motion animations of a character and the cel offsets of its states.
class cEdAnimeSet : public cSerialRecord {
 public:
  cEdAnimeSet();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  int m_nInvincibleOffset = 4;  // cel offset while invincible
  int m_nBlockOffset = 8;       // cel offset while blocking
  int m_nFlyOffset = 0;         // cel offset while flying
  cVector<cEdAnime> m_vSlot;    // kAnimeSetSlots after loading
};
