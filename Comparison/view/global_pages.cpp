// The Global record's pages: each section slot's present flag and name, the
// tune's name and comment.
#include "tunefile/kvx_data.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId G = SectionId::Global;
// Turns a slot number into the place of that slot's flag. The cast is needed because At takes a
// 32-bit offset; slots count from 0.
constexpr Where Present(int slot) { return At(G, static_cast<uint32_t>(global::SlotPresent(slot))); }
constexpr Where Name(int slot) { return At(G, static_cast<uint32_t>(global::SlotName(slot))); }
constexpr uint32_t kSlotName = global::kSlotNameSize;

// Slot numbers follow the order of the names, and both groups must use the same order. Slot s has
// its flag on page s + 1 and its name on page s + 14: Boost is slot 6, so pages 7 and 20. The
// thirteen slots fill pages 1 to 26, and the tune's own name and comment take 27 and 28.
constexpr PageRow kRows[] = {
    Id(1, Check("Global - Fuel Present", Present(0), "DWX Present")),
    Id(2, Check("Global - Sensor Present", Present(1), "DWX Present")),
    Id(3, Check("Global - System Present", Present(2), "DWX Present")),
    Id(4, Check("Global - Idle Present", Present(3), "DWX Present")),
    Id(5, Check("Global - Spark Present", Present(4), "DWX Present")),
    Id(6, Check("Global - I/O Present", Present(5), "DWX Present")),
    Id(7, Check("Global - Boost Present", Present(6), "DWX Present")),
    Id(8, Check("Global - Water/Meth Present", Present(7), "DWX Present")),
    Id(9, Check("Global - Nitrous Present", Present(8), "DWX Present")),
    Id(10, Check("Global - Transmission Present", Present(9), "DWX Present")),
    Id(11, Check("Global - DBW Present", Present(10), "DWX Present")),
    Id(12, Check("Global - Traction Present", Present(11), "DWX Present")),
    Id(13, Check("Global - Advanced Present", Present(12), "DWX Present")),
    Id(14, Text("Global - Fuel Name", Name(0), kSlotName)),
    Id(15, Text("Global - Sensor Name", Name(1), kSlotName)),
    Id(16, Text("Global - System Name", Name(2), kSlotName)),
    Id(17, Text("Global - Idle Name", Name(3), kSlotName)),
    Id(18, Text("Global - Spark Name", Name(4), kSlotName)),
    Id(19, Text("Global - I/O Name", Name(5), kSlotName)),
    Id(20, Text("Global - Boost Name", Name(6), kSlotName)),
    Id(21, Text("Global - Water/Meth Name", Name(7), kSlotName)),
    Id(22, Text("Global - Nitrous Name", Name(8), kSlotName)),
    Id(23, Text("Global - Transmission Name", Name(9), kSlotName)),
    Id(24, Text("Global - DBW Name", Name(10), kSlotName)),
    Id(25, Text("Global - Traction Name", Name(11), kSlotName)),
    Id(26, Text("Global - Advanced Name", Name(12), kSlotName)),
    Id(27, Text("Global - Name", At(G, global::kName), global::kNameSize)),
    Id(28, Text("Global - Comment", At(G, global::kComment), global::kCommentSize)),
};

// Checks the page numbers only. A wrong slot in Present or Name still compiles, and would show one
// section's data under another's title.
static_assert(FirstMisnumberedRow(kRows, kGlobalIds.first, kGlobalIds.last) == -1);

}  // namespace

// Gives other files their access to the rows, which are local to this one; the object needs its
// extern declaration from the header to be visible outside.
const SectionPages kGlobalPages{kRows};

}  // namespace tune::view::pages
