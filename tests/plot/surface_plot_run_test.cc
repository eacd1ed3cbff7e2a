/*
 * Exercises a surface plot run from the panel's texts to the pixels: reading the fields, compiling
 * x, y and z, walking the two families of curves, drawing them, and stopping on request. Most
 * cases go through the fixture's Run, which works on a shared state and canvas while a recording
 * host and a curve log note what the run asks for and draws. The later cases split the run in two,
 * PrepareRun first and ComputeCurves on the state and programs it filled, with a sink that
 * collects the mapped curves. Pictures are checked by counting pixels, by comparing bytes with a
 * segment by segment drawing, and against a stored image.
 */
#include "plot/surface_plot_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "expr/evaluate_postfix.h"
#include "expr/messages.h"
#include "numeric/fp_faults.h"
#include "plot/grid_walk.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"

namespace parsurf {
namespace {

// Records what the run asks of its host.
class RecordingHost : public ViewHost {
 public:
  void ShowViewWindow() override { ++shows; }
  void ShowError(std::string_view message) override { errors.emplace_back(message); }

  // Tells how far a run got: the tests expect 0 when a field stops it before the picture is
  // touched, and 1 once the picture has been cleared, even if a fault follows.
  int shows = 0;
  std::vector<std::string> errors;
};

// Logs the curves as runs of equal curves: "r40x41 s41x40" is 41 curves of
// constant r with 40 points, then 40 curves of constant s with 41 points.
class CurveLog : public CurveObserver {
 public:
  // Only the latest run can grow, so the log keeps the order of drawing: the same family and point
  // count coming back after a different curve opens a new entry instead of adding to the old one.
  void CurveDrawn(char family, int points) override {
    if (!runs_.empty() && runs_.back().family == family && runs_.back().points == points) {
      ++runs_.back().count;
    } else {
      runs_.push_back({family, points, 1});
    }
  }
  int Curves() const {
    int total = 0;
    for (const Run& run : runs_) total += run.count;
    return total;
  }
  // The family is a char added to a std::string, which joins them as text; adding it to a number
  // first would give a sum. 41 curves of constant r with 41 points each read "r41x41".
  std::string Summary() const {
    std::string summary;
    for (const Run& run : runs_) {
      if (!summary.empty()) summary += ' ';
      summary += run.family + std::to_string(run.points) + 'x' + std::to_string(run.count);
    }
    return summary;
  }

 private:
  struct Run {
    char family;
    int points;
    int count;
  };
  std::vector<Run> runs_;
};

// Held in red, green, blue order, whereas a canvas pixel is stored blue first; code that compares
// the two has to swap the ends.
struct Rgb {
  std::uint8_t r, g, b;
};

void Fill(Canvas& canvas, Rgb c) {
  FillCanvas(canvas, c.r, c.g, c.b);
}

long CountPixels(const Canvas& canvas, Rgb c) {
  long count = 0;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      // Three bytes to a pixel, in the order blue, green, red, so c.b is compared with the first
      // byte and c.r with the third.
      if (row[3 * x] == c.b && row[3 * x + 1] == c.g && row[3 * x + 2] == c.r) ++count;
    }
  }
  return count;
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};
// The braces widen the width to long before the multiplication, so the product, 600 * 500 =
// 300000, is worked out in the type CountPixels returns.
constexpr long kAllPixels = long{kPictureWidth} * kPictureHeight;

// A 600 x 500 canvas, white as after start-up, and a fresh view state.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupCanvas(canvas, kPictureWidth, kPictureHeight);
    Fill(canvas, kWhite);
  }
  // Nothing is reset here: state, host and curves carry over from one call to the next. A test
  // that runs several cases has to renew those it checks, or counts and messages would add up
  // across cases.
  RunResult Run(const PanelTexts& given) {
    return RunSurfacePlot(state, canvas, given, host, &curves);
  }

  ViewState state;
  Canvas canvas;
  RecordingHost host;
  CurveLog curves;
  PanelTexts texts = DefaultPanelTexts();
};

