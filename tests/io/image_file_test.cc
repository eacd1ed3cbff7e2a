// Picture files: the bytes of each format, and a target that is either
// replaced whole or left as it was.
#include "io/image_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <string>

#include "render/parallel_rows.h"

namespace parsurf {
namespace {

// A 3 x 2 canvas (rows padded from 9 to 12 bytes) with a distinct colour in
// every pixel, so that a swapped channel, row or column shows.
Canvas SmallCanvas() {
  Canvas canvas;
  SetupCanvas(canvas, 3, 2);
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      std::uint8_t* pixel = canvas.Row(y) + 3 * x;
      // Tens tell the column, units the row and hundreds the channel: the pixel at x = 2, y = 1
      // holds 21, 121, 221.
      pixel[0] = static_cast<std::uint8_t>(10 * x + y);        // blue
      pixel[1] = static_cast<std::uint8_t>(100 + 10 * x + y);  // green
      pixel[2] = static_cast<std::uint8_t>(200 + 10 * x + y);  // red
    }
  }
  return canvas;
}

QByteArray ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
  // of needing its own check.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const std::string& path, const char* text) {
  QFile file(QString::fromStdString(path));
  // ASSERT_TRUE returns from the function it stands in, which must therefore be void. The file is
  // closed, and its text flushed, when the function returns.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

TEST(ImageFormatFor, FollowsTheExtensionInAnyCase) {
  EXPECT_EQ(ImageFormatFor("a.png"), ImageFormat::kPng);
  // The dot in the folder's name must not be mistaken for the start of the extension.
  EXPECT_EQ(ImageFormatFor("dir.x/A.PnG"), ImageFormat::kPng);
  EXPECT_EQ(ImageFormatFor("b.Ppm"), ImageFormat::kPpm);
  EXPECT_EQ(ImageFormatFor("c.bmp"), std::nullopt);
  // Without a dot the whole name is no extension, even if it spells one.
  EXPECT_EQ(ImageFormatFor("png"), std::nullopt);
  EXPECT_EQ(ImageFormatFor(""), std::nullopt);
}

TEST(WriteImageFile, PpmHoldsRedGreenBlueRowsWithoutPadding) {
  const QTemporaryDir dir;
  const std::string path = dir.filePath("small.ppm").toStdString();
  ASSERT_TRUE(WriteImageFile(SmallCanvas(), path, ImageFormat::kPpm));
  // The header is 11 bytes long. Pixels follow as red, green, blue, the reverse of the canvas's
  // order, and the 3 padding bytes of each row must not appear.
  QByteArray expected = "P6\n3 2\n255\n";
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      expected += static_cast<char>(200 + 10 * x + y);
      expected += static_cast<char>(100 + 10 * x + y);
      expected += static_cast<char>(10 * x + y);
    }
  }
  EXPECT_EQ(ReadAll(path), expected);
}

TEST(WriteImageFile, PngDecodesToTheCanvas) {
  const QTemporaryDir dir;
  const std::string path = dir.filePath("small.png").toStdString();
  ASSERT_TRUE(WriteImageFile(SmallCanvas(), path, ImageFormat::kPng));
  // The picture is decoded and compared by pixels, since the compressed bytes depend on the
  // compressor.
  const QImage image(QString::fromStdString(path), "PNG");
  ASSERT_EQ(image.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      // qRgb sets alpha to 255, so a picture that came back partly transparent would fail too.
      EXPECT_EQ(image.pixel(x, y), qRgb(200 + 10 * x + y, 100 + 10 * x + y, 10 * x + y));
    }
  }
}

