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
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/postfix.h"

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
};

struct ItemKind {
  std::uint8_t code;
  std::string_view name;
  ItemRole role;
  std::uint8_t operands;
};

// Invariant: every code appears once. The twelve functions come in the order
// of their codes, kFirstFunction + their index among the functions; their
// names are distinct runs of capital letters other than "PI", so a run of
// letters in an expression is a function name exactly when it equals one of
// them. Binary operators take 2 operands, the unary minus and the functions
// 1, every other kind 0. The static_asserts below check all of this.
inline constexpr std::array<ItemKind, 29> kItemKinds = {{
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

constexpr bool TableHoldsItsInvariant() {
  std::size_t functions = 0;
  for (std::size_t i = 0; i < kItemKinds.size(); ++i) {
    const ItemKind& kind = kItemKinds[i];
    if (kRowOfCode[kind.code] != i) return false;  // a code twice
    if (kind.operands != OperandsOfRole(kind.role)) return false;
    if (kind.role != ItemRole::kFunction) continue;
    if (kind.code != code::kFirstFunction + functions) return false;
    if (!IsCapitalRun(kind.name) || kind.name == "PI") return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kItemKinds[j].name == kind.name) return false;
    }
    ++functions;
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

constexpr ItemRole RoleOf(std::uint8_t code) {
  const ItemKind* kind = FindItemKind(code);
  return kind == nullptr ? ItemRole::kNone : kind->role;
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

// One item as a program listing shows it: a number as "%.17g", any other
// kind by its name, and a byte that is no kind as "?" and its value.
std::string ItemWord(const PostfixItem& item);

}  // namespace parsurf
