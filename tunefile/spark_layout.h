#pragma once
// SparkSection: the base timing map in its 31 x 31 frame, the knock (ESC)
// retard parameters and the two temperature timing modifiers.
#include "tunefile/default_series.h"
#include "tunefile/fuel_layout.h"
#include "tunefile/layout_table.h"

namespace tune::layout {

// The frame's axes default exactly as the Fuel section's; the two sections
// keep their own flag and axes.
inline constexpr Field kSparkFields[] = {
    {0, Type::Header, 1, "header", HeaderDefault(), NoPage()},
    {12, Type::Int32, 1, "largeTable", Number(1), P(5002)},
    {16, Type::Float, 31 * 31, "baseTiming", Zero(), In(5003)},
    {3860, Type::Float, 31, "loadAxis", Fill(series::Floats<fuel_defaults::LoadAxisPoint, 31>), In(5003)},
    {3984, Type::Float, 31, "rpmAxis", Fill(series::Floats<fuel_defaults::RpmAxisPoint, 31>), In(5003)},
    {4108, Type::UInt32, 1, "escRetardPerRing", Number(1), P(5005)},
    {4112, Type::UInt32, 1, "escTimingRestoreRate", Number(1), P(5006)},
    {4116, Type::Float, 8 * 8, "escMaxTimingRetard", Zero(), P(5007)},
    {4372, Type::Float, 16, "timingVsCoolant", Zero(), P(5009)},
    {4436, Type::Float, 16, "timingVsMat", Zero(), P(5010)},
};

inline constexpr Group kSparkGroups[] = {
    {5001, 12, 4096},   // largeTable, baseTiming and its axes
    {5003, 16, 4092},   // baseTiming with loadAxis and rpmAxis
    {5004, 4108, 264},  // the ESC parameters
    {5008, 4372, 128},  // the two timing modifiers
};

inline constexpr Layout kSparkLayout = RecordLayout("SparkSection", SectionId::Spark, kSparkFields, kSparkGroups);
static_assert(Tiles(kSparkLayout));
// The frame lies where the Fuel section's does, so the two share one cell rule.
static_assert(OffsetOf(kSparkLayout, "baseTiming") == OffsetOf(kFuelLayout, "baseFuel"));
static_assert(OffsetOf(kSparkLayout, "loadAxis") == OffsetOf(kFuelLayout, "loadAxis"));
static_assert(OffsetOf(kSparkLayout, "rpmAxis") == OffsetOf(kFuelLayout, "rpmAxis"));
static_assert(OffsetOf(kSparkLayout, "escMaxTimingRetard") == 4116 && OffsetOf(kSparkLayout, "timingVsMat") == 4436);

}  // namespace tune::layout

namespace tune::spark {
using layout::kSparkLayout;
using layout::RefOf;

inline constexpr auto largeTable = RefOf<int32_t>(kSparkLayout, "largeTable");
inline constexpr auto baseTiming = RefOf<float>(kSparkLayout, "baseTiming");
inline constexpr auto loadAxis = RefOf<float>(kSparkLayout, "loadAxis");
inline constexpr auto rpmAxis = RefOf<float>(kSparkLayout, "rpmAxis");
inline constexpr auto escRetardPerRing = RefOf<uint32_t>(kSparkLayout, "escRetardPerRing");
inline constexpr auto escTimingRestoreRate = RefOf<uint32_t>(kSparkLayout, "escTimingRestoreRate");
inline constexpr auto escMaxTimingRetard = RefOf<float>(kSparkLayout, "escMaxTimingRetard");
inline constexpr auto timingVsCoolant = RefOf<float>(kSparkLayout, "timingVsCoolant");
inline constexpr auto timingVsMat = RefOf<float>(kSparkLayout, "timingVsMat");

}  // namespace tune::spark
