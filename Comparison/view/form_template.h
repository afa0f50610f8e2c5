#pragma once
// The comparison form's layout (dialog template 101) in dialog units; the
// conversion to pixels of the form's font is the platform's, shared with
// every other dialog.
#include <cstdint>
#include <span>

#include "platform/dialog_units.h"

namespace tune::view {

using platform::DialogBaseUnits;
using platform::DialogToPixels;
using platform::DialogXToPixels;
using platform::DialogYToPixels;

enum class ControlClass : uint8_t { Static, CheckBox, RadioButton };

struct FormControl {
  int id;
  ControlClass cls;
  const char* text;
  bool visible;
  int x, y, width, height;  // dialog units
};

inline constexpr int kFormWidth = 721, kFormHeight = 404;  // dialog units

// Control ids of the form.
namespace ctl {
inline constexpr int kTitle = 1001, kCheck1 = 1002, kCheck2 = 1003, kValue1 = 1004, kValue2 = 1005;
inline constexpr int kKvx1Label = 1010, kKvx2Label = 1011;
inline constexpr int kCurveGrid1Place = 1012, kGraph = 1013, kCurveGrid2Place = 1014;
inline constexpr int kGrid16x16Place = 1015;
inline constexpr int kRadioKvx1 = 1016, kRadioKvx2 = 1017, kRadioDelta = 1018, kRadioPercent = 1019;
inline constexpr int kGrid8x16Place = 1030, kGrid6x6Place = 1031, kGrid31x31Place = 1032;
inline constexpr int kCurve1Kvx1 = 1033, kCurve1Kvx2 = 1034, kCurve2Kvx1 = 1035, kCurve2Kvx2 = 1036;
inline constexpr int kGrid16x31Place = 1037, kGrid8x8Place = 1038;
}  // namespace ctl

// The controls in template order.
std::span<const FormControl> FormTemplate();
// The control of an id; null for an id the form does not have.
const FormControl* FindControl(int id);

}  // namespace tune::view
