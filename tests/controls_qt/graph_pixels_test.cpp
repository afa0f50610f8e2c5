// Pixel probes of the Qt drawing port and of the graph in its widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "Comparison/controls/qt/graph_widget.h"
#include "platform/qt/qt_gdiplus.h"

namespace {

namespace gdip = platform::gdip;
using gdip::PointF;

// Makes the application object at first need and leaves an existing one alone, so fixtures can
// call it before each test. Widgets and text drawing need it.
void EnsureApp() {
  if (QCoreApplication::instance()) return;
  // QApplication takes argc by reference and keeps argv, so both must live as long as the
  // application does; hence statics, not locals.
  static int argc = 1;
  static char name[] = "controls_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

struct Rgba {
  int r, g, b, a;
};
// The point must lie inside the image. A pixel nothing was drawn on reads 0, 0, 0 with alpha 0,
// and half-transparent white reads 255, 255, 255 with alpha 128.
Rgba At(const QImage& image, int x, int y) {
  const QColor c = QColor::fromRgba(image.pixel(x, y));  // unpremultiplied
  return {c.red(), c.green(), c.blue(), c.alpha()};
}
// Compares colour and leaves alpha out, so an untouched transparent pixel counts as near black.
// Tests that care about coverage look at the alpha themselves.
bool Near(Rgba c, int r, int g, int b, int tolerance = 12) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Googletest builds a new fixture for each test, so whatever the port keeps is not carried from
// one test to the next. The port member is constructed before SetUp runs, so its construction
// cannot count on EnsureApp.
class QtPort : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  gdip::QtGdiplus gdi;
};

// With whole coordinates on pixel centres, a line one wide at y 10 spans 9.5 to 10.5 and fills row
// 10. Were they on pixel corners, smoothing would spread it over rows 9 and 10 at about half
// alpha.
TEST_F(QtPort, LinesCentreOnWholePixels) {
  auto bitmap = gdi.CreateBitmap(20, 20);
  {
    // The inner block ends the drawing object before the pixels are read.
    auto g = gdi.CreateGraphics(*bitmap);
    g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
    g->DrawLine(gdip::Pen{0xFFFFFFFFu, 1}, {2, 10}, {18, 10});
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  EXPECT_EQ(At(image, 10, 10).a, 255);
  EXPECT_EQ(At(image, 10, 9).a, 0);
  EXPECT_EQ(At(image, 10, 11).a, 0);
}

TEST_F(QtPort, SeparateSegmentsWithoutSmoothingCoverTheirWholePixelsOnly) {
  auto bitmap = gdi.CreateBitmap(40, 240);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    const std::vector<gdip::LineF> lines{
        {{3, 0}, {3, 230}},     // taller than one band of a fill
        {{0, 235}, {30, 235}},  // level
        {{20, 10}, {30, 20}},   // slanted
    };
    g->DrawLines(gdip::Pen{0xFFFFFFFFu, 1}, std::span<const gdip::LineF>(lines));
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  // A flat-capped end covers half its end pixel: which way it goes is free.
  for (int y = 1; y < 230; ++y) {
    // A fatal assertion, so that a missing line stops at its first bad row instead of reporting
    // hundreds.
    ASSERT_EQ(At(image, 3, y).a, 255) << y;
    ASSERT_EQ(At(image, 2, y).a, 0) << y;
    ASSERT_EQ(At(image, 4, y).a, 0) << y;
  }
  // The segment ends at 230. Row 230 is the half-covered end pixel and is not probed; row 231 must
  // be empty.
  EXPECT_EQ(At(image, 3, 231).a, 0);
  for (int x = 1; x < 30; ++x) {
    EXPECT_EQ(At(image, x, 235).a, 255) << x;
    EXPECT_EQ(At(image, x, 234).a, 0) << x;
    EXPECT_EQ(At(image, x, 236).a, 0) << x;
  }
  // The middle of the slanted segment is set, while a point inside its bounding box but off the
  // line is not.
  EXPECT_EQ(At(image, 25, 15).a, 255);
  EXPECT_EQ(At(image, 25, 10).a, 0);
}

// Half-transparent white gives alpha 128 on one segment. Where two blend in turn, 128 + 128 * 127
// / 255 gives about 192. Joining the batch into one shape would leave the crossing at 128.
TEST_F(QtPort, CrossingSegmentsBlendTwiceAsTwoLinesDo) {
  const gdip::Pen grid{0x80FFFFFFu, 1};
  auto batch = gdi.CreateBitmap(20, 20);
  auto single = gdi.CreateBitmap(20, 20);
  {
    auto g = gdi.CreateGraphics(*batch);
    const std::vector<gdip::LineF> lines{{{10, 0}, {10, 20}}, {{0, 10}, {20, 10}}};
    g->DrawLines(grid, std::span<const gdip::LineF>(lines));
    auto h = gdi.CreateGraphics(*single);
    h->DrawLine(grid, {10, 0}, {10, 20});
    h->DrawLine(grid, {0, 10}, {20, 10});
  }
  const QImage& a = static_cast<gdip::QtBitmap&>(*batch).image;
  const QImage& b = static_cast<gdip::QtBitmap&>(*single).image;
  EXPECT_GT(At(a, 10, 10).a, At(a, 10, 5).a);
  EXPECT_EQ(At(a, 10, 10).a, At(b, 10, 10).a);
  // Away from the crossing, one point on the upright and one on the level segment show that a
  // batch draws a lone segment just as DrawLine does.
  EXPECT_EQ(At(a, 10, 5).a, At(b, 10, 5).a);
  EXPECT_EQ(At(a, 5, 10).a, At(b, 5, 10).a);
}

// The squares cover 0 to 20 and 10 to 30 both ways and share 10 to 20. The probes stand five
// pixels from the nearest edges, so edge rounding does not decide them.
TEST_F(QtPort, ExclusiveOrLeavesTheOverlapEmpty) {
  auto bitmap = gdi.CreateBitmap(40, 40);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    gdip::Path a, b;
    a.AddRectangle({0, 0, 20, 20});
    b.AddRectangle({10, 10, 20, 20});
    gdip::Region region(a);
    region.Xor(gdip::Region(b));
    g->FillRegion(gdip::SolidBrush{0xFFFF0000u}, region);
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  struct Probe {
    int x, y;
    bool filled;
  } probes[] = {{5, 5, true}, {25, 25, true}, {15, 15, false}, {25, 5, false}, {35, 35, false}, {15, 5, true}};
  // Filled means fully opaque. The point 25,5 lies in the bounding box of the two squares but in
  // neither of them.
  for (const Probe& p : probes) EXPECT_EQ(At(image, p.x, p.y).a == 255, p.filled) << p.x << "," << p.y;
}

TEST_F(QtPort, PathGradientRunsFromCentreToEdgeInsideItsBoundary) {
  auto bitmap = gdi.CreateBitmap(60, 60);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    gdip::Path square;
    square.AddRectangle({10, 10, 40, 40});
    g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
    g->FillPath(gdip::PathGradientBrush{square.figures[0], {30, 30}, 0xFFFFFFFFu, 0xFF0000FFu}, square);
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  // The looser tolerances allow for probes a little short of the ends: 11,30 is 19 of the 20
  // pixels to the left edge, so some red, about 13, is still left there.
  EXPECT_TRUE(Near(At(image, 30, 30), 255, 255, 255, 20));
  EXPECT_TRUE(Near(At(image, 11, 30), 0, 0, 255, 30));
  EXPECT_TRUE(Near(At(image, 30, 48), 0, 0, 255, 30));
  const Rgba half = At(image, 20, 30);  // halfway along a ray
  // 10 of the 20 pixels from centre to edge: red falls from 255 to 0 and is about 128 here, while
  // blue is 255 at both ends and does not change.
  EXPECT_NEAR(half.r, 128, 25);
  EXPECT_EQ(half.b, 255);
  // Equal along a square ring: the fan has no seam on its diagonals.
  const Rgba side = At(image, 20, 30), diagonal = At(image, 20, 20);
  // The point 20,20 is half the way to the corner 10,10, as 20,30 is half the way to the side, so
  // both must show the same mix.
  EXPECT_NEAR(side.r, diagonal.r, 12);
  EXPECT_EQ(At(image, 5, 30).a, 0);
  EXPECT_EQ(At(image, 55, 55).a, 0);
}

TEST_F(QtPort, TranslationMovesGradientFillsAndContainersRestoreIt) {
  auto bitmap = gdi.CreateBitmap(40, 40);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    gdip::Path square;
    square.AddRectangle({0, 0, 10, 10});
    const auto container = g->BeginContainer();
    g->TranslateTransform(20, 20);
    // Both gradient colours are the same green, so the probes test where the fill lands and not
    // how it shades.
    g->FillPath(gdip::PathGradientBrush{square.figures[0], {5, 5}, 0xFF00FF00u, 0xFF00FF00u}, square);
    g->EndContainer(container);
    g->FillRectangle(gdip::SolidBrush{0xFFFF0000u}, {0, 0, 5, 5});
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  EXPECT_TRUE(Near(At(image, 25, 25), 0, 255, 0));
  // This point is inside the square as given, 0 to 10, but below the red rectangle. It stays empty
  // only if the gradient really moved by 20,20.
  EXPECT_EQ(At(image, 5, 7).a, 0);
  // Had the translation outlived its container, the red rectangle would lie at 20 to 25 and this
  // point would be empty.
  EXPECT_TRUE(Near(At(image, 2, 2), 255, 0, 0));
}

TEST_F(QtPort, QuarterTurnPutsTextAlongTheLeftEdge) {
  auto bitmap = gdi.CreateBitmap(100, 200);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    g->RotateTransform(-90);
    // Turned by -90 degrees, a point x,y goes to y,-x; the appended shift then gives y,200-x. The
    // 200 by 20 layout becomes a strip 20 wide and 200 high that reads upwards. Without Append the
    // shift would be turned as well and push the text 200 to the right, off the bitmap.
    g->TranslateTransform(0, 200, gdip::MatrixOrder::Append);
    g->DrawString("Fuel Pressure (psi)", gdip::Font{"Arial Black", 10, gdip::FontStyle::Bold}, {0, 0, 200, 20},
                  {gdip::StringAlignment::Center, gdip::StringAlignment::Near}, gdip::SolidBrush{0xFFFFFFFFu});
  }
  const QImage& image = static_cast<gdip::QtBitmap&>(*bitmap).image;
  // The extremes start at opposite ends so that the first inked pixel sets both. With no ink at
  // all they would average exactly 100, so the count of pixels in the strip has to be tested too.
  int inStrip = 0, outside = 0, top = 200, bottom = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Faint edge pixels are left out, so smoothing that bleeds past the strip is not counted as
      // text outside it.
      if (At(image, x, y).a < 128) continue;
      (x < 21 ? inStrip : outside)++;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(inStrip, 50);
  EXPECT_EQ(outside, 0);
  // Centred on the height.
  EXPECT_NEAR((top + bottom) / 2.0, 100, 6);
}

TEST_F(QtPort, GradientFillDrawnAgainLooksTheSame) {
  // The second fill of the same gradient is the kept one; a moved one is not.
  const auto fill = [&](float dx) {
    auto bitmap = gdi.CreateBitmap(40, 40);
    {
      auto g = gdi.CreateGraphics(*bitmap);
      g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
      const std::vector<PointF> triangle{{20 + dx, 5}, {35 + dx, 35}, {5 + dx, 35}};
      g->FillPolygon(gdip::PathGradientBrush{triangle, {15 + dx, 20}, 0xFFF0F0F0u, 0xFF0000FFu}, triangle);
    }
    // Takes the pixels along, as the bitmap is destroyed when the lambda returns.
    return static_cast<gdip::QtBitmap&>(*bitmap).image.copy();
  };
  const QImage first = fill(0), again = fill(0), moved = fill(2.5f);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, moved);
  // The shift of 2.5 has no whole-pixel counterpart: 22 in the moved picture is 19.5 in the first
  // one. The half pixel left over is why the tolerance is wide.
  EXPECT_TRUE(Near(At(first, 20, 25), At(moved, 22, 25).r, At(moved, 22, 25).g, At(moved, 22, 25).b, 40));
  EXPECT_EQ(At(first, 2, 2).a, 0);
}

