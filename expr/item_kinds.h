// The kinds of program items of the expression language, in one table, and
// lookups by code.
//
// A row gives a kind's code (the byte that stands for it in the encoded text
// and in a program), its name (for a function, the name written in an
// expression; for every other kind, the word a program listing shows), its
// role and the number of values it takes from the stack. The encoder, the
// compiler, the evaluator, the listing of `parsurf compile`, the fuzz targets
// and the tests all read this table. The lookups take any byte and never
// read outside their arrays: a byte that is no kind has the role kNone and
// takes no operands. Nothing here allocates or throws.
//
// This table is the one list of kinds. The evaluator has no case written
// for a kind: its step for each byte is made at compile time from the row
// (expr/evaluate_postfix.cc), with the operations of expr/item_operations.h.
// A new fused kind is one row: a free byte as its code, its operation and
// operand sources; the optimiser finds it through FusedCode. A new binary
// operator or function also needs its operation in BinaryOperation or
// UnaryOperation, and a new variable its slot in VariableSlot
// (expr/variables.h); without them the build fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/postfix.h"
#include "expr/variables.h"

namespace parsurf {

enum class ItemRole : std::uint8_t {
  kNone,       // no kind of program item
  kNumber,     // pushes the item's value
  kVariable,   // pushes the value of its variable
  kBinary,     // takes two values, gives one
  kNegation,   // the unary minus: takes one value, gives one
  kFunction,   // a function of the language: takes one value, gives one
  kEnd,        // the end mark
  kMalformed,  // the mark of operands and operators out of turn
  // Several items of the language's program in one: an operation with some
  // of its operands named in the item (see ItemKind::left and right). Only
  // the optimised programs of CompileExpression hold these; their codes are
  // bytes that no other kind and no encoded text uses.
  kFused,
};

struct ItemKind {
  std::uint8_t code;
  // For kFused a "$" in the name stands for the item's value.
  std::string_view name;
  ItemRole role;
  // The number of values the item takes from the stack. Every kind but the
  // end mark and the malformed mark gives one value back.
  std::uint8_t operands;
  // For kFused: the kind of the operation (a binary operator, or a function
  // of the variable named in `left`), and where its operands come from: 0
  // from the stack, '$' the item's value, a variable's letter, or, for the
  // right operand, a binary operator over the two top values of the stack
  // ("*+" is a + b * c for the three top values a, b, c), a function of the
  // top value ("SIN+" is a + SIN(b)) or a fused function of a variable
  // ("+SIN(R)" is a + SIN(R)). 0 for every other kind.
  std::uint8_t op = 0;
  std::uint8_t left = 0;
  std::uint8_t right = 0;
};

// Invariant: every code appears once. The twelve functions come in the order
// of their codes, kFirstFunction + their index among the functions; their
// names are distinct runs of capital letters other than "PI", so a run of
// letters in an expression is a function name exactly when it equals one of
// them. Binary operators take 2 operands, the unary minus and the functions
// 1, numbers, variables and the two marks 0. A fused kind is one of: a
// binary operator with one or both operands (at most one '$') in the item;
// a function of a variable; a binary operator whose right operand is a
// product or quotient of two stack values, a function of one, or a fused
// function of a variable. Its operand count is the number of values it
// takes from the stack. The static_asserts below check all of this.
inline constexpr std::array<ItemKind, 189> kItemKinds = {{
    {code::kNumber, "$", ItemRole::kNumber, 0},
    {'K', "K", ItemRole::kVariable, 0},
    {'N', "N", ItemRole::kVariable, 0},
    {'R', "R", ItemRole::kVariable, 0},
    {'S', "S", ItemRole::kVariable, 0},
    {'T', "T", ItemRole::kVariable, 0},
    {'X', "X", ItemRole::kVariable, 0},
    {'Y', "Y", ItemRole::kVariable, 0},
    {'Z', "Z", ItemRole::kVariable, 0},
    {'+', "+", ItemRole::kBinary, 2},
    {'-', "-", ItemRole::kBinary, 2},
    {'*', "*", ItemRole::kBinary, 2},
    {'/', "/", ItemRole::kBinary, 2},
    {'^', "^", ItemRole::kBinary, 2},
    {code::kNegate, "NEG", ItemRole::kNegation, 1},
    {code::kSin, "SIN", ItemRole::kFunction, 1},
    {code::kCos, "COS", ItemRole::kFunction, 1},
    {code::kExp, "EXP", ItemRole::kFunction, 1},
    {code::kLn, "LN", ItemRole::kFunction, 1},
    {code::kArctan, "ARCTAN", ItemRole::kFunction, 1},
    {code::kTan, "TAN", ItemRole::kFunction, 1},
    {code::kSqr, "SQR", ItemRole::kFunction, 1},
    {code::kSqrt, "SQRT", ItemRole::kFunction, 1},
    {code::kAbs, "ABS", ItemRole::kFunction, 1},
    {code::kArcsin, "ARCSIN", ItemRole::kFunction, 1},
    {code::kArccos, "ARCCOS", ItemRole::kFunction, 1},
    {code::kFactorial, "FA", ItemRole::kFunction, 1},
    {code::kEnd, "%", ItemRole::kEnd, 0},
    {code::kMalformed, "!", ItemRole::kMalformed, 0},
    // A binary operator with one operand in the item, on either side:
    // "+$" is top + value, "R-" is R - top.
    {128, "+$", ItemRole::kFused, 1, '+', 0, '$'},
    {129, "$+", ItemRole::kFused, 1, '+', '$', 0},
    {130, "+R", ItemRole::kFused, 1, '+', 0, 'R'},
    {131, "R+", ItemRole::kFused, 1, '+', 'R', 0},
    {132, "+S", ItemRole::kFused, 1, '+', 0, 'S'},
    {133, "S+", ItemRole::kFused, 1, '+', 'S', 0},
    {134, "-$", ItemRole::kFused, 1, '-', 0, '$'},
    {135, "$-", ItemRole::kFused, 1, '-', '$', 0},
    {136, "-R", ItemRole::kFused, 1, '-', 0, 'R'},
    {137, "R-", ItemRole::kFused, 1, '-', 'R', 0},
    {138, "-S", ItemRole::kFused, 1, '-', 0, 'S'},
    {139, "S-", ItemRole::kFused, 1, '-', 'S', 0},
    {140, "*$", ItemRole::kFused, 1, '*', 0, '$'},
    {141, "$*", ItemRole::kFused, 1, '*', '$', 0},
    {142, "*R", ItemRole::kFused, 1, '*', 0, 'R'},
    {143, "R*", ItemRole::kFused, 1, '*', 'R', 0},
    {144, "*S", ItemRole::kFused, 1, '*', 0, 'S'},
    {145, "S*", ItemRole::kFused, 1, '*', 'S', 0},
    {146, "/$", ItemRole::kFused, 1, '/', 0, '$'},
    {147, "$/", ItemRole::kFused, 1, '/', '$', 0},
    {148, "/R", ItemRole::kFused, 1, '/', 0, 'R'},
    {149, "R/", ItemRole::kFused, 1, '/', 'R', 0},
    {150, "/S", ItemRole::kFused, 1, '/', 0, 'S'},
    {151, "S/", ItemRole::kFused, 1, '/', 'S', 0},
    {152, "^$", ItemRole::kFused, 1, '^', 0, '$'},
    {153, "$^", ItemRole::kFused, 1, '^', '$', 0},
    {154, "^R", ItemRole::kFused, 1, '^', 0, 'R'},
    {155, "R^", ItemRole::kFused, 1, '^', 'R', 0},
    {156, "^S", ItemRole::kFused, 1, '^', 0, 'S'},
    {157, "S^", ItemRole::kFused, 1, '^', 'S', 0},
    // A binary operator over a variable and a number or variable.
    {158, "R+$", ItemRole::kFused, 0, '+', 'R', '$'},
    {159, "R+R", ItemRole::kFused, 0, '+', 'R', 'R'},
    {160, "R+S", ItemRole::kFused, 0, '+', 'R', 'S'},
    {161, "S+$", ItemRole::kFused, 0, '+', 'S', '$'},
    {162, "S+R", ItemRole::kFused, 0, '+', 'S', 'R'},
    {163, "S+S", ItemRole::kFused, 0, '+', 'S', 'S'},
    {164, "R-$", ItemRole::kFused, 0, '-', 'R', '$'},
    {165, "R-R", ItemRole::kFused, 0, '-', 'R', 'R'},
    {166, "R-S", ItemRole::kFused, 0, '-', 'R', 'S'},
    {167, "S-$", ItemRole::kFused, 0, '-', 'S', '$'},
    {168, "S-R", ItemRole::kFused, 0, '-', 'S', 'R'},
    {169, "S-S", ItemRole::kFused, 0, '-', 'S', 'S'},
    {170, "R*$", ItemRole::kFused, 0, '*', 'R', '$'},
    {171, "R*R", ItemRole::kFused, 0, '*', 'R', 'R'},
    {172, "R*S", ItemRole::kFused, 0, '*', 'R', 'S'},
    {173, "S*$", ItemRole::kFused, 0, '*', 'S', '$'},
    {174, "S*R", ItemRole::kFused, 0, '*', 'S', 'R'},
    {175, "S*S", ItemRole::kFused, 0, '*', 'S', 'S'},
    {176, "R/$", ItemRole::kFused, 0, '/', 'R', '$'},
    {177, "R/R", ItemRole::kFused, 0, '/', 'R', 'R'},
    {178, "R/S", ItemRole::kFused, 0, '/', 'R', 'S'},
    {179, "S/$", ItemRole::kFused, 0, '/', 'S', '$'},
    {180, "S/R", ItemRole::kFused, 0, '/', 'S', 'R'},
    {181, "S/S", ItemRole::kFused, 0, '/', 'S', 'S'},
    {182, "R^$", ItemRole::kFused, 0, '^', 'R', '$'},
    {183, "R^R", ItemRole::kFused, 0, '^', 'R', 'R'},
    {184, "R^S", ItemRole::kFused, 0, '^', 'R', 'S'},
    {185, "S^$", ItemRole::kFused, 0, '^', 'S', '$'},
    {186, "S^R", ItemRole::kFused, 0, '^', 'S', 'R'},
    {187, "S^S", ItemRole::kFused, 0, '^', 'S', 'S'},
    // A sum or difference with a product or quotient of the two top values,
    // or a function of the top value, as its right operand.
    {188, "*+", ItemRole::kFused, 3, '+', 0, '*'},
    {189, "*-", ItemRole::kFused, 3, '-', 0, '*'},
    {190, "/+", ItemRole::kFused, 3, '+', 0, '/'},
    {191, "/-", ItemRole::kFused, 3, '-', 0, '/'},
    {1, "SIN+", ItemRole::kFused, 2, '+', 0, code::kSin},
    {2, "SIN-", ItemRole::kFused, 2, '-', 0, code::kSin},
    {3, "COS+", ItemRole::kFused, 2, '+', 0, code::kCos},
    {4, "COS-", ItemRole::kFused, 2, '-', 0, code::kCos},
    {5, "EXP+", ItemRole::kFused, 2, '+', 0, code::kExp},
    {6, "EXP-", ItemRole::kFused, 2, '-', 0, code::kExp},
    {7, "LN+", ItemRole::kFused, 2, '+', 0, code::kLn},
    {8, "LN-", ItemRole::kFused, 2, '-', 0, code::kLn},
    {9, "ARCTAN+", ItemRole::kFused, 2, '+', 0, code::kArctan},
    {10, "ARCTAN-", ItemRole::kFused, 2, '-', 0, code::kArctan},
    {11, "TAN+", ItemRole::kFused, 2, '+', 0, code::kTan},
    {12, "TAN-", ItemRole::kFused, 2, '-', 0, code::kTan},
    {13, "SQR+", ItemRole::kFused, 2, '+', 0, code::kSqr},
    {14, "SQR-", ItemRole::kFused, 2, '-', 0, code::kSqr},
    {15, "SQRT+", ItemRole::kFused, 2, '+', 0, code::kSqrt},
    {16, "SQRT-", ItemRole::kFused, 2, '-', 0, code::kSqrt},
    {17, "ABS+", ItemRole::kFused, 2, '+', 0, code::kAbs},
    {18, "ABS-", ItemRole::kFused, 2, '-', 0, code::kAbs},
    {19, "ARCSIN+", ItemRole::kFused, 2, '+', 0, code::kArcsin},
    {20, "ARCSIN-", ItemRole::kFused, 2, '-', 0, code::kArcsin},
    {21, "ARCCOS+", ItemRole::kFused, 2, '+', 0, code::kArccos},
    {22, "ARCCOS-", ItemRole::kFused, 2, '-', 0, code::kArccos},
    {23, "FA+", ItemRole::kFused, 2, '+', 0, code::kFactorial},
    {24, "FA-", ItemRole::kFused, 2, '-', 0, code::kFactorial},
    // A function of a variable.
    {212, "SIN(R)", ItemRole::kFused, 0, code::kSin, 'R'},
    {213, "SIN(S)", ItemRole::kFused, 0, code::kSin, 'S'},
    {214, "COS(R)", ItemRole::kFused, 0, code::kCos, 'R'},
    {215, "COS(S)", ItemRole::kFused, 0, code::kCos, 'S'},
    {216, "EXP(R)", ItemRole::kFused, 0, code::kExp, 'R'},
    {217, "EXP(S)", ItemRole::kFused, 0, code::kExp, 'S'},
    {218, "LN(R)", ItemRole::kFused, 0, code::kLn, 'R'},
    {219, "LN(S)", ItemRole::kFused, 0, code::kLn, 'S'},
    {220, "ARCTAN(R)", ItemRole::kFused, 0, code::kArctan, 'R'},
    {221, "ARCTAN(S)", ItemRole::kFused, 0, code::kArctan, 'S'},
    {222, "TAN(R)", ItemRole::kFused, 0, code::kTan, 'R'},
    {223, "TAN(S)", ItemRole::kFused, 0, code::kTan, 'S'},
    {224, "SQR(R)", ItemRole::kFused, 0, code::kSqr, 'R'},
    {225, "SQR(S)", ItemRole::kFused, 0, code::kSqr, 'S'},
    {226, "SQRT(R)", ItemRole::kFused, 0, code::kSqrt, 'R'},
    {227, "SQRT(S)", ItemRole::kFused, 0, code::kSqrt, 'S'},
    {228, "ABS(R)", ItemRole::kFused, 0, code::kAbs, 'R'},
    {229, "ABS(S)", ItemRole::kFused, 0, code::kAbs, 'S'},
    {230, "ARCSIN(R)", ItemRole::kFused, 0, code::kArcsin, 'R'},
    {231, "ARCSIN(S)", ItemRole::kFused, 0, code::kArcsin, 'S'},
    {232, "ARCCOS(R)", ItemRole::kFused, 0, code::kArccos, 'R'},
    {233, "ARCCOS(S)", ItemRole::kFused, 0, code::kArccos, 'S'},
    {234, "FA(R)", ItemRole::kFused, 0, code::kFactorial, 'R'},
    {235, "FA(S)", ItemRole::kFused, 0, code::kFactorial, 'S'},
    // A sum or difference with a function of a variable (the fused kinds
    // above) on its right.
    {96, "+SIN(R)", ItemRole::kFused, 1, '+', 0, 212},
    {97, "-SIN(R)", ItemRole::kFused, 1, '-', 0, 212},
    {98, "+SIN(S)", ItemRole::kFused, 1, '+', 0, 213},
    {99, "-SIN(S)", ItemRole::kFused, 1, '-', 0, 213},
    {100, "+COS(R)", ItemRole::kFused, 1, '+', 0, 214},
    {101, "-COS(R)", ItemRole::kFused, 1, '-', 0, 214},
    {102, "+COS(S)", ItemRole::kFused, 1, '+', 0, 215},
    {103, "-COS(S)", ItemRole::kFused, 1, '-', 0, 215},
    {104, "+EXP(R)", ItemRole::kFused, 1, '+', 0, 216},
    {105, "-EXP(R)", ItemRole::kFused, 1, '-', 0, 216},
    {106, "+EXP(S)", ItemRole::kFused, 1, '+', 0, 217},
    {107, "-EXP(S)", ItemRole::kFused, 1, '-', 0, 217},
    {108, "+LN(R)", ItemRole::kFused, 1, '+', 0, 218},
    {109, "-LN(R)", ItemRole::kFused, 1, '-', 0, 218},
    {110, "+LN(S)", ItemRole::kFused, 1, '+', 0, 219},
    {111, "-LN(S)", ItemRole::kFused, 1, '-', 0, 219},
    {112, "+ARCTAN(R)", ItemRole::kFused, 1, '+', 0, 220},
    {113, "-ARCTAN(R)", ItemRole::kFused, 1, '-', 0, 220},
    {114, "+ARCTAN(S)", ItemRole::kFused, 1, '+', 0, 221},
    {115, "-ARCTAN(S)", ItemRole::kFused, 1, '-', 0, 221},
    {116, "+TAN(R)", ItemRole::kFused, 1, '+', 0, 222},
    {117, "-TAN(R)", ItemRole::kFused, 1, '-', 0, 222},
    {118, "+TAN(S)", ItemRole::kFused, 1, '+', 0, 223},
    {119, "-TAN(S)", ItemRole::kFused, 1, '-', 0, 223},
    {120, "+SQR(R)", ItemRole::kFused, 1, '+', 0, 224},
    {121, "-SQR(R)", ItemRole::kFused, 1, '-', 0, 224},
    {122, "+SQR(S)", ItemRole::kFused, 1, '+', 0, 225},
    {123, "-SQR(S)", ItemRole::kFused, 1, '-', 0, 225},
    {124, "+SQRT(R)", ItemRole::kFused, 1, '+', 0, 226},
    {125, "-SQRT(R)", ItemRole::kFused, 1, '-', 0, 226},
    {126, "+SQRT(S)", ItemRole::kFused, 1, '+', 0, 227},
    {127, "-SQRT(S)", ItemRole::kFused, 1, '-', 0, 227},
    {236, "+ABS(R)", ItemRole::kFused, 1, '+', 0, 228},
    {237, "-ABS(R)", ItemRole::kFused, 1, '-', 0, 228},
    {238, "+ABS(S)", ItemRole::kFused, 1, '+', 0, 229},
    {239, "-ABS(S)", ItemRole::kFused, 1, '-', 0, 229},
    {240, "+ARCSIN(R)", ItemRole::kFused, 1, '+', 0, 230},
    {241, "-ARCSIN(R)", ItemRole::kFused, 1, '-', 0, 230},
    {242, "+ARCSIN(S)", ItemRole::kFused, 1, '+', 0, 231},
    {243, "-ARCSIN(S)", ItemRole::kFused, 1, '-', 0, 231},
    {244, "+ARCCOS(R)", ItemRole::kFused, 1, '+', 0, 232},
    {245, "-ARCCOS(R)", ItemRole::kFused, 1, '-', 0, 232},
    {246, "+ARCCOS(S)", ItemRole::kFused, 1, '+', 0, 233},
    {247, "-ARCCOS(S)", ItemRole::kFused, 1, '-', 0, 233},
    {248, "+FA(R)", ItemRole::kFused, 1, '+', 0, 234},
    {249, "-FA(R)", ItemRole::kFused, 1, '-', 0, 234},
    {250, "+FA(S)", ItemRole::kFused, 1, '+', 0, 235},
    {251, "-FA(S)", ItemRole::kFused, 1, '-', 0, 235},
}};

namespace item_kinds_detail {

inline constexpr std::uint8_t kNoRow = 0xff;

// Row of each code, kNoRow for a byte that is no kind.
inline constexpr std::array<std::uint8_t, 256> kRowOfCode = [] {
  std::array<std::uint8_t, 256> rows{};
  rows.fill(kNoRow);
  for (std::size_t i = 0; i < kItemKinds.size(); ++i) {
    rows[kItemKinds[i].code] = static_cast<std::uint8_t>(i);
  }
  return rows;
}();

constexpr bool IsCapitalRun(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

constexpr std::uint8_t OperandsOfRole(ItemRole role) {
  switch (role) {
    case ItemRole::kBinary:
      return 2;
    case ItemRole::kNegation:
    case ItemRole::kFunction:
      return 1;
    default:
      return 0;
  }
}

constexpr ItemRole RoleInTable(std::uint8_t code) {
  const std::uint8_t row = kRowOfCode[code];
  return row == kNoRow ? ItemRole::kNone : kItemKinds[row].role;
}

constexpr bool IsItemOperand(std::uint8_t operand) {
  return operand == code::kNumber || RoleInTable(operand) == ItemRole::kVariable;
}

constexpr bool FusedKindHoldsItsInvariant(const ItemKind& kind) {
  if (kind.role != ItemRole::kFused) return kind.op == 0 && kind.left == 0 && kind.right == 0;
  if (RoleInTable(kind.op) == ItemRole::kBinary && RoleInTable(kind.right) == ItemRole::kBinary) {
    return kind.left == 0 && kind.operands == 3;
  }
  if (RoleInTable(kind.op) == ItemRole::kBinary && RoleInTable(kind.right) == ItemRole::kFunction) {
    return kind.left == 0 && kind.operands == 2;
  }
  if (RoleInTable(kind.op) == ItemRole::kBinary && RoleInTable(kind.right) == ItemRole::kFused) {
    const ItemKind& right = kItemKinds[kRowOfCode[kind.right]];
    return kind.left == 0 && kind.operands == 1 && right.operands == 0 &&
           RoleInTable(right.op) == ItemRole::kFunction;
  }
  if (RoleInTable(kind.op) == ItemRole::kBinary) {
    const int inItem = (kind.left != 0) + (kind.right != 0);
    return inItem > 0 && kind.operands == 2 - inItem &&
           (kind.left == 0 || IsItemOperand(kind.left)) &&
           (kind.right == 0 || IsItemOperand(kind.right)) &&
           !(kind.left == code::kNumber && kind.right == code::kNumber);
  }
  return RoleInTable(kind.op) == ItemRole::kFunction && kind.operands == 0 &&
         RoleInTable(kind.left) == ItemRole::kVariable && kind.right == 0;
}

constexpr bool TableHoldsItsInvariant() {
  std::size_t functions = 0;
  for (std::size_t i = 0; i < kItemKinds.size(); ++i) {
    const ItemKind& kind = kItemKinds[i];
    if (kRowOfCode[kind.code] != i) return false;  // a code twice
    if (kind.role != ItemRole::kFused && kind.operands != OperandsOfRole(kind.role)) return false;
    if (!FusedKindHoldsItsInvariant(kind)) return false;
    if (kind.role != ItemRole::kFunction) continue;
    if (kind.code != code::kFirstFunction + functions) return false;
    if (!IsCapitalRun(kind.name) || kind.name == "PI") return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kItemKinds[j].name == kind.name) return false;
    }
    ++functions;
  }
  // The variables are the letters of Variables.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if ((VariableSlot(byte) != nullptr) != (RoleInTable(byte) == ItemRole::kVariable)) return false;
  }
  return functions == code::kLastFunction - code::kFirstFunction + 1;
}

