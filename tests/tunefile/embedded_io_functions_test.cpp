#include <gtest/gtest.h>

#include "tunefile/embedded_io_functions.h"

namespace tune {
namespace {

// The runs read off the layouts agree with the places the file format
// documents for them.
TEST(EmbeddedIOFunctions, RunsSitWhereTheRecordsHoldThem) {
  struct Row { SectionId id; uint32_t offset, count; };
  const Row rows[] = {{SectionId::System, 60752, 27}, {SectionId::Idle, 224, 1},     {SectionId::WM, 1204, 6},
                      {SectionId::Nitrous, 4312, 27}, {SectionId::Boost, 5776, 11},  {SectionId::DBW, 100, 11},
                      {SectionId::Transmission, 2740, 4}, {SectionId::Traction, 1616, 4},
                      {SectionId::Advanced, 95212, 3}};
  for (const Row& r : rows) {
    const IOFunctionRun run = EmbeddedIOFunctions(r.id);
    EXPECT_EQ(run.offset, r.offset) << Record(r.id).messageName;
    EXPECT_EQ(run.count, r.count) << Record(r.id).messageName;
    EXPECT_LE(run.offset + 68 * run.count, Record(r.id).size);
  }
  EXPECT_EQ(EmbeddedIOFunctions(SectionId::Fuel).count, 0u);
}

}  // namespace
}  // namespace tune