TEST_F(QtPort, CachedBitmapIsASnapshot) {
  auto bitmap = gdi.CreateBitmap(10, 10);
  auto g = gdi.CreateGraphics(*bitmap);
  g->FillRectangle(gdip::SolidBrush{0xFF0000FFu}, {0, 0, 10, 10});
  // Taken while the drawing object is still open, so the blue already drawn through it must be in
  // the snapshot, and the red that follows must not.
  auto cached = gdi.CreateCachedBitmap(*bitmap, *g);
  g->FillRectangle(gdip::SolidBrush{0xFFFF0000u}, {0, 0, 10, 10});
  auto target = gdi.CreateBitmap(10, 10);
  {
    auto tg = gdi.CreateGraphics(*target);
    tg->DrawCachedBitmap(*cached, 0, 0);
  }
  EXPECT_TRUE(Near(At(static_cast<gdip::QtBitmap&>(*target).image, 5, 5), 0, 0, 255, 0));
}

// A marker-sized gradient triangle with its apex at `apex`, on a picture of
// its own.
QImage Marker(gdip::QtGdiplus& gdi, PointF apex, int size = 60) {
  auto bitmap = gdi.CreateBitmap(size, size);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
    // The caller must choose an apex that leaves 5 pixels at both sides and 10 below it inside the
    // picture. The gradient centre lies a quarter in from the left and top of this 10 by 10 box,
    // just outside the slanted left edge, so the light falls on the upper left.
    const std::vector<PointF> triangle{apex, {apex.x + 5, apex.y + 10}, {apex.x - 5, apex.y + 10}};
    g->FillPolygon(gdip::PathGradientBrush{triangle, {apex.x - 2.5f, apex.y + 2.5f}, 0xFFF0F0F0u, 0xFF0000FFu},
                   triangle);
  }
  return static_cast<gdip::QtBitmap&>(*bitmap).image.copy();
}

