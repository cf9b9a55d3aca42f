// World-map records, their file layout per version and the operations on the map.
#include "model/world_map.h"

#include <utility>

#include "foundation/file_util.h"
#include "foundation/message_box.h"

namespace {
// Files before 812 kept no chip palette: the ten fixed chips of those versions.
constexpr int kChipPaletteVersion = 812;
// The upgrade fills these chips by index: 0 to 4 impassable, 5 to 9 passable.
constexpr int kOldChipCount = 10;
}  // namespace

// ---- chips --------------------------------------------------------------------------------

cEdWorldChip::cEdWorldChip() {
  RegisterFields(g_nDataVersion);
  m_nReserved = m_nImpassable = m_nGraphic = 0;
}

void cEdWorldChip::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nReserved, 1);
  RegisterInt(&m_nImpassable, 1);
  RegisterInt(&m_nGraphic, 1);
  RegisterString(&m_strName, 1);
  RegisterString(&m_strReserved, 1);
}

// ---- pages --------------------------------------------------------------------------------

cEdWorldEventEntry::cEdWorldEventEntry() {
  RegisterFields(g_nDataVersion);
  m_nType = m_nGraphic = m_nWorldNumber = m_nPassableUncleared = m_nPlayableAfterClear = 0;
  m_nGameClearAction = m_nRequiredWorld = m_nCondVar = m_nCondValue = m_nCondCompare = 0;
  m_nRequiredScore = m_nVariation = m_nVariationValue = 0;
  m_nVariationVar = 1;
}

void cEdWorldEventEntry::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nType, 1);
  RegisterInt(&m_nGraphic, 1);
  RegisterInt(&m_nWorldNumber, 1);
  RegisterInt(&m_nPassableUncleared, 1);
  RegisterInt(&m_nPlayableAfterClear, 1);
  RegisterInt(&m_nGameClearAction, 1);
  RegisterInt(&m_nRequiredWorld, 1);
  RegisterInt(&m_nCondVar, 1);
  RegisterInt(&m_nCondValue, 1);
  RegisterInt(&m_nCondCompare, 1);
  // Later fields are registered only from their version on, as older layouts have no place for
  // them: 208 gets neither group, 209 to 757 the score alone, 758 and up both.
  if (version >= 209) RegisterInt(&m_nRequiredScore, 1);
  if (version >= 758) {
    RegisterInt(&m_nVariation, 1);
    RegisterInt(&m_nVariationVar, 1);
    RegisterInt(&m_nVariationValue, 1);
  }
  RegisterString(&m_strWorldName, 1);
  RegisterString(&m_strStartStage, 1);
}

// ---- events -------------------------------------------------------------------------------

cEdWorldEvent::cEdWorldEvent() : m_Pages(1) {
  RegisterFields(g_nDataVersion);
  m_nX = m_nY = 0;
}

void cEdWorldEvent::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nX, 1);
  RegisterInt(&m_nY, 1);
  RegisterString(&m_strName, 1);
}

// The event's own fields come first and its pages after them; when the first part fails, the pages
// are not read.
bool cEdWorldEvent::Load(cDataFile* fp) {
  return cSerialRecord::Load(fp) && LoadList(m_Pages, fp);
}

bool cEdWorldEvent::Save(cDataFile* fp) {
  return cSerialRecord::Save(fp) && SaveList(m_Pages, fp);
}

// The pages are not registered fields, so they need a comparison of their own.
bool cEdWorldEvent::operator==(const cEdWorldEvent& o) const {
  return IsSameRecord(*this, o) && m_Pages == o.m_Pages;
}

// ---- the map ------------------------------------------------------------------------------

