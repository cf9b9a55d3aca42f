// Database entries that name a media file: character bitmaps, sword types, bitmap effects,
// pictures, sound effects and background music.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// Attack directions of a sword position, ended by an empty string.
extern const char* const g_strSwordDirection[5];

// A bitmap used by one character only.
class cEdBmpCharaExc : public cSerialRecord {
 public:
  cEdBmpCharaExc();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strPath;     // bitmap file, relative to the project folder
  int m_bNameFromFile = 0;   // 1: the name follows the file name
  int m_bGiant = 0;          // 1: the bitmap is for a giant character
  int m_nGiantSize = 2;      // side of a giant character in cells, 2..10
};

// One position of a sword's sequence.
class cEdSwordFrame : public cSerialRecord {
 public:
  cEdSwordFrame();
  void RegisterFields(int version) override;
  void SetDefault();

  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  int m_bMirrorX = 1;   // 1: the x offset is reversed when the character faces right
  int m_bMirrorY = 0;   // 1: the y offset is reversed when the character faces right
  int m_nDirection = 0; // attack direction, index into g_strSwordDirection
  int m_nSrcX = 0;      // part of the bitmap shown, in dots
  int m_nSrcY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nTime = 0;      // display time in tenths of a second
};

// A sword: bitmaps for both facings and a sequence of positions.
class cEdSwordType : public cSerialRecord {
 public:
  cEdSwordType();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strLeftPath;   // bitmap for a character facing left
  std::string m_strRightPath;  // bitmap for a character facing right
  int m_bNameFromFile = 0;
  cVector<cEdSwordFrame> m_vFrame;
};

// One frame of a bitmap effect.
class cEdEffectFrame : public cSerialRecord {
 public:
  cEdEffectFrame();
  void RegisterFields(int version) override;
  void SetDefault();

  int m_nCel = 0;
  int m_nTime = 1;  // tenths of a second
};

// A bitmap effect: cels of one size played as an animation.
class cEdEffect : public cSerialRecord {
 public:
  cEdEffect();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strPath;
  int m_bNameFromFile = 0;
  int m_nWidth = 32;         // cel size in dots
  int m_nHeight = 32;
  int m_bAllowGiant = 0;     // 1: enlarged together with a giant character
  cVector<cEdEffectFrame> m_vFrame;
};

// A picture.
class cEdPicture : public cSerialRecord {
 public:
  cEdPicture();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strPath;
  int m_bNameFromFile = 0;
};

// A sound effect (an uncompressed PCM wave file).
class cEdSound : public cSerialRecord {
 public:
  cEdSound();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strPath;
  int m_bNameFromFile = 0;
};

// A background music (a MIDI or Ogg file).
class cEdBgm : public cSerialRecord {
 public:
  cEdBgm();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  void SetDefault();

  std::string m_strName;
  std::string m_strPath;
  int m_bNameFromFile = 0;
  int m_nVolume = 100;  // percent
};
