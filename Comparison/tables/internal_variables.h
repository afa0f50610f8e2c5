#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tune::tables {

// One internal variable of the engine controller, the source of an input
// channel of type INTERNAL. Only `id` and `name` are shown anywhere.
struct InternalVariable {
  int32_t id;
  std::string_view name;
  float minimum;
  float maximum;
  std::string_view format;
  std::string_view units;
};

inline constexpr std::size_t kInternalVariableCount = 148;

// In ascending id order, each id once; constant-initialised and read-only.
extern const std::array<InternalVariable, kInternalVariableCount> g_InternalVariables;

// The first variable in table order whose id equals `id`; nullptr when none does.
const InternalVariable* FindInternalVariable(int32_t id);

}  // namespace tune::tables
