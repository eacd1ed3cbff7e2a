#include "expr/item_kinds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "expr/evaluate_postfix.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/variables.h"

namespace parsurf {
namespace {

TEST(ItemKindsTest, Words) {
  const struct {
    PostfixItem item;
    std::string word;
  } cases[] = {
      {{code::kNumber, 2.5}, "2.5"},
      {{code::kNumber, 0.1}, "0.10000000000000001"},
      {{code::kNumber, -0.0}, "-0"},
      {{'R', 0.0}, "R"},
      {{'^', 0.0}, "^"},
      {{code::kNegate, 0.0}, "NEG"},
      {{code::kArctan, 0.0}, "ARCTAN"},
      {{code::kFactorial, 0.0}, "FA"},
      {{code::kMalformed, 0.0}, "!"},
      {{198, 0.0}, "?198"},
      {{'(', 0.0}, "?40"},
      {{28, 0.0}, "?28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ItemWord(c.item), c.word);
  }
}

// Each row's operand count, seen from the evaluator, which takes the values
// an item's kind says and not its row: with one value fewer on the stack the
// item finds too few, with as many it leaves the one value of a program,
// with one more it leaves two. Every value, variable and item value is 1,
// which no operation refuses.
TEST(ItemKindsTest, EachKindTakesAsManyValuesAsItsRowSays) {
  Variables vars;
  vars.K = vars.N = vars.R = vars.S = vars.T = vars.X = vars.Y = vars.Z = 1.0;
  const auto evaluate = [&](std::uint8_t kind, int values) {
    PostfixProgram program{};
    for (int i = 0; i < values; ++i) program[static_cast<std::size_t>(i)] = {code::kNumber, 1.0};
    program[static_cast<std::size_t>(values)] = {kind, 1.0};
    std::string errorText;
    EvaluatePostfix(vars, program, errorText);
    return errorText;
  };
  for (const ItemKind& kind : kItemKinds) {
    if (kind.role == ItemRole::kEnd || kind.role == ItemRole::kMalformed) continue;
    SCOPED_TRACE(kind.name);
    const int operands = kind.operands;
    if (operands > 0) {
      EXPECT_EQ(evaluate(kind.code, operands - 1), messages::kMalformedProgram);
    }
    EXPECT_EQ(evaluate(kind.code, operands), "");
    EXPECT_EQ(evaluate(kind.code, operands + 1), messages::kMalformedProgram);
  }
  // A byte that is no kind has no role and ends the evaluation, whatever the
  // stack holds.
  for (int b = 0; b < 256; ++b) {
    const auto code = static_cast<std::uint8_t>(b);
    if (FindItemKind(code) != nullptr) continue;
    SCOPED_TRACE(b);
    EXPECT_EQ(RoleOf(code), ItemRole::kNone);
    EXPECT_EQ(evaluate(code, 3), messages::kMalformedProgram);
  }
}

TEST(ItemKindsTest, FunctionCodes) {
  EXPECT_EQ(FunctionCode("SQRT"), code::kSqrt);
  EXPECT_EQ(FunctionCode("FA"), code::kFactorial);
  EXPECT_EQ(FunctionCode("SQ"), 0);
  EXPECT_EQ(FunctionCode("NEG"), 0);
  EXPECT_EQ(FunctionCode("PI"), 0);
}

}  // namespace
}  // namespace parsurf
