// What ties the flow page to an item's flow-change command while it edits that command's
// flows: set by the flow-change dialog exactly for the time the nested flow page runs.
#pragma once

#include "foundation/containers.h"
#include "model/flow.h"

// The operation and letter chosen in the flow-change dialog when its flows were opened.
struct cItemFlowOpRequest {
  int op = 0;      // 0 add, 1 change, 2 delete
  int letter = 0;  // 0 all, 1..26 "A".."Z"
};
constexpr int kItemFlowChange = 1;

// The flows being edited (the command's sub-flows), or null.
extern cVector<cFlow>* EditedItemFlows;
extern cItemFlowOpRequest ItemFlowOpRequest;
