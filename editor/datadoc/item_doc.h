// What the item data window edits: the source of the edited item with its write-back
// (cDataDoc), and the item command clipboard its effect page keeps.
#pragma once

#include "editor/datadoc/data_doc.h"
#include "foundation/containers.h"
#include "model/flow.h"
#include "model/item.h"

// The item data window's state. One global instance (ItemDoc); UI thread only.
struct cItemDoc : cDataDoc<cEdItem> {
  // The effect page's command clipboard, kept while the editor runs and never saved.
  cVector<cFlowCmd> m_vCmdClip;
};
extern cItemDoc ItemDoc;
