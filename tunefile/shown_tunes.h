#pragma once
// The tunes on show in one window, each with the name of its slot, so that
// what one slot finds of a file counts for every tune on show of that file.
#include <string>
#include <vector>

namespace tune {

class CKVX;

class ShownTunes {
 public:
  struct Shown {
    CKVX* kvx = nullptr;
    std::string slot;  // "KVX1", "KVX2"
  };
  // `kvx` is on show in the slot named `slot` until Remove.
  void Add(CKVX& kvx, std::string slot);
  void Remove(const CKVX& kvx);
  const std::vector<Shown>& All() const { return shown_; }
  // The slot of `kvx`; empty where it is not on show here.
  std::string SlotOf(const CKVX& kvx) const;

 private:
  std::vector<Shown> shown_;
};

}  // namespace tune
