// The upgrade rules of commands read from older data files, one per historical change.
#include "model/command_upgrade.h"

#include <cstddef>
#include <cstdint>

#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/flow.h"

namespace {

// The kind number the rules see for an item's own flow change, which no flow kind matches.
constexpr int kItemFlowChange = -1000;
// The kind number of an item command that no rule applies to.
constexpr int kNoRule = -1001;

// The parameter list as the rules change it. A rule that reads past the end of a short list
// (a damaged file) reads 0, and a write past the end grows the list: Validate gives it its
// final length afterwards either way.
class cParams {
 public:
  explicit cParams(cVector<int32_t>& v) : v_(v) {}

  int32_t operator()(size_t i) const { return i < v_.size() ? v_.data()[i] : 0; }
  void Set(size_t i, int32_t value) {
    if (i >= v_.size()) v_.resize(i + 1, 0);
    v_.data()[i] = value;
  }
  // Adds with the wrap of 32-bit arithmetic, whatever a damaged file holds.
  void Add(size_t i, int32_t n) {
    Set(i, static_cast<int32_t>(static_cast<uint32_t>((*this)(i)) + static_cast<uint32_t>(n)));
  }
  void Resize(size_t n) { v_.resize(n, 0); }
  // Entries i .. n-2 move one place up, the last entry is lost and entry i keeps its value.
  void OpenSlot(size_t i) {
    for (size_t k = v_.size(); k-- > i + 1;) v_.data()[k] = v_.data()[k - 1];
  }

 private:
  cVector<int32_t>& v_;
};

// "ステータスの操作" after statuses were inserted: its two status numbers (p4 when p0 is 0,
// p13 when p6 is 2) above `above` move up by `by`, unless their owner (p3, p12) is `except`.
void ShiftStatusOperands(cParams& p, int32_t above, int32_t by, int32_t except) {
  if (p(0) == 0 && p(3) != except && p(4) > above) p.Add(4, by);
  if (p(6) == 2 && p(12) != except && p(13) > above) p.Add(13, by);
}

}  // namespace

