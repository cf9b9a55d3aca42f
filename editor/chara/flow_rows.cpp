// Row texts of the flow page's lists.
#include "editor/chara/flow_rows.h"

#include "model/command_kinds.h"
#include "model/string_util.h"
#include "script/command_summary.h"

const char* const KeyShortNames[kKeyCount + 1] = {
    "方n", "←", "→", "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向",
    "アn", "Z", "X", "C", "V", "A", "S", "D", "F", "",
};
const char* const KeyJoinSigns[4] = {"+", "･", "/", ""};

void FlowRowText(std::string* text, int, cFlow* flow) {
  if (!text) return;
  text->clear();
  if (!flow) return;
  StrAppendFormat(*text, "×%d %s %s", int(flow->m_vCmd.size()),
                  WordAt(FlowGroupNames, flow->m_cGroup), WordAt(FlowIdNames, flow->m_cId));
}

void KeyCondRowText(std::string* text, int, cKeyCond* cond) {
  if (!text) return;
  text->clear();
  if (!cond) return;
  if (cond->m_cPressOpen) {
    *text = "1～∞ ： ";
  } else {
    StrAppendFormat(*text, "%d～%d ： ", int(cond->m_sPressMin), int(cond->m_sPressMax));
  }
  const char* join = WordAt(KeyJoinSigns, cond->m_cKeyType);
  bool any = false;
  for (int k = 0; k < kKeyCount && k < int(cond->m_vKey.size()); ++k) {
    if (cond->m_vKey.At(k) != 1) continue;
    StrAppendFormat(*text, "%s ", KeyShortNames[k]);
    StrAppendFormat(*text, "%s ", join);
    any = true;
  }
  // The last join sign goes again with its blank. A sign of another length (an unknown
  // judgement type gives none) leaves one blank less to take.
  if (any) text->erase(text->size() - (std::string(join).size() + 1));
}

void FlowCmdRowText(std::string* text, int, cFlowCmd* cmd) {
  if (!text) return;
  text->clear();
  if (cmd && cmd->m_cKind != 0) FormatCommand(*text, *cmd);
}
