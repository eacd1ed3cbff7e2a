// The messages of the expression language and their English forms.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/variables.h"

namespace parsurf {
namespace {

// The message that compiling, then evaluating at r = s = 0, ends with.
std::string MessageOf(std::string_view text) {
  std::string errorText;
  PostfixProgram program;
  CompileExpression(text, errorText, program);
  if (!errorText.empty()) return errorText;
  EvaluatePostfix(Variables{}, program, errorText);
  return errorText;
}

TEST(MessagesTest, EveryMessageMetHasItsEnglishForm) {
  // One text for each message the language can give.
  const char* texts[] = {"2**3",      "1..2",      "1/0",       "(0-2)^0,5", "LN(0)", "TAN(PI/2)",
                         "SQRT(0-1)", "ARCSIN(2)", "ARCCOS(2)", "FA(0,5)",   "R+"};
  std::set<std::string_view> met;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::string message = MessageOf(text);
    ASSERT_FALSE(message.empty());
    bool found = false;
    for (const messages::MessageForms& forms : messages::kMessageForms) {
      if (forms.czech == message) {
        found = true;
        met.insert(forms.czech);
      }
    }
    EXPECT_TRUE(found) << message;
  }
  // Every row of the table is met, so the table holds no stray text.
  EXPECT_EQ(met.size(), std::size(messages::kMessageForms));
}

TEST(MessagesTest, EnglishFormsArePlainAndDistinct) {
  std::set<std::string_view> czech;
  std::set<std::string_view> english;
  for (const messages::MessageForms& forms : messages::kMessageForms) {
    SCOPED_TRACE(forms.czech);
    EXPECT_TRUE(czech.insert(forms.czech).second);
    EXPECT_TRUE(english.insert(forms.english).second);
    EXPECT_FALSE(forms.english.empty());
    for (char c : forms.english) EXPECT_TRUE(c >= ' ' && c <= '~');
    EXPECT_EQ(messages::InEnglish(forms.czech), forms.english);
  }
  EXPECT_EQ(messages::InEnglish(messages::kDivisionByZero), "Division by zero");
  EXPECT_EQ(messages::InEnglish(messages::kBadExpression), "Malformed expression");
  // Texts that are no message of the language, a fault's among them, stay.
  for (std::string_view other :
       {"Floating point overflow", "", "Chybny vyraz ", "Division by zero"}) {
    EXPECT_EQ(messages::InEnglish(other), other);
  }
}

TEST(ReadingStopTest, NamesTheCharacterWhereReadingStopped) {
  const struct {
    const char* text;
    std::size_t stop;
  } cases[] = {
      {"2**3", 2}, {"2*-3", 2},       {"1E5", 1},     {".5", 0},   {"5.", 1},
      {"R+ S", 2}, {"R+\xc3\xa9", 2}, {"SINX(R)", 0}, {"R)+(", 1}, {"SIN(R", 5},
      {"1..2", 2}, {"2+1,5,5", 5},    {"R+S", 0},     {"R+", 0},   {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadingStop(c.text), c.stop);
  }
}

}  // namespace
}  // namespace parsurf
