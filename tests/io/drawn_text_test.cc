// Texts on their way into pictures and files: what DrawnText keeps, drops
// and replaces, and SVG files that stay well-formed XML (and PDF files that
// are still written) whatever bytes a title holds.
#include "io/drawn_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>
#include <random>
#include <string>
#include <vector>

#include "io/axes_painter.h"
#include "io/vector_file.h"
#include "render/axes_layout.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// Each row's text goes through DrawnText and must give exactly the row's drawn string. Bad UTF-8
// is replaced byte by byte: \xC0\xAF gives two U+FFFD and the surrogate \xED\xA0\x80 gives three.
// Literals are split after some escapes because a hex escape takes in all hex digits that follow,
// so "\x7Fb" would be read as one number.
TEST(DrawnText, DropsWhatNoFileCanHoldAndReplacesWhatIsNotUtf8) {
  const struct {
    const char* name;
    // A std::string and not a C string, because one row holds a zero byte in the middle, where a
    // const char* would end.
    std::string text;
    QString drawn;
  } cases[] = {
      {"plain", "Klein bottle", QStringLiteral("Klein bottle")},
      {"other scripts kept", "\xC4\x9B\xC5\x99 \xE2\x88\x9A \xF0\x9F\x98\x80",
       QString::fromUtf8("\xC4\x9B\xC5\x99 \xE2\x88\x9A \xF0\x9F\x98\x80")},
      {"C0 controls dropped",
       std::string("a\x01\x02\x03\x04\x05\x06\x07\x08", 9) + "b\x0E\x0F\x1B\x1F" +
           std::string(1, '\0') + "c",
       QStringLiteral("abc")},
      {"DEL and C1 controls dropped",
       "a\x7F"
       "b\xC2\x80\xC2\x9F"
       "c",
       QStringLiteral("abc")},
      {"tab and line breaks become spaces", "a\tb\nc\rd\ve\ff\xC2\x85g\xE2\x80\xA8h\xE2\x80\xA9i",
       QStringLiteral("a b c d e f g h i")},
      {"noncharacters dropped",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"
       "c\xEF\xB7\x90"
       "d\xF4\x8F\xBF\xBF",
       QStringLiteral("abcd")},
      {"bytes that are not UTF-8 replaced",
       "a\xFF"
       "b\xC0\xAF"
       "c\x80",
       QString::fromUtf8("a\xEF\xBF\xBD"
                         "b\xEF\xBF\xBD\xEF\xBF\xBD"
                         "c\xEF\xBF\xBD")},
      {"an encoded surrogate replaced", "a\xED\xA0\x80z",
       QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz")},
      {"markup kept for the writer to escape", "<a & \"b\">", QStringLiteral("<a & \"b\">")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawnText(c.text), c.drawn);
  }
}

// A picture of the given size with only the title.
VectorPicture TitledPicture(const std::string& title, int width = 400, int height = 300) {
  AxesRequest request;
  request.title = title;
  AxesFrame frame;
  // The mapping, the frame and the picture all get the same width and height; labels are laid out
  // from the first two and written into the third, so the sizes must stay equal.
  SetWindow(frame.mapping, width, height, -1, 1, -1, 1);
  frame.width = width;
  frame.height = height;
  VectorPicture picture;
  picture.width = width;
  picture.height = height;
  picture.axes = LayoutAxes(request, Box3D{}, frame, AxesMeasure());
  return picture;
}

// The SVG file's texts, one per <text> element, or the parser's complaint.
std::vector<QString> SvgTexts(const std::string& svg, QString& error) {
  std::vector<QString> texts;
  QXmlStreamReader reader(QByteArray::fromStdString(svg));
  bool inText = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QStringLiteral("text")) {
      inText = true;
      // An element without characters still counts, as an empty string.
      texts.emplace_back();
    } else if (reader.isEndElement() && reader.name() == QStringLiteral("text")) {
      inText = false;
    } else if (reader.isCharacters() && inText) {
      // The parser may deliver one element's text in several pieces, so they are appended. Each
      // piece is trimmed on its own, which also drops spaces where two pieces meet.
      texts.back() += reader.text().trimmed();
    }
  }
  // The reader also counts as at its end after an error, so the loop stops at the first malformed
  // place and the texts read up to there are returned with the message.
  error = reader.hasError() ? reader.errorString() : QString();
  return texts;
}

