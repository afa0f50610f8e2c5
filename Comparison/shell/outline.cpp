/*
 * Walks an outline depth first and hands each line that applies to the target. BuildBranch settles
 * whether a branch appears at all, BuildLines starts the walk, and AddLevel and AddLine call each
 * other to descend: one splits a run of lines into siblings, the other adds a line once per
 * member. Id offset, member index and member number travel down as arguments, so siblings cannot
 * disturb one another's numbering.
 */
#include "Comparison/shell/outline.h"

#include <cstddef>

#include "Comparison/view/family_title.h"

namespace shell {
namespace {

struct Walk {
  const tune::KVXData& file1;
  const tune::KVXData& file2;
  IOutlineTarget& target;
};

// The end of the sub-lines of lines[at]: the next line that is not deeper.
size_t EndOfChildren(std::span<const OutlineLine> lines, size_t at) {
  // Starting past the line itself makes a leaf return at + 1, so AddLevel moves on every time.
  // With depths 0, 1, 2, 1 the line at 1 ends at 3.
  size_t end = at + 1;
  while (end < lines.size() && lines[end].depth > lines[at].depth) ++end;
  return end;
}

void AddLevel(const Walk& w, std::span<const OutlineLine> lines, IOutlineTarget::Ref parent, int32_t offset,
              int index, int number);

void AddLine(const Walk& w, const OutlineLine& line, std::span<const OutlineLine> children,
             IOutlineTarget::Ref parent, int32_t offset, int index, int number) {
  // A Repeat opens a new numbering scope even with count 1, while a single item keeps the index
  // and number of the family around it.
  const bool repeats = line.count > 1 || line.kind == LineKind::Repeat;
  for (int32_t i = 0; i < line.count; ++i) {
    const int memberIndex = repeats ? static_cast<int>(i) : index;
    const int memberNumber = repeats ? static_cast<int>(line.firstNumber + i) : number;
    // Offsets of nested families add up: i = 2 at stride 10 and, inside it, i = 3 at stride 1 give
    // 23.
    const int32_t memberOffset = offset + i * line.stride;
    // Tested per member, so a hidden member takes its sub-lines with it while the loop goes on to
    // the next.
    if (line.when != nullptr && !line.when(OutlineScope{w.file1, w.file2, memberIndex})) continue;
    if (line.kind == LineKind::Repeat) {
      AddLevel(w, children, parent, memberOffset, memberIndex, memberNumber);
      continue;
    }
    const IOutlineTarget::Ref item = w.target.AddOutlineLine(line, memberNumber, line.id + memberOffset, parent);
    AddLevel(w, children, item, memberOffset, memberIndex, memberNumber);
  }
}

// lines: one level of siblings (the first line's depth) with their sub-lines.
void AddLevel(const Walk& w, std::span<const OutlineLine> lines, IOutlineTarget::Ref parent, int32_t offset,
              int index, int number) {
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = EndOfChildren(lines, at);
    AddLine(w, lines[at], lines.subspan(at + 1, end - at - 1), parent, offset, index, number);
    at = end;
  }
}

}  // namespace

IOutlineTarget::Ref IOutlineTarget::AddOutlineLine(const OutlineLine& line, int number, int32_t id, Ref parent) {
  const std::string label =
      line.form == LabelForm::Numbered ? tune::view::pages::FamilyTitle(line.label, number) : std::string(line.label);
  return line.kind == LineKind::PinGroup ? AddOutlineGroup(label, id, parent) : AddOutlineItem(label, id, parent);
}

void BuildLines(std::span<const OutlineLine> lines, const tune::KVXData& file1, const tune::KVXData& file2,
                IOutlineTarget& target, IOutlineTarget::Ref parent) {
  // Outside any family a Numbered label shows 1.
  AddLevel(Walk{file1, file2, target}, lines, parent, 0, 0, 1);
}

void BuildBranch(const OutlineBranch& branch, const tune::KVXData& file1, const tune::KVXData& file2,
                 IOutlineTarget& target) {
  if (branch.lines.empty()) return;
  if (branch.optional) {
    const bool has1 = tune::SlotPresent(file1, branch.slot);
    const bool has2 = tune::SlotPresent(file2, branch.slot);
    if (!has1 && !has2) return;
    if (has1 != has2) {
      const OutlineLine& top = branch.lines.front();
      target.AddOutlineItem(top.label, top.id, nullptr);
      return;
    }
  }
  BuildLines(branch.lines, file1, file2, target, nullptr);
}

bool OutlineWellFormed(std::span<const OutlineLine> lines) {
  if (lines.empty() || lines.front().depth != 0) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A label becomes a std::string when its line is added, which a null pointer cannot do.
    if (lines[i].count < 1 || lines[i].label == nullptr) return false;
    if (i == 0) continue;
    if (lines[i].depth == 0 || lines[i].depth > lines[i - 1].depth + 1) return false;
    // A repeat line adds no item; anything under it must exist for it to mean something.
    if (lines[i - 1].kind == LineKind::Repeat && lines[i].depth <= lines[i - 1].depth) return false;
  }
  // The loop sees a Repeat without sub-lines only when another line follows it, so the last line
  // is checked here.
  return lines.back().kind != LineKind::Repeat;
}

}  // namespace shell
