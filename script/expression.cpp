// Evaluation of code-execution expressions. Stage 1 replaces parentheses and functions by
// their values, stage 2 turns words into tokens and applies the operators level by level.
// Each text is parsed once into that plan (which words are substituted, which tokens they
// make, which operator applies to which operands in which order) and kept in a bounded
// cache; an evaluation then only reads values, draws random numbers and applies operators,
// in the same order and with the same results and messages as evaluating the text.
#include "script/expression.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/message_box.h"

const char* const kExprOperators[] = {"=", "+", "-", "*", "/", "%", ""};
const int kExprOperatorLevels[] = {2, 1, 1, 0, 0, 0};
const char* const kExprObjects[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys", ""};
const char* const kExprFlowVariables[] = {"fA", "fB", "rA", "rB", ""};
const char* const kExprFunctions[] = {"rand", ""};

const ExprWordInfo kExprStatusWords[] = {
    {"v1", -999999, 999999}, {"v2", -999999, 999999}, {"v3", -999999, 999999},
    {"v4", -999999, 999999}, {"v5", -999999, 999999}, {"v6", -999999, 999999},
    {"v7", -999999, 999999}, {"v8", -999999, 999999},
    {"hp", 0, 999999},  // the maximum is the character's maximum HP
    {"sp", 0, 999999},  // the maximum is the character's maximum SP
    {"mhp", 1, 999999}, {"msp", 1, 999999}, {"cid", 0, 99},
    {"x_rel", -16384, 16384}, {"x_abs", -16384, 16384}, {"x_scr", -16384, 16384},
    {"y_rel", -16384, 16384}, {"y_abs", -16384, 16384}, {"y_scr", -16384, 16384},
    {"z", 0, 7}, {"mark", 0, 119}, {"sight", 0, 40},
    {"power", -999999, 999999}, {"imp", -20, 20}, {"def", 0, 999999},
    {"impd", 0, 20}, {"stop", 0, 200}, {"getsc", -999999, 999999},
    {"", 0, 0}};

const ExprWordInfo kExprSystemWords[] = {
    {"time", 0, 999}, {"scrlx", -480, 480}, {"scrly", -480, 480},
    {"score", 0, 999999}, {"life", 0, 99}, {"", 0, 0}};

namespace {

constexpr int32_t kDefaultMin = -999999;
constexpr int32_t kDefaultMax = 999999;
// Nesting of parentheses and function calls beyond this is refused, so a hostile text
// cannot exhaust the stack.
constexpr int kMaxDepth = 64;

enum TokenKind { kConst = 0, kOperator = 5 };

struct Token {
  int kind = kConst;   // 0 constant, 1..4 ExprSlotKind, 5 operator
  int32_t value = 0;
  int op = 0;
  int32_t minimum = kDefaultMin;
  int32_t maximum = kDefaultMax;
  ExprSlot slot;
};

// Whether `word` is `entry`; the first characters decide most comparisons.
bool SameWord(const std::string& word, const char* entry) {
  return !word.empty() && word[0] == entry[0] && word == entry;
}

template <class T>
int FindWord(const T* table, const std::string& word, const char* T::*member) {
  for (int i = 0; *(table[i].*member); ++i)
    if (SameWord(word, table[i].*member)) return i;
  return -1;
}

int FindWord(const char* const* table, const std::string& word) {
  for (int i = 0; *table[i]; ++i)
    if (SameWord(word, table[i])) return i;
  return -1;
}

// 32-bit two's-complement arithmetic without undefined behaviour.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
int32_t Add(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int32_t Div(int32_t a, int32_t b) { return (b == -1) ? Sub(0, a) : a / b; }
int32_t Rem(int32_t a, int32_t b) { return (b == -1) ? 0 : a % b; }

// Decimal digits, optionally after one leading sign; out of range values wrap to 32 bits.
bool ParseConstant(const std::string& w, int32_t* value) {
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  if (i == w.size()) return false;
  uint32_t v = 0;
  for (size_t k = i; k < w.size(); ++k) {
    if (w[k] < '0' || w[k] > '9') return false;
    v = v * 10u + static_cast<uint32_t>(w[k] - '0');
  }
  *value = (w[0] == '-') ? Wrap(0u - v) : Wrap(v);
  return true;
}

// The number formed by the leading digits (after an optional sign); 0 when there are none.
int32_t LeadingNumber(const std::string& w) {
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  uint32_t v = 0;
  for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i)
    v = v * 10u + static_cast<uint32_t>(w[i] - '0');
  return (!w.empty() && w[0] == '-') ? Wrap(0u - v) : Wrap(v);
}

size_t MatchParenthesis(std::string_view w, size_t open) {
  int level = 0;
  for (size_t k = open; k < w.size(); ++k) {
    if (w[k] == '(') ++level;
    if (w[k] == ')' && --level == 0) return k;
  }
  return std::string::npos;
}

std::string UnknownConstant(const std::string& word) {
  return "定数 \"" + word + "\" が認識できません！";
}

std::string UnknownObject(const std::string& word) {
  return "オブジェクト \"" + word + ".\" が認識できません！";
}

// ---- The parsed form ----
// One text is a tree of nodes (the whole text, and each group and argument replaced by its
// value); every node's parts are held in a few vectors of the parsed expression, so that a
// parse and a drop cost a handful of allocations.

enum WordKind {
  kWordLiteral,         // a word of the text itself: its token is known
  kWordValue,           // a substituted value alone
  kWordValueText,       // a substituted value followed by more characters
  kWordBadObject,       // a word before a period that names no object
  kWordBadValueObject,  // a substituted value before a period, which names no object either
};

// A word of stage 2, or the word where stage 2 fails.
struct Word {
  int kind = kWordLiteral;
  Token token;          // literal words (slot tokens read their value when made)
  bool whole = true;    // a literal constant is a whole number; else the check reports it
  int subst = -1;       // value words: the substitution of the node they begin with
  std::string text;     // the literal word, the characters after the value, or the message
};

// One operator application; the result of a node's step k goes to register tokens + k, the
// registers before it being the node's tokens.
struct Step {
  int left, op, right;
};

struct Plan {
  int firstStep = 0, stepCount = 0;
  int misused = -1;  // an operator without a neighbour, met after the steps: the text fails
  int last = -1;     // register of the value; -1 for 0
};

// A parenthesised group at a word's start, or a function call, replaced by its value.
struct Subst {
  bool function = false;
  int firstPart = 0, partCount = 0;  // the group, or the non-empty arguments
  size_t first = 0, last = 0;        // the characters it replaces in its node's text
};

// One text evaluated in both stages.
struct Node {
  size_t from = 0, length = 0;  // where its text lies in the whole text
  bool tooDeep = false;    // fails before anything else
  int firstSubst = 0, substCount = 0;
  bool unmatched = false;  // a "(" without its ")", met after the substitutions
  int firstWord = 0, tokenCount = 0;
  bool badObject = false;  // the word after the tokens fails the text
  Plan plans[2];           // current and old operator order
};

// Where a part's text lies in its parent's text, and the node parsed from it.
struct Part {
  size_t from = 0, length = 0;
  int node = -1;
};

struct cParsedExpression {
  std::vector<Node> nodes;  // nodes[0] is the whole text
  std::vector<Subst> substs;
  std::vector<Part> parts;
  std::vector<Word> words;
  std::vector<Step> steps;

  int KindOf(const Node& node, int reg) const {
    return reg < node.tokenCount ? words[node.firstWord + reg].token.kind : kConst;
  }
};

void MakeLiteral(const std::string& word, int object, Word* out) {
  Token* t = &out->token;
  out->text = word;
  int n = FindWord(kExprOperators, word);
  if (n >= 0) {
    t->kind = kOperator;
    t->op = n;
    return;
  }
  ExprSlot slot;
  if (word[0] == 'C' || word[0] == 'S') {
    slot.kind = kExprVariable;
    slot.prefix = word[0];
    slot.index = LeadingNumber(word.substr(1));
  } else if ((n = FindWord(kExprFlowVariables, word)) >= 0) {
    slot.kind = kExprFlowVariable;
    slot.index = n % 2;
  } else if ((n = FindWord(kExprStatusWords, word, &ExprWordInfo::word)) >= 0) {
    slot.kind = kExprStatus;
    slot.index = n;
    slot.object = object;
    t->minimum = kExprStatusWords[n].minimum;
    t->maximum = kExprStatusWords[n].maximum;
  } else if ((n = FindWord(kExprSystemWords, word, &ExprWordInfo::word)) >= 0) {
    slot.kind = kExprSystem;
    slot.index = n;
    t->minimum = kExprSystemWords[n].minimum;
    t->maximum = kExprSystemWords[n].maximum;
  } else {
    t->kind = kConst;
    out->whole = ParseConstant(word, &t->value);
    if (!out->whole) t->value = LeadingNumber(word);  // what the game player takes
    return;
  }
  t->kind = slot.kind;
  t->slot = slot;
}

class cParser {
 public:
  explicit cParser(cParsedExpression* out) : out_(*out) {}

  // Parses `w`, which begins at `from` in the whole text, into a new node and returns its
  // index.
  int Parse(std::string_view w, int depth, size_t from) {
    const int index = static_cast<int>(out_.nodes.size());
    out_.nodes.emplace_back();
    out_.nodes[index].from = from;
    out_.nodes[index].length = w.size();
    if (depth > kMaxDepth) {
      out_.nodes[index].tooDeep = true;
      return index;
    }
    if (FindSubstitutions(w, index)) {
      ParseWords(w, index);
      MakePlan(index, false);
      MakePlan(index, true);
    }
    // The parts last, each a node of its own; those before an unmatched "(" still run.
    const Node& node = out_.nodes[index];
    const int firstSubst = node.firstSubst, substCount = node.substCount;
    for (int k = 0; k < substCount; ++k) {
      const Subst sub = out_.substs[firstSubst + k];
      for (int p = 0; p < sub.partCount; ++p) {
        const Part part = out_.parts[sub.firstPart + p];
        const int child = Parse(w.substr(part.from, part.length), depth + 1, from + part.from);
        out_.parts[sub.firstPart + p].node = child;
      }
    }
    return index;
  }

 private:
  // Stage 1's scan: records the groups and calls that are replaced by their values (with
  // their substituted characters in ranges_). False when the text fails at a "(" without
  // its ")".
  bool FindSubstitutions(std::string_view w, int index) {
    ranges_.clear();
    out_.nodes[index].firstSubst = static_cast<int>(out_.substs.size());
    size_t s = 0;
    size_t i = 0;
    bool ok = true;
    while (i < w.size()) {
      char c = w[i];
      if (c == ' ') {
        s = ++i;
        continue;
      }
      if (c != '(') {
        ++i;
        continue;
      }
      size_t close = MatchParenthesis(w, i);
      if (close == std::string::npos) {
        out_.nodes[index].unmatched = true;
        ok = false;
        break;
      }
      Subst sub;
      sub.firstPart = static_cast<int>(out_.parts.size());
      if (i == s) {
        out_.parts.push_back({i + 1, close - i - 1});
      } else {
        // Only a word's first parenthesis can call a function; once a word starts with a
        // value, its name is digits.
        const bool startsWithValue = !ranges_.empty() && ranges_.back().first == s;
        name_.assign(w.substr(s, w.find('(', s) - s));
        if (startsWithValue || FindWord(kExprFunctions, name_) < 0) {
          ++i;
          continue;
        }
        sub.function = true;
        FindArguments(w, i + 1, close);
      }
      sub.partCount = static_cast<int>(out_.parts.size()) - sub.firstPart;
      sub.first = s;
      sub.last = close;
      out_.substs.push_back(sub);
      ranges_.push_back({s, close});
      i = close + 1;
    }
    out_.nodes[index].substCount =
        static_cast<int>(out_.substs.size()) - out_.nodes[index].firstSubst;
    return ok;
  }

  // Arguments between `from` and the call's closing parenthesis, split at commas outside
  // nested parentheses; empty ones are skipped.
  void FindArguments(std::string_view w, size_t from, size_t close) {
    size_t start = from;
    int level = 0;
    for (size_t k = from; k <= close; ++k) {
      char c = w[k];
      if (level == 0 && (c == ',' || c == ')')) {
        if (k > start) out_.parts.push_back({start, k - start});
        start = k + 1;
        continue;
      }
      if (c == '(') ++level;
      if (c == ')') --level;
    }
  }

  // Splits the text into stage 2's words as they stand after stage 1; each substituted
  // range starts a word.
  void ParseWords(std::string_view w, int index) {
    Node& node = out_.nodes[index];
    node.firstWord = static_cast<int>(out_.words.size());
    word_.clear();
    int object = kExprMy;
    int subst = -1;
    size_t r = 0;
    for (size_t k = 0; k <= w.size(); ++k) {
      if (r < ranges_.size() && k == ranges_[r].first) {
        subst = static_cast<int>(r);
        k = ranges_[r++].second;
        continue;
      }
      char c = (k < w.size()) ? w[k] : ' ';
      if (c == '.') {
        int n = (subst >= 0) ? -1 : FindWord(kExprObjects, word_);
        if (n < 0) {
          node.tokenCount = static_cast<int>(out_.words.size()) - node.firstWord;
          node.badObject = true;
          Word bad;
          bad.kind = (subst >= 0) ? kWordBadValueObject : kWordBadObject;
          bad.subst = subst;
          bad.text = (subst >= 0) ? word_ : UnknownObject(word_);
          out_.words.push_back(std::move(bad));
          return;
        }
        object = n;
        word_.clear();
      } else if (c == ' ') {
        if (word_.empty() && subst < 0) continue;
        out_.words.emplace_back();
        Word& t = out_.words.back();
        if (subst >= 0) {
          t.kind = word_.empty() ? kWordValue : kWordValueText;
          t.subst = subst;
          t.text = word_;
        } else {
          MakeLiteral(word_, object, &t);
        }
        object = kExprMy;
        word_.clear();
        subst = -1;
      } else {
        word_ += c;
      }
    }
    node.tokenCount = static_cast<int>(out_.words.size()) - node.firstWord;
  }

  // Applies the operators level by level, leftmost first, as the evaluation does: a step
  // replaces its operands and operator by the result; in the old order the right operand
  // stays in the list after the result.
  void MakePlan(int index, bool oldOrder) {
    Node& node = out_.nodes[index];
    Plan& plan = node.plans[oldOrder ? 1 : 0];
    plan.firstStep = static_cast<int>(out_.steps.size());
    if (node.badObject) return;
    const int tokens = node.tokenCount;
    list_.resize(tokens);
    std::iota(list_.begin(), list_.end(), 0);
    ops_.assign(tokens, -1);
    for (int k = 0; k < tokens; ++k)
      if (out_.KindOf(node, k) == kOperator) ops_[k] = out_.words[node.firstWord + k].token.op;
    auto opOf = [&](int reg) { return reg < tokens ? ops_[reg] : -1; };
    int next = tokens;
    for (int level = 0; level <= 2; ++level) {
      // Nothing before the last step's result applies at this level: the search goes on there.
      size_t at = 0;
      for (;;) {
        while (at < list_.size() &&
               !(opOf(list_[at]) >= 0 && kExprOperatorLevels[opOf(list_[at])] == level))
          ++at;
        if (at == list_.size()) break;
        // An operator beside another takes it as an operand of value 0 ("C1 = = 5" assigns
        // 0, "hp = - 5" leaves hp alone); only a missing neighbour is an error.
        if (at == 0 || at + 1 == list_.size()) {
          plan.misused = opOf(list_[at]);
          plan.stepCount = next - tokens;
          return;
        }
        out_.steps.push_back({list_[at - 1], opOf(list_[at]), list_[at + 1]});
        const int result = next++;
        list_.erase(list_.begin() + at - 1, list_.begin() + at + (oldOrder ? 1 : 2));
        list_.insert(list_.begin() + at - 1, result);
        --at;
      }
    }
    plan.stepCount = next - tokens;
    plan.last = (plan.stepCount > 0) ? next - 1 : (list_.empty() ? -1 : list_.back());
  }

  cParsedExpression& out_;
  std::vector<std::pair<size_t, size_t>> ranges_;  // substituted characters, first and last
  std::vector<int> list_;
  std::vector<int> ops_;  // operator of each token register, -1 for operands
  std::string word_;
  std::string name_;
};

// Room for the vectors from the text's marks: every node but the whole text begins at a
// "(" or a ","; every word but a node's last ends at a space or a "(". Reserved room that a
// hostile text leaves unused is given back.
std::shared_ptr<const cParsedExpression> Parse(const std::string& text) {
  auto parsed = std::make_shared<cParsedExpression>();
  size_t opens = 0, marks = 0, spaces = 0;
  for (char c : text) {
    opens += (c == '(');
    marks += (c == '(' || c == ',');
    spaces += (c == ' ');
  }
  constexpr size_t kMostReserved = 1024;
  parsed->nodes.reserve(std::min(marks + 1, kMostReserved));
  parsed->substs.reserve(std::min(opens, kMostReserved));
  parsed->parts.reserve(std::min(marks, kMostReserved));
  parsed->words.reserve(std::min(spaces + marks + 2, kMostReserved));
  parsed->steps.reserve(std::min(2 * (spaces + marks + 2), kMostReserved));
  cParser parser(parsed.get());
  parser.Parse(text, 0, 0);
  if (parsed->words.capacity() > 2 * parsed->words.size() + 16) parsed->words.shrink_to_fit();
  if (parsed->steps.capacity() > 2 * parsed->steps.size() + 16) parsed->steps.shrink_to_fit();
  if (parsed->nodes.capacity() > 2 * parsed->nodes.size() + 16) parsed->nodes.shrink_to_fit();
  return parsed;
}

// ---- Evaluation of the parsed form ----

struct Reg {
  int32_t value, minimum, maximum;
};

// Room for a few values on the stack, more on the heap.
template <class T, size_t N>
class cScratch {
 public:
  explicit cScratch(size_t n) {
    if (n > N) heap_.resize(n);
    data_ = (n > N) ? heap_.data() : local_;
  }
  T& operator[](size_t k) { return data_[k]; }

 private:
  T local_[N];
  std::vector<T> heap_;
  T* data_;
};

class cEvaluation {
 public:
  cEvaluation(const std::string& whole, cExprHost& host, ExprMode mode, bool oldOrder)
      : whole_(whole), host_(host), mode_(mode), oldOrder_(oldOrder) {}

  ExprResult Run(const cParsedExpression& parsed) {
    ExprResult r;
    int32_t v = 0;
    r.ok = Evaluate(parsed, parsed.nodes[0], &v) && !innerFailed_;
    r.value = v;
    r.messages = std::move(messages_);
    return r;
  }

 private:
  bool Fail(const std::string& message) {
    messages_.push_back(message);
    return false;
  }
  bool MissingParenthesis() { return Fail("\")\"が見つかりません！"); }

  // A group or an argument that failed: the check stops there; the game takes 0 for it and
  // goes on, the whole evaluation failing all the same. Out of line like DivisionByZero.
  [[gnu::noinline]] bool InnerFailure(int32_t* value) {
    innerFailed_ = true;
    *value = 0;
    return mode_ == kExprGame;
  }

  bool Evaluate(const cParsedExpression& p, const Node& node, int32_t* out) {
    if (node.tooDeep) return MissingParenthesis();
    cScratch<int32_t, 8> values(node.substCount);
    for (int k = 0; k < node.substCount; ++k)
      if (!Substitute(p, p.substs[node.firstSubst + k], &values[k])) return false;
    if (node.unmatched) return MissingParenthesis();

    const int tokens = node.tokenCount;
    const Plan& plan = node.plans[oldOrder_ ? 1 : 0];
    cScratch<Reg, 24> regs(tokens + plan.stepCount);
    for (int k = 0; k < tokens; ++k)
      if (!MakeToken(p.words[node.firstWord + k], values, &regs[k])) return false;
    if (node.badObject) {
      const Word& bad = p.words[node.firstWord + tokens];
      if (bad.kind == kWordBadObject) return Fail(bad.text);
      return Fail(UnknownObject(std::to_string(values[bad.subst]) + bad.text));
    }
    for (int k = 0; k < plan.stepCount; ++k) {
      const Step& s = p.steps[plan.firstStep + k];
      if (!Apply(p, node, s.left, regs[s.left], s.op, regs[s.right].value,
                 &regs[tokens + k].value)) {
        if (!divisionByZero_) return false;
        divisionByZero_ = false;
        return Fail(DivisionByZero(p, node, values));
      }
    }
    if (plan.misused >= 0) return MisusedOperator(plan.misused);
    *out = (plan.last < 0) ? 0 : regs[plan.last].value;
    return true;
  }

  // The value of a group or a call; false when the text fails with it.
  bool Substitute(const cParsedExpression& p, const Subst& sub, int32_t* value) {
    if (!sub.function) {
      return Evaluate(p, p.nodes[p.parts[sub.firstPart].node], value) || InnerFailure(value);
    }
    int32_t args[2] = {0, 0};
    for (int k = 0; k < sub.partCount; ++k) {
      int32_t v = 0;
      if (!Evaluate(p, p.nodes[p.parts[sub.firstPart + k].node], &v) && !InnerFailure(&v))
        return false;
      if (k < 2) args[k] = v;
    }
    if (sub.partCount != 2)
      return Fail(std::string("関数 ") + kExprFunctions[0] + " の引数が不正です！");
    *value = host_.Random(args[0], args[1]);
    return true;
  }

  template <class Values>
  bool MakeToken(const Word& w, Values& values, Reg* r) {
    r->minimum = w.token.minimum;
    r->maximum = w.token.maximum;
    if (w.kind == kWordValue) {
      r->value = values[w.subst];
      return true;
    }
    if (w.kind == kWordValueText) {
      const std::string text = std::to_string(values[w.subst]) + w.text;
      if (ParseConstant(text, &r->value)) return true;
      if (mode_ == kExprCheck) return Fail(UnknownConstant(text));
      r->value = LeadingNumber(text);
      return true;
    }
    r->value = w.token.value;
    if (w.token.kind == kConst) {
      if (!w.whole && mode_ == kExprCheck) return Fail(UnknownConstant(w.text));
      return true;
    }
    // In the check every word is a dummy of value 0 that may be read and assigned.
    if (w.token.kind == kOperator || mode_ == kExprCheck) return true;
    return host_.Read(w.token.slot, &r->value, &r->minimum, &r->maximum);
  }

  // An operator without an operand on either side fails the text with its message, in the
  // check and in the game alike (the editor refuses such a text, but a file may hold one).
  bool MisusedOperator(int op) {
    return Fail(std::string("演算子 \"") + kExprOperators[op] + "\" の使い方が不正です！");
  }

  // The message of a division by zero: the node's text as it stands after its groups and
  // calls were replaced by their values. Kept out of line: inlined, it slows every
  // evaluation.
  template <class Values>
  [[gnu::noinline]] std::string DivisionByZero(const cParsedExpression& p, const Node& node, Values& values) {
    std::string text = "0除算が行われました！(";
    size_t at = node.from;
    for (int k = 0; k < node.substCount; ++k) {
      const Subst& sub = p.substs[node.firstSubst + k];
      text.append(whole_, at, node.from + sub.first - at);
      text += std::to_string(values[k]);
      at = node.from + sub.last + 1;
    }
    text.append(whole_, at, node.from + node.length - at);
    return text + ")";
  }

  // False when the text fails: with a message, or, for a division by zero, with
  // divisionByZero_ set for the caller to report.
  bool Apply(const cParsedExpression& p, const Node& node, int leftReg, const Reg& left, int op,
             int32_t b, int32_t* result) {
    const int32_t a = left.value;
    switch (op) {
      case 0: {
        const int kind = p.KindOf(node, leftReg);
        if (kind == kConst || kind == kOperator) return Fail("代入先が不正です！");
        int32_t v = b < left.minimum ? left.minimum : (b > left.maximum ? left.maximum : b);
        if (mode_ == kExprGame) host_.Write(p.words[node.firstWord + leftReg].token.slot, v);
        *result = v;
        return true;
      }
      case 1: *result = Add(a, b); return true;
      case 2: *result = Sub(a, b); return true;
      case 3: *result = Mul(a, b); return true;
      case 4:
      case 5:
        if (mode_ == kExprCheck) {
          *result = 0;
          return true;
        }
        if (b == 0) {
          divisionByZero_ = true;
          return false;
        }
        *result = (op == 4) ? Div(a, b) : Rem(a, b);
        return true;
    }
    return false;
  }

  const std::string& whole_;
  cExprHost& host_;
  ExprMode mode_;
  bool oldOrder_;
  bool innerFailed_ = false;
  bool divisionByZero_ = false;
  std::vector<std::string> messages_;
};

// Parsed texts, most recently used first, bounded in count and in the characters of their
// texts. Shared by every thread that evaluates; an entry stays alive while an evaluation
// holds it even when it is dropped meanwhile.
class cParsedCache {
 public:
  std::shared_ptr<const cParsedExpression> Get(const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = index_.find(std::string_view(text));
      if (it != index_.end()) {
        order_.splice(order_.begin(), order_, it->second);
        return it->second->parsed;
      }
    }
    std::shared_ptr<const cParsedExpression> parsed = Parse(text);
    std::lock_guard<std::mutex> lock(mutex_);
    order_.push_front(Entry{text, parsed});
    if (!index_.emplace(std::string_view(order_.front().text), order_.begin()).second) {
      order_.pop_front();  // parsed meanwhile on another thread
      return parsed;
    }
    characters_ += text.size();
    while (order_.size() > kExprCacheCapacity || characters_ > kExprCacheCharacters) {
      characters_ -= order_.back().text.size();
      index_.erase(std::string_view(order_.back().text));
      order_.pop_back();
    }
    return parsed;
  }

  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_.size();
  }

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const cParsedExpression> parsed;
  };
  std::mutex mutex_;
  std::list<Entry> order_;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // keys in order_
  size_t characters_ = 0;
};

