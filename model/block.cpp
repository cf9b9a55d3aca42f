// cEdBlock: layout, defaults, upgrades, validation and inheritance of map blocks.
#include "model/block.h"

#include "model/palette.h"
#include "model/record_parts.h"

// The members must be registered before SetDefault runs, because Clear resets the registered ones.
cEdBlock::cEdBlock() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

// The cell position, inheritance flags and conditions stay out of the registry, so Load and Save
// handle them in separate steps after the registered fields.
void cEdBlock::RegisterFields(int /*version*/) {
  // Every version holds every member.
  ResetRegistry();
  RegisterChar(&m_cLinkKind, 1);
  RegisterShort(&m_sLinkIndex, 1);
  RegisterString(&m_strName, 1);
  RegisterChar(&m_cCondType, 1);
  RegisterChar(&m_cCondLatch, 1);
  RegisterShort(&m_sGraphic, 1);
  RegisterChar(&m_cGraphicKind, 1);
  RegisterShort(&m_sFrame, 1);
  RegisterChar(&m_cFront, 1);
  RegisterChar(&m_cTransparent, 1);
  RegisterChar(&m_cMark, 1);
  RegisterShort(&m_sMarkNo, 1);
  RegisterChar(&m_cBlockType, 1);
  RegisterChar(&m_cFreeForce, 1);
  RegisterChar(&m_cAction, 1);
  RegisterInt(&m_nActionX, 1);
  RegisterChar(&m_cItemPalette, 1);
  RegisterShort(&m_sItemIndex, 1);
  RegisterChar(&m_cNoSummon, 1);
}

void cEdBlock::SetDefault() {
  Clear();
  // A default block has graphic 0 and type 1. Validate turns that type into 0, and operator==
  // ignores the difference because both are empty cells.
  m_cBlockType = 1;
  m_bbInherit.assign(kBlockInheritCount, 0);
  m_cFreeForce = -1;
  m_sGraphic = 0;
  m_vCond.clear();
}

bool cEdBlock::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp) && ReadInt16(fp, &m_sCellX) && ReadInt16(fp, &m_sCellY) &&
            LoadInheritFlags(m_bbInherit, fp) && LoadList(m_vCond, fp);
  // Upgrading comes before the inheritance so that it works on the graphic read from the file, not
  // on one copied from the palette entry. This and the next two steps run even after a failed
  // read, so only the result tells the caller.
  if (g_nReadVersion < 219) UpgradeShotGraphic(m_cGraphicKind, &m_sGraphic);
  ApplyInheritance();
  Validate();
  return ok;
}

bool cEdBlock::Save(cDataFile* fp) {
  Validate();
  return cSerialRecord::Save(fp) && WriteInt16(fp, m_sCellX) && WriteInt16(fp, m_sCellY) &&
         SaveInheritFlags(m_bbInherit, fp) && SaveList(m_vCond, fp);
}

void cEdBlock::Validate() {
  DropLinkOutside(*this);
  // The appearance conditions are kept as read: conditions define no repair of their own.
  if (m_sGraphic == 0) {
    // Load validates after inheriting, so a graphic of 0 copied from the palette entry clears
    // these two as well.
    m_cBlockType = 0;
    m_cNoSummon = 0;
  }
}

void cEdBlock::ValidateItemRef() {
  if ((m_cItemPalette == kLinkCommon || m_cItemPalette == kLinkStage) &&
      !LinkIsInside<cEdItem>(m_cItemPalette, m_sItemIndex)) {
    m_cItemPalette = 0;
    m_sItemIndex = 0;
  }
}

void cEdBlock::ApplyInheritance() { ApplyLinkedGroups(*this); }

// The link, the flags and the cell position belong to no group, so a block keeps its own while it
// takes settings from its entry.
void cEdBlock::CopyGroup(int group, const cEdBlock& s) {
  switch (group) {
    case 0: m_strName = s.m_strName; break;
    case 1:
      m_cCondType = s.m_cCondType;
      m_cCondLatch = s.m_cCondLatch;
      m_vCond = s.m_vCond;
      break;
    case 2:
      m_cGraphicKind = s.m_cGraphicKind;
      m_sGraphic = s.m_sGraphic;
      m_sFrame = s.m_sFrame;
      break;
    case 3: m_cFront = s.m_cFront; break;
    case 4: m_cTransparent = s.m_cTransparent; break;
    case 5:
      m_cMark = s.m_cMark;
      m_sMarkNo = s.m_sMarkNo;
      break;
    case 6: m_cBlockType = s.m_cBlockType; break;
    case 7: m_cFreeForce = s.m_cFreeForce; break;
    case 8:
      m_cAction = s.m_cAction;
      m_nActionX = s.m_nActionX;
      break;
    case 9:
      m_cItemPalette = s.m_cItemPalette;
      m_sItemIndex = s.m_sItemIndex;
      break;
    case 10: m_cNoSummon = s.m_cNoSummon; break;
    default: break;
  }
}

bool cEdBlock::operator==(const cEdBlock& other) const {
  // Two blocks with graphic 0 and the names "A" and "B" are equal.
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  return IsSameRecord(*this, other) && m_bbInherit == other.m_bbInherit &&
         m_vCond == other.m_vCond;
}
