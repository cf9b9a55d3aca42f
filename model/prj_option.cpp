// The project option record: fields per file version, the old window records it skips, the
// inherit-check vectors and the upgrades of older files.
#include "model/prj_option.h"

#include <algorithm>

#include "model/palette.h"

namespace {

constexpr int kOldWindowCount = 11;  // window records that files of 71..129 carry

// A window placement record that files of versions 71 to 129 hold; read and dropped.
class cSkippedWndPos : public cSerialRecord {
 public:
  cSkippedWndPos() {
    RegisterFields(g_nDataVersion);
    Clear();
    m_nShown = 1;
  }
  void RegisterFields(int version) override {
    ResetRegistry();
    if (version > 71) RegisterInt(&m_nSaved, 1);
    RegisterInt(&m_nX, 1);
    RegisterInt(&m_nY, 1);
    RegisterInt(&m_nWidth, 1);
    RegisterInt(&m_nHeight, 1);
    if (version > 121) RegisterInt(&m_nShown, 1);
  }
  int32_t m_nSaved = 0, m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0, m_nShown = 1;
};

// Reads one inherit-check vector: int32 count, then that many bytes. A count of 0 leaves the
// vector as it was; a negative count or one the file cannot hold fails the file.
bool LoadFlags(cVector<int8_t>& v, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadCount(&count)) return false;
  if (count == 0) return true;
  if (!fp->CanHold(static_cast<uint64_t>(count), 1)) {
    fp->Fail();
    return false;
  }
  cVector<int8_t> read(static_cast<size_t>(count));
  if (!fp->Read(read.data(), read.size())) return false;
  v.swap(read);
  return true;
}

bool SaveFlags(const cVector<int8_t>& v, cDataFile* fp) {
  return fp->WriteInt32(static_cast<int32_t>(v.size())) &&
         (v.empty() || fp->Write(v.data(), v.size()));
}

// Brings v to `length` entries (new ones 0), shifts entries p..length-2 up by one (the last
// is lost) and sets entry p to `value`.
void InsertFlag(cVector<int8_t>& v, int length, int p, int8_t value) {
  v.resize(static_cast<size_t>(length), 0);
  for (int i = length - 1; i > p; --i) v[i] = v[i - 1];
  v[p] = value;
}

}  // namespace

int PrjInheritLength(int kind) {
  switch (kind) {
    case kPrjKindBlock: return kBlockInheritCount;
    case kPrjKindChara: return kCharaInheritCount;
    case kPrjKindItem: return kItemInheritCount;
    default: return 0;
  }
}

cEdPrjOption::cEdPrjOption() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdPrjOption::RegisterFields(int version) {
  ResetRegistry();
  if (version < 130) RegisterInt(&m_nObsolete, 1);
  if (version >= 51) {
    for (int k = 0; k < kPrjKindCount; ++k) RegisterInt(&m_nStageLink[k], 1);
  }
  if (version >= 70) {
    for (int k = 0; k < kPrjKindCount; ++k) RegisterInt(&m_nCommonLink[k], 1);
  }
  if (version >= 51) {
    for (int k = 0; k < kPrjKindCount; ++k) RegisterInt(&m_nStageToStageLink[k], 1);
  }
  RegisterInt(&m_nAutoDetectGame, 1);
  if (version >= 142) RegisterInt(&m_nOldStagePolicy, 1);
  if (version >= 917) {
    RegisterInt(&m_nBackupAtStart, 1);
    RegisterInt(&m_nBackupInterval, 1);
    RegisterInt(&m_nLastBackupMinute, 1);
  }
  if (version < 130) {
    for (std::string& s : m_strObsolete) RegisterString(&s, 1);
  }
  RegisterString(&m_strGamePath, 1);
}

void cEdPrjOption::SetDefault() {
  m_DefBlock.SetDefault();
  m_DefBlock.m_sGraphic = 1;
  m_DefChara.SetDefault();
  m_DefChara.m_sGraphic = 1;
  m_DefItem.SetDefault();
  m_DefItem.m_sGraphic = 1;
  for (int k = 0; k < kPrjKindCount; ++k) {
    const size_t length = static_cast<size_t>(PrjInheritLength(k));
    m_nStageLink[k] = kLinkNone;
    m_nCommonLink[k] = kLinkCommon;
    m_nStageToStageLink[k] = kLinkStage;
    m_bbStageInherit[k].assign(length, 0);
    m_bbCommonInherit[k].assign(length, 1);
  }
  // Fields the common-palette entry keeps for itself: its appearance condition, and for
  // characters also the facing, the group and the held item.
  m_bbCommonInherit[kPrjKindBlock][1] = 0;
  m_bbCommonInherit[kPrjKindItem][1] = 0;
  for (int row : {4, 5, 33, 35}) m_bbCommonInherit[kPrjKindChara][row] = 0;
  for (int k = 0; k < kPrjKindCount; ++k) m_bbStageToStageInherit[k] = m_bbCommonInherit[k];
  m_nAutoDetectGame = 1;
  m_strGamePath.clear();
  m_nOldStagePolicy = kOldStageDelete;
  m_nBackupAtStart = 1;
  m_nBackupInterval = 0;
  m_nLastBackupMinute = 0;
  m_nObsolete = 0;
  for (std::string& s : m_strObsolete) s.clear();
}

