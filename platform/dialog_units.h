#pragma once
// Dialog units: the measure every dialog template of the programs is drawn
// in. One horizontal unit is a quarter of the font's average character width,
// one vertical unit an eighth of its line height.
#include "platform/gdi_types.h"

namespace platform {

// Average character width and line height of a dialog's font, in pixels.
struct DialogBaseUnits {
  int x;
  int y;
};

// x * baseX / 4 and y * baseY / 8, each rounded to the nearest pixel (halves
// away from zero), the rounding the templates were laid out for.
int DialogXToPixels(int x, DialogBaseUnits base);
int DialogYToPixels(int y, DialogBaseUnits base);
// Each edge converted on its own, so a control's width is right - left in
// pixels: controls that meet in dialog units meet in pixels.
Rect DialogToPixels(const Rect& dialogUnits, DialogBaseUnits base);

}  // namespace platform
