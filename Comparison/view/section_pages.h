#pragma once
// The page tables of the sections, one per section, each defined in its
// section's own file, with the ids its rows cover. A table's file checks its
// rows against its range; the loader checks its blocks against the ranges.
#include "tunefile/io_layout.h"
#include "Comparison/view/page_catalogue.h"

namespace tune::view::pages {

struct IdRange {
  PageId first;
  PageId last;
};

extern const SectionPages kGlobalPages;
inline constexpr IdRange kGlobalIds{1, 28};
extern const SectionPages kFuelPages;
inline constexpr IdRange kFuelIds{1001, 1034};
extern const SectionPages kSensorPages;
inline constexpr IdRange kSensorIds{2001, 2020};
extern const SectionPages kSystemPages;
inline constexpr IdRange kSystemIds{3001, 3582};
extern const SectionPages kIdlePages;
inline constexpr IdRange kIdleIds{4001, 4035};
extern const SectionPages kSparkPages;
inline constexpr IdRange kSparkIds{5001, 5010};
extern const SectionPages kBoostPages;
inline constexpr IdRange kBoostIds{7001, 7168};
extern const SectionPages kWaterMethPages;
inline constexpr IdRange kWaterMethIds{8001, 8038};
extern const SectionPages kNitrousPages;
inline constexpr IdRange kNitrousIds{9001, 9582};
extern const SectionPages kTransmissionPages;
inline constexpr IdRange kTransmissionIds{10001, 10119};
extern const SectionPages kDbwPages;
inline constexpr IdRange kDbwIds{11001, 11054};
extern const SectionPages kTractionPages;
inline constexpr IdRange kTractionIds{12001, 12067};
extern const SectionPages kAdvancedPages;
inline constexpr IdRange kAdvancedIds{13001, 13676};
extern const SectionPages kAdvancedUpperPages;
inline constexpr IdRange kAdvancedUpperIds{13741, 14018};
// Channel pages: row j-1 is field number j, and its id is j; fields follow
// the channel's start (channel-relative offsets in the IO section).
extern const SectionPages kInputChannelPages;
inline constexpr IdRange kInputChannelIds{1, io::kInputLastField};
extern const SectionPages kOutputChannelPages;
inline constexpr IdRange kOutputChannelIds{1, io::kOutputLastField};

// Temperature x axes that several sections' curves share.
inline constexpr AxisSpec kCoolantX{.title = "Coolant Temperature",
                                    .units = "\xB0" "F",
                                    .valueFormat = "%.0f",
                                    .labelFormat = "%.0f",
                                    .min = -40,
                                    .max = 999,
                                    .showTitle = 1,
                                    .showLabels = 0,
                                    .limitToBreakpoints = 0};
inline constexpr AxisSpec kAirTempX{.title = "Manifold Air Temperature",
                                    .units = "\xB0" "F",
                                    .valueFormat = "%.0f",
                                    .labelFormat = "%.0f",
                                    .min = -40,
                                    .max = 999,
                                    .showTitle = 1,
                                    .showLabels = 0,
                                    .limitToBreakpoints = 0};

}  // namespace tune::view::pages
