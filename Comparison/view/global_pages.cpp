// The Global record's pages: each section slot's present flag and name, the
// tune's name and comment.
#include "Comparison/tunefile/kvx_data.h"
#include "Comparison/view/section_pages.h"

namespace tune::view::pages {

namespace {

constexpr SectionId G = SectionId::Global;
constexpr Where Present(int slot) { return At(G, static_cast<uint32_t>(global::SlotPresent(slot))); }
constexpr Where Name(int slot) { return At(G, static_cast<uint32_t>(global::SlotName(slot))); }
constexpr uint32_t kSlotName = global::kSlotNameSize;

constexpr PageRow kRows[] = {
    Check("Global - Fuel Present", Present(0), "DWX Present"),              // 1
    Check("Global - Sensor Present", Present(1), "DWX Present"),
    Check("Global - System Present", Present(2), "DWX Present"),
    Check("Global - Idle Present", Present(3), "DWX Present"),
    Check("Global - Spark Present", Present(4), "DWX Present"),
    Check("Global - I/O Present", Present(5), "DWX Present"),
    Check("Global - Boost Present", Present(6), "DWX Present"),
    Check("Global - Water/Meth Present", Present(7), "DWX Present"),
    Check("Global - Nitrous Present", Present(8), "DWX Present"),
    Check("Global - Transmission Present", Present(9), "DWX Present"),
    Check("Global - DBW Present", Present(10), "DWX Present"),
    Check("Global - Traction Present", Present(11), "DWX Present"),
    Check("Global - Advanced Present", Present(12), "DWX Present"),         // 13
    Text("Global - Fuel Name", Name(0), kSlotName),                         // 14
    Text("Global - Sensor Name", Name(1), kSlotName),
    Text("Global - System Name", Name(2), kSlotName),
    Text("Global - Idle Name", Name(3), kSlotName),
    Text("Global - Spark Name", Name(4), kSlotName),
    Text("Global - I/O Name", Name(5), kSlotName),
    Text("Global - Boost Name", Name(6), kSlotName),
    Text("Global - Water/Meth Name", Name(7), kSlotName),
    Text("Global - Nitrous Name", Name(8), kSlotName),
    Text("Global - Transmission Name", Name(9), kSlotName),
    Text("Global - DBW Name", Name(10), kSlotName),
    Text("Global - Traction Name", Name(11), kSlotName),
    Text("Global - Advanced Name", Name(12), kSlotName),                    // 26
    Text("Global - Name", At(G, global::kName), global::kNameSize),         // 27
    Text("Global - Comment", At(G, global::kComment), global::kCommentSize),  // 28
};

}  // namespace

const SectionPages kGlobalPages{kRows};

}  // namespace tune::view::pages
