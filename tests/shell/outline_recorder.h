#pragma once
// A recording outline target for the tree-branch tests: every item the
// interpreter adds, with its parent, as the tree widget would hold it, and
// the questions the tests ask of the result. Also the page byte ranges the
// document compares, which the branches are checked against.
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Comparison/document/page_index.h"
#include "Comparison/shell/outline.h"
#include "Comparison/shell/outline_branches.h"
#include "tunefile/kvx.h"

namespace outline_test {

using tune::doc::ByteSpan;

// The byte runs (KVXData offsets) the document compares for page id.
inline std::vector<ByteSpan> SpansOf(int32_t id) {
  ByteSpan s[2];
  const int n = tune::doc::PageIndex::SpansOf(tune::doc::PageIndex::Get().Find(id), s);
  return {s, s + n};
}

// The document's difference test, from those runs.
inline bool Differs(const tune::KVXData& a, const tune::KVXData& b, int32_t id) {
  for (const ByteSpan& s : SpansOf(id))
    if (std::memcmp(a.All().data() + s.offset, b.All().data() + s.offset, s.length) != 0) return true;
  return false;
}

// True when the run lies wholly within one of `outer`.
inline bool Within(const ByteSpan& s, const std::vector<ByteSpan>& outer) {
  bool in = false;
  for (const ByteSpan& o : outer) in |= s.offset >= o.offset && s.offset + s.length <= o.offset + o.length;
  return in;
}

// True when page `inner` compares some bytes and every one of them lies
// within the bytes page `outer` compares.
inline bool LiesInside(int32_t inner, int32_t outer) {
  const auto mine = SpansOf(inner);
  const auto theirs = SpansOf(outer);
  bool all = !mine.empty();
  for (const ByteSpan& s : mine) all &= Within(s, theirs);
  return all;
}

inline void SetPresent(tune::KVXData& f, int slot, int32_t v) {
  f.global.Set<int32_t>(tune::global::SlotPresent(slot), v);
}
inline void SetPresent(tune::CKVX& f, int slot, int32_t v) { SetPresent(f.data(), slot, v); }

// An item without its pin-group mark, for comparing with written-out places.
struct Placed {
  std::string label;
  int32_t id;
  int32_t parent;  // -1 at the top level
  bool operator==(const Placed&) const = default;
};

// Every item added, in order, with its parent's page id (-1 at the top
// level). An item is refused, as show-differences-only refuses a page, when
// its id is in `leftOut` or `shows` says no; its children then go to the
// refused item's parent, as the interpreter passes the null ref on.
class Recorder : public shell::IOutlineTarget {
 public:
  struct Item {
    std::string label;
    int32_t id;
    int32_t parent;  // the parent's page id, -1 at the top level
    bool group = false;
    int at = -1;  // the parent's position in `items`, -1 at the top level
    bool operator==(const Item& o) const {
      return label == o.label && id == o.id && parent == o.parent && group == o.group;
    }
  };

  explicit Recorder(std::function<bool(int32_t)> shows = {}) : shows_(std::move(shows)) {}
  // Shows only the pages whose compared bytes differ between a and b.
  static Recorder DifferencesOnly(const tune::KVXData& a, const tune::KVXData& b) {
    return Recorder([&a, &b](int32_t id) { return Differs(a, b, id); });
  }

  Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) override {
    return Add(label, id, parent, false);
  }
  Ref AddOutlineGroup(const std::string& label, int32_t id, Ref parent) override {
    // A group is the item and its three pages, as the tree adds them.
    const Ref g = Add(label, id, parent, true);
    Add("Enabled", id + 1, g, false);
    Add("Type", id + 2, g, false);
    Add("ECU Pin", id + 3, g, false);
    return g;
  }

  std::vector<Item> items;
  std::set<int32_t> leftOut;

  const Item* Find(int32_t id) const {
    for (const Item& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  // Position of the first item with `id`; throws when there is none.
  size_t IndexOf(int32_t id) const {
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k].id == id) return k;
    throw std::out_of_range("no item " + std::to_string(id));
  }
  // The item above `i`, or null at the top level.
  const Item* Parent(const Item& i) const { return i.at < 0 ? nullptr : &items[static_cast<size_t>(i.at)]; }

  // Ids of the items directly under page `parent` (-1: the top level), in order.
  std::vector<int32_t> ChildrenOf(int32_t parent) const {
    std::vector<int32_t> out;
    for (const Item& i : items)
      if (i.parent == parent) out.push_back(i.id);
    return out;
  }
  std::vector<Item> ChildItems(int32_t parent) const {
    std::vector<Item> out;
    for (const Item& i : items)
      if (i.parent == parent) out.push_back(i);
    return out;
  }
  // Ids of the items under the item with `id`, at any depth.
  std::set<int32_t> Under(int32_t id) const {
    std::set<int32_t> out;
    for (const Item& i : items)
      for (const Item* p = Parent(i); p; p = Parent(*p))
        if (p->id == id) {
          out.insert(i.id);
          break;
        }
    return out;
  }
  // True when `ancestor` is above `id` in the tree.
  bool Under(int32_t id, int32_t ancestor) const {
    const Item* i = Find(id);
    for (const Item* p = i ? Parent(*i) : nullptr; p; p = Parent(*p))
      if (p->id == ancestor) return true;
    return false;
  }
  // The labels from the top level down to the item, joined by "/".
  std::string Path(int32_t id) const {
    const Item* i = Find(id);
    if (!i) return "(absent)";
    std::string path = i->label;
    for (const Item* p = Parent(*i); p; p = Parent(*p)) path = p->label + "/" + path;
    return path;
  }
  std::vector<Placed> Placements() const {
    std::vector<Placed> out;
    for (const Item& i : items) out.push_back({i.label, i.id, i.parent});
    return out;
  }

 private:
  // The ref is the item's position + 1, so that null stays "no item".
  Ref Add(const std::string& label, int32_t id, Ref parent, bool group) {
    if (leftOut.count(id) != 0 || (shows_ && !shows_(id))) return nullptr;
    const int at = parent == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(parent)) - 1;
    items.push_back({label, id, at < 0 ? -1 : items[static_cast<size_t>(at)].id, group, at});
    return reinterpret_cast<Ref>(static_cast<intptr_t>(items.size()));
  }
  std::function<bool(int32_t)> shows_;
};

// The branch of a section's slot (-1: the global record's), or of a name.
inline const shell::OutlineBranch& BranchOfSlot(int slot) {
  for (const shell::OutlineBranch& b : shell::outline::kBranches)
    if (b.slot == slot) return b;
  throw std::out_of_range("no branch for slot " + std::to_string(slot));
}
inline const shell::OutlineBranch& BranchNamed(std::string_view name) {
  for (const shell::OutlineBranch& b : shell::outline::kBranches)
    if (name == b.name) return b;
  throw std::out_of_range("no branch " + std::string(name));
}

// The branch added for the two tunes to `r` (a plain recorder by default).
inline Recorder Build(const shell::OutlineBranch& branch, const tune::KVXData& a, const tune::KVXData& b,
                      Recorder r = Recorder()) {
  shell::BuildBranch(branch, a, b, r);
  return r;
}
inline Recorder Build(const shell::OutlineBranch& branch, const tune::CKVX& a, const tune::CKVX& b,
                      Recorder r = Recorder()) {
  return Build(branch, a.data(), b.data(), std::move(r));
}

}  // namespace outline_test
