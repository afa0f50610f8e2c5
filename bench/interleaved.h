#pragma once
// Timing measured code against its floor in one run: both once in every
// iteration, the order turning each time, so that a busy moment of the shared
// machine and the cache each leaves for the other fall on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct InterleavedTotals {
  double floor = 0;     // seconds, over all iterations
  double measured = 0;
  std::vector<double> ratios;  // measured / floor of each pair, in order
  double Ratio() const { return measured / floor; }
  // Of the pairs' ratios: a busy moment of the machine moves one pair, not the median.
  double MedianRatio() const {
    if (ratios.empty()) return 0;
    std::vector<double> r = ratios;
    std::sort(r.begin(), r.end());
    const size_t n = r.size();
    return n % 2 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
  }
  double MinRatio() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
  double MaxRatio() const { return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()); }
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
    return SecondsOf(floor);
  };
  auto timeMeasured = [&] {
    prepare();
    return SecondsOf(measured);
  };
  bool floorFirst = true;
  for (auto _ : state) {
    double f = 0, m = 0;
    if (floorFirst) {
      f = timeFloor();
      m = timeMeasured();
    } else {
      m = timeMeasured();
      f = timeFloor();
    }
    floorFirst = !floorFirst;
    t.floor += f;
    t.measured += m;
    t.ratios.push_back(m / f);
    state.SetIterationTime(m);
  }
  return t;
}

}  // namespace bench
