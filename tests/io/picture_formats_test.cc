// The raster formats of one picture: a PNG and a PPM written for the same
// job hold the same pixels, in every style, and the PNG is a valid file
// (libpng, under Qt's reader, checks each chunk's CRC).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "io/picture_writer.h"

namespace parsurf {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WritePictureFile, PngAndPpmHoldTheSamePixels) {
  const struct {
    const char* name;
    bool hidden;
    Shading shading;
    bool antialias;
    AxesStyle axes;
  } cases[] = {
      {"wire", false, Shading::kNone, false, AxesStyle::kNone},
      {"hidden", true, Shading::kNone, false, AxesStyle::kNone},
      {"shaded", false, Shading::kHeight, false, AxesStyle::kNone},
      {"smooth with a box", true, Shading::kSides, true, AxesStyle::kBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir dir;
    PictureJob job;
    job.scene.settings.size = {301, 207};
    job.scene.settings.hidden = c.hidden;
    job.scene.settings.shading = c.shading;
    job.scene.settings.antialias = c.antialias;
    job.scene.settings.axes = c.axes;
    job.scene.settings.title = "both";
    job.format = OutputFormat::kPng;
    job.path = dir.filePath("a.png").toStdString();
    ASSERT_TRUE(WritePictureFile(job).write);
    job.format = OutputFormat::kPpm;
    job.path = dir.filePath("a.ppm").toStdString();
    ASSERT_TRUE(WritePictureFile(job).write);

    const QByteArray png = ReadAll(dir.filePath("a.png"));
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
    QImage fromPng;
    ASSERT_TRUE(fromPng.loadFromData(png, "PNG"));
    QImage fromPpm;
    ASSERT_TRUE(fromPpm.loadFromData(ReadAll(dir.filePath("a.ppm")), "PPM"));
    ASSERT_EQ(fromPng.size(), QSize(301, 207));
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32),
              fromPpm.convertToFormat(QImage::Format_RGB32));
  }
}

}  // namespace
}  // namespace parsurf
