#pragma once
// Timing measured code against its floor in one run: both once in every
// iteration, the order turning each time, so that a busy moment of the shared
// machine and the cache each leaves for the other fall on both alike.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

struct InterleavedTotals {
  double floor = 0;     // seconds, over all iterations
  double measured = 0;
  double Ratio() const { return measured / floor; }
};

template <class Fn>
double SecondsOf(Fn& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void Nothing() {}

// The iteration time is the measured code's alone (use with UseManualTime).
// `prepare` runs untimed before each of the two.
template <class Floor, class Measured, class Prepare = void (*)()>
InterleavedTotals TimeInterleaved(benchmark::State& state, Floor floor, Measured measured,
                                  Prepare prepare = Nothing) {
  InterleavedTotals t;
  auto timeFloor = [&] {
    prepare();
    t.floor += SecondsOf(floor);
  };
  auto timeMeasured = [&] {
    prepare();
    return SecondsOf(measured);
  };
  bool floorFirst = true;
  for (auto _ : state) {
    double m = 0;
    if (floorFirst) {
      timeFloor();
      m = timeMeasured();
    } else {
      m = timeMeasured();
      timeFloor();
    }
    floorFirst = !floorFirst;
    t.measured += m;
    state.SetIterationTime(m);
  }
  return t;
}

}  // namespace bench
