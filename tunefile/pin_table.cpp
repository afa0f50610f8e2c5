/*
 * Expands a compact list of pin runs into one record per connector pin and looks records up by
 * index. BuildPinTable walks the runs in order with one running index, so a pin's index depends
 * purely on its place in the list: inserting or dropping a run renumbers the pins after it. PinAt
 * then serves lookups in a table the caller has already filled.
 */
#include "tunefile/pin_table.h"

#include <initializer_list>
#include <string_view>

#include "tunefile/io_function.h"

namespace tune {
namespace {

// A run of consecutive pins with the same connector, kind, mask and flag.
// Names count up from `firstNumber` ("Input #5", "Input #6" ...) or, for
// injector outputs, from `firstLetter` ("Injector Output A" ...); `names`
// overrides both where the run names each pin itself.
struct Run {
  std::string_view connector;
  // The views and lists own nothing; they stay valid because kRuns has static storage and is
  // filled from literals.
  std::initializer_list<std::string_view> pins;
  std::string_view prefix;
  int firstNumber;
  PinKind kind;
  int32_t allowedTypes;
  uint8_t flag;
  // When not empty, it needs an entry for each pin, since BuildPinTable indexes it by pin position
  // without a bounds check.
  std::initializer_list<std::string_view> names = {};
};

// ORs the type bits unsigned and casts once at the end, because PinRecord stores the mask as
// signed.
constexpr int32_t T(std::initializer_list<uint32_t> types) {
  uint32_t m = 0;
  for (uint32_t t : types) m |= t;
  return static_cast<int32_t>(m);
}

// 16 pins on J1, 43 on J2, 19 on J3, 24 on J4 and 10 on LCD make 112, exactly the size of
// PinTable.
const Run kRuns[] = {
    {"J1", {"A12", "A3"}, "Input #", 1, PinKind::Input, T({Volt5, Volt20, Thermistor, Plus12V, Ground, DigitalSpeedFreq}), 1},
    {"J1", {"A13", "A4"}, "Input #", 3, PinKind::Input, T({Volt5, Ground, DigitalSpeedFreq}), 1},
    {"J1", {"B12", "B11"}, "Output #", 1, PinKind::Output, T({Plus12V, PwmPlus}), 0},
    {"J1", {"B10", "B3"}, "Output #", 3, PinKind::Output, T({Ground, PwmMinus}), 0},
    {"J1", {"B19", "B26", "B25", "B13", "B7", "B4", "B5", "B6"}, "Injector Output ", 'A', PinKind::Injector, T({InjectorDriver}), 0},
    {"J2", {"A10", "A1", "A27", "A19", "A11", "A2", "A28"}, "Input #", 5, PinKind::Input, T({Volt5, Volt20, Thermistor, Plus12V, Ground}), 1},
    {"J2", {"A20", "A12", "A3", "A29"}, "Input #", 12, PinKind::Input, T({Volt5, Ground}), 1},
    {"J2", {"A21", "A13", "A4", "A30"}, "Input #", 16, PinKind::Input, T({DigitalSpeedFreq, IpuSpeedFreq}), 0},
    {"J2", {"A14", "A5", "A31", "A23", "A15", "A6", "A32", "A24"}, "Input #", 20, PinKind::Input, T({Volt5, Plus12V, Ground}), 1},
    {"J2", {"B12", "B6", "B8", "B21", "B5", "B11", "B3", "B9"}, "Output #", 5, PinKind::Output, T({Ground, PwmMinus}), 0},
    {"J2", {"B24", "B25", "B2", "B1", "B4", "B10", "B22", "B23"}, "Output #", 13, PinKind::Output, T({Plus12V, PwmPlus}), 0},
    {"J2", {"B26", "B7", "B13", "B19"}, "Injector Output ", 'I', PinKind::Injector, T({InjectorDriver}), 0},
    {"J3", {"B21", "B15", "B9", "B2", "B3", "B23", "B25"}, "Input #", 28, PinKind::Input, T({Volt5}), 0},
    {"J3", {"B24", "B18"}, "Input #", 35, PinKind::Input, T({Volt5, Volt20, Thermistor, Plus12V, Ground}), 0},
    {"J3", {"B13", "B12"}, "Output #", 21, PinKind::Output, T({Ground, PwmMinus}), 0},
    {"J3", {"B11", "B10", "B19", "B26"}, "Output #", 23, PinKind::Output, T({Plus12V, PwmPlus}), 0},
    {"J3", {"B6", "B7", "B4", "B5"}, "", 0, PinKind::Output, T({HBridgeDriver}), 0,
     {"DBW Output 1A", "DBW Output 1B", "DBW Output 2A", "DBW Output 2B"}},
    {"J4", {"B17", "B25"}, "Input #", 37, PinKind::Input, T({Volt5, Volt20, Thermistor, Plus12V, Ground}), 0},
    {"J4", {"B18", "B19"}, "Input #", 39, PinKind::Input, T({DigitalSpeedFreq, IpuSpeedFreq}), 1},
    {"J4", {"B21", "B15", "B22", "B23", "B9", "B8", "B10", "B16"}, "Input #", 41, PinKind::Input, T({Volt5, Plus12V, Ground}), 1},
    {"J4", {"B24", "B26"}, "Input #", 49, PinKind::Input, T({Volt5, Ground, DigitalSpeedFreq}), 1},
    {"J4", {"B13", "B7", "B2", "B1"}, "Output #", 27, PinKind::Output, T({Ground, PwmMinus}), 0},
    {"J4", {"B11", "B5", "B12", "B6", "B4", "B3"}, "Output #", 31, PinKind::Output, T({Plus12V, PwmPlus}), 0},
    {"LCD", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "Switch #", 1, PinKind::Input, T({Plus12V, Ground}), 1},
};

}  // namespace

// Assigns each field, zeroing the reserved ones that have no parameter, so nothing from an earlier
// fill survives.
void PinRecord::Set(int32_t index_, const std::string& pin_, const std::string& connector_, uint8_t flag_,
                    const std::string& spare_, const std::string& name_, PinKind kind_, int32_t allowedTypes_,
                    int32_t reserved2_) {
  index = index_;
  pin = pin_;
  connector = connector_;
  flag = flag_;
  spare = spare_;
  name = name_;
  kind = kind_;
  allowedTypes = allowedTypes_;
  reserved2 = reserved2_;
  reserved1 = 0;
  reserved3 = 0;
  reserved4 = 0;
}

void BuildPinTable(PinTable& pins) {
  int32_t index = 0;
  for (const Run& run : kRuns) {
    int k = 0;
    for (std::string_view pin : run.pins) {
      std::string name;
      if (run.names.size() > 0) {
        name = std::string(*(run.names.begin() + k));
      } else if (run.kind == PinKind::Injector) {
        // The second injector run starts at 'I', so its fourth pin, k = 3, becomes "Injector
        // Output L".
        name = std::string(run.prefix) + static_cast<char>(run.firstNumber + k);
      } else {
        // The number comes from the run, not from index: J2 pin A28 has k = 6 and becomes "Input
        // #11", while its index is 22.
        name = std::string(run.prefix) + std::to_string(run.firstNumber + k);
      }
      // operator[] does no range check, so the runs must not hold more pins than the table.
      pins[static_cast<size_t>(index)].Set(index, std::string(pin), std::string(run.connector), run.flag, "", name,
                                           run.kind, run.allowedTypes, 0);
      ++index;
      ++k;
    }
  }
}

// The range test comes before the cast, which would turn -1 into a huge index. The pointer refers
// into `pins` and is good only while that table lives.
const PinRecord* PinAt(const PinTable& pins, int32_t ecuPin) {
  return IsPinIndex(ecuPin) ? &pins[static_cast<size_t>(ecuPin)] : nullptr;
}

}  // namespace tune
