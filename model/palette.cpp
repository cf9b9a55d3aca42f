// Palettes: the common palette file, stage palette files, normalising, validation and links.
#include "model/palette.h"

#include <algorithm>
#include <utility>

#include "foundation/message_box.h"

// Constructed before PrjPaletteOptions. That works because the constructor only calls SetDefault
// and not Normalize, which reads the templates.
cEdPalette CommonPalette;
cPrjPaletteOptions PrjPaletteOptions;

namespace {
// Not owned: nothing here deletes it, so the registered palette must outlive its registration.
// Null selects the empty palette below.
cEdPalette* g_stagePalette = nullptr;

// The stage palette while no stage is open: empty lists.
cEdPalette& NoStagePalette() {
  // Built on first use and never freed, so references to it stay valid until the program ends. The
  // lists are cleared because the constructor gives each one an entry.
  static cEdPalette* empty = [] {
    cEdPalette* p = new cEdPalette;
    p->m_vBlock.clear();
    p->m_vChara.clear();
    p->m_vItem.clear();
    return p;
  }();
  return *empty;
}

// A list with fewer than two entries gets two; entry 1 becomes the template.
template <class R>
void GiveTwoEntries(cEdVector<R>& list, const R& templ) {
  if (list.size() >= 2) return;
  // An existing entry 0 survives: a list of one keeps it and gains the template as entry 1, while
  // an empty list gets a default entry 0 first.
  list.resize(2);
  list[1] = templ;
}

template <class R>
void ResetEntryZero(cEdVector<R>& list) {
  // A link index of 0 means no link, so entry 0 is kept at its defaults.
  if (!list.empty()) list[0].SetDefault();
}

template <class R>
void ClearFlags(cEdVector<R>& list) {
  // The flags are zeroed in place, so each vector keeps its length, one flag per group.
  for (R& r : list) std::fill(r.m_bbInherit.begin(), r.m_bbInherit.end(), 0);
}

template <class R>
void StripCR(cEdVector<R>& list) {
  for (R& r : list) r.RemoveCR();
}

void ValidateFirst(cEdPalette& p) {
  for (cEdBlock& b : p.m_vBlock) b.Validate();
  for (cEdChara& c : p.m_vChara) c.Validate();
  for (cEdItem& i : p.m_vItem) i.Validate();
}

void ValidateSecond(cEdPalette& p) {
  for (cEdBlock& b : p.m_vBlock) b.ValidateItemRef();
  for (cEdChara& c : p.m_vChara) c.ValidateFlows();
  for (cEdItem& i : p.m_vItem) i.ValidateCommands();
}

bool LoadLists(cEdPalette& p, cDataFile* fp) {
  // Blocks, characters, items is the order in the file; SaveLists has to match it.
  return cSerialRecord::LoadList(p.m_vBlock, fp) && cSerialRecord::LoadList(p.m_vChara, fp) &&
         cSerialRecord::LoadList(p.m_vItem, fp);
}

bool SaveLists(cEdPalette& p, cDataFile* fp) {
  return cSerialRecord::SaveList(p.m_vBlock, fp) && cSerialRecord::SaveList(p.m_vChara, fp) &&
         cSerialRecord::SaveList(p.m_vItem, fp);
}

template <class R>
void Link(R& record, int kind, int index, cVector<int8_t> flags) {
  // Linking to entry 7 of a common palette with 5 entries drops the link: kind, index and flags
  // all become 0. Kinds other than common and stage skip this test and are stored as given.
  if ((kind == kLinkCommon || kind == kLinkStage) && !LinkIsInside<R>(kind, index)) {
    record.m_cLinkKind = kLinkNone;
    record.m_sLinkIndex = 0;
    std::fill(record.m_bbInherit.begin(), record.m_bbInherit.end(), 0);
  } else {
    record.m_cLinkKind = static_cast<int8_t>(kind);
    record.m_sLinkIndex = static_cast<int16_t>(index);
    if (record.m_bbInherit.size() != flags.size()) {
      DebugErrorBox("lpData->m_bbInherit.size() != DefInheritCheck.size()\n"
                    "デフォルトの継承設定がおかしい？");
    }
    record.m_bbInherit = std::move(flags);
  }
  // Copies the flagged groups at once, so the record shows the linked entry's values without being
  // reloaded.
  record.ApplyInheritance();
}
}  // namespace

cEdPalette::cEdPalette() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

// The palette has no registered members. Its lists follow the record body and are read and written
// by Load and Save themselves.
void cEdPalette::RegisterFields(int /*version*/) { ResetRegistry(); }