TEST(DrawnText, EveryControlCharacterInATitleGivesAValidSvgAndAPdf) {
  ASSERT_TRUE(EnsureTextSupport());
  std::string title = "Title";
  for (char byte = 0x01; byte < 0x20; ++byte) {
    // The five characters left out here turn into spaces instead of vanishing, and would show up
    // in the expected text.
    if (byte != '\t' && byte != '\n' && byte != '\r' && byte != '\v' && byte != '\f') title += byte;
  }
  // DEL, the two C1 controls and the two noncharacters vanish; the surrogate's three bytes and
  // \xFF leave one U+FFFD each, the four expected below.
  title += "\x7F\xC2\x80\xC2\x9F\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80\xFF";
  // Appending a literal would stop at the zero byte, hence the one-character string. The "end"
  // behind it shows that the title is not cut there.
  title += std::string(1, '\0') + "end";
  const std::string svg = EncodeSvg(TitledPicture(title));
  ASSERT_FALSE(svg.empty());
  QString error;
  const std::vector<QString> texts = SvgTexts(svg, error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], QString::fromUtf8("Title\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                        "end"));
  const std::string pdf = EncodePdf(TitledPicture(title));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // A raster picture takes the same text.
  Canvas canvas;
  // The size matches TitledPicture's defaults, for which the labels were laid out.
  SetupCanvas(canvas, 400, 300);
  FillCanvas(canvas, 255, 255, 255);
  PaintAxesOnCanvas(canvas, Color{255, 255, 255}, TitledPicture(title).axes);
}

TEST(DrawnText, TitlesOfRandomBytesGiveValidSvgFiles) {
  ASSERT_TRUE(EnsureTextSupport());
  // The fixed seed repeats the same titles on the next run, so the round named in a failure can be
  // run again.
  std::mt19937 random(27);
  // Bytes of every kind: controls, ASCII, lead and continuation bytes, and
  // the bytes of line breaks and noncharacters, in titles up to 200 long.
  const std::string pool =
      std::string("\x01\x0B\x1F\n\r \x7F\x80\xBF\xC2\xE2\xED\xEF\xF0\xF4\xFF") +
      std::string(1, '\0') + "abcXYZ<&>\"'";
  for (int round = 0; round < 200; ++round) {
    std::string title;
    const int length = std::uniform_int_distribution<int>(1, 200)(random);
    for (int i = 0; i < length; ++i) {
      // Even rounds draw from the pool, which makes broken sequences and markup frequent; odd
      // rounds draw from all 256 byte values.
      title += round % 2 == 0
                   ? pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)]
                   : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    SCOPED_TRACE(round);
    // Widths go down to 2 pixels, far too narrow for a long title, yet the label must still lie
    // inside the picture.
    const int width = std::uniform_int_distribution<int>(2, 600)(random);
    const VectorPicture picture = TitledPicture(title, width, 300);
    for (const AxesLabel& label : picture.axes.labels) {
      EXPECT_GE(label.left, 0.0);
      // The small allowance covers rounding in the sum of left and width.
      EXPECT_LE(label.left + label.width, width + 1e-9);
    }
    QString error;
    SvgTexts(EncodeSvg(picture), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Rounds 0, 20, up to 180 also make a PDF: ten in all, each even and so with a title from the
    // pool.
    if (round % 20 == 0) {
      EXPECT_EQ(EncodePdf(picture).substr(0, 5), "%PDF-");
    }
  }
}

}  // namespace
}  // namespace parsurf
