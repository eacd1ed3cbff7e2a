#include "expr/item_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "expr/postfix.h"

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

TEST(ItemKindsTest, EveryByteHasARoleAndAnOperandCount) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto code = static_cast<std::uint8_t>(b);
    const ItemKind* kind = FindItemKind(code);
    if (kind == nullptr) {
      EXPECT_EQ(RoleOf(code), ItemRole::kNone);
      EXPECT_EQ(kOperandsOfCode[code], 0);
      continue;
    }
    EXPECT_EQ(kind->code, code);
    EXPECT_EQ(kOperandsOfCode[code], kind->operands);
  }
  EXPECT_EQ(FunctionCode("SQRT"), code::kSqrt);
  EXPECT_EQ(FunctionCode("SQ"), 0);
  EXPECT_EQ(FunctionCode("NEG"), 0);
  EXPECT_EQ(FunctionCode("PI"), 0);
}

}  // namespace
}  // namespace parsurf
