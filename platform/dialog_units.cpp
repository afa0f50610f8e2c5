#include "platform/dialog_units.h"

#include <cstdlib>

namespace platform {
namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) * 2 + c) / (2LL * c);
  return static_cast<int>(p < 0 ? -q : q);
}

}  // namespace

int DialogXToPixels(int x, DialogBaseUnits base) { return MulDiv(x, base.x, 4); }
int DialogYToPixels(int y, DialogBaseUnits base) { return MulDiv(y, base.y, 8); }

Rect DialogToPixels(const Rect& du, DialogBaseUnits base) {
  return {DialogXToPixels(du.left, base), DialogYToPixels(du.top, base), DialogXToPixels(du.right, base),
          DialogYToPixels(du.bottom, base)};
}

}  // namespace platform
