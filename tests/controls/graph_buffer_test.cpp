/*
 * Checks how the double buffer paints, caches its background, recovers from failed drawing and
 * frees its surfaces. A probe subclass counts the layer calls and draws a different kind of mark
 * in each, while a recording GDI+ double notes each operation with its target surface. The fixture
 * attaches the buffer to a fake 200 by 100 window, and each Paint() goes to a new screen surface.
 * Bitmaps are numbered in the order they are made, which lets the tests tell an old back buffer
 * from its replacement.
 */
#include <gtest/gtest.h>

#include "Comparison/controls/gdip_buffer.h"
#include "platform/doubles/fake_window_host.h"
#include "platform/doubles/recording_gdiplus.h"

namespace {

namespace gdip = platform::gdip;
using gdip::OpKind;

// Draws one mark per layer so the recording shows which layer went where.
class ProbeBuffer : public CGDIPBuffer {
 public:
  using CGDIPBuffer::CGDIPBuffer;
  int backgrounds = 0;
  int foregrounds = 0;

 protected:
  void DrawBackground(gdip::IGraphics* g) override {
    ++backgrounds;
    g->FillRectangle(gdip::SolidBrush{0xFF000000u}, {0, 0, 10, 10});
  }
  void DrawForeground(gdip::IGraphics* g) override {
    ++foregrounds;
    g->DrawLine(gdip::Pen{}, {0, 0}, {5, 5});
  }
};

class GdipBuffer : public ::testing::Test {
 protected:
  GdipBuffer() {
    host.width = 200;
    host.height = 100;
    buffer.Attach(&host);
  }
  void Paint() {
    auto screen = gdi.CreateScreen();
    buffer.OnPaint(*screen);
  }
  // Kinds drawn, in order, on each surface (0 = the screen).
  std::vector<std::pair<int, OpKind>> Trace() const {
    std::vector<std::pair<int, OpKind>> out;
    for (const auto& op : gdi.ops) out.push_back({op.target, op.kind});
    return out;
  }

  platform::FakeWindowHost host;
  gdip::RecordingGdiplus gdi;
  // Declared last, so it is destroyed before the host and the recorder it was given.
  ProbeBuffer buffer{gdi};
};

TEST_F(GdipBuffer, EmptyClientAreaDrawsNothingAndMakesNothing) {
  struct Case {
    int w, h;
  } cases[] = {{0, 100}, {200, 0}, {0, 0}, {-5, 10}};
  for (const Case& c : cases) {
    host.width = c.w;
    host.height = c.h;
    Paint();
    // The count runs on through the cases, so a bitmap made in one would fail the later ones too.
    EXPECT_EQ(gdi.bitmapsMade, 0) << c.w << "x" << c.h;
    EXPECT_TRUE(gdi.ops.empty()) << c.w << "x" << c.h;
    EXPECT_EQ(buffer.foregrounds, 0);
  }
}

TEST_F(GdipBuffer, BackgroundIsDrawnOncePerGenerationForegroundEveryPaint) {
  Paint();
  Paint();
  EXPECT_EQ(buffer.backgrounds, 1);
  EXPECT_EQ(buffer.foregrounds, 2);
  // Bitmap 1 is the back buffer and bitmap 2 the surface on which the background is drawn for
  // caching; the second paint makes neither again.
  EXPECT_EQ(gdi.bitmapsMade, 2);
  EXPECT_EQ(gdi.cachedMade, 1);
  // Back buffer (1) gets the cached background, then the foreground, then
  // goes to the screen whole, on every paint.
  using T = std::vector<std::pair<int, OpKind>>;
  const T paint{{1, OpKind::DrawCachedBitmap}, {1, OpKind::DrawLine}, {0, OpKind::DrawImage}};
  // The background's fill comes once, ahead of both paints; the three operations after it repeat
  // for each.
  T expected{{2, OpKind::FillRectangle}};
  expected.insert(expected.end(), paint.begin(), paint.end());
  expected.insert(expected.end(), paint.begin(), paint.end());
  EXPECT_EQ(Trace(), expected);
  const auto images = gdi.OpsOf(OpKind::DrawImage);
  EXPECT_EQ(images[0]->image, 1);
  EXPECT_EQ(images[0]->rect, (gdip::RectF{0, 0, 200, 100}));
  EXPECT_EQ(gdi.bitmapSizes[1], std::make_pair(200, 100));
  EXPECT_EQ(gdi.bitmapSizes[2], std::make_pair(200, 100));
}

TEST_F(GdipBuffer, ReleaseMakesEverythingAgainAtTheNextPaint) {
  buffer.ReleaseBuffers();  // never painted: nothing to drop
  Paint();
  buffer.ReleaseBuffers();
  EXPECT_EQ(gdi.liveBitmaps, 0);
  EXPECT_EQ(gdi.liveGraphics, 0);
  EXPECT_EQ(gdi.liveCached, 0);
  // A graphics object draws into its bitmap, so it has to be destroyed before the bitmap is.
  EXPECT_EQ(gdi.bitmapsDestroyedUnderGraphics, 0);
  host.width = 300;
  Paint();
  EXPECT_EQ(buffer.backgrounds, 2);
  // Two bitmaps from each generation make four; number 3 is the second back buffer, with the new
  // width.
  EXPECT_EQ(gdi.bitmapsMade, 4);
  EXPECT_EQ(gdi.cachedMade, 2);
  EXPECT_EQ(gdi.bitmapSizes[3], std::make_pair(300, 100));
  EXPECT_EQ(gdi.liveBitmaps, 2);
  EXPECT_EQ(gdi.liveGraphics, 2);
  EXPECT_EQ(gdi.liveCached, 1);
}

TEST_F(GdipBuffer, BackGraphicsIsSmoothedForTheForeground) {
  Paint();
  const auto line = gdi.OpsOf(OpKind::DrawLine);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0]->smoothing, gdip::SmoothingMode::AntiAlias);
  EXPECT_EQ(line[0]->interpolation, gdip::InterpolationMode::HighQualityBicubic);
}