// Gives the worst single channel, alpha included; 0 means equal. The loops follow the size of the
// first picture, so the second must be at least as large.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Rgba p = At(a, x, y), q = At(b, x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
    }
  }
  return largest;
}

// Where the coverage of a picture lies on average.
QPointF Centroid(const QImage& image) {
  double sx = 0, sy = 0, total = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int a = At(image, x, y).a;
      sx += a * x;
      sy += a * y;
      total += a;
    }
  }
  return total > 0 ? QPointF(sx / total, sy / total) : QPointF(-1, -1);
}

TEST_F(QtPort, GradientFillKeptElsewhereMatchesOneDrawnFresh) {
  // The same shape drawn first somewhere else is the kept picture placed
  // anew; a port that never saw it draws it fresh.
  const struct {
    PointF first, then;
  } cases[] = {
      {{20, 10}, {20, 10}},           // same place
      {{20, 10}, {33, 27}},           // whole pixels away
      {{20.25f, 10}, {31.25f, 40}},   // same quarter
      {{20, 10.5f}, {28.3f, 22.6f}},  // another fraction: not the kept one
      {{41.9f, 44.2f}, {12.1f, 8.7f}},
  };
  // On whole pixels nothing is moved: where the fill lies against its apex.
  const QPointF exact = Centroid(Marker(gdi, {20, 10})) - QPointF(20, 10);
  for (const auto& c : cases) {
    // New ports for each case, so a picture kept from an earlier case cannot stand in for this
    // one.
    gdip::QtGdiplus fresh, kept;
    // Drawn for its effect on the port; the picture itself is not needed.
    Marker(kept, c.first);
    const QImage reused = Marker(kept, c.then), drawn = Marker(fresh, c.then);
    EXPECT_LE(LargestDifference(reused, drawn), 2) << c.then.x << "," << c.then.y;
    // And it lies where it was asked, within an eighth of a pixel each way
    // (and the little that edge smoothing adds to where coverage centres).
    const QPointF off = Centroid(drawn) - QPointF(c.then.x, c.then.y) - exact;
    // 0.15 is the eighth of a pixel, 0.125, plus 0.025 for the smoothing.
    EXPECT_LE(std::abs(off.x()), 0.15) << c.then.x;
    EXPECT_LE(std::abs(off.y()), 0.15) << c.then.y;
  }
}

