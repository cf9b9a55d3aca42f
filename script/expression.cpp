// Evaluation of code-execution expressions. Stage 1 replaces parentheses and functions by
// their values, stage 2 turns words into tokens and applies the operators level by level.
// Each text is parsed once into that plan (which words are substituted, which tokens they
// make, which operator applies to which operands in which order) and kept in a bounded
// cache; an evaluation then only reads values, draws random numbers and applies operators,
// in the same order and with the same results and messages as evaluating the text.
#include "script/expression.h"

#include <cstring>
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
const char* const kExprVariablePrefixes[] = {"C", "S", ""};
const char* const kExprFlowVariables[] = {"fA", "fB", "rA", "rB", ""};
const char* const kExprFunctions[] = {"rand", ""};

const ExprWordInfo kExprStatusWords[] = {
    {"v1", -999999, 999999, 4}, {"v2", -999999, 999999, 4}, {"v3", -999999, 999999, 4},
    {"v4", -999999, 999999, 4}, {"v5", -999999, 999999, 4}, {"v6", -999999, 999999, 4},
    {"v7", -999999, 999999, 4}, {"v8", -999999, 999999, 4},
    {"hp", 0, 999999, 4},  // the maximum is the character's maximum HP
    {"sp", 0, 999999, 4},  // the maximum is the character's maximum SP
    {"mhp", 1, 999999, 4},  {"msp", 1, 999999, 4},  {"cid", 0, 99, 1},
    {"x_rel", -16384, 16384, 0}, {"x_abs", -16384, 16384, 0}, {"x_scr", -16384, 16384, 0},
    {"y_rel", -16384, 16384, 0}, {"y_abs", -16384, 16384, 0}, {"y_scr", -16384, 16384, 0},
    {"z", 0, 7, 1},         {"mark", 0, 119, 2},    {"sight", 0, 40, 1},
    {"power", -999999, 999999, 4}, {"imp", -20, 20, 1}, {"def", 0, 999999, 4},
    {"impd", 0, 20, 1},     {"stop", 0, 200, 2},    {"getsc", -999999, 999999, 4},
    {"", 0, 0, 0}};

const ExprWordInfo kExprSystemWords[] = {
    {"time", 0, 999, 4}, {"scrlx", -480, 480, 4}, {"scrly", -480, 480, 4},
    {"score", 0, 999999, 4}, {"life", 0, 99, 4}, {"", 0, 0, 0}};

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

template <class T>
int FindWord(const T* table, const std::string& word, const char* T::*member) {
  for (int i = 0; *(table[i].*member); ++i)
    if (word == table[i].*member) return i;
  return -1;
}

