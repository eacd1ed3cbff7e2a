/*
 * Checks EncodeExpression, which turns a text into a string of one-byte symbols or returns the
 * message for a bad expression in its place. Names become one byte, letters become capitals, a
 * decimal comma becomes a point, and signs are sorted into operators and the unary minus. Tables
 * give exact results for chosen texts, each function name and each single byte; random texts are
 * held against the general rules in ExpectWellFormed. The encoder looks at neighbours and counts
 * parentheses, so some texts pass here that a compile refuses.
 */
#include "expr/encode_expression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"

namespace parsurf {
namespace {

// Returned as the result itself, so a refused text goes through the same comparison as an accepted
// one.
const std::string kFail(messages::kBadExpression);

std::string Byte(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

const std::string NEG = Byte(code::kNegate);
const std::string SIN = Byte(code::kSin);
const std::string COS = Byte(code::kCos);

struct EncodeCase {
  std::string text;
  std::string expected;
};

void ExpectEncodings(const std::vector<EncodeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(EncodeExpression(c.text), c.expected);
  }
}

TEST(EncodeExpressionTest, AcceptedTexts) {
  // Parentheses are counted, not matched, so )R( passes. A sign is unary at the start or after an
  // opening parenthesis, where a plus is dropped and a minus becomes NEG.
  ExpectEncodings({
      {"sin(r)*(4+2*cos(s))", SIN + "(R)*(4+2*" + COS + "(S))"},
      {"2*sin(s)", "2*" + SIN + "(S)"},
      {"1,5*r", "1.5*R"},
      {"6.28*R", "6.28*R"},
      {"1..2", "1..2"},
      {"1.2.3", "1.2.3"},
      {"1,,5", "1..5"},
      {"2*(-3)", "2*(" + NEG + "3)"},
      {"r*s", "R*S"},
      {"S*R", "S*R"},
      {"S+N", "S+N"},
      {"k+n+t+x+y+z", "K+N+T+X+Y+Z"},
      {"PI", "P"},
      {"pI", "P"},
      {"2*PI", "2*P"},
      {"PI(2)", "P(2)"},
      {"2PI3", "2P3"},
      {")R(", ")R("},
      {"+R", "R"},
      {"(+R)", "(R)"},
      {"+", ""},
      {"-", NEG},
      {"-(-R)", NEG + "(" + NEG + "R)"},
      {"R-(-S)", "R-(" + NEG + "S)"},
      {"R+", "R+"},
      {"*R", "*R"},
      {"()", "()"},
      {"(((R)))", "(((R)))"},
      {"2R", "2R"},
      {"(R)(S)", "(R)(S)"},
      {"", ""},
  });
}

TEST(EncodeExpressionTest, FunctionNamesBecomeTheirCodes) {
  int functions = 0;
  for (const ItemKind& f : kItemKinds) {
    if (f.role != ItemRole::kFunction) continue;
    ++functions;
    const std::string name(f.name);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    ExpectEncodings({
        {name + "(R)", Byte(f.code) + "(R)"},
        {lower + "(-s+1)", Byte(f.code) + "(" + NEG + "S+1)"},
        {name, kFail},           // no argument
        {name + " (R)", kFail},  // the "(" must follow at once
        {name + "R", kFail},     // the run of letters is no name
    });
  }
  // Guards the loop: with functions missing from the table it would check less, or nothing, and
  // still pass.
  EXPECT_EQ(functions, 12);
}

TEST(EncodeExpressionTest, RejectedTexts) {
  // The last text gives its length because the string constructor would otherwise stop at the zero
  // byte and yield plain R, which is accepted.
  ExpectEncodings({
      // No exponent part, and E, A, C, F, L, P are no names alone.
      {"1E5", kFail},
      {"1e-5", kFail},
      {"2.5E-3", kFail},
      {"E", kFail},
      {"A", kFail},
      {"C", kFail},
      {"F", kFail},
      {"L", kFail},
      {"P", kFail},
      // A point needs a digit or a point on both sides.
      {".5", kFail},
      {"5.", kFail},
      {"2.R", kFail},
      {"R.5", kFail},
      {"(.5)", kFail},
      {"SIN(R),5", kFail},
      // What may follow an operator.
      {"2*-3", kFail},
      {"R**2", kFail},
      {"R+)", kFail},
      {"(-)", kFail},
      {"R^-2", kFail},
      {"--R", kFail},
      {"+-R", kFail},
      // Names.
      {"R S", kFail},
      {"SIN R", kFail},
      {"SINR", kFail},
      {"SIN", kFail},
      {"PIR", kFail},
      {"RS", kFail},
      {"XY", kFail},
      {"B", kFail},
      {"I", kFail},
      {"O", kFail},
      {"Q", kFail},
      {"ABSR(R)", kFail},
      {"SINE(R)", kFail},
      {"R*IO", kFail},
      // Parenthesis counts.
      {"(R", kFail},
      {"R)", kFail},
      {"((R)", kFail},
      // Characters outside the set, non-ASCII bytes and the codes themselves.
      {"D", kFail},
      {"R;S", kFail},
      {"R\tS", kFail},
      {"R\xC3\xA9", kFail},
      {"R\xE8", kFail},
      {SIN + "(R)", kFail},
      {NEG + "R", kFail},
      {std::string("R\0", 2), kFail},
  });
}

// Every single byte: digits and variables stand alone, "+" vanishes, "-"
// becomes the unary minus, "*", "/" and "^" may stand at the end; all else fails.
TEST(EncodeExpressionTest, EverySingleByte) {
  // The counter is an int, since an 8-bit one could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    SCOPED_TRACE(testing::Message() << "byte " << b);
    std::string expected = kFail;
    if (b >= '0' && b <= '9') expected = text;
    // For byte 0 a search in a std::string finds nothing, while strchr would match the terminator
    // and expect the byte to pass.
    if (std::string("KNRSTXYZ").find(static_cast<char>(b)) != std::string::npos) expected = text;
    if (std::string("knrstxyz").find(static_cast<char>(b)) != std::string::npos) {
      expected = std::string(1, static_cast<char>(b - 'a' + 'A'));
    }
    if (b == '+') expected = "";
    if (b == '-') expected = NEG;
    if (b == '*' || b == '/' || b == '^') expected = text;
    EXPECT_EQ(EncodeExpression(text), expected);
  }
}

// An encoded text holds only the language's bytes, as many "(" as ")", and no
// point at either end of a run of digits and points.
void ExpectWellFormed(const std::string& encoded) {
  // Only the totals are compared, so the balance may drop below 0 on the way, as it does for )R(.
  int depthBalance = 0;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // Where char is signed, bytes above 127 are negative; the cast keeps the range test on the
    // codes correct.
    const auto b = static_cast<std::uint8_t>(encoded[i]);
    const bool known =
        (b >= '0' && b <= '9') ||
        std::string("().+-*/^KNPRSTXYZ").find(static_cast<char>(b)) != std::string::npos ||
        (b >= code::kNegate && b <= code::kLastFunction);
    ASSERT_TRUE(known) << "byte " << int(b) << " at " << i;
    if (b == '(') ++depthBalance;
    if (b == ')') --depthBalance;
    if (b == '.') {
      ASSERT_TRUE(i > 0 && i + 1 < encoded.size());
    }
  }
  EXPECT_EQ(depthBalance, 0);
}

