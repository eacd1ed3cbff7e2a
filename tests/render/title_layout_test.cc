#include "render/title_layout.h"

#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

// 9 x 16 pixels per byte, as the axes' tests measure titles; bytes below
// 0x20 measure nothing, as the drawn text drops them.
TextSize FakeMeasure(const std::string& text, LabelKind) {
  double width = 0.0;
  for (char byte : text) width += static_cast<unsigned char>(byte) < 0x20 ? 0.0 : 9.0;
  return {width, 16.0};
}

std::vector<std::string> TextsOf(const TitleBlock& block) {
  std::vector<std::string> texts;
  for (const TitleLine& line : block.lines) texts.push_back(line.text);
  return texts;
}

double Sum(const TitleBlock& block) {
  double sum = 0.0;
  for (const TitleLine& line : block.lines) sum += line.height;
  return sum;
}

// Every line fits the room, is drawn at its measure times its scale, and
// the block's height is the sum of its lines'.
void ExpectSound(const TitleBlock& block, double width, double height) {
  for (const TitleLine& line : block.lines) {
    SCOPED_TRACE(line.text);
    EXPECT_LE(line.width, width);
    EXPECT_GT(line.scale, 0.0);
    EXPECT_LE(line.scale, 1.0);
    if (!line.text.empty()) {
      EXPECT_NEAR(line.width, FakeMeasure(line.text, LabelKind::kTitle).width * line.scale, 1e-9);
    }
    EXPECT_NEAR(line.height, 16.0 * line.scale, 1e-9);
  }
  EXPECT_NEAR(block.height, Sum(block), 1e-9);
  EXPECT_LE(block.height, height);
}