// Canvases of odd widths (row padding), of one row or one column, and one
// of noise, which no compression shortens: each decodes to its pixels.
QByteArray ReadBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WriteImageFile, PngKeepsEveryPixel) {
  // The rows take 3, 2331 and 3003 bytes, none a multiple of 4.
  const struct { std::int32_t width, height; } sizes[] = {{1, 1}, {1, 300}, {777, 3}, {1001, 613}};
  std::uint32_t noise = 12345;
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    Canvas canvas;
    SetupCanvas(canvas, size.width, size.height);
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = 0; x < 3 * size.width; ++x) {
        // Unsigned arithmetic wraps on overflow, as this generator needs. The state carries on
        // from one size to the next, so the canvases differ.
        noise = noise * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        canvas.Row(y)[x] = static_cast<std::uint8_t>(noise >> 24);
      }
    }
    const QTemporaryDir dir;
    const std::string path = dir.filePath("noise.png").toStdString();
    ASSERT_TRUE(WriteImageFile(canvas, path, ImageFormat::kPng));
    const QImage image(QString::fromStdString(path), "PNG");
    ASSERT_EQ(image.size(), QSize(size.width, size.height));
    // 3937 dots per metre times 0.0254 metres is 100 dots per inch, to the nearest whole number.
    EXPECT_EQ(image.dotsPerMeterX(), 3937);
    EXPECT_EQ(image.dotsPerMeterY(), 3937);
    // Wrong pixels are counted and checked once; a check per pixel could print over 600,000
    // failures for the largest canvas.
    int wrong = 0;
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = 0; x < size.width; ++x) {
        const std::uint8_t* pixel = canvas.Row(y) + 3 * x;
        wrong += image.pixel(x, y) != qRgb(pixel[2], pixel[1], pixel[0]) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
    // The rows are compressed in bands on every core: the same file
    // whatever the number of threads.
    const std::string one = dir.filePath("one.png").toStdString();
    // An ASSERT inside the lambda leaves only the lambda, so the test goes on to the comparisons
    // below.
    WithThreads(1, [&] { ASSERT_TRUE(WriteImageFile(canvas, one, ImageFormat::kPng)); });
    const std::string four = dir.filePath("four.png").toStdString();
    WithThreads(4, [&] { ASSERT_TRUE(WriteImageFile(canvas, four, ImageFormat::kPng)); });
    EXPECT_EQ(ReadBytes(one), ReadBytes(path));
    EXPECT_EQ(ReadBytes(four), ReadBytes(path));
  }
}

TEST(WriteImageFile, ReplacesAnExistingFileWhole) {
  const QTemporaryDir dir;
  const std::string path = dir.filePath("old.ppm").toStdString();
  // The old text must be longer than the new file, or a tail left by writing over it in place
  // would go unnoticed.
  WriteText(path, "an older text, longer than the new picture of 29 bytes that replaces it whole");
  ASSERT_TRUE(WriteImageFile(SmallCanvas(), path, ImageFormat::kPpm));
  // 11 bytes of header and 3 x 2 pixels of 3 bytes.
  EXPECT_EQ(ReadAll(path).size(), 11 + 18);
  // The target is the one file listed, so no temporary file was left beside it under a visible
  // name.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.ppm"});
}

TEST(WriteImageFile, FailureGivesTheSystemsReasonAndLeavesEverythingAsItWas) {
  const QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  // /dev/full takes nothing; the link must not be replaced by a regular file.
  std::filesystem::create_symlink("/dev/full", base + "/full.ppm");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {base + "/folder.png", "Is a directory"},
      {base + "/missing/a.png", "No such file or directory"},
      {base + "/full.ppm", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The format is passed separately from the path, so both are tried on each target whatever its
    // extension.
    for (const ImageFormat format : {ImageFormat::kPng, ImageFormat::kPpm}) {
      const Status written = WriteImageFile(SmallCanvas(), c.path, format);
      ASSERT_FALSE(written);
      // The failure must name the path the caller gave, not that of a temporary file or of the
      // link's target.
      EXPECT_EQ(written.failure().subject, c.path);
      EXPECT_EQ(written.failure().reason, c.reason);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(base + "/full.ppm"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_TRUE(std::filesystem::is_empty(base + "/folder.png"));
  // QDir::System is needed to list full.ppm, which leads to a device and not to a regular file.
  // The exact list, sorted by name, also shows that the folder "missing" was not created.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{"folder.png", "full.ppm"}));
}

}  // namespace
}  // namespace parsurf
