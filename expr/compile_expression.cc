#include "expr/compile_expression.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "expr/encode_expression.h"
#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/optimize_program.h"
#include "expr/read_token.h"
#include "numeric/fp_faults.h"

namespace parsurf {

namespace {

// Precedence groups of the operator stack. "(" belongs to none and is never
// popped by an arriving kind.
enum Group : unsigned {
  kNone = 0,
  kAdditive = 1U << 0,        // + -
  kMultiplicative = 1U << 1,  // * /
  kPower = 1U << 2,           // ^
  kNegation = 1U << 3,        // unary minus
  kFunction = 1U << 4,        // SIN .. FA
};

unsigned GroupOf(std::uint8_t kind) {
  switch (RoleOf(kind)) {
    case ItemRole::kBinary:
      if (kind == '+' || kind == '-') return kAdditive;
      if (kind == '*' || kind == '/') return kMultiplicative;
      return kPower;
    case ItemRole::kNegation:
      return kNegation;
    case ItemRole::kFunction:
      return kFunction;
    default:
      return kNone;
  }
}

// The pop sets: an arriving kind pops the stack while its top is in the set.
// A unary minus pops no unary minus, and nothing pops "(".
unsigned PopSet(unsigned arrivingGroup) {
  switch (arrivingGroup) {
    case kAdditive:
      return kAdditive | kMultiplicative | kPower | kNegation | kFunction;
    case kMultiplicative:
      return kMultiplicative | kPower | kFunction;
    case kPower:
      return kPower | kFunction;
    case kNegation:
      return kAdditive | kMultiplicative | kPower | kFunction;
    case kFunction:
      return kFunction;
    default:
      return kNone;
  }
}

bool IsVariable(std::uint8_t kind) {
  return RoleOf(kind) == ItemRole::kVariable;
}

// Output and operator stack of one compile, both fixed arrays. A push or an
// append beyond the room fails instead of writing past the end; the last
// program item always stays the end mark.
class Compilation {
 public:
  bool Append(std::uint8_t kind, double value = 0.0) {
    if (count_ >= kProgramSize - 1) return false;
    program_[count_++] = PostfixItem{kind, value};
    return true;
  }

  bool Push(std::uint8_t kind) {
    if (depth_ >= kStackSize) return false;
    stack_[depth_++] = kind;
    return true;
  }

  bool StackEmpty() const { return depth_ == 0; }
  std::uint8_t Top() const { return stack_[depth_ - 1]; }
  void Drop() { --depth_; }

  // Moves the top entry to the output.
  bool PopToOutput() { return Append(stack_[--depth_]); }

  // Pops while the top is not "(" (or until the stack is empty).
  bool PopUntilParenthesis() {
    while (!StackEmpty() && Top() != '(') {
      if (!PopToOutput()) return false;
    }
    return true;
  }

  bool PushOperator(std::uint8_t kind) {
    const unsigned pops = PopSet(GroupOf(kind));
    while (!StackEmpty() && (GroupOf(Top()) & pops) != 0) {
      if (!PopToOutput()) return false;
    }
    return Push(kind);
  }

  const PostfixProgram& Program() const { return program_; }

 private:
  static constexpr std::size_t kStackSize = 255;

  PostfixProgram program_{};  // every item starts as the end mark with 0
  std::size_t count_ = 0;
  std::array<std::uint8_t, kStackSize> stack_{};
  std::size_t depth_ = 0;
};

// Whether operands and operators take turns. An operand (a number, a
// variable, PI) or a prefix ("(", a unary minus, a function) may only come
// where an operand is due, a binary operator or ")" only where it is not.
// Anything else breaks the turn: two operands side by side ('2R',
// 'SIN(R)COS(S)', '(R)(S)'), an operator without an operand ('*2R', 'R+')
// or an empty pair of parentheses ('()').
class Alternation {
 public:
  void Operand() {
    inTurn_ = inTurn_ && operandDue_;
    operandDue_ = false;
  }
  void Prefix() { inTurn_ = inTurn_ && operandDue_; }
  void Operator() {
    inTurn_ = inTurn_ && !operandDue_;
    operandDue_ = true;
  }
  void Closing() { inTurn_ = inTurn_ && !operandDue_; }

