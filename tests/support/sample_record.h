// Record classes used by the data-file tests, the fuzz target and the benchmark.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// A list element with a field and a string of its own.
class cSampleChild : public cSerialRecord {
 public:
  int m_nValue;
  std::string m_strName;

  cSampleChild() {
    RegisterFields(987);
    m_nValue = 5;
    m_strName = "child";
  }
  void RegisterFields(int version) override {
    ResetRegistry();
    RegisterInt(&m_nValue, 1);
    RegisterString(&m_strName, 1);
  }
};

// Fields of every width, an array field, a member dropped after version 700 (read into a
// scratch value), one added after version 813, two strings and a list of children.
class cSampleRecord : public cSerialRecord {
 public:
  char m_cFlag;
  short m_sTriple[3];
  int m_nCount;
  double m_dRate;
  int m_nLater;  // stored from version 814 on
  std::string m_strTitle;
  std::string m_strNote;
  cVector<cSampleChild> m_vChildren;

  static int s_nDropped;  // what files of version 700 and older hold after m_nCount

  cSampleRecord() {
    RegisterFields(987);
    m_cFlag = 1;
    m_sTriple[0] = 10;
    m_sTriple[1] = 20;
    m_sTriple[2] = 30;
    m_nCount = 100;
    m_dRate = 0.5;
    m_nLater = 77;
    m_strTitle = "title";
    m_strNote = "";
  }
  void RegisterFields(int version) override {
    ResetRegistry();
    RegisterChar(&m_cFlag, 1);
    RegisterShort(m_sTriple, 3);
    RegisterInt(&m_nCount, 1);
    if (version <= 700) RegisterInt(&s_nDropped, 1);
    RegisterDouble(&m_dRate, 1);
    if (version > 813) RegisterInt(&m_nLater, 1);
    RegisterString(&m_strTitle, 1);
    RegisterString(&m_strNote, 1);
  }
  bool Load(cDataFile* fp) override {
    return cSerialRecord::Load(fp) && LoadList(m_vChildren, fp);
  }
  bool Save(cDataFile* fp) override {
    return cSerialRecord::Save(fp) && SaveList(m_vChildren, fp);
  }
};

inline int cSampleRecord::s_nDropped = 0;
