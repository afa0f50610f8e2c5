#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "tunefile/io_function.h"
#include "Comparison/view/option_texts.h"

namespace tune::view {

// The ECU pin an IOFunction is wired to, as "connector-pin" (J1-A12) from the
// file's own pin table, "NOT DEFINED" for no pin and "CAN BUS" for a CAN-bus
// channel. Any other value names no pin and reads "Unknown"; the table is
// never read outside its records. `pins` is any indexable table whose records
// have `connector` and `pin` texts (the tune file's built-in pin table).
template <class PinTable>
std::string PinLocationText(const PinTable& pins, int32_t pin) {
  if (pin == kNoPin) return "NOT DEFINED";
  if (IsCanBusPin(pin)) return "CAN BUS";
  if (pin < 0 || static_cast<std::size_t>(pin) >= std::size(pins)) return kUnknownText;
  const auto& record = pins[static_cast<std::size_t>(pin)];
  std::string text;
  text += record.connector;
  text += '-';
  text += record.pin;
  return text;
}

}  // namespace tune::view
