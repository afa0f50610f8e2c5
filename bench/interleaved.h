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

// The iteration time is the measured code's alone (use with UseManualTime).
template <class Floor, class Measured>
InterleavedTotals TimeInterleaved(benchmark::State& state, Floor floor, Measured measured) {
  InterleavedTotals t;
  bool floorFirst = true;
  for (auto _ : state) {
    double m = 0;
    if (floorFirst) {
      t.floor += SecondsOf(floor);
      m = SecondsOf(measured);
    } else {
      m = SecondsOf(measured);
      t.floor += SecondsOf(floor);
    }
    floorFirst = !floorFirst;
    t.measured += m;
    state.SetIterationTime(m);
  }
  return t;
}

}  // namespace bench