TEST_F(QtPort, TextMeasuredAgainMeasuresAsFresh) {
  // One port measures them all in turn, twice; each must answer what a port
  // that never measured anything answers, whatever it measured before.
  const gdip::Font tick{"Arial Black", 10, gdip::FontStyle::Regular};
  const gdip::Font bold{"Arial Black", 10, gdip::FontStyle::Bold};
  const gdip::Font small{"Arial Black", 7.5f, gdip::FontStyle::Regular};
  const gdip::StringFormat centred{gdip::StringAlignment::Center, gdip::StringAlignment::Near};
  const gdip::StringFormat right{gdip::StringAlignment::Far, gdip::StringAlignment::Far};
  // Several cases repeat the text 888 and change one thing: weight, size, layout origin or
  // alignment. An answer remembered without regard to that one thing would come back wrong.
  const struct {
    const char* text;
    gdip::Font font;
    gdip::RectF layout;
    gdip::StringFormat format;
  } cases[] = {
      {"8", tick, {0, 0, 600, 20}, centred},
      {"888", tick, {0, 0, 600, 20}, centred},
      {"iii", tick, {0, 0, 600, 20}, centred},
      {"WWW", tick, {0, 0, 600, 20}, centred},
      {"888", bold, {0, 0, 600, 20}, centred},
      {"888", small, {0, 0, 600, 20}, centred},
      {"888", tick, {10, 5, 600, 20}, centred},
      {"888", tick, {0, 0, 600, 20}, right},
      {"Engine Speed (RPM)", tick, {0, 0, 40, 20}, centred},  // wraps
  };
  auto bitmap = gdi.CreateBitmap(10, 10);
  auto g = gdi.CreateGraphics(*bitmap);
  // The first round measures each case after different ones; the second asks again once the port
  // has met them all.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      gdip::QtGdiplus fresh;
      auto freshBitmap = fresh.CreateBitmap(10, 10);
      gdip::RectF kept{}, measured{};
      g->MeasureString(c.text, c.font, c.layout, c.format, &kept);
      fresh.CreateGraphics(*freshBitmap)->MeasureString(c.text, c.font, c.layout, c.format, &measured);
      EXPECT_EQ(kept, measured) << c.text << " round " << round;
    }
  }
}