void UpgradeFlowCmd(cFlowCmd& cmd, int v) {
  cParams p(cmd.m_vParam);
  const bool item = cmd.m_cItemCmd != 0;
  // The rules are written in flow numbering: item kind k from 2 on is flow kind k + 15.
  int k = cmd.m_cKind;
  if (item) k = k == kItemCmdFlowChange ? kItemFlowChange : k >= 2 ? k + kItemKindOffset : kNoRule;
  cEdMove* move = cmd.m_spMove.get();
  cEdShot* shot = cmd.m_spShot.get();

  // Rows above the 734 one see the numbering before "消滅" (24): kinds above 23 one lower.
  if (v < 145 && k == 17) p.Resize(11);
  if (v < 166 && k == 35) {
    p.Resize(2);
    p.Set(1, 1);
  }
  if (v < 168 && k == 22) ShiftStatusOperands(p, 9, 1, 2);  // a status inserted after 9
  if (v < 189 && k == 21) {
    p.Resize(17);
    p.OpenSlot(2);
    p.Set(2, 0);
  }
  if (v < 194 && k == 31) {
    p.Resize(16);
    p.OpenSlot(6);
    p.Set(6, 1);
  }
  if (v < 195 && (k == 29 || k == 30)) {
    p.Resize(3);
    p.OpenSlot(1);
    p.Set(1, 0);
  }
  if (v < 203 && (k == 14 || k == 15)) p.Resize(0);
  if (v < 203 && k == 16) p.Resize(5);
  if (v < 203 && k == 22) ShiftStatusOperands(p, 4, 1, 2);  // a status inserted after 4
  if (v < 210 && k == 23 && p(0) != 2 && p(1) > 5) p.Add(1, 1);
  if (v < 219 && k == 25 && p(0) == 3) {
    p.Add(1, 1);
    if (p(1) > 119) p.Set(1, 119);
  }
  if (v < 220 && k == 11 && shot) {  // graphic numbers moved up by one
    shot->m_sGraphic = static_cast<int16_t>(shot->m_sGraphic + 1);
    if (shot->m_sGraphic > 119) shot->m_sGraphic = 119;
  }
  if (v < 514 && k == 5 && move) {  // charge: the angle settings arrived
    move->m_sAngle = 0;
    move->m_sAngleClone = 0;
    move->m_cAngleReverse = 1;
  }
  if (v < 545 && k == 19) {
    p.Resize(21);
    p.Set(10, 1);
  }
  if (v < 545 && k == 31) {
    p.Resize(16);
    p.Set(11, 0);
  }
  if (v < 546 && k == 19) p.Set(10, (p(0) == 0 || p(0) == 7) ? 1 : 0);
  if (v < 547 && k == 19) {
    p.Resize(21);
    p.Set(11, 0);
    p.Set(12, 0);
    p.Set(13, 0);
    p.Set(14, 1);
    p.Set(15, 0);
  }
  if (v < 547 && k == 31) {
    p.Resize(16);
    p.Set(12, 0);
    p.Set(13, 0);
  }
  if (v < 556 && k == 19) {
    p.Resize(21);
    p.Set(16, 1);
  }
  if (v < 722 && k == 17 && p(0) > 1) p.Add(0, 1);  // a choice inserted at 2
  if (v < 723 && k == 19) {
    p.Resize(21);
    p.Set(17, 0);
  }
  if (v < 723 && k == 31) {
    p.Resize(16);
    p.Set(14, 0);
  }
  if (v < 726 && k == 37) {  // "アレンジ" arranged one kind only, kind 11
    p.Resize(5);
    p.Set(0, 11);
  }
  if (v < 727 && k == 37 && p(0) == 11) {
    for (int32_t limit : {1, 2, 3, 13, 14, 15, 16}) {
      if (p(1) > limit) p.Add(1, 1);
    }
  }
  if (v < 734) {  // "消滅" inserted as kind 24
    if (k > 23) k += 1;
    if (k == 38 && p(0) > 23) p.Add(0, 1);  // arrange names a flow kind
  }
  if (v < 747 && k == 21) {
    p.Resize(17);
    p.Set(10, 0);
    p.Set(11, 1);
    p.Set(14, 0);
  }
  if (v < 760 && k == 16) {
    p.Resize(5);
    p.Set(3, 0);
  }
  if (v < 764 && k == 16) {  // flow operation: execution conditions, not in use
    if (CreateShared(cmd.m_spCond)) cmd.m_spCond->m_cUse = 0;
  }
  if (v < 767 && k == 9 && p(0) > 3) p.Add(0, 6);  // six choices inserted at 4
  if (v < 767 && k == 20 && move && move->m_cSetType > 1) {  // three warp types inserted
    move->m_cSetType = static_cast<int8_t>(move->m_cSetType + 3);
  }
  if (v < 767 && k == 21) {
    p.Resize(17);
    p.OpenSlot(0);
    p.Set(0, 0);
  }
  if (v < 767 && k == 22) {  // three owners inserted at 2
    if (p(0) == 0 && p(3) > 1) p.Add(3, 3);
    if (p(6) == 2 && p(12) > 1) p.Add(12, 3);
  }
  if (v < 767 && k == 23 && p(0) > 1) p.Add(0, 3);
  if (v < 820 && k == 23) p.Resize(6);
  if (v < 879 && k == 28) {
    p.Resize(2);
    p.Set(1, 0);
  }
  if (v < 882 && k == 20 && move) {
    move->m_cTargetXOn = 1;
    move->m_cTargetYOn = 1;
  }
  if (v < 882 && k == 22) {
    p.Resize(25);
    p.Set(18, 0);
    p.Set(19, 0);
    ShiftStatusOperands(p, 5, 2, 5);  // two statuses inserted after 5
  }
  if (v < 891 && k == 19) {
    p.Resize(21);
    if (p(0) == 8) p.Add(0, 1);
  }
  if (v < 891 && k == 29) {
    p.Resize(10);
    if (p(1) == 4) p.Add(1, 1);
  }
  if (v < 891 && k == 32) {
    p.Resize(16);
    if (p(1) == 4) p.Add(1, 1);
  }
  if (v < 892 && k == 20 && move) move->m_cGiantPos = 2;  // bottom centre walking, else centre
  if (v < 892 && k == 22) {
    p.Resize(25);
    p.Set(20, 2);
    p.Set(21, 0);
  }
  if (v < 898 && k == 38 && p(0) == 32 && p(1) >= 0) p.Add(1, 1);
  if (v < 899 && k == 38) {  // choices inserted into the arranged kinds
    switch (p(0)) {
      case 11:
        if (p(1) > 13) p.Add(1, 1);
        break;
      case 13:
      case 14:
      case 15:
      case 29:
        if (p(1) >= 0) p.Add(1, 1);
        break;
      case 22:
        if (p(1) >= 0) p.Add(1, 1);
        if (p(1) > 0) p.Add(1, 1);
        break;
      default:
        break;
    }
  }
  if (v < 915 && k == 17) p.Resize(11);
  if (v < 944 && k == 17) {
    p.Resize(11);
    p.Set(10, 1);
  }
  if (v < 965 && k == 29) {
    p.Resize(10);
    p.OpenSlot(6);
    p.Set(6, 1);
  }
  if (v < 969 && k == 19) {
    p.Resize(21);
    p.Set(19, 0);
  }
  if (v < 969 && k == 22) {
    p.Resize(25);
    p.OpenSlot(14);
    p.Set(14, 0);
  }
  if (v < 971 && (k == 16 || k == kItemFlowChange)) {
    p.Resize(5);
    p.Set(4, 0);
  }
  if (v < 971 && k == 19) {
    p.Resize(21);
    p.Set(20, 0);
  }
  if (v < 971 && k == 20) {
    p.Resize(1);
    p.Set(0, 0);
  }
  if (v < 971 && k == 21) {
    p.Resize(17);
    p.Set(16, 0);
  }
  if (v < 971 && k == 22) {
    p.Resize(25);
    p.Set(23, 0);
  }
  if (v < 971 && k == 23) {
    p.Resize(6);
    p.Set(5, 0);
  }
  if (v < 971 && k == 24) {
    p.Resize(4);
    p.Set(3, 0);
  }
  if (v < 972 && k == kItemFlowChange) p.Resize(2);
  if (v < 973 && k == 22) {  // p5 is copied into the new p6
    p.Resize(25);
    p.OpenSlot(5);
  }
  if (v < 983 && (k == 13 || k == 14)) {
    p.Resize(1);
    p.Set(0, 0);
  }
  if (v < 984 && k == 22) {
    if (p(0) == 2) p.Add(5, 1);
    if (p(7) == 4) p.Add(15, 1);
  }
  if (v < 985 && k == 22) {
    if (p(5) == 0) p.Set(5, 1);
    if (p(15) == 0) p.Set(15, 1);
  }

  if (k != kItemFlowChange && k != kNoRule) {
    cmd.m_cKind = static_cast<int8_t>(item ? k - kItemKindOffset : k);
  }
}