cEdWorldMap::cEdWorldMap() : m_Templates(1) {
  RegisterFields(g_nDataVersion);
  m_nWidth = 20;
  m_nHeight = 15;
  m_nPitch = 32;
  m_nPitchShift = 5;
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColour = 16;
  m_nUseBackImage = 0;
  m_strName = "ワールド";
  // 32 x 15 = 480 cells, although only the first 20 columns of each row belong to the map.
  m_Grid.assign(static_cast<size_t>(m_nPitch) * m_nHeight, 0);
  m_Templates[0].m_strName = "デフォルト";
}

void cEdWorldMap::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nHeight, 1);
  RegisterInt(&m_nPitch, 1);
  RegisterInt(&m_nPitchShift, 1);
  RegisterInt(&m_nStartX, 1);
  RegisterInt(&m_nStartY, 1);
  RegisterInt(&m_nBackColour, 1);
  RegisterInt(&m_nUseBackImage, 1);
  RegisterString(&m_strName, 1);
  RegisterString(&m_strBackImage, 1);
}

bool cEdWorldMap::Load(cDataFile* fp) {
  // Read over a copy: a damaged file leaves this map as it was.
  cEdWorldMap read(*this);
  if (!read.LoadInPlace(fp)) return false;
  *this = std::move(read);
  return true;
}

bool cEdWorldMap::LoadInPlace(cDataFile* fp) {
  const int version = g_nReadVersion;
  if (!cSerialRecord::Load(fp) || !LoadList(m_Chips, fp)) return false;

  int32_t count = 0;
  if (!fp->ReadCount(&count)) return false;
  if (count > 0) {
    // Checked before the resize, so that a damaged count does not decide how much memory is asked
    // for.
    if (!fp->CanHold(static_cast<uint64_t>(count), 4)) {
      fp->Fail();
      return false;
    }
    m_Grid.resize(static_cast<size_t>(count), 0);
    for (int32_t& cell : m_Grid)
      if (!fp->ReadInt32(&cell)) return false;
  }
  if (!LoadList(m_Events, fp) || !LoadList(m_Templates, fp)) return false;

  // Sizes come from the file independently of each other: a pitch other than the width's
  // would shift every row, and the grid is made to fit, so no cell access can leave it.
  int pitch = 0, shift = 0;
  GetPitch(&pitch, &shift, m_nWidth);
  if (m_nWidth < 1 || m_nWidth > kWorldMapMaxWidth || m_nHeight < 1 ||
      m_nHeight > kWorldMapMaxHeight || m_nPitch != pitch || m_nPitchShift != shift) {
    fp->Fail();
    return false;
  }
  // Must follow the size check: a width of at most 200 gives a pitch of at most 256, so the grid
  // stays within 256 x 150 = 38400 cells.
  m_Grid.resize(static_cast<size_t>(m_nPitch) * m_nHeight, 0);
  // The columns past the width are padding, which stays 0 whatever the file held there.
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = m_nWidth; x < m_nPitch; ++x) Cell(x, y) = 0;

  // Before 209 pages had no score condition (its default 0 stands); before 812 the map had
  // ten fixed chips, which now become the first ten of its chip palette.
  if (version < kChipPaletteVersion) {
    // A shorter list grows to ten chips and a longer one keeps its extra entries; the first ten
    // get the fixed values either way.
    if (m_Chips.size() < kOldChipCount) m_Chips.resize(kOldChipCount);
    for (int i = 0; i < kOldChipCount; ++i) {
      cEdWorldChip& chip = m_Chips[i];
      chip.m_nGraphic = i;
      chip.m_nImpassable = i < 5 ? 1 : 0;
      chip.m_strName = i < 5 ? "移動不可" : "移動可";
      chip.m_strReserved.clear();
    }
  }
  // Comes after the chip upgrade because cells are checked against the chip count; with the
  // palette still empty, every cell would be reset to 0.
  Validate();
  return true;
}

