// Every fill the difference colouring can give a cell keeps its text readable.
#include <gtest/gtest.h>

#include "Comparison/controls/text_contrast.h"
#include "Comparison/view/renderers.h"

namespace {

TEST(TextContrast, EveryDifferenceFillGetsReadableText) {
  constexpr platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
  std::vector<platform::ColorRef> fills = {tune::view::kWhite, tune::view::kNeutralColour, 0xC8C8C8};
  // The whole ramp, both ways: every shade from none to fully saturated.
  for (int step = 0; step <= 1000; ++step) {
    const float d = static_cast<float>(step) / 1000.0f;
    fills.push_back(tune::view::DiffColourOfDelta(1.0f, -1.0f, d));
    fills.push_back(tune::view::DiffColourOfDelta(1.0f, -1.0f, -d));
  }
  int lightened = 0;
  for (platform::ColorRef fill : fills) {
    const platform::ColorRef text = ReadableTextColour(fill, kBlack);
    EXPECT_GE(ContrastRatio(fill, text), kReadableContrast) << std::hex << fill;
    lightened += text != kBlack;
  }
  // The deep ends of the ramp do need light text; the pale ones keep black.
  EXPECT_GT(lightened, 0);
  EXPECT_EQ(ReadableTextColour(tune::view::kWhite, kBlack), kBlack);
  EXPECT_EQ(ReadableTextColour(platform::Rgb(0, 0, 255), kBlack), platform::Rgb(255, 255, 255));
}

TEST(TextContrast, RatioFollowsTheCommonRule) {
  EXPECT_NEAR(ContrastRatio(platform::Rgb(0, 0, 0), platform::Rgb(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255)), 1.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(platform::Rgb(255, 0, 0), platform::Rgb(0, 0, 0)), 5.25, 1e-2);
}

}  // namespace