void cEdPalette::SetDefault() {
  m_vBlock.assign(1, cEdBlock());
  m_vChara.assign(1, cEdChara());
  m_vItem.assign(1, cEdItem());
}

bool cEdPalette::Load(cDataFile* fp) {
  // Read aside, so that a damaged file leaves the palette as it was.
  cEdPalette read;
  // The record body is read into this object and only the lists go into the temporary palette, as
  // they are what a failed read could leave half filled.
  bool ok = cSerialRecord::Load(fp) && LoadLists(read, fp);
  if (ok) {
    m_vBlock.swap(read.m_vBlock);
    m_vChara.swap(read.m_vChara);
    m_vItem.swap(read.m_vItem);
  }
  ResetEntryZero(m_vBlock);
  ResetEntryZero(m_vChara);
  ResetEntryZero(m_vItem);
  // Palette entries are the source of inheritance, so they keep the values they hold and carry no
  // flags of their own.
  ClearFlags(m_vBlock);
  ClearFlags(m_vChara);
  ClearFlags(m_vItem);
  Normalize();
  return ok;
}

// Saving can change the palette: short lists are filled up and entries repaired before anything is
// written.
bool cEdPalette::Save(cDataFile* fp) {
  Normalize();
  return cSerialRecord::Save(fp) && SaveLists(*this, fp);
}

void cEdPalette::Normalize() {
  // All three lists reach their final length before the first entry is checked, because
  // CurrentPaletteCounts reads those lengths when this palette is in use.
  GiveTwoEntries(m_vBlock, PrjPaletteOptions.templateBlock);
  GiveTwoEntries(m_vChara, PrjPaletteOptions.templateChara);
  GiveTwoEntries(m_vItem, PrjPaletteOptions.templateItem);
  for (cEdBlock& b : m_vBlock) {
    b.Validate();
    b.ValidateItemRef();
  }
  for (cEdChara& c : m_vChara) {
    c.Validate();
    c.ValidateFlows();
  }
  for (cEdItem& i : m_vItem) {
    i.Validate();
    i.ValidateCommands();
  }
}

// Pass 0 for secondPass while the other palette is not yet in place; otherwise references into it
// would be checked against the wrong lengths.
void cEdPalette::ValidateAll(int secondPass) {
  ValidateFirst(*this);
  if (secondPass) ValidateSecond(*this);
}

void SetStagePalette(cEdPalette* palette) { g_stagePalette = palette; }

cEdPalette& StagePalette() { return g_stagePalette ? *g_stagePalette : NoStagePalette(); }

cPaletteCounts CurrentPaletteCounts() {
  const cEdPalette& stage = StagePalette();
  cPaletteCounts counts;
  // Index 0 is the common palette and 1 the stage palette, whose counts are all 0 while none is
  // registered.
  counts.blocks[0] = static_cast<int>(CommonPalette.m_vBlock.size());
  counts.blocks[1] = static_cast<int>(stage.m_vBlock.size());
  counts.charas[0] = static_cast<int>(CommonPalette.m_vChara.size());
  counts.charas[1] = static_cast<int>(stage.m_vChara.size());
  counts.items[0] = static_cast<int>(CommonPalette.m_vItem.size());
  counts.items[1] = static_cast<int>(stage.m_vItem.size());
  return counts;
}

int LoadStagePaletteFile(cEdPalette& palette, const char* path, int stripCR) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  cEdPalette read;
  // Only the three lists are read, with no record body before them, so this layout differs from
  // the one cEdPalette::Load expects. The entries are not normalised here either.
  if (!ReadThenClose(fp, [&] { return LoadLists(read, fp); })) return 0;
  if (stripCR) {
    StripCR(read.m_vBlock);
    StripCR(read.m_vChara);
    StripCR(read.m_vItem);
  }
  palette.m_vBlock.swap(read.m_vBlock);
  palette.m_vChara.swap(read.m_vChara);
  palette.m_vItem.swap(read.m_vItem);
  return 1;
}

int SaveStagePaletteFile(cEdPalette& palette, const char* path) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return 0;
  // Marking the stream as failed before closing keeps a partly written file from replacing the old
  // one.
  if (!SaveLists(palette, fp)) fp->Fail();
  return CloseFile(fp);
}

void LinkToPaletteEntry(cEdBlock& record, int kind, int index, cVector<int8_t> flags) {
  Link(record, kind, index, std::move(flags));
}
void LinkToPaletteEntry(cEdChara& record, int kind, int index, cVector<int8_t> flags) {
  Link(record, kind, index, std::move(flags));
}
void LinkToPaletteEntry(cEdItem& record, int kind, int index, cVector<int8_t> flags) {
  Link(record, kind, index, std::move(flags));
}