// Saving can change the map itself, since it is validated first. The order must match LoadInPlace:
// fields, chips, cell count and cells, events, templates. The grid is written with its padding
// columns, so a new map stores a count of 480.
bool cEdWorldMap::Save(cDataFile* fp) {
  Validate();
  if (!cSerialRecord::Save(fp) || !SaveList(m_Chips, fp)) return false;
  if (!fp->WriteInt32(static_cast<int32_t>(m_Grid.size()))) return false;
  for (int32_t cell : m_Grid)
    if (!fp->WriteInt32(cell)) return false;
  return SaveList(m_Events, fp) && SaveList(m_Templates, fp);
}

bool cEdWorldMap::operator==(const cEdWorldMap& o) const {
  return IsSameRecord(*this, o) && m_Chips == o.m_Chips && m_Grid == o.m_Grid &&
         m_Events == o.m_Events && m_Templates == o.m_Templates;
}

// Rounds the width up to a power of two by counting the bits of width - 1. A width of 20 gives 19,
// which has five bits, so the shift is 5 and the pitch 32; 32 still gives 32, and 33 gives 64. A
// width of 1 or less gives shift 0 and pitch 1.
void cEdWorldMap::GetPitch(int* pitch, int* shift, int width) {
  int s = 0;
  for (unsigned w = width > 1 ? static_cast<unsigned>(width - 1) : 0; w; w >>= 1) ++s;
  *shift = s;
  *pitch = 1 << s;
}

// Events and the start cell stay where they were, so after shrinking they may lie outside the map
// until Validate runs.
int cEdWorldMap::SetSize(int width, int height) {
  if (width == 0 || height == 0) {
    DebugErrorBox("SetSize()で 0 を指定しました！");
    return 0;
  }
  // The old cells, sizes and shift are kept aside because the members are overwritten before the
  // copying starts.
  const cVector<int32_t> old = m_Grid;
  const int oldWidth = m_nWidth, oldHeight = m_nHeight, oldShift = m_nPitchShift;
  if (!old.empty())
    DebugErrorBox("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", oldWidth,
                  m_nPitch, oldShift);
  m_nWidth = width;
  m_nHeight = height;
  GetPitch(&m_nPitch, &m_nPitchShift, width);
  m_Grid.assign(static_cast<size_t>(m_nPitch) * height, 0);
  if (!old.empty()) {
    // Each cell is read with the old shift and written with the new one, as a changed pitch moves
    // every row but the first. Going from 20 to 40 columns raises the shift from 5 to 6, so cell
    // (3, 2) moves from index 67 to 131. Cells outside the shared area stay 0.
    const int rows = std::min(oldHeight, height), cols = std::min(oldWidth, width);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) Cell(x, y) = old.At(x + (y << oldShift));
  }
  return 1;
}

void cEdWorldMap::Validate() {
  if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
  if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
  // Cells must name an existing chip, so an empty chip list turns all cells within the width into
  // 0. Padding columns are not visited.
  const int chips = static_cast<int>(m_Chips.size());
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) {
      int32_t& cell = Cell(x, y);
      if (cell < 0 || cell >= chips) cell = 0;
    }
  // Runs backwards, so that an erase shifts only events that were already checked.
  for (size_t i = m_Events.size(); i-- > 0;) {
    const cEdWorldEvent& e = m_Events[static_cast<int>(i)];
    if (e.m_nX < 0 || e.m_nY < 0 || e.m_nX >= m_nWidth || e.m_nY >= m_nHeight)
      m_Events.erase(m_Events.begin() + static_cast<long>(i));
  }
}

void cEdWorldMap::ClearGrid() {
  for (int32_t& cell : m_Grid) cell = 0;
}

// The first match in list order wins. The pointer leads into m_Events, so it must not be kept
// across a change of that list.
cEdWorldEvent* cEdWorldMap::FindEventAt(int x, int y) {
  for (cEdWorldEvent& e : m_Events)
    if (e.m_nX == x && e.m_nY == y) return &e;
  return nullptr;
}