TEST_F(GdipBuffer, FailedCachedDrawRebuildsWithinTheSamePaint) {
  Paint();
  gdi.ClearOps();
  // The first cached draw of the next paint fails. That paint draws the background anew, but the
  // foreground only once, so the total is two of each.
  gdi.cachedDrawResults = {gdip::Status::GenericError};
  Paint();
  EXPECT_EQ(buffer.backgrounds, 2);
  EXPECT_EQ(buffer.foregrounds, 2);
  const auto images = gdi.OpsOf(OpKind::DrawImage);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->image, 3);  // the new back buffer reached the screen
  EXPECT_EQ(gdi.bitmapsDestroyedUnderGraphics, 0);
}

TEST_F(GdipBuffer, SecondFailureStillShowsTheForeground) {
  // The first attempt and its rebuild both fail, which accounts for two backgrounds. There is no
  // third attempt: the foreground is drawn and the back buffer shown without a successful cached
  // draw.
  gdi.cachedDrawResults = {gdip::Status::GenericError, gdip::Status::OutOfMemory};
  Paint();
  EXPECT_EQ(buffer.backgrounds, 2);
  EXPECT_EQ(buffer.foregrounds, 1);
  EXPECT_EQ(gdi.OpsOf(OpKind::DrawImage).size(), 1u);
  // The next paint uses what it has.
  Paint();
  EXPECT_EQ(buffer.backgrounds, 2);
}

TEST_F(GdipBuffer, RefusedBitmapsNeitherCrashNorStickForever) {
  gdi.refuseBitmaps = true;
  Paint();
  Paint();
  EXPECT_EQ(buffer.foregrounds, 0);
  EXPECT_TRUE(gdi.OpsOf(OpKind::DrawImage).empty());
  gdi.refuseBitmaps = false;
  Paint();
  // A count of one shows that the refused paints never got as far as drawing the background, and
  // that the first paint with bitmaps allowed builds everything.
  EXPECT_EQ(buffer.backgrounds, 1);
  EXPECT_EQ(buffer.foregrounds, 1);
  EXPECT_EQ(gdi.OpsOf(OpKind::DrawImage).size(), 1u);
}

TEST_F(GdipBuffer, DetachedControlHasNoAreaToPaint) {
  // The fake host still measures 200 by 100, so it is the missing host that stops the paint, not
  // an empty area.
  buffer.Attach(nullptr);
  Paint();
  EXPECT_EQ(gdi.bitmapsMade, 0);
}

}  // namespace
