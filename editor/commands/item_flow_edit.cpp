// The globals of the item flow editing.
#include "editor/commands/item_flow_edit.h"

cVector<cFlow>* EditedItemFlows = nullptr;
cItemFlowOpRequest ItemFlowOpRequest;