// stagePath must already have the form that MakeStagePath gives, such as "Forest.", because only
// the page's start file is converted here.
int cEdWorldMap::IsWorldStageSeries(const std::string& stagePath, int variation, int variationVar,
                               int variationValue) const {
  std::string path;
  for (int e = 0; e < static_cast<int>(m_Events.size()); ++e) {
    const cEdWorldEvent& event = m_Events.At(e);
    for (int p = 0; p < static_cast<int>(event.m_Pages.size()); ++p) {
      const cEdWorldEventEntry& page = event.m_Pages.At(p);
      if (page.m_nType != 0) continue;
      MakeStagePath(path, page.m_strStartStage, nullptr);
      if (path != stagePath) continue;
      if (variation ? (page.m_nVariation && page.m_nVariationVar == variationVar &&
                       page.m_nVariationValue == variationValue)
                    : !page.m_nVariation)
        return 1;
    }
  }
  return 0;
}

// The search for "-1" runs after the extension is gone and is not tied to the end of the name:
// Forest-12.stg4 becomes Forest-12, is cut at the dash and gives "Forest." with course 1.
void MakeStagePath(std::string& out, const std::string& file, int* course) {
  out = file;
  RemoveExtensionStr(out);
  const size_t dash = out.rfind("-1");
  if (course) *course = dash != std::string::npos ? 1 : 0;
  if (dash != std::string::npos) out.erase(dash);
  out += '.';
}

void cEdWorldMap::PutEvent(const cEdWorldEvent& event, int x, int y) {
  cEdWorldEvent copy = event;  // `event` may stand in the list itself
  // Clearing the cell first leaves the copy as its only event; the copy goes to the end of the
  // list.
  RemoveEventsAt(x, y);
  copy.m_nX = x;
  copy.m_nY = y;
  m_Events.push_back(copy);
}

// Goes on after a hit, since several events can share a cell; the result is 1 however many were
// removed.
int cEdWorldMap::RemoveEventsAt(int x, int y) {
  size_t before = m_Events.size();
  for (size_t i = m_Events.size(); i-- > 0;) {
    const cEdWorldEvent& e = m_Events[static_cast<int>(i)];
    if (e.m_nX == x && e.m_nY == y) m_Events.erase(m_Events.begin() + static_cast<long>(i));
  }
  return m_Events.size() != before;
}

// Compares addresses, so an equal copy is not found. After a hit the caller must drop its pointer,
// which no longer leads to the removed event.
int cEdWorldMap::RemoveEvent(const cEdWorldEvent* event) {
  for (size_t i = 0; i < m_Events.size(); ++i) {
    if (&m_Events[static_cast<int>(i)] == event) {
      m_Events.erase(m_Events.begin() + static_cast<long>(i));
      return 1;
    }
  }
  return 0;
}

// Slot 0 of the array stays unused, so a world number is its own index. If other events carry 1, 2
// and 4, the result is 3. A null event excludes nothing, so the numbers of all events count as
// taken.
int cEdWorldMap::NextFreeWorldNumber(const cEdWorldEvent* event) const {
  bool used[1000] = {};
  for (const cEdWorldEvent& e : m_Events) {
    if (&e == event) continue;
    for (const cEdWorldEventEntry& page : e.m_Pages)
      if (page.m_nType == 0 && page.m_nWorldNumber >= 1 && page.m_nWorldNumber <= 999)
        used[page.m_nWorldNumber] = true;
  }
  for (int n = 1; n <= 999; ++n)
    if (!used[n]) return n;
  return 0;
}

// All world pages of the event share one number. Its present numbers do not count as taken, so an
// event numbered 5 moves to 3 if that is free. With all 999 taken by others, the pages get 0,
// which means no number.
void cEdWorldMap::NumberWorlds(cEdWorldEvent* event) {
  const int number = NextFreeWorldNumber(event);
  for (cEdWorldEventEntry& page : event->m_Pages)
    if (page.m_nType == 0) page.m_nWorldNumber = number;
}
