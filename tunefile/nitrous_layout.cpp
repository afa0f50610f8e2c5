/*
 * Writes the default breakpoints of the nitrous axes, each filler passing its point function to
 * the Floats template for 16 points.
 */
#include "tunefile/nitrous_layout.h"

#include "tunefile/default_series.h"

namespace tune::nitrous {
namespace {

constexpr double kPsiPerKpa = 0.14503774046897888;
constexpr uint32_t kPoints = 16;

double RpmPoint(int i) { return layout::series::Whole(i, 20000); }
// Spread in kPa, stored in psi: point 1 is 66.6 kPa, about 9.66 psi.
double BoostPoint(int i) { return layout::series::Spread(i, 999.0) * kPsiPerKpa; }
double TimePoint(int i) { return layout::series::Spread(i, 99.0); }

}  // namespace

void FillRpmAxis(std::span<uint8_t> field, const layout::Indices& at) { layout::series::Floats<RpmPoint, kPoints>(field, at); }
void FillBoostAxis(std::span<uint8_t> field, const layout::Indices& at) {
  layout::series::Floats<BoostPoint, kPoints>(field, at);
}
void FillTimeAxis(std::span<uint8_t> field, const layout::Indices& at) { layout::series::Floats<TimePoint, kPoints>(field, at); }

}  // namespace tune::nitrous
