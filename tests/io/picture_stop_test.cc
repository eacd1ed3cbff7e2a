// Stopping a picture's save: a stop set at any stage of WritePictureFile, in
// every format, writes nothing (the target keeps each byte, no temporary
// file is left) and ends the save as stopped; without a stop the stages come
// in order and the file is written.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "io/picture_writer.h"
#include "io/whole_file.h"

namespace parsurf {
namespace {

const QByteArray kOld = "the file as it was\n";

// Records each stage and sets the stop when `stopAt` is reached.
class StopAtStage final : public PictureStages {
 public:
  explicit StopAtStage(std::optional<PictureStage> stopAt) : stop_at_(stopAt) {}
  void StageReached(PictureStage stage) override {
    seen.push_back(stage);
    if (stage == stop_at_) stop.store(true);
  }
  StopRequest stop{false};
  std::vector<PictureStage> seen;

 private:
  std::optional<PictureStage> stop_at_;
};

// A shaded picture with hidden lines decided exactly, smooth lines, the box
// and its colour bar and a title: every stage has work to do.
PictureJob JobFor(OutputFormat format, const std::string& path) {
  PictureJob job;
  job.format = format;
  job.path = path;
  job.scene.surfaces[0].look.SetSteps(60);
  job.scene.settings.shading = Shading::kHeight;
  job.scene.settings.hidden = true;
  job.scene.settings.exactHidden = true;
  job.scene.settings.antialias = true;
  job.scene.settings.axes = AxesStyle::kBox;
  job.scene.settings.title = "stopped";
  return job;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteOld(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(kOld), kOld.size());
}

QStringList Entries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

using Stage = PictureStage;

TEST(WritePictureFile, AStopAtAnyStageWritesNothing) {
  const struct {
    OutputFormat format;
    const char* name;
    std::vector<Stage> stages;  // in order, without a stop
  } cases[] = {
      {OutputFormat::kSvg,
       "a.svg",
       {Stage::kComputing, Stage::kDrawing, Stage::kEncoding, Stage::kCompleting, Stage::kWriting}},
      {OutputFormat::kPdf,
       "a.pdf",
       {Stage::kComputing, Stage::kDrawing, Stage::kEncoding, Stage::kCompleting, Stage::kWriting}},
      {OutputFormat::kPng, "a.png", {Stage::kComputing, Stage::kDrawing, Stage::kEncoding}},
      {OutputFormat::kPpm, "a.ppm", {Stage::kComputing, Stage::kDrawing, Stage::kEncoding}},
      {OutputFormat::kObj, "a.obj", {Stage::kComputing, Stage::kEncoding, Stage::kWriting}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    const PictureJob job = JobFor(c.format, path.toStdString());
    for (const Stage stage : c.stages) {
      SCOPED_TRACE(static_cast<int>(stage));
      WriteOld(path);
      StopAtStage stages(stage);
      const PictureResult result = WritePictureFile(job, nullptr, &stages.stop, &stages);
      EXPECT_EQ(result.run.outcome, RunOutcome::kStopped);
      EXPECT_TRUE(result.write);
      EXPECT_EQ(stages.seen.back(), stage);
      EXPECT_EQ(ReadAll(path), kOld);
      EXPECT_EQ(Entries(dir), QStringList{QString::fromLatin1(c.name)});
    }
    // Without a stop: every stage in order, and the file replaced.
    StopAtStage stages(std::nullopt);
    const PictureResult result = WritePictureFile(job, nullptr, &stages.stop, &stages);
    EXPECT_EQ(result.run.outcome, RunOutcome::kComplete);
    EXPECT_TRUE(result.write);
    EXPECT_EQ(stages.seen, c.stages);
    EXPECT_NE(ReadAll(path), kOld);
    EXPECT_EQ(Entries(dir), QStringList{QString::fromLatin1(c.name)});
  }
}

TEST(WriteWholeFile, AStopLeavesTheTargetAndNoTemporaryFile) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.bin"));
  WriteOld(path);
  // More than one piece of writing.
  const std::string bytes(std::size_t{9} << 20, 'x');
  StopRequest stop{true};
  const Status stopped = WriteWholeFile(path.toStdString(), bytes, NonRegularFiles::kUse, &stop);
  ASSERT_FALSE(stopped);
  EXPECT_TRUE(IsStopped(stopped.failure()));
  EXPECT_EQ(stopped.failure().reason, kWriteStopped);
  EXPECT_EQ(ReadAll(path), kOld);
  EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("big.bin")});
  stop.store(false);
  EXPECT_TRUE(WriteWholeFile(path.toStdString(), bytes, NonRegularFiles::kUse, &stop));
  EXPECT_EQ(ReadAll(path).size(), static_cast<qsizetype>(bytes.size()));
  EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("big.bin")});
}

}  // namespace
}  // namespace parsurf
