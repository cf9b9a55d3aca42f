// The text edit control: binding an edit box to a string, and the line editing rules.
#include "foundation/win32/edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/win32/dlg.h"

namespace {
constexpr int kMaxRemovals = 999999;

int Length(const std::string& s, const EditRules& rules) {
  return rules.dbcs ? CountChars(s.c_str()) : int(s.size());
}

int CountLines(const std::string& s) {
  return s.empty() ? 0 : 1 + int(std::count(s.begin(), s.end(), '\n'));
}

bool IsLead(char c) { return IsDbcsLeadByte(static_cast<unsigned char>(c)); }

// The largest character boundary at or before `pos`, scanning from the boundary `from`; a cut
// never leaves half of a double-byte character behind.
size_t BoundaryAtOrBefore(const std::string& s, size_t from, size_t pos) {
  size_t p = from, last = from;
  while (p < pos) {
    last = p;
    p += (IsLead(s[p]) && p + 1 < s.size()) ? 2 : 1;
  }
  return p == pos ? pos : last;
}

size_t NextBoundary(const std::string& s, size_t p) {
  return p + ((IsLead(s[p]) && p + 1 < s.size()) ? 2 : 1);
}
}  // namespace

bool ApplyEditRules(EditState* st, const std::string& previous, const EditRules& rules,
                    bool setting, bool backspaceHeld) {
  std::string& t = st->text;
  if (rules.maxLines <= 0 && rules.perLine <= 0) return !setting;
  const int readStart = st->selStart, readEnd = st->selEnd;

  // Backspace that removed a line break: refused when the line before it is already full.
  if (backspaceHeld && st->selStart == st->selEnd && previous.size() == t.size() + 2 &&
      CountLines(t) < CountLines(previous)) {
    std::string head = previous.substr(0, std::min(size_t(std::max(st->selEnd, 0)), previous.size()));
    const size_t lf = head.rfind('\n');
    if (lf != std::string::npos) head.erase(0, lf);
    if (Length(head, rules) >= rules.perLine) {
      t = previous;
      return !setting;
    }
  }

  // Wrap: a line longer than allowed moves its end to the start of the following line.
  if (rules.perLine > 0) {
    size_t start = 0;
    for (int line = 0; line < rules.maxLines && start <= t.size(); ++line) {
      size_t end = t.find('\r', start);
      if (end == std::string::npos) end = t.size();
      if (Length(t.substr(start, end - start), rules) > rules.perLine) {
        size_t cut = end;
        for (int n = 0; n < kMaxRemovals && cut > start &&
                        Length(t.substr(start, cut - start), rules) > rules.perLine;
             ++n) {
          --cut;
        }
        cut = BoundaryAtOrBefore(t, start, cut);
        if (cut == start) cut = NextBoundary(t, start);  // one character always stays
        t.insert(cut, "\r\n");
        if (st->selStart >= int(cut)) st->selStart += 2;
        if (st->selEnd >= int(cut)) st->selEnd += 2;
        const size_t crlf = t.find("\r\n", end + 2);
        if (crlf != std::string::npos) t.erase(crlf, 2);
        start = cut + 2;
      } else {
        if (end >= t.size()) break;
        start = end + 1;
        if (start < t.size() && t[start] == '\n') ++start;
      }
    }
  }

  // Line limit.
  if (CountLines(t) > rules.maxLines) {
    if (setting) {
      t = previous;
      for (int n = 0; n < kMaxRemovals && !t.empty() && Length(t, rules) > rules.perLine; ++n) {
        t.pop_back();
      }
      t.resize(BoundaryAtOrBefore(t, 0, t.size()));
      return false;
    }
    t = previous;  // the change is refused; the selection stays as read
    st->selStart = readStart;
    st->selEnd = readEnd;
  }

  // Caret: never between a carriage return and its line feed.
  if (st->selStart >= 0 && size_t(st->selStart) < t.size() && t[st->selStart] == '\n') ++st->selStart;
  if (st->selEnd >= 0 && size_t(st->selEnd) < t.size() && t[st->selEnd] == '\n') ++st->selEnd;
  t.resize(std::strlen(t.c_str()));
  st->selStart = std::min(st->selStart, int(t.size()));
  st->selEnd = std::min(st->selEnd, int(t.size()));
  return !setting;
}

std::string cCtrlEdit::ReadBox() const {
  if (!m_hWnd) return std::string();
  // The binding's limit, counted with the terminator. The whole text is read into a buffer
  // sized from it and then cut to the limit at a character boundary, so that a double-byte
  // character is never split. The binding's limit is the only one: no fixed buffer size cuts
  // a long double-byte text short of it.
  const int limit = m_bDbcs ? 2 * m_nMaxLength - 1 : m_nMaxLength;
  const int length = GetWindowTextLengthA(m_hWnd);
  if (limit <= 1 || length <= 0) return std::string();
  std::vector<char> buf(size_t(length) + 1, '\0');
  const int got = GetWindowTextA(m_hWnd, buf.data(), length + 1);
  std::string text(buf.data(), size_t(std::max(got, 0)));
  text.resize(std::strlen(text.c_str()));
  CutToBytes(text, size_t(limit - 1));
  return text;
}

void cCtrlEdit::Attach(cDlg* dlg, const Param* param) {
  cCtrl::Attach(dlg, int(param->id));
  m_pStr = param->str;
  m_nMaxLength = param->maxLength ? param->maxLength : 4096;
  m_bDbcs = param->dbcs;
  m_nPerLine = param->perLine ? param->perLine : 1024;
  m_nMaxLines = param->maxLines ? param->maxLines : 32;
  const std::string text = m_pStr ? *m_pStr : std::string();
  if (m_hWnd) SetWindowTextA(m_hWnd, text.c_str());
  m_sPrev = text;
}

void cCtrlEdit::UpdateCtrl() {
  if (m_hWnd) SetWindowTextA(m_hWnd, m_pStr ? m_pStr->c_str() : "");
}

void cCtrlEdit::UpdateData() {
  if (m_pDlg && m_pDlg->m_bUpdating) return;
  if (m_pStr && m_hWnd) *m_pStr = ReadBox();
}

void cCtrlEdit::SetText(const std::string& text) {
  if (m_hWnd) SetWindowTextA(m_hWnd, text.c_str());
  m_sPrev = text;
  m_bSetting = 1;
  OnChange();
  m_bSetting = 0;
}

void cCtrlEdit::OnChange() {
  if (m_bBusy || !m_hWnd) return;
  m_bBusy = 1;
  EditState st;
  st.text = ReadBox();
  const std::string read = st.text;
  DWORD s = 0, e = 0;
  SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  st.selStart = int(s);
  st.selEnd = int(e);
  const EditRules rules{m_nPerLine, m_nMaxLines, m_bDbcs};
  const bool select = ApplyEditRules(&st, m_sPrev, rules, m_bSetting != 0,
                                     GetKeyState(VK_BACK) < 0);
  // Writing back the very text the box holds changes nothing on screen but costs a redraw of
  // the box and its parent's change notices on every keystroke, and empties the box's undo.
  // The box is written when the rules changed the text or it holds more than the limit.
  if (st.text != read || GetWindowTextLengthA(m_hWnd) != int(read.size()))
    SetWindowTextA(m_hWnd, st.text.c_str());
  if (select) SendMessageA(m_hWnd, EM_SETSEL, WPARAM(st.selStart), LPARAM(st.selEnd));
  m_sPrev = st.text;
  m_bBusy = 0;
}