TEST_F(QtPort, TallFillsAndPicturesMatchOneDrawOfThemWhole) {
  // Tall fills and pictures go in bands of rows; translucent, so a row that
  // two bands both drew, or neither, shows.
  constexpr int kW = 80, kH = 300;
  constexpr QRgb kTint = 0xBEFF0000u;
  // The triangles overlap: at row 150 the first spans about x 22 to 57 and the second about 13 to
  // 65. Even-odd filling must leave the shared part open, in the path as in the region.
  const std::vector<std::vector<PointF>> figures{{{3.3f, 1.7f}, {70.6f, 30.2f}, {40.1f, 297.4f}},
                                                 {{10, 100.5f}, {75, 120}, {20, 280.25f}}};
  gdip::Region region;
  for (const auto& f : figures) {
    gdip::Path path;
    path.AddPolygon(f);
    // The region has to start out empty for this: the first Xor then yields the first triangle,
    // and the second removes the overlap.
    region.Xor(gdip::Region(path));
  }
  gdip::Path both;
  for (const auto& f : figures) both.AddPolygon(f);

  auto bitmap = gdi.CreateBitmap(kW, kH);
  auto copied = gdi.CreateBitmap(kW, kH);
  {
    auto g = gdi.CreateGraphics(*bitmap);
    g->FillRectangle(gdip::SolidBrush{0x80000000u}, {0, 0, kW, kH});
    g->SetSmoothingMode(gdip::SmoothingMode::AntiAlias);
    g->FillPath(gdip::SolidBrush{kTint}, both);
    g->FillRegion(gdip::SolidBrush{0x8000FF00u}, region);
    auto cached = gdi.CreateCachedBitmap(*bitmap, *g);
    auto c = gdi.CreateGraphics(*copied);
    c->FillRectangle(gdip::SolidBrush{0x400000FFu}, {0, 0, kW, kH});
    c->DrawCachedBitmap(*cached, 0, 0);
  }

  // The same drawing, each in one call, on pixel centres as the port puts them.
  QImage expected(kW, kH, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it must be cleared before translucent colours are
  // blended onto it.
  expected.fill(Qt::transparent);
  QPainterPath area, odd;
  area.setFillRule(Qt::OddEvenFill);
  odd.setFillRule(Qt::OddEvenFill);
  for (const auto& f : figures) {
    QPolygonF polygon;
    for (PointF p : f) polygon << QPointF(p.x, p.y);
    area.addPolygon(polygon);
    area.closeSubpath();
    odd.addPolygon(polygon);
    odd.closeSubpath();
  }
  {
    QPainter p(&expected);
    // Half a pixel moves whole coordinates from pixel corners to pixel centres.
    p.translate(0.5, 0.5);
    QPainterPath whole;
    whole.addRect(0, 0, kW, kH);
    p.fillPath(whole, QColor::fromRgba(0x80000000u));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(area, QColor::fromRgba(kTint));
    // The region is expected with hard edges although the port's drawing object has smoothing on
    // at that point.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(odd, QColor::fromRgba(0x8000FF00u));
  }
  QImage expectedCopy(kW, kH, QImage::Format_ARGB32_Premultiplied);
  expectedCopy.fill(Qt::transparent);
  {
    QPainter p(&expectedCopy);
    QPainterPath whole;
    whole.addRect(0, 0, kW, kH);
    p.translate(0.5, 0.5);
    p.fillPath(whole, QColor::fromRgba(0x400000FFu));
    // Pictures go on whole pixels. With the half-pixel shift still set, the image would be drawn
    // off its place.
    p.resetTransform();
    p.drawImage(0, 0, expected);
  }
  // No tolerance here: a row drawn twice or left out at a band's edge, or a rounding difference,
  // fails the test.
  EXPECT_EQ(static_cast<gdip::QtBitmap&>(*bitmap).image, expected);
  EXPECT_EQ(static_cast<gdip::QtBitmap&>(*copied).image, expectedCopy);
}

using Curve = std::array<float, 16>;
// Both ends are exact points of the curve: Ramp(0, 100) holds 0 at index 0, 20 at index 3 and 100
// at index 15. Equal ends give a flat curve.
Curve Ramp(float from, float to) {
  Curve c{};
  for (int i = 0; i < 16; ++i) c[i] = from + (to - from) * i / 15.0f;
  return c;
}

// The widget is held by pointer because it may be built only after EnsureApp has run. The probe
// positions below depend on the size of 600 by 350 set here.
class GraphPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    widget = std::make_unique<GraphWidget>();
    widget->resize(600, 350);
    widget->show();
  }
  // Can be called again on the same widget to change its curves. grab() paints the widget there
  // and then, so no event loop has to run before the pixels are read.
  QImage Show(const Curve& ys1, const Curve& ys2) {
    CGDIPGraph& g = widget->Graph();
    g.InitToolTip();
    g.SetGraphTitle("");
    g.SetXAxis("Engine Speed", "RPM", "%.0f", "%.0f", 0, 1500, 1, 1, 1, nullptr, nullptr);
    g.SetYAxis("Fuel", "%", "%.1f", "%.0f", 0, 100, 1, 1, 0, 1);
    g.SetValues(ys1.data(), ys2.data(), 1, 0);
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }
  std::unique_ptr<GraphWidget> widget;
};