  // True when every token came in turn and the text ended with an operand;
  // an empty text counts as in turn.
  bool InTurnAtEnd(bool emptyText) const { return inTurn_ && (!operandDue_ || emptyText); }

 private:
  bool operandDue_ = true;
  bool inTurn_ = true;
};

// The second decimal point of the number that starts at `start`: where its
// reading stops.
std::size_t SecondPoint(std::string_view text, std::size_t start) {
  bool point = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      if (point) return i;
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
  }
  return start;
}

// CompilePostfix, noting in `stop` (when given) where reading stopped.
void CompileNotingStop(std::string_view text, std::string& errorText, PostfixProgram& program,
                       std::size_t* stop) {
  EncodingTrace trace;
  const std::string encoded = EncodeExpression(text, stop != nullptr ? &trace : nullptr);
  if (encoded == messages::kBadExpression || encoded == messages::kBadNumber) {
    errorText = encoded;
    if (stop != nullptr) *stop = trace.stop;
    return;
  }
  // Where in the text the token at `position` (from 1) began; its end past
  // the last token.
  auto origin = [&trace, text](std::size_t position) {
    return position - 1 < trace.origins.size() ? trace.origins[position - 1] : text.size();
  };

  Compilation compilation;
  Alternation alternation;
  std::size_t position = 1;
  double value = 0.0;
  std::uint8_t kind = 0;
  std::size_t length = 0;
  while (ReadToken(encoded, position, value, kind, length)) {
    std::size_t advance = 1;
    bool room = true;
    if (kind == code::kBadNumber) {
      errorText = messages::kBadNumber;
      if (stop != nullptr) *stop = SecondPoint(text, origin(position));
      return;
    } else if (kind == code::kNumber) {
      alternation.Operand();
      room = compilation.Append(code::kNumber, value);
      advance = length;
    } else if (IsVariable(kind)) {
      alternation.Operand();
      room = compilation.Append(kind);
    } else if (kind == code::kPi) {
      alternation.Operand();
      room = compilation.Append(code::kNumber, kPi);
    } else if (kind == '(') {
      alternation.Prefix();
      room = compilation.Push('(');
    } else if (kind == ')') {
      alternation.Closing();
      room = compilation.PopUntilParenthesis();
      if (room && compilation.StackEmpty()) {  // closes nothing
        errorText = messages::kBadExpression;
        if (stop != nullptr) *stop = origin(position);
        return;
      }
      if (room) compilation.Drop();
    } else if (GroupOf(kind) != kNone) {
      if (GroupOf(kind) & (kNegation | kFunction)) {
        alternation.Prefix();
      } else {
        alternation.Operator();
      }
      room = compilation.PushOperator(kind);
    } else {
      room = false;  // an encoded text holds no other byte
    }
    if (!room) {
      errorText = messages::kBadExpression;
      if (stop != nullptr) *stop = origin(position);
      return;
    }
    position += advance;
  }

  if (stop != nullptr) *stop = text.size();
  if (!compilation.PopUntilParenthesis()) {
    errorText = messages::kBadExpression;
    return;
  }
  // The empty text is no expression at all and stays an empty program; any
  // other text must end with an operand. A program whose operands and
  // operators do not alternate gets the mark as its last item, which needs
  // room like any other item.
  if (!alternation.InTurnAtEnd(text.empty()) && !compilation.Append(code::kMalformed)) {
    errorText = messages::kBadExpression;
    return;
  }
  program = compilation.Program();
  // A "(" left open: the partial program is written, with the message.
  if (compilation.StackEmpty()) {
    errorText.clear();
  } else {
    errorText = messages::kBadExpression;
  }
}

}  // namespace

void CompilePostfix(std::string_view text, std::string& errorText, PostfixProgram& program) {
  CompileNotingStop(text, errorText, program, nullptr);
}

std::size_t ReadingStop(std::string_view text) {
  std::string errorText;
  PostfixProgram program;
  std::size_t stop = 0;
  try {
    CompileNotingStop(text, errorText, program, &stop);
  } catch (const EMathError&) {
    return 0;
  }
  return errorText.empty() ? 0 : stop;
}

void CompileExpression(std::string_view text, std::string& errorText, PostfixProgram& program) {
  CompilePostfix(text, errorText, program);
  if (errorText.empty()) OptimizeProgram(program);
}

}  // namespace parsurf
