#pragma once
#include "platform/log_font.h"

// The font the program's grids draw their numbers with.
inline platform::LogFont ArialOfHeight(int height) {
  platform::LogFont f;
  f.height = height;
  f.weight = 400;
  f.charSet = platform::kDefaultCharSet;
  f.pitchAndFamily = platform::kVariablePitchSwiss;
  f.faceName = "Arial";
  return f;
}