// The stored format has 40 significant bits, so from 2^40 to 2^41 its values lie 2 apart.
// 1099511627777 is 2^40 + 1, halfway between two of them, and goes up to 1099511627778. The long
// decimals expected below are likewise the 40-bit neighbours of -0.6, 6.28 and 3.14, held exactly
// in a double.
TEST(ReadInputsTest, StoresFortyBitValuesInFieldOrder) {
  PanelTexts texts = DefaultPanelTexts();
  texts[NumericField::K1] = "1099511627777";  // a tie at the 40th bit, away from zero
  texts[NumericField::K2] = " 1e-40 ";        // below 2^-128
  texts[NumericField::J2] = " 1,5 ";          // spaces around, a decimal comma
  ViewState state;
  EXPECT_EQ(ReadInputs(state, texts), std::nullopt);
  EXPECT_EQ(state.Axes.I1, -0.600000000000363797880709171295166015625);
  EXPECT_EQ(state.Axes.I2, -0.600000000000363797880709171295166015625);
  EXPECT_EQ(state.Axes.J1, 1.0);
  EXPECT_EQ(state.Axes.J2, 1.5);
  EXPECT_EQ(state.Axes.K1, 1099511627778.0);
  EXPECT_EQ(state.Axes.K2, 0.0);
  EXPECT_EQ(state.X1, -8.0);
  EXPECT_EQ(state.X2, 8.0);
  EXPECT_EQ(state.Y1, -5.0);
  EXPECT_EQ(state.Y2, 5.0);
  EXPECT_EQ(state.R1, 0.0);
  EXPECT_EQ(state.R2, 6.27999999999883584678173065185546875);
  EXPECT_EQ(state.S1, 3.1399999999994179233908653259277343750);
  EXPECT_EQ(state.S2, 6.27999999999883584678173065185546875);
  // Nothing else is touched.
  EXPECT_EQ(state.Vars.R, 0.0);
  EXPECT_EQ(state.Mapping.ScaleX, 0.0);
}

// Lists the fields in the order in which ReadInputs stores them; the overflow test depends on this
// order to show where storing broke off.
std::vector<double> NumericFields(const ViewState& s) {
  return {s.Axes.I1, s.Axes.I2, s.Axes.J1, s.Axes.J2, s.Axes.K1, s.Axes.K2, s.X1,
          s.X2,      s.Y1,      s.Y2,      s.R1,      s.R2,      s.S1,      s.S2};
}

// 7 is a marker: none of the default fields has this value, so a 7 found after ReadInputs means
// that the field was not written.
ViewState StateOfSevens() {
  ViewState state;
  state.Axes.I1 = state.Axes.I2 = state.Axes.J1 = state.Axes.J2 = state.Axes.K1 = state.Axes.K2 =
      7.0;
  state.X1 = state.X2 = state.Y1 = state.Y2 = state.R1 = state.R2 = state.S1 = state.S2 = 7.0;
  return state;
}

