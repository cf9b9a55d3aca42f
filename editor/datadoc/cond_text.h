// The one-line text of a condition, as every condition list of the editor shows it, and the
// word lists the condition editors share with it.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "model/condition.h"

// Where the condition wording comes from: which data window is open (its context) and the
// names of the common and stage variables. The editor installs one; tests install their own.
class cCondWording {
 public:
  virtual ~cCondWording() = default;
  // Subject 0 reads "自分" (a character is being edited) instead of "主人公".
  virtual bool CharaContext() const = 0;
  // Flow variables are offered (a flow is being edited).
  virtual bool FlowContext() const = 0;
  // The name of common or stage variable n; "" when there is no such variable.
  virtual std::string CommonVarName(int n) const = 0;
  virtual std::string StageVarName(int n) const = 0;
};

// Installs the wording (not owned; null: no context, empty names).
void SetCondWording(const cCondWording* wording);
bool CondCharaContext();
bool CondFlowContext();

// Range colours of the distance condition, closed by an empty entry.
extern const char* const CondRangeColourNames[9];

// The texts of a word table closed by an empty entry (null: none), for the combo boxes.
cVector<std::string> WordTexts(const char* const* words);

// Entry n of the subject list with "システム": entry 0 "自分" in a character context,
// "主人公" otherwise; "" outside the list.
const char* CondSubjectName(int n, bool charaContext);

// The summary of `cond` under `wording` (null: no context and empty variable names): the
// kind name, then for kinds 1 to 7 a reading of the condition in its editor's words. Every
// code read from the record is looked up with bounds: a damaged value gives an empty word.
std::string CondText(const cCond& cond, const cCondWording* wording);

// The condition lists' row text under the installed wording; the row index is not read.
void GetCondText(std::string* text, int index, cCond* cond);

// A condition list entry back to its blank state.
inline void ResetListEntry(cCond& cond) { cond = cCond(); }
