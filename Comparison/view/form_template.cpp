/*
 * Holds the form's controls as one constant table and serves it whole, in table order, or one
 * control at a time by id. The lookup goes through a small index built once from that same table,
 * so a new row needs no second list, only an id the index has room for.
 */
#include "Comparison/view/form_template.h"

#include <iterator>

namespace tune::view {

namespace {

// The rows are not sorted by id: 1038 stands before 1037, so a row's position can't be worked out
// from its id.
constexpr FormControl kControls[] = {
    {1001, ControlClass::Static, "", true, 7, 20, 393, 8},
    {1002, ControlClass::CheckBox, "Enabled", false, 9, 34, 166, 10},
    {1003, ControlClass::CheckBox, "Enabled", false, 183, 34, 166, 10},
    {1004, ControlClass::Static, "Value 1", false, 7, 34, 160, 72},
    {1005, ControlClass::Static, "Value 2", false, 183, 34, 160, 72},
    {1010, ControlClass::Static, "KVX1:", true, 7, 7, 166, 8},
    {1011, ControlClass::Static, "KVX2:", true, 183, 7, 166, 8},
    {1012, ControlClass::Static, "Static", false, 41, 56, 412, 30},
    {1013, ControlClass::Static, "Static", false, 9, 87, 443, 261},
    {1014, ControlClass::Static, "Static", false, 41, 353, 412, 30},
    {1015, ControlClass::Static, "Static", false, 17, 61, 435, 220},
    {1016, ControlClass::RadioButton, "KVX1 Base", false, 19, 46, 47, 10},
    {1017, ControlClass::RadioButton, "KVX2 Base", false, 75, 46, 46, 10},
    {1018, ControlClass::RadioButton, "Delta", false, 131, 46, 33, 10},
    {1019, ControlClass::RadioButton, "Percent", false, 170, 46, 41, 10},
    {1030, ControlClass::Static, "Static", false, 17, 61, 405, 108},
    {1031, ControlClass::Static, "Static", false, 17, 61, 262, 120},
    {1032, ControlClass::Static, "Static", false, 9, 61, 712, 336},
    {1033, ControlClass::Static, "KVX1:", false, 15, 60, 23, 8},
    {1034, ControlClass::Static, "KVX2:", false, 15, 74, 23, 8},
    {1035, ControlClass::Static, "KVX1:", false, 15, 356, 23, 8},
    {1036, ControlClass::Static, "KVX2:", false, 15, 372, 23, 8},
    {1038, ControlClass::Static, "Static", false, 17, 61, 300, 120},
    {1037, ControlClass::Static, "Static", false, 9, 61, 712, 220},
};

}  // namespace

std::span<const FormControl> FormTemplate() { return kControls; }

const FormControl* FindControl(int id) {
  // Ids run 1001-1005, 1010-1019 and 1030-1038: an index by arithmetic.
  static const auto index = [] {
    struct {
      signed char at[40];
    } t{};
    // Gaps must hold -1 before the rows are entered; a zero left at 1006 would return row 0, the
    // control 1001.
    for (auto& a : t.at) a = -1;
    // Control 1010 is the sixth row, so at[10] becomes 5. An id outside 1000 to 1039 in the table
    // would write outside the array.
    for (size_t i = 0; i < std::size(kControls); ++i) t.at[kControls[i].id - 1000] = static_cast<signed char>(i);
    return t;
  }();
  // The range test has to come first because it guards the array access; 1006 passes it and is
  // then turned away by its -1.
  if (id < 1000 || id >= 1040 || index.at[id - 1000] < 0) return nullptr;
  return &kControls[index.at[id - 1000]];
}

}  // namespace tune::view