bool cEdPrjOption::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  const int v = g_nReadVersion;
  if (v >= 120) {
    if (!m_DefBlock.Load(fp) || !m_DefChara.Load(fp) || !m_DefItem.Load(fp)) return false;
  }
  if (v >= 71 && v <= 129) {
    for (int i = 0; i < kOldWindowCount; ++i) {
      cSkippedWndPos scratch;
      if (!scratch.Load(fp)) return false;
    }
  }
  if (v >= 50) {
    for (cVector<int8_t>& flags : m_bbStageInherit) {
      if (!LoadFlags(flags, fp)) return false;
    }
    if (v >= 70) {
      for (cVector<int8_t>& flags : m_bbCommonInherit) {
        if (!LoadFlags(flags, fp)) return false;
      }
    }
    for (cVector<int8_t>& flags : m_bbStageToStageInherit) {
      if (!LoadFlags(flags, fp)) return false;
    }
  }

  // Insertions of inherit groups that later versions added, each into the three vectors of
  // a kind with the values of the stage, common-to-stage and stage-to-stage columns.
  auto insert = [this](int kind, int p) {
    const int length = PrjInheritLength(kind);
    InsertFlag(m_bbStageInherit[kind], length, p, 0);
    InsertFlag(m_bbCommonInherit[kind], length, p, 1);
    InsertFlag(m_bbStageToStageInherit[kind], length, p, 1);
  };
  auto resizeKind = [this](int kind) {
    const size_t length = static_cast<size_t>(PrjInheritLength(kind));
    m_bbStageInherit[kind].resize(length, 0);
    m_bbCommonInherit[kind].resize(length, 0);
    m_bbStageToStageInherit[kind].resize(length, 0);
  };
  if (v < 81) resizeKind(kPrjKindChara);
  if (v < 88) {
    insert(kPrjKindBlock, 5);
    insert(kPrjKindChara, 14);
    insert(kPrjKindItem, 7);
  }
  if (v < 92) resizeKind(kPrjKindBlock);
  if (v < 105) insert(kPrjKindChara, 3);
  if (v < 142) m_nOldStagePolicy = kOldStageMove;
  if (v < 168) insert(kPrjKindChara, 27);
  if (v < 201) insert(kPrjKindChara, 24);
  if (v < 210) insert(kPrjKindChara, 21);
  // Whatever lengths the file held, every vector is indexed up to its kind's length.
  for (int k = 0; k < kPrjKindCount; ++k) resizeKind(k);

  // The default records never inherit.
  for (cVector<int8_t>* flags :
       {&m_DefBlock.m_bbInherit, &m_DefChara.m_bbInherit, &m_DefItem.m_bbInherit}) {
    std::fill(flags->begin(), flags->end(), 0);
  }
  Validate();
  return !fp->Failed();
}

bool cEdPrjOption::Save(cDataFile* fp) {
  Validate();
  if (!cSerialRecord::Save(fp)) return false;
  const int v = g_nDataVersion;
  if (v >= 120) {
    if (!m_DefBlock.Save(fp) || !m_DefChara.Save(fp) || !m_DefItem.Save(fp)) return false;
  }
  if (v >= 71 && v <= 129) {
    for (int i = 0; i < kOldWindowCount; ++i) {
      cSkippedWndPos placement;
      if (!placement.Save(fp)) return false;
    }
  }
  if (v >= 50) {
    for (const cVector<int8_t>& flags : m_bbStageInherit) {
      if (!SaveFlags(flags, fp)) return false;
    }
    if (v >= 70) {
      for (const cVector<int8_t>& flags : m_bbCommonInherit) {
        if (!SaveFlags(flags, fp)) return false;
      }
    }
    for (const cVector<int8_t>& flags : m_bbStageToStageInherit) {
      if (!SaveFlags(flags, fp)) return false;
    }
  }
  return !fp->Failed();
}

void ApplyToPalettes(const cEdPrjOption& option) {
  PrjPaletteOptions.templateBlock = option.m_DefBlock;
  PrjPaletteOptions.templateChara = option.m_DefChara;
  PrjPaletteOptions.templateItem = option.m_DefItem;
  for (int k = 0; k < kPrjKindCount; ++k) {
    PrjPaletteOptions.defaultLinkKind[k] = option.m_nStageLink[k];
    PrjPaletteOptions.defaultInherit[k] = option.m_bbStageInherit[k];
  }
}