TEST(LayoutTitle, LinesAsGivenWhenTheyFit) {
  const struct {
    const char* name;
    std::string title;
    std::vector<std::string> lines;
  } cases[] = {
      {"one line", "Klein bottle", {"Klein bottle"}},
      {"spaces kept", "  two  spaces ", {"  two  spaces "}},
      {"LF, CR LF, CR", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"VT, FF, NEL, LS, PS",
       "a\vb\fc\xC2\x85"
       "d\xE2\x80\xA8"
       "e\xE2\x80\xA9"
       "f",
       {"a", "b", "c", "d", "e", "f"}},
      {"blank lines at the ends left out, between kept",
       "\n\nTop\n\n\nBottom\n\n",
       {"Top", "", "", "Bottom"}},
      {"a line of control characters only is blank", "\x01\x02\nTitle\n\x1f", {"Title"}},
      {"nothing to draw", "\n\x01\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TitleBlock block = LayoutTitle(c.title, 596, 496, FakeMeasure);
    EXPECT_EQ(TextsOf(block), c.lines);
    ExpectSound(block, 596, 496);
    for (const TitleLine& line : block.lines) EXPECT_EQ(line.scale, 1.0);
    EXPECT_EQ(block.height, 16.0 * static_cast<double>(c.lines.size()));
  }
}

TEST(LayoutTitle, WideLinesBreakAtSpacesAndLongWordsShrinkOrAreCut) {
  const std::string word60(60, 'w');  // 540 pixels
  const std::string word200(200, 'x');
  const struct {
    const char* name;
    std::string title;
    double width;
    std::vector<std::string> lines;
    std::vector<double> scales;
  } cases[] = {
      {"broken at spaces",
       "The Klein bottle, drawn as a wire mesh",
       200,
       {"The Klein bottle,", "drawn as a wire mesh"},
       {1, 1}},
      {"spaces at a break left out",
       "aaaaaaaaaa    bbbbbbbbbb",
       120,
       {"aaaaaaaaaa", "bbbbbbbbbb"},
       {1, 1}},
      {"each line broken by itself",
       "aaaa bbbb\ncccc dddd",
       60,
       {"aaaa", "bbbb", "cccc", "dddd"},
       {1, 1, 1, 1}},
      {"a word too wide shrinks",
       "A " + word60 + " z",
       360,
       {"A", word60, "z"},
       {1, 360.0 / 540, 1}},
      {"a word too wide for half size is cut",
       word200,
       450,
       {std::string(50, 'x'), std::string(50, 'x'), std::string(50, 'x'), std::string(50, 'x')},
       {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TitleBlock block = LayoutTitle(c.title, c.width, 496, FakeMeasure);
    EXPECT_EQ(TextsOf(block), c.lines);
    ASSERT_EQ(block.lines.size(), c.scales.size());
    for (std::size_t i = 0; i < c.scales.size(); ++i) {
      EXPECT_NEAR(block.lines[i].scale, c.scales[i], 1e-12);
    }
    ExpectSound(block, c.width, 496);
  }
}

TEST(LayoutTitle, CutsFallBetweenCharacters) {
  // Two-byte and four-byte characters, and bytes that are not UTF-8.
  std::string word;
  for (int i = 0; i < 40; ++i)
    word += i % 3 == 0 ? "\xC4\x9B" : (i % 3 == 1 ? "\xF0\x9F\x98\x80" : "\xFF");
  const TitleBlock block = LayoutTitle(word, 100, 496, FakeMeasure);
  ASSERT_GT(block.lines.size(), 1u);
  std::string joined;
  for (const TitleLine& line : block.lines) {
    ASSERT_FALSE(line.text.empty());
    EXPECT_NE(static_cast<unsigned char>(line.text.front()) & 0xC0, 0x80)
        << "cut inside a character";
    joined += line.text;
  }
  EXPECT_EQ(joined, word);
  ExpectSound(block, 100, 496);
}

TEST(LayoutTitle, TooManyLinesShrinkTogetherThenEndInAnEllipsis) {
  // Twelve lines of 16 pixels in a picture of 300: a third is 100 pixels,
  // so they shrink together, to 100 / 192 of their size.
  std::string twelve = "1";
  for (int i = 2; i <= 12; ++i) twelve += "\n" + std::to_string(i);
  TitleBlock block = LayoutTitle(twelve, 396, 300, FakeMeasure);
  ASSERT_EQ(block.lines.size(), 12u);
  EXPECT_LE(block.height, 100.0);
  EXPECT_GT(block.height, 95.0);
  for (const TitleLine& line : block.lines) EXPECT_EQ(line.scale, block.lines[0].scale);
  ExpectSound(block, 396, 300);

  // Forty lines do not fit even at half size: those that do are kept, the
  // last one ending in an ellipsis.
  std::string forty = "line 1";
  for (int i = 2; i <= 40; ++i) forty += "\nline " + std::to_string(i);
  block = LayoutTitle(forty, 396, 300, FakeMeasure);
  ASSERT_EQ(block.lines.size(), 12u);  // 100 / 8
  EXPECT_EQ(block.lines.front().text, "line 1");
  EXPECT_EQ(block.lines.back().text, "line 12\xE2\x80\xA6");
  for (const TitleLine& line : block.lines) EXPECT_EQ(line.scale, 0.5);
  ExpectSound(block, 396, 300);

  // A long title of words fills its lines at the size it shrinks to.
  std::string words;
  for (int i = 0; i < 400; ++i) words += (i > 0 ? " w" : "w") + std::to_string(i);
  block = LayoutTitle(words, 396, 300, FakeMeasure);
  ExpectSound(block, 396, 300);
  EXPECT_GE(block.lines.size(), 12u);
  for (std::size_t i = 0; i + 1 < block.lines.size(); ++i) {
    EXPECT_GT(block.lines[i].width, 396 - 6 * 9 * block.lines[i].scale) << block.lines[i].text;
  }
}

TEST(LayoutTitle, OneLineNeverShrinksForItsHeightAndTinyRoomsFitNothing) {
  // A third of 30 pixels is less than the line: the line keeps its size.
  TitleBlock block = LayoutTitle("Title", 96, 30, FakeMeasure);
  ASSERT_EQ(block.lines.size(), 1u);
  EXPECT_EQ(block.lines[0].scale, 1.0);
  // Room lower than the line: it shrinks into it.
  block = LayoutTitle("Title", 96, 12, FakeMeasure);
  ASSERT_EQ(block.lines.size(), 1u);
  EXPECT_LE(block.height, 12.0);
  // Lower than half a line: nothing fits.
  EXPECT_TRUE(LayoutTitle("Title", 96, 7, FakeMeasure).lines.empty());
  for (const double size : {0.0, -1.0}) {
    EXPECT_TRUE(LayoutTitle("Title", size, 100, FakeMeasure).lines.empty());
    EXPECT_TRUE(LayoutTitle("Title", 100, size, FakeMeasure).lines.empty());
  }
  EXPECT_TRUE(LayoutTitle("", 100, 100, FakeMeasure).lines.empty());
  // No bound: the lines as given.
  const double unbounded = std::numeric_limits<double>::infinity();
  block = LayoutTitle(std::string(1000, 'x') + "\nb", unbounded, unbounded, FakeMeasure);
  EXPECT_EQ(TextsOf(block), (std::vector<std::string>{std::string(1000, 'x'), "b"}));
  EXPECT_EQ(block.height, 32.0);
}

}  // namespace
}  // namespace parsurf