static_assert(TableHoldsItsInvariant());

}  // namespace item_kinds_detail

// The row of a code, or nullptr for a byte that is no kind.
constexpr const ItemKind* FindItemKind(std::uint8_t code) {
  const std::uint8_t row = item_kinds_detail::kRowOfCode[code];
  return row == item_kinds_detail::kNoRow ? nullptr : &kItemKinds[row];
}

// Looks the row up by index, not through FindItemKind's pointer: a pointer
// compared with null is no constant expression in a sanitizer build.
constexpr ItemRole RoleOf(std::uint8_t code) {
  const std::uint8_t row = item_kinds_detail::kRowOfCode[code];
  return row == item_kinds_detail::kNoRow ? ItemRole::kNone : kItemKinds[row].role;
}

// The number of values an item of this code takes from the stack.
inline constexpr std::array<std::uint8_t, 256> kOperandsOfCode = [] {
  std::array<std::uint8_t, 256> operands{};
  for (const ItemKind& kind : kItemKinds) operands[kind.code] = kind.operands;
  return operands;
}();

// The code of a function name in capitals, or 0 when the name is no function.
constexpr std::uint8_t FunctionCode(std::string_view name) {
  for (const ItemKind& kind : kItemKinds) {
    if (kind.role == ItemRole::kFunction && kind.name == name) return kind.code;
  }
  return 0;
}

// The code of the fused kind of operation `op` with the operands `left` and
// `right` (0 for the stack, '$' or a variable), or 0 when the table holds no
// such kind.
constexpr std::uint8_t FusedCode(std::uint8_t op, std::uint8_t left, std::uint8_t right) {
  for (const ItemKind& kind : kItemKinds) {
    if (kind.role == ItemRole::kFused && kind.op == op && kind.left == left &&
        kind.right == right) {
      return kind.code;
    }
  }
  return 0;
}

// One item as a program listing shows it: a number as "%.17g", any other
// kind by its name with its value in place of a "$", and a byte that is no
// kind as "?" and its value.
std::string ItemWord(const PostfixItem& item);

}  // namespace parsurf
