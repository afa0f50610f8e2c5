#pragma once
// A Qt benchmark's setup holds widgets, which must be destroyed before the
// application is: it lives in main's scope, made after the QApplication (on
// the first benchmark that asks for it), never in a static that would
// outlive the application and crash at exit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <optional>

namespace bench {

template <class Setup>
std::optional<Setup>*& SetupSlot() {
  static std::optional<Setup>* slot = nullptr;
  return slot;
}

template <class Setup>
Setup& TheSetup() {
  std::optional<Setup>& setup = *SetupSlot<Setup>();
  if (!setup.has_value()) setup.emplace();
  return *setup;
}

// The program's main: the offscreen application, then the setup's place,
// then every benchmark.
template <class Setup>
int RunWithApplication(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::optional<Setup> setup;
  SetupSlot<Setup>() = &setup;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
