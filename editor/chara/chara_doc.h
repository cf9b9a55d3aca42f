// What the character data window edits and the list clipboards its pages keep for the run of
// the editor: the source of the edited record, the write-back of an applied edit, and the
// condition wording that follows the open data window.
#pragma once

#include <string>

#include "editor/chara/cond_text.h"
#include "foundation/containers.h"
#include "model/chara.h"
#include "model/flow.h"

// Where the edited character comes from.
enum : int { kSrcPlaced = 0, kSrcStagePalette = 1, kSrcCommonPalette = 2, kSrcDefault = 3 };

// The data-window state of the editor. One global instance (CharaDoc); UI thread only.
struct cCharaDoc {
  int32_t m_nSource = kSrcPlaced;
  // Modes 1, 2, 3: the record edited. Mode 0: null; the record is the stage's character cell
  // m_nCell, read through PlacedChara and written only when the edit is applied, so that the
  // undo snapshots that share the cell keep what it held.
  cEdChara* m_pTarget = nullptr;
  int32_t m_nCell = -1;
  int32_t m_nEntry = 0;       // palette entry number (modes 1, 2)
  int32_t m_bSheetOpen = 0;   // a character data window is open
  int32_t m_bFlowShown = 0;   // ... and shows its flow page

  // List clipboards, kept while the editor runs and never saved.
  cVector<cCond> m_vCondClip;       // appearance conditions (and the other non-flow lists)
  cVector<cFlow> m_vFlowClip;       // the flow page's four lists
  cVector<cCond> m_vFlowCondClip;
  cVector<cKeyCond> m_vKeyClip;
  cVector<cFlowCmd> m_vCmdClip;

  // The record the window opens on: the target, or the placed cell's record.
  const cEdChara* Source() const;
};
extern cCharaDoc CharaDoc;

// Points the state at a record: mode 0 with a cell index of the open stage, the other modes
// with the record itself and (modes 1, 2) its palette entry number.
void SetCharaSource(int mode, cEdChara* target, int cell, int entry);

// A character keeps at least one flow: an empty flow list gets one default flow.
void EnsureOneFlow(cEdChara& chara);

// Writes an applied edit back by the source mode: mode 0 pushes an undo snapshot of the
// characters first and writes the placed cell; modes 1 and 2 store `edit` into the palette
// copy at the entry number and make the copy the palette's character list, then re-apply the
// inheritance that follows it; mode 3 writes the target. Sets the stage-changed (modes 0, 1)
// or common-palette-changed (mode 2) flag. A cell or entry outside its list writes nothing.
void ApplyCharaEdit(const cEdChara& edit, cEdVector<cEdChara>* paletteCopy);

// The wording of the editor: the contexts from the open data window, the names from the
// common variable list and the open stage.
class cEditorCondWording : public cCondWording {
 public:
  bool CharaContext() const override;
  bool FlowContext() const override;
  std::string CommonVarName(int n) const override;
  std::string StageVarName(int n) const override;
};
// Installs cEditorCondWording for the condition texts.
void InstallEditorCondWording();