int FindWord(const char* const* table, const std::string& word) {
  for (int i = 0; *table[i]; ++i)
    if (word == table[i]) return i;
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

size_t MatchParenthesis(const std::string& w, size_t open) {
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
  int subst = -1;       // value words: the substitution they begin with
  std::string text;     // the literal word, the characters after the value, or the message
};

// The operators of one text in the order they apply. The result of step k is held in
// register tokenCount + k; the registers before are the tokens.
struct Step {
  int left, op, right;
};
struct Plan {
  std::vector<Step> steps;
  int misused = -1;  // an operator without a neighbour, met after the steps: the text fails
  int last = -1;     // register of the value; -1 for 0
};

struct Node;

// A parenthesised group at a word's start, or a function call, replaced by its value.
struct Subst {
  bool function = false;
  std::string name;
  std::vector<std::unique_ptr<const Node>> parts;  // the group, or the non-empty arguments
};

// One text evaluated in both stages.
struct Node {
  bool tooDeep = false;     // fails before anything else
  std::vector<Subst> substs;
  bool unmatched = false;   // a "(" without its ")", met after the substitutions
  std::vector<Word> words;  // the tokens in order, then the failing object word if badObject
  bool badObject = false;
  Plan plans[2];            // current and old operator order

  size_t TokenCount() const { return words.size() - (badObject ? 1 : 0); }
  int KindOf(int reg) const {
    return reg < static_cast<int>(TokenCount()) ? words[reg].token.kind : kConst;
  }
};

std::unique_ptr<const Node> Parse(const std::string& w, int depth);

// Arguments between `from` and the call's closing parenthesis, split at commas outside
// nested parentheses; empty ones are skipped.
void ParseArguments(const std::string& w, size_t from, size_t close, int depth, Subst* sub) {
  std::string arg;
  int level = 0;
  for (size_t k = from; k <= close; ++k) {
    char c = w[k];
    if (level == 0 && (c == ',' || c == ')')) {
      if (!arg.empty()) sub->parts.push_back(Parse(arg, depth + 1));
      arg.clear();
      continue;
    }
    if (c == '(') ++level;
    if (c == ')') --level;
    arg += c;
  }
}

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

// Splits the text into stage 2's words as they stand after stage 1; `ranges` are the
// substituted characters (first and last), each at a word's start.
void ParseWords(const std::string& w, const std::vector<std::pair<size_t, size_t>>& ranges,
                Node* node) {
  std::string word;
  int object = kExprMy;
  int subst = -1;
  size_t r = 0;
  for (size_t k = 0; k <= w.size(); ++k) {
    if (r < ranges.size() && k == ranges[r].first) {
      subst = static_cast<int>(r);
      k = ranges[r++].second;
      continue;
    }
    char c = (k < w.size()) ? w[k] : ' ';
    if (c == '.') {
      int n = (subst >= 0) ? -1 : FindWord(kExprObjects, word);
      if (n < 0) {
        Word bad;
        bad.kind = (subst >= 0) ? kWordBadValueObject : kWordBadObject;
        bad.subst = subst;
        bad.text = (subst >= 0) ? word : UnknownObject(word);
        node->words.push_back(std::move(bad));
        node->badObject = true;
        return;
      }
      object = n;
      word.clear();
    } else if (c == ' ') {
      if (word.empty() && subst < 0) continue;
      Word t;
      if (subst >= 0) {
        t.kind = word.empty() ? kWordValue : kWordValueText;
        t.subst = subst;
        t.text = word;
      } else {
        MakeLiteral(word, object, &t);
      }
      node->words.push_back(std::move(t));
      object = kExprMy;
      word.clear();
      subst = -1;
    } else {
      word += c;
    }
  }
}

// Applies the operators level by level, leftmost first, as the evaluation does: a step
// replaces its operands and operator by the result; in the old order the right operand
// stays in the list after the result.
Plan MakePlan(const Node& node, bool oldOrder) {
  Plan plan;
  if (node.badObject) return plan;
  const int tokens = static_cast<int>(node.TokenCount());
  std::vector<int> list(tokens);
  std::iota(list.begin(), list.end(), 0);
  auto opOf = [&](int reg) { return node.KindOf(reg) == kOperator ? node.words[reg].token.op : -1; };
  int next = tokens;
  for (int level = 0; level <= 2; ++level) {
    for (;;) {
      size_t at = 0;
      while (at < list.size() &&
             !(opOf(list[at]) >= 0 && kExprOperatorLevels[opOf(list[at])] == level))
        ++at;
      if (at == list.size()) break;
      // An operator beside another takes it as an operand of value 0 ("C1 = = 5" assigns
      // 0, "hp = - 5" leaves hp alone); only a missing neighbour is an error.
      if (at == 0 || at + 1 == list.size()) {
        plan.misused = opOf(list[at]);
        return plan;
      }
      plan.steps.push_back({list[at - 1], opOf(list[at]), list[at + 1]});
      const int result = next++;
      list.erase(list.begin() + at - 1, list.begin() + at + (oldOrder ? 1 : 2));
      list.insert(list.begin() + at - 1, result);
    }
  }
  plan.last = !plan.steps.empty() ? next - 1 : (list.empty() ? -1 : list.back());
  return plan;
}

// Stage 1 over the text: finds the groups and calls that are replaced by their values.
std::unique_ptr<const Node> Parse(const std::string& w, int depth) {
  auto node = std::make_unique<Node>();
  if (depth > kMaxDepth) {
    node->tooDeep = true;
    return node;
  }
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t s = 0;
  size_t i = 0;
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
      node->unmatched = true;
      return node;
    }
    Subst sub;
    if (i == s) {
      sub.parts.push_back(Parse(w.substr(i + 1, close - i - 1), depth + 1));
    } else {
      // Only a word's first parenthesis can call a function; once a word starts with a
      // value, its name is digits.
      const bool startsWithValue = !ranges.empty() && ranges.back().first == s;
      std::string name = w.substr(s, w.find('(', s) - s);
      if (startsWithValue || FindWord(kExprFunctions, name) < 0) {
        ++i;
        continue;
      }
      sub.function = true;
      sub.name = name;
      ParseArguments(w, i + 1, close, depth, &sub);
    }
    node->substs.push_back(std::move(sub));
    ranges.push_back({s, close});
    i = close + 1;
  }
  ParseWords(w, ranges, node.get());
  node->plans[0] = MakePlan(*node, false);
  node->plans[1] = MakePlan(*node, true);
  return node;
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

  ExprResult Run(const Node& root) {
    ExprResult r;
    int32_t v = 0;
    r.ok = Evaluate(root, &v);
    r.value = v;
    r.message = message_;
    return r;
  }

 private:
  bool Fail(const std::string& message) {
    message_ = message;
    return false;
  }
  bool MissingParenthesis() { return Fail("\")\"が見つかりません！"); }

  bool Evaluate(const Node& node, int32_t* out) {
    if (node.tooDeep) return MissingParenthesis();
    cScratch<int32_t, 8> values(node.substs.size());
    for (size_t k = 0; k < node.substs.size(); ++k)
      if (!Substitute(node.substs[k], &values[k])) return false;
    if (node.unmatched) return MissingParenthesis();

    const size_t tokens = node.TokenCount();
    const Plan& plan = node.plans[oldOrder_ ? 1 : 0];
    cScratch<Reg, 24> regs(tokens + plan.steps.size());
    for (size_t k = 0; k < tokens; ++k)
      if (!MakeToken(node.words[k], values, &regs[k])) return false;
    if (node.badObject) {
      const Word& bad = node.words.back();
      if (bad.kind == kWordBadObject) return Fail(bad.text);
      return Fail(UnknownObject(std::to_string(values[bad.subst]) + bad.text));
    }
    for (size_t k = 0; k < plan.steps.size(); ++k) {
      const Step& s = plan.steps[k];
      if (!Apply(node, s.left, regs[s.left], s.op, regs[s.right].value, &regs[tokens + k].value))
        return false;
    }
    if (plan.misused >= 0) return MisusedOperator(plan.misused);
    *out = (plan.last < 0) ? 0 : regs[plan.last].value;
    return true;
  }

  bool Substitute(const Subst& sub, int32_t* value) {
    if (!sub.function) return Evaluate(*sub.parts[0], value);
    int32_t args[2] = {0, 0};
    for (size_t k = 0; k < sub.parts.size(); ++k) {
      int32_t v = 0;
      if (!Evaluate(*sub.parts[k], &v)) return false;
      if (k < 2) args[k] = v;
    }
    if (sub.parts.size() != 2) return Fail("関数 " + sub.name + " の引数が不正です！");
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

  // In the check an operator without an operand on either side is reported; the game player
  // fails the command without a message (a checked text never has one).
  bool MisusedOperator(int op) {
    if (mode_ == kExprCheck)
      return Fail(std::string("演算子 \"") + kExprOperators[op] + "\" の使い方が不正です！");
    return false;
  }

  bool Apply(const Node& node, int leftReg, const Reg& left, int op, int32_t b, int32_t* result) {
    const int32_t a = left.value;
    switch (op) {
      case 0: {
        const int kind = node.KindOf(leftReg);
        if (kind == kConst || kind == kOperator) return Fail("代入先が不正です！");
        int32_t v = b < left.minimum ? left.minimum : (b > left.maximum ? left.maximum : b);
        if (mode_ == kExprGame) host_.Write(node.words[leftReg].token.slot, v);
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
        if (b == 0) return Fail("0除算が行われました！(" + whole_ + ")");
        *result = (op == 4) ? Div(a, b) : Rem(a, b);
        return true;
    }
    return false;
  }

  const std::string& whole_;
  cExprHost& host_;
  ExprMode mode_;
  bool oldOrder_;
  std::string message_;
};

// Parsed texts, most recently used first. Shared by every thread that evaluates; an entry
// stays alive while an evaluation holds it even when it is dropped meanwhile.
class cParsedCache {
 public:
  std::shared_ptr<const Node> Get(const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = index_.find(std::string_view(text));
      if (it != index_.end()) {
        order_.splice(order_.begin(), order_, it->second);
        return it->second->node;
      }
    }
    std::shared_ptr<const Node> node = Parse(text, 0);
    std::lock_guard<std::mutex> lock(mutex_);
    if (index_.count(std::string_view(text))) return node;  // parsed meanwhile elsewhere
    order_.push_front(Entry{text, node});
    index_.emplace(std::string_view(order_.front().text), order_.begin());
    if (order_.size() > kExprCacheCapacity) {
      index_.erase(std::string_view(order_.back().text));
      order_.pop_back();
    }
    return node;
  }

  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_.size();
  }

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const Node> node;
  };
  std::mutex mutex_;
  std::list<Entry> order_;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // keys in order_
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
  if (text.size() > kExprMaxCachedLength) return evaluation.Run(*Parse(text, 0));
  std::shared_ptr<const Node> parsed = ParsedCache().Get(text);
  return evaluation.Run(*parsed);
}

size_t CachedExpressionCount() { return ParsedCache().Count(); }

int CheckExpression(const std::string& text, bool oldOperatorOrder) {
  cDummyHost dummy;
  ExprResult r = EvaluateExpression(text, dummy, kExprCheck, oldOperatorOrder);
  if (r.ok) return 1;
  ShowExpressionError(r.message);
  return 0;
}

bool RunExpression(const std::string& text, cExprHost& host, bool oldOperatorOrder) {
  ExprResult r = EvaluateExpression(text, host, kExprGame, oldOperatorOrder);
  if (!r.ok && !r.message.empty()) ShowExpressionError(r.message);
  return r.ok;
}
