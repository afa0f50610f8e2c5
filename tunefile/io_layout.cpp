#include "tunefile/io_layout.h"

#include "tunefile/byte_field.h"

namespace tune::io {
namespace {

// A channel's IOFunction as blanking leaves it: no name, not enabled, Ground,
// no pin. Pads and the bytes behind the empty texts keep what they held.
void WriteChannelFunction(std::span<uint8_t> f, int32_t functionId, uint8_t flagByte) {
  WriteLE(f, iofn::kFunctionId, functionId);
  WriteText(f, iofn::kName, iofn::kNameSize, "");
  WriteText(f, iofn::kLabel, iofn::kLabelSize, "");
  WriteLE(f, iofn::kReserved, int32_t{0});
  WriteLE(f, iofn::kEnabled, int32_t{0});
  WriteLE(f, iofn::kFixedPin, int32_t{0});
  WriteLE(f, iofn::kFlagByte, flagByte);
  WriteLE(f, iofn::kType, static_cast<uint32_t>(Ground));
  WriteLE(f, iofn::kEcuPin, kNoPin);
}

}  // namespace

void FillInputFunction(std::span<uint8_t> field, const layout::Indices& where) {
  WriteChannelFunction(field, 72 + where.Innermost(), 1);
}

void FillOutputFunction(std::span<uint8_t> field, const layout::Indices& where) {
  WriteChannelFunction(field, 152 + where.Innermost(), 0);
}

void FillIndexSeries(std::span<uint8_t> field, const layout::Indices&) {
  for (uint32_t i = 0; i < field.size() / 4; ++i) WriteLE(field, i * 4, static_cast<float>(i));
}

}  // namespace tune::io