TEST(EncodeExpressionTest, RandomTextsGiveTheMessageOrAWellFormedText) {
  std::mt19937 random(7);
  const std::string alphabet = "0123456789.,()+-*/^ rsSINCOPTAXBEL\xC8\xC7";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, ' ');
    const bool anyByte = i % 2 == 0;
    for (char& c : text) {
      c = anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    const std::string encoded = EncodeExpression(text);
    if (encoded != kFail) {
      SCOPED_TRACE("text: '" + text + "'");
      ExpectWellFormed(encoded);
    }
  }
}

TEST(EncodeExpressionTest, LongTexts) {
  // The encoder itself sets no limit on length or depth that these sizes reach; the limits of 255
  // items and 255 open parentheses belong to the compile. The sum comes back unchanged, being in
  // capitals already.
  std::string sum = "R";
  for (int i = 0; i < 200000; ++i) sum += "+S";
  EXPECT_EQ(EncodeExpression(sum), sum);
  const std::string deep = std::string(100000, '(') + "-r" + std::string(100000, ')');
  EXPECT_EQ(EncodeExpression(deep),
            std::string(100000, '(') + NEG + "R" + std::string(100000, ')'));
  EXPECT_EQ(EncodeExpression(std::string(100000, '(')), kFail);
}

}  // namespace
}  // namespace parsurf
