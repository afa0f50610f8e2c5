#pragma once
// The page tables of the sections, one per section, each defined in its
// section's own file.
#include "Comparison/view/page_catalogue.h"

namespace tune::view::pages {

extern const SectionPages kGlobalPages;        // ids 1-28
extern const SectionPages kFuelPages;          // from 1001
extern const SectionPages kSensorPages;        // from 2001
extern const SectionPages kSystemPages;        // from 3001
extern const SectionPages kIdlePages;          // from 4001
extern const SectionPages kSparkPages;         // from 5001
extern const SectionPages kBoostPages;         // from 7001
extern const SectionPages kWaterMethPages;     // from 8001
extern const SectionPages kNitrousPages;       // from 9001
extern const SectionPages kTransmissionPages;  // from 10001
extern const SectionPages kDbwPages;           // from 11001
extern const SectionPages kTractionPages;      // from 12001
extern const SectionPages kAdvancedPages;      // from 13001 to 13676
extern const SectionPages kAdvancedUpperPages; // from 13741 to 14018
// Channel pages: row j-1 is field number j; fields follow the channel's start
// (channel-relative offsets in the IO section).
extern const SectionPages kInputChannelPages;   // j = 1..53
extern const SectionPages kOutputChannelPages;  // j = 1..84

}  // namespace tune::view::pages
