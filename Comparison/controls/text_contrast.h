#pragma once
#include "platform/gdi_types.h"

// Contrast between two colours as the common accessibility rule counts it:
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 to 21.
double ContrastRatio(platform::ColorRef a, platform::ColorRef b);

// The least contrast at which text stays readable on its fill.
inline constexpr double kReadableContrast = 4.5;

// `text` when it reads well on `fill`; otherwise black or white, whichever
// stands out more.
platform::ColorRef ReadableTextColour(platform::ColorRef fill, platform::ColorRef text);