// Plot (70, 10, 510, 296); x index i at 70 + 34 i, value v at 306 - 2.96 v.
// The probes keep clear of the grid lines.
TEST_F(GraphPixels, CrossingCurvesTintBetweenThemOnBothSides) {
  // The curves cross at index 7.5, x 325. At x 155, index 2.5, they stand at 16.7 and 83.3, that
  // is y 257 and y 59, so y 172 is between them, y 291 below and y 50 above.
  const QImage image = Show(Ramp(0, 100), Ramp(100, 0));
  ASSERT_EQ(image.size(), QSize(600, 350));
  // Red 0xBE over the grey plot.
  EXPECT_TRUE(Near(At(image, 155, 172), 241, 51, 51)) << "left of the crossing";
  EXPECT_TRUE(Near(At(image, 495, 172), 241, 51, 51)) << "right of the crossing";
  EXPECT_TRUE(Near(At(image, 155, 291), 200, 200, 200)) << "below both";
  EXPECT_TRUE(Near(At(image, 155, 50), 200, 200, 200)) << "above both";
  EXPECT_TRUE(Near(At(image, 5, 340), 0, 0, 0)) << "client background";
}

TEST_F(GraphPixels, IdenticalCurvesShowNoTint) {
  const QImage image = Show(Ramp(20, 80), Ramp(20, 80));
  int reddish = 0;
  for (int y = 11; y < 306; ++y) {
    for (int x = 71; x < 580; ++x) {
      const Rgba c = At(image, x, y);
      // The tint, 241, 51, 51, counts; the grey plot and a yellow marker have too much green, and
      // blue has too little red.
      if (c.r > 200 && c.g < 120) ++reddish;
    }
  }
  EXPECT_EQ(reddish, 0);
}

