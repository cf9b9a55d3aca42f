// The named-variable record: the name of one common or stage variable.
#pragma once

#include <string>

#include "foundation/serial_record.h"

// Stores one string, the name; a default record has the empty name.
class cEdVarInfo : public cSerialRecord {
 public:
  cEdVarInfo();

  void RegisterFields(int version) override;

  bool operator==(const cEdVarInfo& other) const;

  std::string m_strName;
};

// The name that numbered lists show for a variable record.
inline const std::string& RecordName(const cEdVarInfo& r) { return r.m_strName; }
