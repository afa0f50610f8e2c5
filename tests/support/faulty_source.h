#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "tunefile/tune_source.h"

namespace testing_support {

// A tune file held in memory whose reads go wrong at a chosen byte: the read
// that reaches it fails with an error, or the file ends there although its
// size said more (a file cut short while it is read). Reads come in small,
// uneven pieces, as a network share may deliver them.
class FaultySource final : public tune::TuneSource {
 public:
  enum class Fault { None, Error, EarlyEnd };
  FaultySource(std::vector<uint8_t> bytes, Fault fault, uint64_t at)
      : bytes_(std::move(bytes)), fault_(fault), at_(at) {}

  uint64_t Size() const override { return bytes_.size(); }
  long Read(uint8_t* dst, size_t n) override;

 private:
  std::vector<uint8_t> bytes_;
  Fault fault_;
  uint64_t at_;
  uint64_t pos_ = 0;
  unsigned calls_ = 0;
};

// An opener that gives every path the same faulty bytes.
tune::TuneSourceOpener FaultyOpener(std::vector<uint8_t> bytes, FaultySource::Fault fault, uint64_t at);

// The same faults in the reads of the real file at `path`, through the file
// calls: its reads come in small, uneven pieces, and the one that reaches
// byte `at` fails with an error or finds the file ended there. A scattered
// read of it fails, so that it is read piece by piece. Every other call is
// real.
files::FileCalls FaultyReads(const std::string& path, FaultySource::Fault fault, uint64_t at);

}  // namespace testing_support
