#pragma once
// The parameter tree written as data: each branch is an outline, one line per
// item in insertion order, with its depth, page id and label. One small
// interpreter turns a branch into AddItem / AddIOGroup calls, so a branch is
// added by writing its lines, not code. No Qt here: the tree widget is one
// target of the interpreter, a test fake or a benchmark counter another.
#include <cstdint>
#include <span>
#include <string>

#include "tunefile/kvx_data.h"

namespace shell {

// Both tunes as they stand when the tree is built, and the member index of
// the innermost family or repeat around the line (0 outside any; for a
// family line itself, the member being added).
struct OutlineScope {
  const tune::KVXData& file1;
  const tune::KVXData& file2;
  int index;
};

// A line governed by a condition is added, with everything under it, only
// when the condition holds. Conditions are named functions of both tunes.
using OutlineCondition = bool (*)(const OutlineScope&);

enum class LineKind : uint8_t {
  Item,      // one item; with count > 1 a family: count items, each with the sub-lines under it
  PinGroup,  // one I/O pin group: the item and its "Enabled", "Type", "ECU Pin" children (ids + 1..3)
  Repeat,    // no item of its own: its sub-lines are added count times, under the line's parent
};

enum class LabelForm : uint8_t {
  Literal,   // shown as written ("%" included)
  Numbered,  // "%i" becomes the member number of the innermost family or repeat (FamilyTitle)
};

// One line of an outline. `id` is the page id of the first member; member i
// of a family or repeat adds i * stride to the id of the line and of every
// line under it. Member numbers count from firstNumber.
struct OutlineLine {
  uint8_t depth;
  LineKind kind;
  int32_t id;
  const char* label;  // Windows-1252
  LabelForm form = LabelForm::Literal;
  int32_t count = 1;
  int32_t stride = 0;
  int32_t firstNumber = 1;
  OutlineCondition when = nullptr;
};

// A branch of the tree. The first line is the branch's top item (depth 0).
// An optional section's branch is guarded by both files' present flags of its
// slot: neither file has it, nothing; one file, the top item alone; both, all.
struct OutlineBranch {
  const char* name;
  int slot;  // the section's slot in the global record; -1 for the global record
  bool optional;
  std::span<const OutlineLine> lines;
};

// What the interpreter adds items to. A null parent is the top level; a null
// result (an item left out) is passed on as its children's parent unchanged,
// so they land at the top level.
class IOutlineTarget {
 public:
  using Ref = void*;
  virtual ~IOutlineTarget() = default;
  virtual Ref AddOutlineItem(const std::string& label, int32_t id, Ref parent) = 0;
  virtual Ref AddOutlineGroup(const std::string& label, int32_t baseId, Ref parent) = 0;
  // A member of line (an item, or a pin group for a PinGroup line) whose
  // "%i" stands for number. By default the label is formatted and passed to
  // the two calls above; a target that keeps its converted labels overrides
  // this to key them by the line's static text and the number.
  virtual Ref AddOutlineLine(const OutlineLine& line, int number, int32_t id, Ref parent);
};

// Adds the branch, guard included, in outline order.
void BuildBranch(const OutlineBranch& branch, const tune::KVXData& file1, const tune::KVXData& file2,
                 IOutlineTarget& target);

// Adds lines (all of one depth and their sub-lines) under parent.
void BuildLines(std::span<const OutlineLine> lines, const tune::KVXData& file1, const tune::KVXData& file2,
                IOutlineTarget& target, IOutlineTarget::Ref parent);

// An outline is well formed when its first line has depth 0, no line is more
// than one level deeper than the line before it, only the first line has
// depth 0, and every count is at least 1. Checked by the tests for every branch.
bool OutlineWellFormed(std::span<const OutlineLine> lines);

}  // namespace shell
