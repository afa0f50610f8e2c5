#pragma once
#include <cstdint>
#include <string>

#include "tunefile/kvx_data.h"

namespace tune::view {

// The name under which one tune knows a data-log channel id. The tune's own
// I/O functions come first (a user may log a function under a built-in id),
// then the built-in channels 214-314, then the tune's input channels and
// output channels; "Unknown" when nothing carries the id. Each file of a
// comparison is asked with its own tune, so the two sides may differ.
std::string DataLogChannelName(const KVXData& tune, int32_t channelId);

}  // namespace tune::view
