// The expression evaluator that works on the text itself, replacing groups and calls by their
// values in place: the reference that the parsed evaluation must match in results, messages
// and the order of every read, write and random draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/expression.h"

namespace expression_reference {
namespace detail {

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
inline int FindWord(const T* table, const std::string& word, const char* T::*member) {
  for (int i = 0; *(table[i].*member); ++i)
    if (word == table[i].*member) return i;
  return -1;
}

inline int FindWord(const char* const* table, const std::string& word) {
  for (int i = 0; *table[i]; ++i)
    if (word == table[i]) return i;
  return -1;
}

// 32-bit two's-complement arithmetic without undefined behaviour.
inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline int32_t Add(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t Sub(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t Mul(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t Div(int32_t a, int32_t b) { return (b == -1) ? Sub(0, a) : a / b; }
inline int32_t Rem(int32_t a, int32_t b) { return (b == -1) ? 0 : a % b; }

// Decimal digits, optionally after one leading sign; out of range values wrap to 32 bits.
inline bool ParseConstant(const std::string& w, int32_t* value) {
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
inline int32_t LeadingNumber(const std::string& w) {
  size_t i = (!w.empty() && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
  uint32_t v = 0;
  for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i)
    v = v * 10u + static_cast<uint32_t>(w[i] - '0');
  return (!w.empty() && w[0] == '-') ? Wrap(0u - v) : Wrap(v);
}

class cEvaluation {
 public:
  cEvaluation(const std::string& whole, cExprHost& host, ExprMode mode, bool oldOrder)
      : whole_(whole), host_(host), mode_(mode), oldOrder_(oldOrder) {}

  ExprResult Run() {
    ExprResult r;
    int32_t v = 0;
    r.ok = Evaluate(whole_, 0, &v) && !innerFailed_;
    r.value = v;
    r.messages = messages_;
    return r;
  }

 private:
  bool Fail(const std::string& message) {
    messages_.push_back(message);
    return false;
  }
  // A group or an argument that failed: the check stops; the game takes 0 and goes on.
  bool InnerFailure(int32_t* v) {
    innerFailed_ = true;
    *v = 0;
    return mode_ == kExprGame;
  }
  bool MissingParenthesis() { return Fail("\")\"が見つかりません！"); }

  // Both stages over one text.
  bool Evaluate(std::string w, int depth, int32_t* out) {
    if (depth > kMaxDepth) return MissingParenthesis();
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
      if (close == std::string::npos) return MissingParenthesis();
      if (i == s) {
        int32_t v = 0;
        if (!Evaluate(w.substr(i + 1, close - i - 1), depth + 1, &v) && !InnerFailure(&v))
          return false;
        w.replace(i, close - i + 1, std::to_string(v));
        i = s;
        continue;
      }
      std::string name = w.substr(s, w.find('(', s) - s);
      if (FindWord(kExprFunctions, name) < 0) {
        ++i;
        continue;
      }
      std::vector<int32_t> args;
      if (!Arguments(w, i + 1, close, depth, &args)) return false;
      if (args.size() != 2) return Fail("関数 " + name + " の引数が不正です！");
      int32_t v = host_.Random(args[0], args[1]);
      w.replace(s, close - s + 1, std::to_string(v));
      i = s;
    }
    return Tokens(w, out);
  }

  static size_t MatchParenthesis(const std::string& w, size_t open) {
    int level = 0;
    for (size_t k = open; k < w.size(); ++k) {
      if (w[k] == '(') ++level;
      if (w[k] == ')' && --level == 0) return k;
    }
    return std::string::npos;
  }

  // Arguments between `from` and the call's closing parenthesis, split at commas outside
  // nested parentheses; empty ones are skipped.
  bool Arguments(const std::string& w, size_t from, size_t close, int depth,
                 std::vector<int32_t>* args) {
    std::string arg;
    int level = 0;
    for (size_t k = from; k <= close; ++k) {
      char c = w[k];
      if (level == 0 && (c == ',' || c == ')')) {
        if (!arg.empty()) {
          int32_t v = 0;
          if (!Evaluate(arg, depth + 1, &v) && !InnerFailure(&v)) return false;
          args->push_back(v);
        }
        arg.clear();
        continue;
      }
      if (c == '(') ++level;
      if (c == ')') --level;
      arg += c;
    }
    return true;
  }

  bool MakeToken(const std::string& word, int object, Token* t) {
    int n = FindWord(kExprOperators, word);
    if (n >= 0) {
      t->kind = kOperator;
      t->op = n;
      return true;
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
      if (ParseConstant(word, &t->value)) return true;
      if (mode_ == kExprCheck) return Fail("定数 \"" + word + "\" が認識できません！");
      t->value = LeadingNumber(word);
      return true;
    }
    t->kind = slot.kind;
    t->slot = slot;
    if (mode_ == kExprCheck) {
      t->value = 0;  // a dummy: every word may be read and assigned
      return true;
    }
    return host_.Read(slot, &t->value, &t->minimum, &t->maximum);
  }

  bool Tokens(const std::string& w, int32_t* out) {
    std::vector<Token> list;
    std::string word;
    int object = kExprMy;
    for (size_t k = 0; k <= w.size(); ++k) {
      char c = (k < w.size()) ? w[k] : ' ';
      if (c == '.') {
        int n = FindWord(kExprObjects, word);
        if (n < 0) return Fail("オブジェクト \"" + word + ".\" が認識できません！");
        object = n;
        word.clear();
      } else if (c == ' ') {
        if (word.empty()) continue;
        Token t;
        if (!MakeToken(word, object, &t)) return false;
        list.push_back(t);
        object = kExprMy;
        word.clear();
      } else {
        word += c;
      }
    }

    bool applied = false;
    int32_t result = list.empty() ? 0 : list.back().value;
    for (int level = 0; level <= 2; ++level) {
      for (;;) {
        size_t at = 0;
        while (at < list.size() &&
               !(list[at].kind == kOperator && kExprOperatorLevels[list[at].op] == level))
          ++at;
        if (at == list.size()) break;
        // An operator beside another takes it as an operand of value 0 ("C1 = = 5" assigns
        // 0, "hp = - 5" leaves hp alone); only a missing neighbour is an error.
        if (at == 0 || at + 1 == list.size()) return MisusedOperator(list[at].op);
        if (!Apply(w, list[at - 1], list[at].op, list[at + 1], &result)) return false;
        applied = true;
        Token r;
        r.value = result;
        if (oldOrder_) {
          list.erase(list.begin() + at - 1, list.begin() + at + 1);  // left and operator
          list.insert(list.begin() + at - 1, r);
        } else {
          list.erase(list.begin() + at - 1, list.begin() + at + 2);
          list.insert(list.begin() + at - 1, r);
        }
      }
    }
    *out = applied ? result : (list.empty() ? 0 : list.back().value);
    return true;
  }

  // An operator without an operand on either side fails the text with its message, in the
  // check and in the game alike (the editor refuses such a text, but a file may hold one).
  bool MisusedOperator(int op) {
    return Fail(std::string("演算子 \"") + kExprOperators[op] + "\" の使い方が不正です！");
  }

  // `w` is the text being evaluated, as it stands after its groups and calls were replaced.
  bool Apply(const std::string& w, const Token& left, int op, const Token& right,
             int32_t* result) {
    const int32_t a = left.value, b = right.value;
    switch (op) {
      case 0: {
        if (left.kind == kConst || left.kind == kOperator) return Fail("代入先が不正です！");
        int32_t v = b < left.minimum ? left.minimum : (b > left.maximum ? left.maximum : b);
        if (mode_ == kExprGame) host_.Write(left.slot, v);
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
        if (b == 0) return Fail("0除算が行われました！(" + w + ")");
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
  std::vector<std::string> messages_;
};

}  // namespace detail

inline ExprResult Evaluate(const std::string& text, cExprHost& host, ExprMode mode,
                           bool oldOperatorOrder) {
  return detail::cEvaluation(text, host, mode, oldOperatorOrder).Run();
}

}  // namespace expression_reference
