// cEdItem: layout, defaults, upgrades, validation and inheritance of items.
#include "model/item.h"

#include "model/database_global.h"
#include "model/palette.h"
#include "model/record_parts.h"

// Registration has to come before the defaults, because Clear in SetDefault works on the
// registered members.
cEdItem::cEdItem() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdItem::RegisterFields(int /*version*/) {
  // Every version holds every member; the show-above flag comes before the take type.
  ResetRegistry();
  // The order of these calls is the order of the members in the file body, so moving one makes
  // existing files unreadable.
  RegisterChar(&m_cLinkKind, 1);
  RegisterShort(&m_sLinkIndex, 1);
  RegisterString(&m_strName, 1);
  RegisterChar(&m_cCondType, 1);
  RegisterChar(&m_cCondLatch, 1);
  RegisterShort(&m_sOffsetX, 1);
  RegisterShort(&m_sOffsetY, 1);
  RegisterShort(&m_sGraphic, 1);
  RegisterChar(&m_cGraphicKind, 1);
  RegisterShort(&m_sFrame, 1);
  RegisterChar(&m_cZ, 1);
  RegisterChar(&m_cTransparent, 1);
  RegisterChar(&m_cMark, 1);
  RegisterShort(&m_sMarkNo, 1);
  RegisterChar(&m_cShowAbove, 1);
  RegisterChar(&m_cTakeType, 1);
  RegisterChar(&m_cGiant, 1);
  RegisterShort(&m_sSe, 1);
}

void cEdItem::SetDefault() {
  Clear();
  // Conditions, commands and inheritance flags are not registered members, so Clear does not reach
  // them and they are reset by hand here.
  m_bbInherit.assign(kItemInheritCount, 0);
  m_vCond.clear();
  m_vCmd.clear();
  m_cGraphicKind = 2;
  m_sGraphic = 0;
  m_cShowAbove = 1;
  m_cGiant = 1;
  m_cZ = 6;
}

bool cEdItem::Load(cDataFile* fp) {
  // The first part that fails ends the reading, but the upgrade, inheritance and validation below
  // still run on whatever was read.
  bool ok = cSerialRecord::Load(fp) && ReadInt16(fp, &m_sCellX) && ReadInt16(fp, &m_sCellY) &&
            LoadInheritFlags(m_bbInherit, fp) && LoadList(m_vCond, fp) &&
            LoadList(m_vCmd, fp);
  // Only the record's own graphic may be upgraded here. After ApplyInheritance the graphic could
  // be a copy from a palette entry that went through this upgrade when it was loaded itself.
  if (g_nReadVersion < 219) UpgradeShotGraphic(m_cGraphicKind, &m_sGraphic);
  // Inheritance comes before validation so that the copied values are checked as well.
  ApplyInheritance();
  Validate();
  return ok;
}

bool cEdItem::Save(cDataFile* fp) {
  Validate();
  return cSerialRecord::Save(fp) && WriteInt16(fp, m_sCellX) && WriteInt16(fp, m_sCellY) &&
         SaveInheritFlags(m_bbInherit, fp) && SaveList(m_vCond, fp) && SaveList(m_vCmd, fp);
}

void cEdItem::Validate() {
  DropLinkOutside(*this);
  // The value is the choice plus 1, so 1 is the smallest valid one and a 0 or negative value
  // becomes 1.
  if (m_cGiant <= 0) m_cGiant = 1;
  if (!IndexBelow(m_sSe, Database.m_vSound.size())) m_sSe = 0;
  // The appearance conditions are kept as read: conditions define no repair of their own.
  for (cFlowCmd& c : m_vCmd) c.Validate();
}

void cEdItem::ValidateCommands() {
  // The counts are taken once per call, so both palettes need their final lengths before this
  // runs.
  const cPaletteCounts counts = CurrentPaletteCounts();
  for (cFlowCmd& c : m_vCmd) c.ValidatePaletteRefs(counts);
}

void cEdItem::ApplyInheritance() { ApplyLinkedGroups(*this); }

// The case numbers are the positions in m_bbInherit. Renumbering a group would change what the
// flags in saved files mean.
void cEdItem::CopyGroup(int group, const cEdItem& s) {
  switch (group) {
    case 0: m_strName = s.m_strName; break;
    case 1:
      // The condition type and latch travel with the condition list, since they say how that list
      // is judged.
      m_cCondType = s.m_cCondType;
      m_cCondLatch = s.m_cCondLatch;
      m_vCond = s.m_vCond;
      break;
    case 2: m_sOffsetX = s.m_sOffsetX; break;
    case 3: m_sOffsetY = s.m_sOffsetY; break;
    case 4:
      m_cGraphicKind = s.m_cGraphicKind;
      m_sGraphic = s.m_sGraphic;
      m_sFrame = s.m_sFrame;
      break;
    case 5: m_cZ = s.m_cZ; break;
    case 6: m_cTransparent = s.m_cTransparent; break;
    case 7:
      m_cMark = s.m_cMark;
      m_sMarkNo = s.m_sMarkNo;
      break;
    case 8: m_cGiant = s.m_cGiant; break;
    case 9: m_cTakeType = s.m_cTakeType; break;
    case 10: m_cShowAbove = s.m_cShowAbove; break;
    case 11: m_sSe = s.m_sSe; break;
    case kItemCommandsGroup: m_vCmd = s.m_vCmd; break;
    default: break;
  }
}

bool cEdItem::operator==(const cEdItem& other) const {
  // Two items with graphic 0 but different names compare equal. With graphics 0 and 5 the full
  // comparison runs.
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  return IsSameRecord(*this, other) && m_bbInherit == other.m_bbInherit &&
         m_vCond == other.m_vCond && m_vCmd == other.m_vCmd;
}
