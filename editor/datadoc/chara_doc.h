// What the character data window edits and the list clipboards its pages keep for the run of
// the editor: the source of the edited record, the write-back of an applied edit, and the
// condition wording that follows the open data window.
#pragma once

#include <string>

#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/data_doc.h"
#include "foundation/containers.h"
#include "model/chara.h"
#include "model/flow.h"

// The character data window's state (the source, see cDataDoc) and the list clipboards its
// pages keep. One global instance (CharaDoc); UI thread only.
struct cCharaDoc : cDataDoc<cEdChara> {
  int32_t m_bFlowShown = 0;   // the open window shows its flow page

  // List clipboards, kept while the editor runs and never saved.
  cVector<cCond> m_vCondClip;       // appearance conditions (and the other non-flow lists)
  cVector<cFlow> m_vFlowClip;       // the flow page's four lists
  cVector<cCond> m_vFlowCondClip;
  cVector<cKeyCond> m_vKeyClip;
  cVector<cFlowCmd> m_vCmdClip;
};
extern cCharaDoc CharaDoc;

// CharaDoc.SetSource.
void SetCharaSource(int mode, cEdChara* target, int cell, int entry);

// A character keeps at least one flow: an empty flow list gets one default flow.
void EnsureOneFlow(cEdChara& chara);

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