cParsedCache& ParsedCache() {
  static cParsedCache cache;
  return cache;
}

// The check's host: nothing is read or written; random draws are irrelevant there.
class cDummyHost : public cExprHost {
 public:
  bool Read(const ExprSlot&, int32_t* value, int32_t*, int32_t*) override {
    *value = 0;
    return true;
  }
  void Write(const ExprSlot&, int32_t) override {}
  int32_t Random(int32_t a, int32_t) override { return a; }
};

void ShowExpressionError(const std::string& message) {
  ErrorBoxText(message.c_str());
}

}  // namespace

ExprResult EvaluateExpression(const std::string& text, cExprHost& host, ExprMode mode,
                              bool oldOperatorOrder) {
  cEvaluation evaluation(text, host, mode, oldOperatorOrder);
  std::shared_ptr<const cParsedExpression> parsed =
      (text.size() > kExprMaxCachedLength) ? Parse(text) : ParsedCache().Get(text);
  return evaluation.Run(*parsed);
}

size_t CachedExpressionCount() { return ParsedCache().Count(); }

int CheckExpression(const std::string& text, bool oldOperatorOrder) {
  cDummyHost dummy;
  ExprResult r = EvaluateExpression(text, dummy, kExprCheck, oldOperatorOrder);
  if (r.ok) return 1;
  if (!r.messages.empty()) ShowExpressionError(r.messages.front());
  return 0;
}

bool RunExpression(const std::string& text, cExprHost& host, bool oldOperatorOrder) {
  ExprResult r = EvaluateExpression(text, host, kExprGame, oldOperatorOrder);
  for (const std::string& message : r.messages) ShowExpressionError(message);
  return r.ok;
}
