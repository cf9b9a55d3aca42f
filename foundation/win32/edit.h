// The text edit control: an edit box bound to a string, with per-line and line-count limits.
#pragma once

#include <string>

#include "foundation/win32/ctrl_base.h"

// The shared base of the numeric and the text edits.
class cCtrlEditBase : public cCtrl {};

// What the editing rules work on: the text, the selection and the previous accepted text.
struct EditState {
  std::string text;
  int selStart = 0, selEnd = 0;
};

struct EditRules {
  int perLine = 0;      // characters per line
  int maxLines = 0;
  int dbcs = 0;         // 1: a double-byte character counts one and a line feed none
};

// Applies the editing rules to `state` (as read from the box) against `previous`. Returns true
// when the selection should be set (false while setting a text).
bool ApplyEditRules(EditState* state, const std::string& previous, const EditRules& rules,
                    bool setting, bool backspaceHeld);

class cCtrlEdit : public cCtrlEditBase {
 public:
  struct Param {
    uint32_t id;             // dialog item number
    std::string* str;        // the bound string
    int maxLength;           // 0: 4096
    int perLine;             // 0: 1024
    int maxLines;            // 0: 32
    int dbcs;
    void Set(int item, std::string* s, int length, int flag) {
      id = uint16_t(item); str = s; maxLength = length + 1; maxLines = 1;
      perLine = flag ? length : 0; dbcs = flag;
    }
  };
  cCtrlEdit() { m_nKind = kCtrlEdit; }

  void UpdateCtrl() override;
  void UpdateData() override;
  void OnChange() override;
  void Attach(cDlg* dlg, const Param* param);
  void SetText(const std::string& text);
  // The box's text, at most the length the binding allows, cut at a character boundary.
  std::string ReadBox() const;
  // out := the box's text, read as UpdateData reads it.
  void GetText(std::string& out) const { out = ReadBox(); }

  std::string* m_pStr = nullptr;
  int m_nMaxLength = 4096;
  int m_bDbcs = 0;
  int m_nPerLine = 1024;
  int m_nMaxLines = 32;
  int m_bSetting = 0;
  std::string m_sPrev;
};
