// The integer expression language of the code-execution command, shared by the editor's
// check and the game player's evaluation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A word of an expression that can be read and assigned.
enum ExprSlotKind {
  kExprVariable = 1,    // common ("C") or stage ("S") variable
  kExprFlowVariable = 2,
  kExprStatus = 3,      // character status of an object
  kExprSystem = 4,      // system value
};

// Objects before a period: whose status a word names.
enum ExprObject {
  kExprMy = 0, kExprTg = 1, kExprTg1 = 2, kExprTg2 = 3, kExprTg3 = 4, kExprTg4 = 5,
  kExprPl = 6, kExprSys = 7,
};

struct ExprSlot {
  int kind = 0;      // ExprSlotKind
  char prefix = 0;   // 'C' or 'S' (variables)
  int index = 0;     // variable number, flow variable (0 A, 1 B), status or system index
  int object = kExprMy;  // ExprObject (statuses)
};

// One entry of the status and system word tables.
struct ExprWordInfo {
  const char* word;
  int32_t minimum;   // assignment range
  int32_t maximum;   // within the field the status is stored in
};

// Word tables; each ends with an entry whose word is "".
extern const char* const kExprOperators[];        // "=", "+", "-", "*", "/", "%"
extern const int kExprOperatorLevels[];           // 2, 1, 1, 0, 0, 0
extern const char* const kExprObjects[];          // "my", "tg", ... "sys"
extern const char* const kExprFlowVariables[];    // "fA", "fB", "rA", "rB"
extern const ExprWordInfo kExprStatusWords[];     // 28 character statuses
extern const ExprWordInfo kExprSystemWords[];     // 5 system values
extern const char* const kExprFunctions[];        // "rand"

// What an evaluation reads and changes. The game player implements it over the running
// character and the stage; the editor's check uses a dummy one.
class cExprHost {
 public:
  virtual ~cExprHost() = default;
  // Reads a word's value. `minimum` and `maximum` come in as the word's table range and may
  // be narrowed (HP up to the character's maximum HP). Returns false when the word names a
  // character that does not exist (a missing target): the evaluation then fails silently.
  virtual bool Read(const ExprSlot& slot, int32_t* value, int32_t* minimum,
                    int32_t* maximum) = 0;
  // Stores an already clamped value.
  virtual void Write(const ExprSlot& slot, int32_t value) = 0;
  // A random integer between the two bounds, both included, in either order.
  virtual int32_t Random(int32_t a, int32_t b) = 0;
};

enum ExprMode {
  kExprCheck,  // the editor's check: dummy words, no division, unknown constants reported
  kExprGame,   // the game player: real words, division by zero reported
};

struct ExprResult {
  bool ok = true;
  int32_t value = 0;  // value of the expression; 0 when the text itself failed
  // The errors' texts in the order they happened; a silent failure adds none. The check
  // stops at its first error; the game goes on after an error inside a group or a function's
  // argument, so its evaluation can report several.
  std::vector<std::string> messages;
};

// Evaluates `text` in two stages (parentheses and functions, then tokens and operators).
// `oldOperatorOrder` is the compatibility behaviour where an applied operator leaves its
// right operand in the list. Shows no box: the caller decides (see below).
// In the game, a group or an argument that fails counts as 0 and the rest of the text is
// evaluated, its assignments taking effect; the result still reports the failure. A failure
// in the text outside its groups ends the evaluation there. A division by zero reports the
// text it happened in, after that text's groups and calls were replaced by their values.
// Each text is parsed once and kept in a cache that every thread shares; texts longer than
// kExprMaxCachedLength are parsed for each evaluation. Any thread may call it.
ExprResult EvaluateExpression(const std::string& text, cExprHost& host, ExprMode mode,
                              bool oldOperatorOrder);

// Bounds of the cache of parsed texts (how many, and their characters together): the least
// recently used text is dropped first.
constexpr size_t kExprCacheCapacity = 4096;
constexpr size_t kExprCacheCharacters = 256 * 1024;
constexpr size_t kExprMaxCachedLength = 1024;
// How many parsed texts the cache holds now.
size_t CachedExpressionCount();

// The editor's check over dummy values: 1 when the text has no error, else 0 after showing
// the message in an error box.
int CheckExpression(const std::string& text, bool oldOperatorOrder);

// The game player's evaluation: true on success; after a failure it shows each message in an
// error box, in order, and returns false (assignments made stay made).
bool RunExpression(const std::string& text, cExprHost& host, bool oldOperatorOrder);
