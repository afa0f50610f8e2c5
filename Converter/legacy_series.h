#pragma once
// The value series an upgrade writes where the old record has nothing to give.
#include <array>
#include <cstdint>

namespace converter::series {

template <int N, int Top>
consteval std::array<float, N> WholeSteps() {  // whole part of Top * i / (N - 1)
  std::array<float, N> a{};
  for (int i = 0; i < N; ++i) a[i] = static_cast<float>(Top * i / (N - 1));
  return a;
}
template <int N>
consteval std::array<float, N> Steps(double top) {  // top * i / (N - 1), computed in double
  std::array<float, N> a{};
  for (int i = 0; i < N; ++i) a[i] = static_cast<float>(top * i / (N - 1));
  return a;
}

inline constexpr auto kS100x16 = WholeSteps<16, 100>();
inline constexpr auto kS100x31 = WholeSteps<31, 100>();
inline constexpr auto kS20000 = WholeSteps<16, 20000>();
inline constexpr auto kS999 = Steps<16>(999.0);
inline constexpr auto kS99 = Steps<16>(99.0);

static_assert(kS100x16[1] == 6.0f && kS100x16[15] == 100.0f);
static_assert(kS100x31[3] == 10.0f && kS100x31[29] == 96.0f);
static_assert(kS20000[2] == 2666.0f && kS20000[15] == 20000.0f);

}  // namespace converter::series
