#pragma once
#include "tunefile/layout_table.h"

namespace tune::layout {

// One slot of the global record: does the tune hold the section, and the
// name of the section file it once came from. Slot k's present flag is page
// 1 + k, its name page 14 + k.
inline constexpr Field kSectionSlotFields[] = {
    {0, Type::Int32, 1, "present", None(), InSub(1, 1)},
    {4, Type::Char, 260, "name", None(), InSub(14, 1)},
};
inline constexpr Layout kSectionSlotLayout{"SectionSlot", 0, 264, kSectionSlotFields};

inline constexpr Field kGlobalFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Char, 260, "name", Text("Untitled"), P(27)},
    {272, Type::Char, 1024, "comment", Text("Blank Global File"), P(28)},
    {1296, Type::Record, 13, "slots", None(), NoPage(), &kSectionSlotLayout},
};
inline constexpr Layout kGlobalLayout = RecordLayout("GlobalRecord", SectionId::Global, kGlobalFields);
static_assert(Tiles(kGlobalLayout));
static_assert(OffsetOf(kGlobalLayout, "slots") == 1296);

}  // namespace tune::layout
