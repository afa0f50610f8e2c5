// The grid and graph hosts on a screen scaled by two. The scale is set here,
// before the test main makes the application, so the program runs scaled
// however it is started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <array>

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/qt/graph_widget.h"
#include "Comparison/controls/qt/grid_widget.h"

namespace {

const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

// 2x2 blocks, on even device pixels, whose four pixels are not all alike. A
// picture drawn at one pixel per logical pixel and shown at twice the size
// has none: every logical pixel becomes a uniform block.
int DetailedBlocks(const QImage& image) {
  int count = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p) ++count;
    }
  return count;
}

class ScaledScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScaledScreen);
    window = std::make_unique<QWidget>();
    window->resize(700, 450);
    window->show();
    QApplication::processEvents();
    if (window->devicePixelRatioF() != 2.0) GTEST_SKIP() << "the platform did not scale the screen";
  }
  std::unique_ptr<QWidget> window;
};

// The grid's picture has the screen's pixels: twice the logical size, with
// the glyphs of its numbers drawn at that resolution.
TEST_F(ScaledScreen, GridDrawsInDevicePixels) {
  GridWidget* w = GridWidget::CreateTableGrid(window.get(), QRect(10, 10, 500, 300), 6, 3002, 14);
  CGridCtrl& g = w->Grid();
  for (int r = 0; r < 6; ++r)
    for (int c = 1; c < 7; ++c) g.FormatCellText(r, c, "%.1f", 100.0 + r * 7.3 + c);
  QApplication::processEvents();
  const QPixmap grabbed = w->viewport()->grab();
  const QImage image = grabbed.toImage();
  const platform::Rect client = w->ClientRect();
  EXPECT_EQ(image.size(), QSize(client.Width() * 2, client.Height() * 2));
  EXPECT_GT(DetailedBlocks(image), 200) << "text and lines drawn at twice the resolution";
}

// The graph's back buffer and background are made in the screen's pixels.
TEST_F(ScaledScreen, GraphDrawsInDevicePixels) {
  auto* w = new GraphWidget(window.get());
  w->setGeometry(10, 10, 600, 350);
  w->show();
  std::array<float, 16> xs{}, ys1{}, ys2{};
  for (int i = 0; i < 16; ++i) {
    xs[static_cast<size_t>(i)] = 100.0f * static_cast<float>(i);
    ys1[static_cast<size_t>(i)] = 5.0f * static_cast<float>(i);
    ys2[static_cast<size_t>(i)] = 80.0f - 3.0f * static_cast<float>(i);
  }
  CGDIPGraph& g = w->Graph();
  g.SetGraphTitle("");
  g.SetXAxis("Engine Speed", "RPM", "%.0f", "%.0f", 0, 1500, 1, 1, 1, nullptr, nullptr);
  g.SetYAxis("Fuel", "%", "%.1f", "%.0f", 0, 100, 1, 1, 0, 1);
  g.SetValues(ys1.data(), ys2.data(), 1, 0);
  QApplication::processEvents();
  const QImage image = w->grab().toImage();
  EXPECT_EQ(image.size(), QSize(1200, 700));
  EXPECT_GT(DetailedBlocks(image), 200) << "labels and curves drawn at twice the resolution";
}

}  // namespace
