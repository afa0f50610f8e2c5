/*
 * Builds a constant table that describes a tree in depth-first order: a line's first number is its
 * depth, so its parent is the nearest earlier line with a smaller one. Lines with a count stand
 * for several numbered nodes, and the ids below them shift by the same index. Three small
 * predicates hang on the GPO children and decide, for the GPO index in the scope and the two files
 * being compared, whether a child is shown. They share one lookup that folds both files' types
 * into a single number, so the table itself holds no state and depends on nothing but position and
 * ids.
 */
#pragma once
// The Nitrous branch: configuration, the eight GPOs, the eight stages under
// "Stages", purge and I/O. A GPO's settings are 64 bytes whose meaning its
// type decides, so the tree offers them only when both files give the GPO the
// same type, and then only the view that type uses.
#include "Comparison/shell/outline.h"
#include "tunefile/nitrous_layout.h"

namespace shell::outline {

namespace nitrous_tree {

// The type of GPO `index` when both files agree on it, else 0 (no settings).
inline int32_t SharedGpoType(const OutlineScope& s) {
  // The scope's index picks the GPO, so this lookup makes sense only on lines nested under the
  // numbered type item, where the index runs over the eight GPOs. A negative index would become a
  // huge unsigned number in the cast. One offset serves both files.
  const size_t at = tune::nitrous::gpoTypes.At(static_cast<uint32_t>(s.index));
  // Kept in a local because it is both compared with the second file's type and returned.
  const int32_t t1 = s.file1.nitrous.Get<int32_t>(at);
  // The match is on the exact type, not on the kind of switching. Types 3 and 3 give 3, but 3 and
  // 4 give 0 and hide the children, although both are boost types. Two files that both hold 0 also
  // give 0, which no predicate below accepts.
  return t1 == s.file2.nitrous.Get<int32_t>(at) ? t1 : 0;
}
// Guard for the RPM child. The three guards test separate pairs of types, so at most one view
// appears under a GPO, and a shared type outside 1 to 6 shows none.
inline bool SwitchesByRpm(const OutlineScope& s) {
  const int32_t t = SharedGpoType(s);
  // A mismatch arrives here as 0 and fails both tests, so it needs no check of its own.
  return t == 1 || t == 2;
}
// Guard for the Boost child, taking types 3 and 4. With GPO index 2 and type 4 in both files, it
// lets item 9035 + 2 = 9037 through while the other two guards refuse theirs.
inline bool SwitchesByBoost(const OutlineScope& s) {
  const int32_t t = SharedGpoType(s);
  return t == 3 || t == 4;
}
// Guard for the sixteen stage and percent children. Each of those lines carries it separately, so
// a new line for this view must name it too or it would appear for GPOs of other types.
inline bool SwitchesByPercent(const OutlineScope& s) {
  const int32_t t = SharedGpoType(s);
  return t == 5 || t == 6;
}

}  // namespace nitrous_tree

// Order here is display order and ids are free to jump, so moving a line changes its parent or
// place, while changing an id changes which item it refers to. Families under a GPO or a stage are
// eight ids wide, one per index: "Stage 3" for GPO index 2 is 9059 + 2 = 9061, and its percent, 64
// higher, is 9125. Pin groups start four ids apart, from 9475 to 9579. A new family needs a free
// run of eight ids, or its later indexes collide with the next family.
inline constexpr OutlineLine kNitrous[] = {
    {0, LineKind::Item, 9000, "Nitrous"},
    {1, LineKind::Item, 9001, "Config"},
    {2, LineKind::Item, 9002, "Input #1 Enabled"},
    {2, LineKind::Item, 9003, "Input #2 Enabled"},
    {2, LineKind::Item, 9004, "Input #3 Enabled"},
    {2, LineKind::Item, 9005, "Input #4 Enabled"},
    {2, LineKind::Item, 9006, "Input #5 Enabled"},
    {2, LineKind::Item, 9007, "Input #6 Enabled"},
    {2, LineKind::Item, 9008, "Input #7 Enabled"},
    {2, LineKind::Item, 9009, "Input #8 Enabled"},
    {2, LineKind::Item, 9010, "TPS Trigger"},
    {2, LineKind::Item, 9011, "AFR Lean Cutoff Enabled"},
    {2, LineKind::Item, 9012, "AFR Rich Cutoff Enabled"},
    {2, LineKind::Item, 9013, "AFR Lean Cutoff"},
    {2, LineKind::Item, 9014, "AFR Rich Cutoff"},
    {2, LineKind::Item, 9015, "AFR Cutoff Delay"},
    {2, LineKind::Item, 9016, "RPM Scale"},
    {2, LineKind::Item, 9017, "Boost Scale"},
    {1, LineKind::Item, 9018, "GPOs"},
    // GPO g: type item 9019 + g; its children move with g (ids + g).
    {2, LineKind::Item, 9019, "#%i Type", LabelForm::Numbered, 8, 1},
    {3, LineKind::Item, 9027, "RPM", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByRpm},
    {3, LineKind::Item, 9035, "Boost", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByBoost},
    {3, LineKind::Item, 9043, "Stage 1", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9107, "Stage 1 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9051, "Stage 2", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9115, "Stage 2 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9059, "Stage 3", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9123, "Stage 3 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9067, "Stage 4", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9131, "Stage 4 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9075, "Stage 5", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9139, "Stage 5 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9083, "Stage 6", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9147, "Stage 6 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9091, "Stage 7", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9155, "Stage 7 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9099, "Stage 8", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {3, LineKind::Item, 9163, "Stage 8 %", LabelForm::Literal, 1, 0, 1, nitrous_tree::SwitchesByPercent},
    {1, LineKind::Item, 9171, "Stages"},
    // Stage s: item 9172 + s; its children are the stage families, ids + s.
    {2, LineKind::Item, 9172, "Stage #%i", LabelForm::Numbered, 8, 1},
    {3, LineKind::Item, 9180, "Activate"},
    {3, LineKind::Item, 9188, "Disable"},
    {3, LineKind::Item, 9196, "Nitrous Type"},
    {3, LineKind::Item, 9204, "Dry Fuel Delay"},
    {3, LineKind::Item, 9212, "Input #1"},
    {3, LineKind::Item, 9220, "Input #2"},
    {3, LineKind::Item, 9228, "Input #3"},
    {3, LineKind::Item, 9236, "Input #4"},
    {3, LineKind::Item, 9244, "Input #5"},
    {3, LineKind::Item, 9252, "Input #6"},
    {3, LineKind::Item, 9260, "Input #7"},
    {3, LineKind::Item, 9268, "Input #8"},
    {3, LineKind::Item, 9276, "Reactivation Time"},
    {3, LineKind::Item, 9284, "Minimum RPM"},
    {3, LineKind::Item, 9292, "Maximum RPM"},
    {3, LineKind::Item, 9300, "Stage Activation Delay"},
    {3, LineKind::Item, 9308, "Stage Duration Enabled"},
    {3, LineKind::Item, 9316, "Stage Duration"},
    {3, LineKind::Item, 9324, "Boost Cutoff Enabled"},
    {3, LineKind::Item, 9332, "Boost Cutoff"},
    {3, LineKind::Item, 9340, "Pedaling Strategy"},
    {3, LineKind::Item, 9348, "Restart Time"},
    {3, LineKind::Item, 9460, "Retard Hold"},
    {3, LineKind::Item, 9356, "Fixed Timing Enable"},
    {3, LineKind::Item, 9364, "Fixed Timing"},
    {3, LineKind::Item, 9372, "Retard X Axis Units"},
    {3, LineKind::Item, 9380, "Timing Retard"},
    {3, LineKind::Item, 9388, "Retard X Axis"},
    {3, LineKind::Item, 9404, "Run Closed Loop"},
    {3, LineKind::Item, 9412, "Closed Loop TAFR"},
    {3, LineKind::Item, 9396, "Disable Closed Loop"},
    {3, LineKind::Item, 9428, "Progressive Strategy"},
    {3, LineKind::Item, 9436, "Frequency"},
    {3, LineKind::Item, 9444, "Progressive Values"},
    {3, LineKind::Item, 9452, "Progressive X Axis"},
    {3, LineKind::Item, 9420, "Added Fuel"},
    {1, LineKind::Item, 9468, "Purge"},
    {2, LineKind::Item, 9469, "Activate"},
    {2, LineKind::Item, 9470, "Start Frequency"},
    {2, LineKind::Item, 9471, "End Frequency"},
    {2, LineKind::Item, 9472, "Ramp Time"},
    {2, LineKind::Item, 9473, "Percent"},
    {1, LineKind::Item, 9474, "I/O"},
    {2, LineKind::PinGroup, 9475, "Input #1"},
    {2, LineKind::PinGroup, 9479, "Input #2"},
    {2, LineKind::PinGroup, 9483, "Input #3"},
    {2, LineKind::PinGroup, 9487, "Input #4"},
    {2, LineKind::PinGroup, 9491, "Input #5"},
    {2, LineKind::PinGroup, 9495, "Input #6"},
    {2, LineKind::PinGroup, 9499, "Input #7"},
    {2, LineKind::PinGroup, 9503, "Input #8"},
    {2, LineKind::PinGroup, 9507, "Enable Input"},
    {2, LineKind::PinGroup, 9511, "Purge Input"},
    {2, LineKind::PinGroup, 9515, "Stage #1 Output"},
    {2, LineKind::PinGroup, 9519, "Stage #2 Output"},
    {2, LineKind::PinGroup, 9523, "Stage #3 Output"},
    {2, LineKind::PinGroup, 9527, "Stage #4 Output"},
    {2, LineKind::PinGroup, 9531, "Stage #5 Output"},
    {2, LineKind::PinGroup, 9535, "Stage #6 Output"},
    {2, LineKind::PinGroup, 9539, "Stage #7 Output"},
    {2, LineKind::PinGroup, 9543, "Stage #8 Output"},
    {2, LineKind::PinGroup, 9547, "GPO #1 Output"},
    {2, LineKind::PinGroup, 9551, "GPO #2 Output"},
    {2, LineKind::PinGroup, 9555, "GPO #3 Output"},
    {2, LineKind::PinGroup, 9559, "GPO #4 Output"},
    {2, LineKind::PinGroup, 9563, "GPO #5 Output"},
    {2, LineKind::PinGroup, 9567, "GPO #6 Output"},
    {2, LineKind::PinGroup, 9571, "GPO #7 Output"},
    {2, LineKind::PinGroup, 9575, "GPO #8 Output"},
    {2, LineKind::PinGroup, 9579, "Purge Output"},
};

}  // namespace shell::outline
