// The named-variable record.
#include "model/var_info.h"

// Registers the name as the record's single field, whatever version is passed in.
cEdVarInfo::cEdVarInfo() { Clear(); }

void cEdVarInfo::RegisterFields(int) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
}

bool cEdVarInfo::operator==(const cEdVarInfo& other) const {
  return IsSameRecord(*this, other) != 0;
}
