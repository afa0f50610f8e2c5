/*
 * Fills axis fields with evenly spaced defaults whose length follows the field: sixteen floats
 * reach the full range, since each formula divides it by 15.
 */
#include "Comparison/tunefile/nitrous_layout.h"

#include "Comparison/tunefile/byte_field.h"

namespace tune::nitrous {

// The axes are computed in double and stored rounded to float.

void FillRpmAxis(std::span<uint8_t> field, const layout::Indices&) {
  // The division is done in integers, so point 1 is 1333 and point 15 is 20000.
  for (int32_t i = 0; i < static_cast<int32_t>(field.size() / 4); ++i)
    WriteLE(field, static_cast<size_t>(i) * 4, static_cast<float>(i * 20000 / 15));  // whole RPM
}

void FillBoostAxis(std::span<uint8_t> field, const layout::Indices&) {
  constexpr double kPsiPerKpa = 0.14503774046897888;
  // Steps of 66.6 kPa are converted to psi: point 15 is 999 kPa, about 144.9 psi.
  for (size_t i = 0; i < field.size() / 4; ++i)
    WriteLE(field, i * 4, static_cast<float>(static_cast<double>(i) * 999.0 / 15.0 * kPsiPerKpa));
}

void FillTimeAxis(std::span<uint8_t> field, const layout::Indices&) {
  for (size_t i = 0; i < field.size() / 4; ++i)
    WriteLE(field, i * 4, static_cast<float>(static_cast<double>(i) * 99.0 / 15.0));
}

}  // namespace tune::nitrous