TEST_F(GraphPixels, ShadowShowsBelowAndRightOfThePlot) {
  const QImage image = Show(Ramp(0, 100), Ramp(100, 0));
  // The plot ends at x 580 and y 306. Two probes lie two pixels past those edges; the third is ten
  // past the right one, where the background must be black again.
  const Rgba right = At(image, 582, 160), below = At(image, 300, 308), beyond = At(image, 590, 160);
  EXPECT_GT(right.r, 8);
  EXPECT_LT(right.r, 80);
  EXPECT_EQ(right.r, right.b);
  EXPECT_GT(below.r, 8);
  EXPECT_TRUE(Near(beyond, 0, 0, 0, 2));
}

TEST_F(GraphPixels, MarkersAreLitUpperLeftAndEdgedInTheirColour) {
  const QImage image = Show(Ramp(30, 30), Ramp(70, 70));
  // Series 0 at value 30: y 217.2; series 1 at 70: y 98.8; index 5 at x 240.
  const Rgba blueLit = At(image, 239, 216), blueEdge = At(image, 243, 221);
  EXPECT_GT(blueLit.r, 150) << "highlight";
  EXPECT_GT(blueEdge.b, blueEdge.r + 60) << "blue towards the edge";
  const Rgba yellowEdge = At(image, 243, 103);
  EXPECT_GT(yellowEdge.r, 150);
  // This marker's lower part lies over the red tint, whose green is 51, so a missing marker fails
  // here. The limit on blue rules out the plain grey plot.
  EXPECT_GT(yellowEdge.g, 150);
  EXPECT_LT(yellowEdge.b, 130);
}

TEST_F(GraphPixels, MovedMarkersLeaveNothingBehindAndLookAsIfDrawnFresh) {
  Show(Ramp(30, 30), Ramp(70, 70));
  // Series 0 from value 30 (y 217.2) to 50 (y 158); series 1 stays at 70.
  const QImage moved = Show(Ramp(50, 50), Ramp(70, 70));
  // Value 30 is now below both curves, so neither tint nor marker belongs here.
  EXPECT_TRUE(Near(At(moved, 239, 216), 200, 200, 200)) << "old place shows the plot again";
  EXPECT_TRUE(Near(At(moved, 243, 221), 200, 200, 200));
  EXPECT_GT(At(moved, 239, 157).r, 150) << "highlight at the new place";
  const Rgba edge = At(moved, 243, 162);
  EXPECT_GT(edge.b, edge.r + 60) << "blue towards the edge";
  // A widget that never drew a marker draws the same picture.
  widget = std::make_unique<GraphWidget>();
  widget->resize(600, 350);
  widget->show();
  const QImage fresh = Show(Ramp(50, 50), Ramp(70, 70));
  EXPECT_LE(LargestDifference(moved, fresh), 2);
}

TEST_F(GraphPixels, ResizingLaysThePlotOutAgain) {
  Show(Ramp(0, 100), Ramp(100, 0));
  widget->resize(400, 250);
  // No values are set again: the curves given before the resize must be laid out in the new size.
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(400, 250));
  // Plot now (70, 10, 310, 196).
  EXPECT_TRUE(Near(At(image, 100, 200), 200, 200, 200));
  EXPECT_TRUE(Near(At(image, 395, 100), 0, 0, 0, 2));
}

}  // namespace