// Shows that all texts are checked before the first value is stored. I2 holds a number too large
// for the format and comes before most of the faulty fields, yet the result is the bad field's
// name and not an EOverflow, and all fourteen sevens survive.
TEST(ReadInputsTest, TextThatIsNotANumberChangesNothing) {
  const struct {
    NumericField field;
    const char* text;
  } cases[] = {
      {NumericField::I1, ""},     {NumericField::J2, "   "},  {NumericField::X2, "1.5x"},
      {NumericField::R1, "--1"},  {NumericField::S2, "1 2"},  {NumericField::K1, "e"},
      {NumericField::Y1, "1..2"}, {NumericField::S1, "0x10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PanelTexts texts = DefaultPanelTexts();
    texts[NumericField::I2] = "1e39";  // would overflow, but is never stored
    texts[c.field] = c.text;
    ViewState state = StateOfSevens();
    EXPECT_EQ(ReadInputs(state, texts), c.field);
    EXPECT_EQ(NumericFields(state), std::vector<double>(14, 7.0));
  }
}

// Unlike a text that is not a number, an overflow shows up only while the values are being stored.
// X2 is the eighth field, so the seven before it already hold their defaults, and X2 and the six
// after it are still 7.
TEST(ReadInputsTest, OverflowKeepsTheFieldsBeforeIt) {
  PanelTexts texts = DefaultPanelTexts();
  texts[NumericField::X2] = "1e39";
  ViewState state = StateOfSevens();
  EXPECT_THROW(ReadInputs(state, texts), EOverflow);
  EXPECT_EQ(NumericFields(state), (std::vector<double>{-0.600000000000363797880709171295166015625,
                                                       -0.600000000000363797880709171295166015625,
                                                       1, 0, 0, 1, -8, 7, 7, 7, 7, 7, 7, 7}));
}

// A range is cut into 40 steps, hence 41 values with both ends, whichever way the bounds run.
// Equal bounds still give one value: with r1 = r2 there is a single curve of constant r with 41
// points, then 41 curves of constant s with one point each, "r41x1 s1x41". "-0" and "0" count as
// equal.
TEST_F(RunTest, CurveCountsFollowTheBounds) {
  const struct {
    const char* name;
    const char* r1;
    const char* r2;
    const char* s1;
    const char* s2;
    const char* curves;
  } cases[] = {
      {"defaults", "0", "6.28", "3.14", "6.28", "r41x41 s41x41"},
      {"unit square", "0", "1", "0", "1", "r41x41 s41x41"},
      {"r reversed", "6.28", "0", "3.14", "6.28", "r41x41 s41x41"},
      {"s reversed", "0", "6.28", "1", "0", "r41x41 s41x41"},
      {"both reversed", "1", "-1", "1", "0", "r41x41 s41x41"},
      {"sums land on the bounds", "0", "40", "-40", "0", "r41x41 s41x41"},
      {"r bounds equal", "2", "2.0", "3.14", "6.28", "r41x1 s1x41"},
      {"s bounds equal", "0", "6.28", "-0", "0", "r1x41 s41x1"},
      {"both equal", "1", "1", "1", "1", "r1x1 s1x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The three are renewed for each case because the fixture lives for the whole loop; the log
    // would otherwise still hold the curves of the case before.
    state = ViewState();
    host = RecordingHost();
    curves = CurveLog();
    texts[NumericField::R1] = c.r1;
    texts[NumericField::R2] = c.r2;
    texts[NumericField::S1] = c.s1;
    texts[NumericField::S2] = c.s2;
    const RunResult result = Run(texts);
    EXPECT_EQ(result.outcome, RunOutcome::kComplete);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(curves.Summary(), c.curves);
    EXPECT_EQ(host.shows, 1);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(state.PenRed, 255);
    EXPECT_EQ(state.PenGreen, 0);
    EXPECT_EQ(state.PenBlue, 0);
  }
}

TEST_F(RunTest, DefaultRunLeavesStepsAndLastValues) {
  ASSERT_EQ(Run(texts).outcome, RunOutcome::kComplete);
  const double r2 = 6.27999999999883584678173065185546875;
  const double s1 = 3.1399999999994179233908653259277343750;
  // The step is worked out in long double and rounded to double once, at the end. Rounding in
  // between could change its last bit, and the comparison is exact.
  EXPECT_EQ(state.DR, static_cast<double>(static_cast<long double>(r2) * 0.025L));
  // r2 stands in for S2 here: both fields hold the text 6.28 and so the same stored value.
  EXPECT_EQ(state.DS, static_cast<double>((static_cast<long double>(r2) - s1) * 0.025L));
  // After the last curve of constant s, both parameters have passed their
  // upper bounds by the last step.
  EXPECT_GT(state.Vars.R, r2);
  EXPECT_GT(state.Vars.S, r2);
  // The default window runs from -8 to 8, 16 units across 600 pixels, which gives 37.5 pixels a
  // unit.
  EXPECT_EQ(state.Mapping.ScaleX, kPictureWidth / 16.0);
  EXPECT_GT(CountPixels(canvas, {255, 0, 0}), 0);
  EXPECT_EQ(CountPixels(canvas, {255, 0, 0}) + CountPixels(canvas, kWhite), kAllPixels);
}

// x, y and z are compiled in turn and a failure does not keep the next from being tried, so the
// message of the last one that fails is the one reported. With "1..2" and "r$" the bad expression
// wins, and with the two swapped the bad number does. The host still gets a single message.
TEST_F(RunTest, CompileFailureShowsTheLastFailingMessage) {
  const struct {
    const char* x;
    const char* y;
    const char* z;
    std::string_view message;
  } cases[] = {
      {"1..2", "r$", "s", messages::kBadExpression},
      {"r$", "1..2", "s", messages::kBadNumber},
      {"r", "s", "sin(", messages::kBadExpression},
      {"1..2", "r", "s", messages::kBadNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + std::string(" ") + c.y + " " + c.z);
    host = RecordingHost();
    curves = CurveLog();
    // Blue beforehand, so that the white found afterwards proves that the run cleared the picture
    // although nothing could be drawn.
    Fill(canvas, kBlue);
    texts.x = c.x;
    texts.y = c.y;
    texts.z = c.z;
    const RunResult result = Run(texts);
    EXPECT_EQ(result.outcome, RunOutcome::kMessage);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(host.errors, std::vector<std::string>{std::string(c.message)});
    EXPECT_EQ(CountPixels(canvas, kWhite), kAllPixels);
    EXPECT_EQ(curves.Curves(), 0);
  }
}

TEST_F(RunTest, FailureAtTheFirstPointLeavesThePictureWhite) {
  texts.x = "7";
  texts.y = "1/r";  // r = 0 at the first point
  const RunResult result = Run(texts);
  EXPECT_EQ(result.outcome, RunOutcome::kMessage);
  EXPECT_EQ(result.message, messages::kDivisionByZero);
  EXPECT_EQ(host.errors, std::vector<std::string>{std::string(messages::kDivisionByZero)});
  EXPECT_EQ(CountPixels(canvas, kWhite), kAllPixels);
  EXPECT_EQ(curves.Curves(), 0);
  EXPECT_EQ(state.Vars.R, 0.0);
  EXPECT_EQ(state.Vars.S, state.S1);
  // x was evaluated and stored before y failed.
  EXPECT_EQ(state.Points[0].X, 7.0);
}

TEST_F(RunTest, LaterFailureKeepsTheCurvesDrawnBefore) {
  // r grows by 6.28 / 40 = 0.157 a curve: the 20th has r = 2.983 and is drawn whole, the 21st has
  // r = 3.14 and fails at its first point, which is why S is still S1 below.
  texts.z = "sqrt(3-r)";  // fails once r passes 3, in the 21st curve of constant r
  const RunResult result = Run(texts);
  EXPECT_EQ(result.outcome, RunOutcome::kMessage);
  EXPECT_EQ(result.message, messages::kNegativeRootArgument);
  EXPECT_EQ(curves.Summary(), "r41x20");
  EXPECT_GT(state.Vars.R, 3.0);
  EXPECT_EQ(state.Vars.S, state.S1);
  EXPECT_GT(CountPixels(canvas, {255, 0, 0}), 0);
}

// The fault leaves Run as an exception, with no message to the host. X2 comes just before Y1 and
// is already stored, while Y1 keeps the zero of the fresh state.
TEST_F(RunTest, OverflowingFieldFaultsBeforeThePictureIsTouched) {
  Fill(canvas, kBlue);
  texts[NumericField::Y1] = "1e39";
  EXPECT_THROW(Run(texts), EOverflow);
  EXPECT_EQ(CountPixels(canvas, kBlue), kAllPixels);
  EXPECT_EQ(host.shows, 0);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(state.X2, 8.0);
  EXPECT_EQ(state.Y1, 0.0);
}

// Both bounds are valid numbers, so reading them succeeds; the division by the window's width
// fails only later, when the picture has been cleared and the window shown.
TEST_F(RunTest, ZeroWidthWindowFaultsAfterThePictureIsWhite) {
  Fill(canvas, kBlue);
  texts[NumericField::X1] = "0";
  texts[NumericField::X2] = "0";
  EXPECT_THROW(Run(texts), EZeroDivide);
  EXPECT_EQ(CountPixels(canvas, kWhite), kAllPixels);
  EXPECT_EQ(host.shows, 1);
  EXPECT_EQ(curves.Curves(), 0);
}

// A bad text is returned as a result and told to the host, whereas an overflowing field is thrown.
// I1 comes first in field order and is still 0, so nothing was stored.
TEST_F(RunTest, FieldThatIsNotANumberEndsTheRunBeforeAnythingChanges) {
  Fill(canvas, kBlue);
  texts[NumericField::R2] = "6.28.";
  const RunResult result = Run(texts);
  EXPECT_EQ(result.outcome, RunOutcome::kBadField);
  EXPECT_EQ(result.badField, NumericField::R2);
  EXPECT_EQ(result.message, messages::kBadNumber);
  EXPECT_EQ(host.errors, std::vector<std::string>{std::string(messages::kBadNumber)});
  EXPECT_EQ(host.shows, 0);
  EXPECT_EQ(CountPixels(canvas, kBlue), kAllPixels);
  EXPECT_EQ(state.Axes.I1, 0.0);
}

// Records the curves handed over; can raise a stop request after some.
class CollectingSink : public CurveSink {
 public:
  void TakeShading(SceneShading taken) override { shading.push_back(std::move(taken)); }
  void TakeCurve(MappedCurve curve) override {
    curves.push_back(std::move(curve));
    // The curve is kept before the request is raised, so stopAfter counts curves already handed
    // over. A size of 0 never gets here, which is why a stop before the run has to be set by the
    // caller.
    if (stop != nullptr && curves.size() == stopAfter) stop->store(true);
  }
  std::vector<SceneShading> shading;
  std::vector<MappedCurve> curves;
  // Not owned: it must outlive the run that uses this sink. Null means that the sink never asks
  // for a stop.
  StopRequest* stop = nullptr;
  std::size_t stopAfter = 0;
};

// A run prepared on a fresh state and white canvas.
struct Prepared {
  ViewState state;
  Canvas canvas;
  SurfacePrograms programs;
};

std::unique_ptr<Prepared> Prepare(const PanelTexts& texts) {
  auto prepared = std::make_unique<Prepared>();
  SetupCanvas(prepared->canvas, kPictureWidth, kPictureHeight);
  QuietPlotHost host;
  // A failed preparation is noted but the object is still returned, since the ASSERT macros cannot
  // be used in a function that returns a value.
  EXPECT_EQ(PrepareRun(prepared->state, prepared->canvas, texts, host, prepared->programs),
            std::nullopt);
  return prepared;
}

// The run drawn the old way, each segment with DrawSegment3D (a path of its
// own for the mapping and its faults), on a white canvas. Returns the text
// of the fault that ends it, or "" when none does.
std::string DrawBySegments(const PanelTexts& texts, Canvas& canvas) {
  const auto prepared = Prepare(texts);
  ViewState& v = prepared->state;
  canvas = prepared->canvas;
  std::string errorText;
  // The programs read R and S from v.Vars, which the loops below change through references. An
  // error message is not expected for these surfaces; a numeric fault leaves as an exception and
  // is caught outside the loops.
  auto evaluate = [&](const PostfixProgram& program) {
    const double value = EvaluatePostfix(v.Vars, program, errorText);
    EXPECT_EQ(errorText, "");
    return value;
  };
  try {
    for (const bool rFamily : {true, false}) {
      double& outer = rFamily ? v.Vars.R : v.Vars.S;
      double& inner = rFamily ? v.Vars.S : v.Vars.R;
      outer = rFamily ? v.R1 : v.S1;
      GridWalk outerWalk = rFamily ? GridWalk(v.R1, v.R2, v.DR) : GridWalk(v.S1, v.S2, v.DS);
      do {
        // A whole curve is evaluated before its first segment is drawn. The inner parameter goes
        // back to its lower bound for each curve, and the do loops take the first value
        // unconditionally, so equal bounds still yield a point.
        std::vector<Point3D> points;
        inner = rFamily ? v.S1 : v.R1;
        GridWalk innerWalk = rFamily ? GridWalk(v.S1, v.S2, v.DS) : GridWalk(v.R1, v.R2, v.DR);
        do {
          const double x = evaluate(prepared->programs.x);
          const double y = evaluate(prepared->programs.y);
          points.push_back({x, y, evaluate(prepared->programs.z)});
        } while (innerWalk.Next(inner));
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          DrawSegment3D(v.Axes, v.Mapping, canvas, points[i], points[i + 1], 255, 0, 0);
        }
      } while (outerWalk.Next(outer));
    }
  } catch (const EMathError& fault) {
    // Segments drawn before the fault stay on the canvas, which makes it the expected picture for
    // a run that broke off.
    return fault.what();
  }
  return "";
}

// Takes each surface three ways, through DrawBySegments, Run, and ComputeCurves followed by
// DrawMappedCurve, and wants the same fault and the same bytes from all of them.
TEST_F(RunTest, FaultWhileMappingComesAfterTheSegmentsBeforeIt) {
  const struct {
    const char* name;
    const char* x;
    const char* y;
    const char* z;
    const char* s2;
    const char* fault;
    std::size_t curves;
  } cases[] = {
      {"none", "sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)", "6.28", "", 82},
      // The second curve leaves the 32-bit pixel range part of the way along.
      {"in the middle of a curve", "1000000000*sqr(r*(s-3.14))", "cos(r)*(4+2*cos(s))", "2*sin(s)",
       "6.28", "Invalid floating point operation", 2},
      // The first point's pixel is out of range, and the second point's
      // projection overflows: both ends are projected before either is
      // mapped to a pixel, so the overflow comes first.
      {"both ends of the first segment", "-sin(s*20*pi)*15*10^307+10000000000",
       "sin(s*20*pi)*15*10^307", "0", "1", "Floating point overflow", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts faulty = texts;
    faulty.x = c.x;
    faulty.y = c.y;
    faulty.z = c.z;
    // With s from 0 to 1 the step is 0.025, so s*20*pi is 0 at the first point and pi/2 at the
    // second. The first point has x = 1e10, far outside the pixel range once scaled. The second
    // has x near -1.5e308 and y = 1.5e308, and -0.6*x + y is about 2.4e308, more than a double can
    // hold.
    if (std::string(c.s2) == "1") faulty[NumericField::S1] = "0";
    faulty[NumericField::S2] = c.s2;
    Canvas expected;
    const std::string expectedFault = DrawBySegments(faulty, expected);
    EXPECT_EQ(expectedFault, c.fault);

    // The canvas is not reset: it still shows the case before, and the comparison holds because a
    // run whitens it first.
    state = ViewState();
    std::string fault;
    try {
      Run(faulty);
    } catch (const EMathError& error) {
      fault = error.what();
    }
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(std::vector<std::uint8_t>(canvas.Bytes(),
                                        canvas.Bytes() + canvas.Stride() * kPictureHeight),
              std::vector<std::uint8_t>(expected.Bytes(),
                                        expected.Bytes() + expected.Stride() * kPictureHeight));

    // What ComputeCurves hands over: the faulting curve last, with the
    // pixels before the fault, and the fault itself.
    const auto prepared = Prepare(faulty);
    CollectingSink sink;
    // ComputeCurves does not throw the fault: it returns it, with its text as the message and the
    // exception itself in result.fault, so that the caller can raise it again where it wants.
    const RunResult result = ComputeCurves(prepared->state, prepared->programs, sink, nullptr);
    // Has to be fatal, because back() and the size() - 1 style checks below need at least one
    // curve.
    ASSERT_EQ(sink.curves.size(), c.curves);
    EXPECT_EQ(result.message, c.fault);
    if (*c.fault == '\0') {
      EXPECT_EQ(result.outcome, RunOutcome::kComplete);
      EXPECT_FALSE(sink.curves.back().faulted);
    } else {
      EXPECT_EQ(result.outcome, RunOutcome::kFault);
      EXPECT_TRUE(sink.curves.back().faulted);
      EXPECT_LT(sink.curves.back().pixels.size(), 41u);
      EXPECT_THROW(std::rethrow_exception(result.fault), EMathError);
    }
    for (std::size_t i = 0; i + 1 < sink.curves.size(); ++i) {
      EXPECT_FALSE(sink.curves[i].faulted);
      EXPECT_EQ(sink.curves[i].pixels.size(), 41u);
    }
    for (const MappedCurve& curve : sink.curves) DrawMappedCurve(prepared->canvas, curve);
    EXPECT_EQ(std::vector<std::uint8_t>(
                  prepared->canvas.Bytes(),
                  prepared->canvas.Bytes() + prepared->canvas.Stride() * kPictureHeight),
              std::vector<std::uint8_t>(expected.Bytes(),
                                        expected.Bytes() + expected.Stride() * kPictureHeight));
  }
}

// A stop raised with the 82nd and last curve still gives kStopped, although nothing was left to
// compute. 43 falls in the second family: 41 curves of constant r, then two of constant s.
TEST(ComputeCurvesTest, StopRequestEndsTheRunAtOnce) {
  const struct {
    const char* name;
    const char* x;
    std::size_t stopAfter;  // 0: raised before the run
    std::size_t curves;
  } cases[] = {
      {"before the first point", "sin(r)", 0, 0},
      {"after the third curve", "sin(r)", 3, 3},
      {"in the second family", "sin(r)", 43, 43},
      {"after the last curve", "sin(r)", 82, 82},
      // The second curve's first evaluation would take many seconds; the
      // power looks at the request between stretches of its steps.
      {"inside a long power", "r^2147483647", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelTexts texts = DefaultPanelTexts();
    texts.x = c.x;
    if (c.stopAfter == 1) {
      texts[NumericField::R1] = "1";
      // Keeps r so close to 1 that the huge power stays finite, about e^215 at the upper bound. A
      // wider range would overflow, and the run would end in a fault instead of the stop.
      texts[NumericField::R2] = "1.0000001";
    }
    const auto prepared = Prepare(texts);
    StopRequest stop{c.stopAfter == 0};
    CollectingSink sink;
    sink.stop = &stop;
    sink.stopAfter = c.stopAfter;
    const RunResult result = ComputeCurves(prepared->state, prepared->programs, sink, &stop);
    EXPECT_EQ(result.outcome, RunOutcome::kStopped);
    EXPECT_EQ(sink.curves.size(), c.curves);
  }
}

// Runs a surface whose cells each cover much of the picture (r and s
// alternate between the picture's sides), asks it to stop after 300 ms, and
// checks that it ends stopped within `limit` s of the request, long before a
// fill of such cells would end on its own (it takes seconds).
void ExpectStopEndsTheFillAtOnce(RunOptions options, double limit = 2.0) {
  PanelTexts texts = DefaultPanelTexts();
  // With 400 steps R grows by 6.28 / 400 = 0.0157 and R*200 by 3.14, half a turn, so x jumps
  // between about 8 and -8 from one grid value to the next. S*400 does the same for y, over a
  // range of 3.14.
  texts.x = "8*COS(R*200)";
  texts.y = "8*COS(S*400)";
  texts.z = "R";
  ViewState state;
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  SurfacePrograms programs;
  QuietPlotHost host;
  // This fatal check stands before the thread is started. Leaving the function with a thread not
  // yet joined would end the whole program.
  ASSERT_EQ(PrepareRun(state, canvas, texts, host, programs, options), std::nullopt);
  StopRequest stop{false};
  CollectingSink sink;
  std::chrono::steady_clock::time_point asked;
  std::thread asker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Written before the request is raised, so the measured time includes the raising. The main
    // thread reads it only after the join, which keeps the two accesses apart.
    asked = std::chrono::steady_clock::now();
    stop.store(true);
  });
  const RunResult result = ComputeCurves(state, programs, sink, &stop, options);
  const auto ended = std::chrono::steady_clock::now();
  asker.join();
  EXPECT_EQ(result.outcome, RunOutcome::kStopped);
  // The fill comes before the curves, so an empty sink shows that the stop struck during the fill.
  // A run that finished within the 300 ms would fail the outcome check above.
  EXPECT_TRUE(sink.curves.empty());
  EXPECT_LT(std::chrono::duration<double>(ended - asked).count(), limit);
}

// The hidden lines' depth fill looks at the stop request before each cell.
TEST(ComputeCurvesTest, StopRequestEndsTheDepthFillAtOnce) {
  RunOptions options;
  options.SetSteps(400);
  options.hideHiddenLines = true;
  ExpectStopEndsTheFillAtOnce(options);
}

// The shaded fill looks at it before each triangle, 800 steps of such cells.
TEST(ComputeCurvesTest, StopRequestEndsTheShadedFillAtOnce) {
  RunOptions options;
  // Twice the steps of the depth fill test make each step a quarter turn, so x goes 8, 0, -8, 0
  // and a cell spans about half the window's width, but there are four times as many cells.
  options.SetSteps(800);
  options.shading = Shading::kSides;
  ExpectStopEndsTheFillAtOnce(options);
}

// On several threads, each band of rows looks at it before each cell.
TEST(ComputeCurvesTest, StopRequestEndsAThreadedFillAtOnce) {
  for (const Shading shading : {Shading::kNone, Shading::kHeight}) {
    RunOptions options;
    options.SetSteps(800);
    options.hideHiddenLines = true;
    options.shading = shading;
    options.threads = 4;
    // A tenth of a second in place of the default two: a band that went on filling after the
    // request would hold up the end of the run.
    ExpectStopEndsTheFillAtOnce(options, 0.1);
  }
}

// The default surface, pixel for pixel, against the picture kept in
// tests/data (binary PPM, rows top to bottom, red, green, blue).
TEST_F(RunTest, DefaultSurfaceMatchesTheGoldenPicture) {
  ASSERT_EQ(Run(texts).outcome, RunOutcome::kComplete);
  std::ifstream file(PARSURF_TEST_DATA_DIR "/default_surface.ppm", std::ios::binary);
  ASSERT_TRUE(file) << "missing golden picture";
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string header =
      "P6\n" + std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) + "\n255\n";
  // The header is checked by length and then by content, so that the pixel offsets below stay
  // inside the file: 15 bytes of header and 3 * 300000 of pixels make 900015.
  ASSERT_EQ(bytes.size(), header.size() + 3 * kAllPixels);
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  long differing = 0;
  for (std::int32_t y = 0; y < kPictureHeight; ++y) {
    const std::uint8_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < kPictureWidth; ++x) {
      // The bytes are viewed as unsigned because plain char may be signed, and a 255 read as -1
      // would never equal the canvas byte.
      const auto* golden = reinterpret_cast<const std::uint8_t*>(bytes.data()) + header.size() +
                           3 * (static_cast<std::size_t>(y) * kPictureWidth + x);
      // The file stores red first and the canvas blue first, so the outer two bytes are compared
      // crosswise. Differences are counted and reported once, not as a failure for each pixel.
      if (row[3 * x + 2] != golden[0] || row[3 * x + 1] != golden[1] || row[3 * x] != golden[2]) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace parsurf
