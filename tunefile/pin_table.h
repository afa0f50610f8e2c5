#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tune {

enum class PinKind : int32_t { Input = 0, Output = 1, Injector = 2 };

// One of the controller's 112 connector pins. Built with every tune-file
// object, never saved or changed.
struct PinRecord {
  int32_t index = 0;
  std::string pin;
  std::string connector;
  std::string spare;
  std::string name;
  PinKind kind = PinKind::Input;
  int32_t allowedTypes = 0;
  uint8_t reserved1 = 0;
  uint8_t flag = 0;
  int32_t reserved2 = 0;
  int32_t reserved3 = 0;
  int32_t reserved4 = 0;

  void Set(int32_t index, const std::string& pin, const std::string& connector, uint8_t flag,
           const std::string& spare, const std::string& name, PinKind kind, int32_t allowedTypes,
           int32_t reserved2);
};

using PinTable = std::array<PinRecord, 112>;

// Fills the table in index order.
void BuildPinTable(PinTable& pins);

// The pin record an IOFunction's ecuPin names, or null for -1, a CAN-bus
// value or anything outside 0..111.
const PinRecord* PinAt(const PinTable& pins, int32_t ecuPin);

}  // namespace tune
