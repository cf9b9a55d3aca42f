/*
 * Works out the figures and texts shown by the stage settings sheet, decides whether a resize may
 * go ahead, and builds a stage from a template and a palette choice. The size functions take plain
 * integers and keep no state, so the basic page can call them with values that are still being
 * typed. The making of a new stage also reads the common palette and the project's palette
 * options, and it leaves its result in the caller's object.
 */
#include "editor/stage/stage_setting_rules.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "model/stage_file.h"

StageSize RaiseToSheetMinimum(int width, int height) {
  return {std::max(width, kStageSheetMinWidth), std::max(height, kStageSheetMinHeight)};
}

// Limits are block positions counted from 0, hence the extra 1 on the right and bottom. With w =
// 100, a left limit of 90 is held to 80 and hides 80 blocks, and a right limit of 79 hides 100 -
// 79 - 1 = 20.
HiddenWidths ScrollHiddenWidths(int w, int h, int left, int right, int top, int bottom) {
  left = std::min(left, w - 20);
  right = std::min(right, w - 1);
  top = std::min(top, h - 15);
  bottom = std::min(bottom, h - 1);
  return {left, w - right - 1, top, h - bottom - 1};
}

std::string HiddenWidthText(int blocks) {
  char text[64];
  std::snprintf(text, sizeof text, "隠れる幅 %d(bl)", blocks);
  return text;
}

ResizeMemory EstimateResizeMemory(int newWidth, int newHeight, int curWidth, int curHeight,
                                  uint64_t freeBytes) {
  const uint64_t s = cStageDoc::SnapshotBytes(newWidth, newHeight);
  const uint64_t c = cStageDoc::SnapshotBytes(curWidth, curHeight);
  ResizeMemory m;
  m.need = 2 * s;
  m.limit = c + freeBytes;
  // Both tests come before the arithmetic: the first avoids a division by zero, the second an
  // unsigned subtraction that would wrap. With s = 1000, c = 400 and 4600 bytes free, need is
  // 2000, limit 5000 and possible 3.
  m.possible = (s == 0 || m.limit <= m.need) ? 0 : static_cast<int64_t>((m.limit - m.need) / s);
  return m;
}

std::string ResizeMemoryText(const ResizeMemory& m) {
  char text[96];
  std::snprintf(text, sizeof text, "%9" PRIu64 " KB\r\n%9" PRIu64 " KB\r\n", m.need / 1024,
                m.limit / 1024);
  return text;
}

std::string UndoShortfallText(int undoCount, int64_t possible) {
  if (possible >= undoCount) return "";
  char text[96];
  std::snprintf(text, sizeof text, "※元に戻せる回数 %d → %d", undoCount,
                static_cast<int>(possible));
  return text;
}

bool ResizeFitsMemory(int curWidth, int curHeight, int newWidth, int newHeight,
                      uint64_t freeBytes) {
  // One growing side is enough: 100 x 50 to 50 x 51 counts as growth although the area shrinks.
  const bool grows = newWidth > curWidth || newHeight > curHeight;
  if (!grows) return true;
  const uint64_t need = 2 * static_cast<uint64_t>(cStageDoc::SnapshotBytes(newWidth, newHeight));
  return freeBytes >= need;
}

std::string BgLayerRowText(const cEdBgLayer& layer) {
  std::string text = layer.m_nShown ? "○" : "‐";
  if (layer.m_nUseColor) {
    char number[32];
    std::snprintf(number, sizeof number, " 色番号%d", static_cast<int>(layer.m_nColor));
    text += number;
  } else {
    text += " " + layer.m_strImage;
  }
  return text;
}

int BgPreviewColour(int typed) { return std::min(std::max(typed, kBgColourMin), kBgColourMax); }

namespace {

// The list of one kind becomes the common palette's, entry 0 reset, every further entry
// linked to the common entry of its number.
template <class R>
void CopyLinkedCommon(cEdVector<R>& list, const cEdVector<R>& common, int kind) {
  list = common;
  // An empty common list still has to yield an entry 0, which the next line resets.
  if (list.empty()) list.resize(1);
  list[0].SetDefault();
  for (size_t i = 1; i < list.size(); ++i) {
    LinkToPaletteEntry(list[i], PrjPaletteOptions.defaultLinkKind[kind], static_cast<int>(i),
                       PrjPaletteOptions.defaultInherit[kind]);
  }
}

}  // namespace

NewStageResult BuildNewStage(cEdStage& out, const std::string& templatePath, int choice,
                             const std::string& paletteFile) {
  if (!templatePath.empty()) {
    if (!out.LoadNumberedFile(templatePath.c_str(), kStageExtension)) {
      return NewStageResult::kTemplateMissing;
    }
  } else {
    out.SetDefault();
    out.Validate();
  }
  switch (choice) {
    case kNewPaletteEmpty:
      out.m_Palette.SetDefault();
      break;
    case kNewPaletteCommon: {
      cStagePaletteScope scope(out);
      // The last argument picks the kind's link type and inherit flags from the project options.
      CopyLinkedCommon(out.m_Palette.m_vBlock, CommonPalette.m_vBlock, 0);
      CopyLinkedCommon(out.m_Palette.m_vChara, CommonPalette.m_vChara, 1);
      CopyLinkedCommon(out.m_Palette.m_vItem, CommonPalette.m_vItem, 2);
      break;
    }
    case kNewPaletteFile:
      // The template is already in out at this point, so a failure leaves out changed.
      if (!out.LoadPalettes(paletteFile.c_str(), 0)) return NewStageResult::kPaletteUnreadable;
      break;
    default:
      break;
  }
  out.Validate();
  return NewStageResult::kMade;
}

std::string HitRangeDefaultText(int width, int height, int position) {
  static const char* const kShortPositions[] = {"中", "下"};
  char text[64];
  // Tested before the table is indexed. 32, 48 and position 1 give " (32,48,下)".
  if (position == 0 || position == 1) {
    std::snprintf(text, sizeof text, " (%d,%d,%s)", width, height, kShortPositions[position]);
  } else {
    std::snprintf(text, sizeof text, " (%d,%d)", width, height);
  }
  return text;
}
