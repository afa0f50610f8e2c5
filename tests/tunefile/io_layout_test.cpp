/*
 * These tests check the IO record, which holds 80 input channels of 328 bytes and then 62 output
 * channels of 1496 bytes behind a 12-byte header. Page ids are computed from a channel index q and
 * a field index j, so the tests invert that arithmetic, walk the ranges for chosen channels and
 * compare some worked ids with literal offsets. All page tests start from the map that IOPages
 * collects; the default tests start from Blank, which fills a buffer and applies the defaults.
 * Offsets in the channel tables are relative to the channel, not to the record.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/io_layout.h"

namespace tune::layout {
namespace {

// Collects the listed pages by id. Repeats are kept aside, because a map alone would silently drop
// the second page with the same id.
struct PageMap {
  std::map<int32_t, PageSpan> byId;
  std::vector<int32_t> repeated;
};

PageMap IOPages() {
  PageMap m;
  ForEachPage(kIOLayout, [&](const PageSpan& s) {
    // When the id is already present, emplace leaves the first span in place and reports false, so
    // lookups use the first span and the id is noted as repeated.
    if (!m.byId.emplace(s.id, s).second) m.repeated.push_back(s.id);
  });
  return m;
}

// Tests that a span lies fully inside a range, where touching the end is allowed. The sums are
// 32-bit, so spans are expected to lie within the record.
bool Within(const PageSpan& s, uint32_t offset, uint32_t length) {
  return s.offset >= offset && s.offset + s.length <= offset + length;
}

// The fill shows through wherever the defaults write nothing, which lets callers tell a written
// zero from an untouched byte.
std::vector<uint8_t> Blank(uint8_t fill) {
  std::vector<uint8_t> rec(kIOLayout.size, fill);
  ApplyDefaults(kIOLayout, rec);
  return rec;
}

TEST(IOLayout, ChannelArraysFillTheRecordAndTheHeaderIsWritten) {
  // An index one past the last channel gives the end of the array: 12 + 80 * 328 = 26252, the
  // first output byte. In the same way the outputs end at 26252 + 62 * 1496 = 119004, the record
  // size.
  EXPECT_EQ(io::InputChannel(io::kInputCount), io::kOutputs) << "the outputs follow the last input";
  EXPECT_EQ(io::OutputChannel(io::kOutputCount), Record(SectionId::IO).size);
  const auto rec = Blank(0xEE);
  EXPECT_EQ(ReadLE<int32_t>(rec, 0), 163);
  EXPECT_EQ(ReadLE<int32_t>(rec, 4), 4);
  EXPECT_EQ(ReadLE<int32_t>(rec, 8), 119004);
}

// Every channel field id exists once and lies in its own channel; j = 0 past
// the first channel and channel indices past the arrays name no page.
TEST(IOLayout, ChannelIdsResolveOnceInsideTheirChannel) {
  const PageMap m = IOPages();
  // front() is safe in the message although the vector is normally empty, because the streamed
  // part is evaluated only when the expectation fails.
  EXPECT_TRUE(m.repeated.empty()) << "first repeated id " << m.repeated.front();
  EXPECT_FALSE(m.byId.count(io::kSectionPage)) << "the whole record is the block's first id, not a listed page";

  for (const auto& [id, s] : m.byId) {
    // The sum is widened to 64 bits so that a huge offset cannot wrap round and pass. It is
    // asserted first, so the 32-bit sums in Within below cannot wrap either.
    ASSERT_LE(uint64_t(s.offset) + s.length, kIOLayout.size) << id;
    // The two array pages occupy j = 0 of channel 0 and span all channels, so the per-channel
    // checks do not apply to them.
    if (id == io::kInputsPage || id == io::kOutputsPage) continue;
    if (id < io::kOutputsPage) {
      // Inverts the id formula 100001 + 54 * q + j. Id 100056 leaves 55, so q = 1 and j = 1, the
      // whole of input 1; id 100055 leaves 54, so j = 0, which is not a page.
      const int q = (id - io::kInputsPage) / io::kInputStep, j = (id - io::kInputsPage) % io::kInputStep;
      EXPECT_TRUE(q < io::kInputCount && j >= 1) << "input page " << id << " outside the channel scheme";
      EXPECT_TRUE(Within(s, io::InputChannel(q), io::kInputSize)) << "input page " << id << " leaves channel " << q;
    } else {
      // Outputs use a step of 85 from 105001. The last id, 110270, leaves 5269 = 61 * 85 + 84,
      // which is field 84 of output 61.
      const int q = (id - io::kOutputsPage) / io::kOutputStep, j = (id - io::kOutputsPage) % io::kOutputStep;
      EXPECT_TRUE(q < io::kOutputCount && j >= 1) << "output page " << id << " outside the channel scheme";
      EXPECT_TRUE(Within(s, io::OutputChannel(q), io::kOutputSize)) << "output page " << id << " leaves channel " << q;
    }
  }
  // The loop above shows that no listed id falls outside the scheme; these two loops show the
  // converse, that no id of the scheme is missing.
  for (int q = 0; q < io::kInputCount; ++q)
    for (int j = 1; j <= io::kInputLastField; ++j)
      EXPECT_TRUE(m.byId.count(io::InputPage(q, j))) << "input " << q << " field " << j;
  for (int q = 0; q < io::kOutputCount; ++q)
    for (int j = 1; j <= io::kOutputLastField; ++j)
      EXPECT_TRUE(m.byId.count(io::OutputPage(q, j))) << "output " << q << " field " << j;

  // The samples cover the j = 0 gaps (100055, 104267), the first ids past each array (104321 for q
  // = 80, 110271 for q = 62) and numbers between or beyond the blocks.
  for (int32_t id : {100055, 100109, 104267, 104321, 104400, 105000, 105086, 110271, 110300, 111000})
    EXPECT_FALSE(m.byId.count(id)) << id;
}

TEST(IOLayout, WorkedPageIds) {
  const PageMap m = IOPages();
  struct Row { int32_t id; uint32_t offset, length; };
  // Literal anchors for the formulas, so an error made in both the layout and its helpers would
  // still be noticed. The gear row is id 100155 at 12 + 656 + 308 = 976. The PWM table's 1152
  // bytes are 256 float cells (1024) plus two axes of 64.
  const Row rows[] = {
      {100001, 12, 26240},          // all inputs
      {105001, 26252, 92752},       // all outputs
      {100002, 12, 328},            // input 0, whole channel
      {100003, 16, 18},             // input 0 name
      {100004, 60, 4},              // input 0 enabled
      {100006, 76, 4},              // input 0 ECU pin
      {100007, 80, 244},            // input 0 sensor settings
      {100027, 160, 128},           // input 0 calibration curve
      {100048, 288, 8},             // input 0 offset view: offset and the word after it
      {100056, 340, 328},           // input 1, whole channel
      {100001 + 54 * 2 + 46, 12 + 656 + 308, 4},  // input 2 gear #8 voltage
      {104320, 26248, 4},           // input 79 CAN device serial, the last input page
      {105002, 26252, 1496},        // output 0, whole channel
      {105071, 26556, 1152},        // output 0 PWM table with its axes
      {105063, 26528, 1180},        // output 0 PWM setup
      {110190, 117568, 4},          // output 61 type
      {110270, 119000, 4},          // output 61 inactive time, the last output page
  };
  for (const Row& r : rows) {
    // The assertion ends the test at an unknown id, before at() could throw.
    ASSERT_TRUE(m.byId.count(r.id)) << r.id;
    EXPECT_EQ(m.byId.at(r.id).offset, r.offset) << r.id;
    EXPECT_EQ(m.byId.at(r.id).length, r.length) << r.id;
    EXPECT_EQ(m.byId.at(r.id).second, -1) << r.id;
  }
}

// The field each page shows, as the page catalogue reads it (channel-relative
// offset and width), against the compared range: a run of consecutive j steps
// by one 32-bit word.
TEST(IOLayout, ChannelPagesCoverTheFieldTheirPageReads) {
  // A run stands for the pages jFirst to jLast, each four bytes after the one before. Wider
  // fields, such as the 18-byte name, need a run of their own with equal bounds, because the step
  // is fixed at one word.
  struct Run { int jFirst, jLast; uint32_t offset, size; };
  // Several runs start at 276 because the speed, gear and offset pages are different views of the
  // same 36 bytes, which page 29 shows as a whole. Overlap among them is intended, so the runs
  // cannot be checked for being disjoint.
  const Run inputs[] = {
      {2, 2, 4, 18}, {3, 3, 48, 4}, {4, 4, 60, 4}, {5, 5, 64, 4}, {7, 15, 68, 4}, {16, 16, 104, 6},
      {17, 17, 110, 5}, {18, 25, 116, 4}, {31, 36, 276, 4}, {38, 38, 276, 4}, {39, 46, 280, 4},
      {47, 47, 276, 8}, {48, 48, 276, 4}, {27, 27, 148, 64}, {28, 28, 212, 64}, {29, 29, 276, 36},
      {50, 53, 312, 4},
  };
  // Group ids such as 21, 49, 62 and 70 are left out, since they span several fields; the nesting
  // test covers them. The runs meet end to end: 22 to 48 is 27 words from 120 to 228, where the
  // run for 50 begins.
  const Run outputs[] = {
      {2, 2, 4, 18}, {3, 3, 48, 4}, {4, 4, 60, 4}, {5, 5, 64, 4}, {8, 20, 68, 4}, {22, 48, 120, 4},
      {50, 61, 228, 4}, {63, 69, 276, 4}, {71, 71, 1328, 64}, {72, 72, 1392, 64}, {74, 77, 1456, 4},
      {79, 84, 1472, 4},
  };
  const PageMap m = IOPages();
  // First, middle and last channel are enough here, since a wrong channel size grows with q and
  // shows at the far end.
  for (int q : {0, 41, 79})
    for (const Run& r : inputs)
      for (int j = r.jFirst; j <= r.jLast; ++j) {
        const PageSpan& s = m.byId.at(io::InputPage(q, j));
        // For gear page 46 the run {39, 46, 280, 4} gives 280 + 4 * 7 = 308 within the channel.
        EXPECT_EQ(s.offset, io::InputChannel(q) + r.offset + 4 * uint32_t(j - r.jFirst)) << "input " << q << " j " << j;
        EXPECT_EQ(s.length, r.size) << "input " << q << " j " << j;
      }
  for (int q : {0, 30, 61})
    for (const Run& r : outputs)
      for (int j = r.jFirst; j <= r.jLast; ++j) {
        const PageSpan& s = m.byId.at(io::OutputPage(q, j));
        EXPECT_EQ(s.offset, io::OutputChannel(q) + r.offset + 4 * uint32_t(j - r.jFirst)) << "output " << q << " j " << j;
        EXPECT_EQ(s.length, r.size) << "output " << q << " j " << j;
      }
}

TEST(IOLayout, GroupPagesContainTheirMembers) {
  // A parent j with the first and last j it must enclose. The run includes inner groups as well as
  // single fields: parent 29 runs from 30 to 48 and so takes in the groups 30, 37 and 47.
  struct Nest { int parent, first, last; };
  const Nest inputs[] = {{1, 2, 53}, {6, 7, 29}, {26, 27, 28}, {29, 30, 48}, {30, 31, 36},
                         {37, 38, 46}, {47, 48, 48}, {49, 50, 53}};
  // Group 7 stops at 19, although field 20 directly follows it in bytes; field 20 is covered only
  // by the wider run of group 6.
  const Nest outputs[] = {{1, 2, 84}, {6, 7, 61}, {7, 8, 19}, {21, 22, 48}, {49, 50, 61},
                          {62, 63, 72}, {70, 71, 72}, {73, 74, 77}, {78, 79, 84}};
  const PageMap m = IOPages();
  const PageSpan& allInputs = m.byId.at(io::kInputsPage);
  const PageSpan& allOutputs = m.byId.at(io::kOutputsPage);
  for (int q : {0, 53, 79})
    for (const Nest& n : inputs) {
      const PageSpan& p = m.byId.at(io::InputPage(q, n.parent));
      EXPECT_TRUE(Within(p, allInputs.offset, allInputs.length));
      for (int j = n.first; j <= n.last; ++j)
        EXPECT_TRUE(Within(m.byId.at(io::InputPage(q, j)), p.offset, p.length))
            << "input " << q << " j " << j << " outside j " << n.parent;
    }
  for (int q : {0, 17, 61})
    for (const Nest& n : outputs) {
      const PageSpan& p = m.byId.at(io::OutputPage(q, n.parent));
      EXPECT_TRUE(Within(p, allOutputs.offset, allOutputs.length));
      for (int j = n.first; j <= n.last; ++j)
        EXPECT_TRUE(Within(m.byId.at(io::OutputPage(q, j)), p.offset, p.length))
            << "output " << q << " j " << j << " outside j " << n.parent;
    }
}

// Blanking writes every byte except the timer of each output, the pads, and
// the bytes behind the zero of each empty text: a record blanked from two
// different fills differs exactly there.
TEST(IOLayout, DefaultsLeaveOnlyTimersPadsAndTextTailsUnwritten) {
  // A byte the defaults write is equal in both records, while an untouched one keeps 0xEE in one
  // and 0x11 in the other. One fill alone could not tell an unwritten byte from a default that
  // happens to match it.
  const auto a = Blank(0xEE), b = Blank(0x11);
  std::set<uint32_t> expected;
  // Both ends are included, so a single byte is given as the same number twice.
  auto add = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i <= to; ++i) expected.insert(i);
  };
  // Both texts default to empty: their first byte is the written zero, and the unwritten tail
  // starts one byte later. A non-empty default name would have to shorten that tail by its length.
  auto functionTails = [&](uint32_t f) {
    add(f + iofn::kName + 1, f + iofn::kName + iofn::kNameSize - 1);
    add(f + iofn::kLabel + 1, f + iofn::kLabel + iofn::kLabelSize - 1);
    add(f + iofn::kPad1, f + iofn::kPad1 + 1);
    add(f + iofn::kPad2, f + iofn::kPad2 + 2);
  };
  for (int q = 0; q < io::kInputCount; ++q) {
    const uint32_t c = io::InputChannel(q);
    functionTails(c);
    add(c + 105, c + 109);  // behind the empty units text
    add(c + 115, c + 115);  // pad; the format "%.0f" and its zero fill all five bytes
  }
  for (int q = 0; q < io::kOutputCount; ++q) {
    const uint32_t c = io::OutputChannel(q);
    functionTails(c);
    // The 24 timer bytes are the six words of output fields 79 to 84. Blanking over an old record
    // therefore keeps its timer settings.
    add(c + 1472, c + 1495);  // timer
  }
  std::set<uint32_t> unwritten;
  for (uint32_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) unwritten.insert(i);
  // Set equality also fails when a byte listed here gains a default, so the list has to be updated
  // together with the setter.
  EXPECT_EQ(unwritten, expected);
}

TEST(IOLayout, DefaultValuesOfInputAndOutputChannels) {
  const auto rec = Blank(0xEE);
  for (int q : {0, 1, 79}) {
    const uint32_t c = io::InputChannel(q);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::sensorMin.offset), -100.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::sensorMax.offset), 2000.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::displayMin.offset), 0.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::displayMax.offset), 100.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::normalMin.offset), 20.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::normalMax.offset), 80.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::cautionMin.offset), 10.0f);
    EXPECT_EQ(ReadLE<float>(rec, c + io::input::cautionMax.offset), 90.0f);
    // Four characters and the closing zero use all five bytes of the field, so a longer default
    // format would not fit.
    EXPECT_EQ(ReadText(rec, c + io::input::format.offset, io::input::format.count), "%.0f");
    EXPECT_EQ(ReadText(rec, c + io::input::units.offset, io::input::units.count), "");
    for (uint32_t i = 0; i < 16; ++i) {
      // Input i of the curve defaults to i itself and its value to zero, so a blank calibration is
      // a flat line with rising breakpoints.
      EXPECT_EQ(ReadLE<float>(rec, c + io::input::calibrationInputs.At(i)), float(i)) << q << " " << i;
      EXPECT_EQ(ReadLE<float>(rec, c + io::input::calibrationValues.At(i)), 0.0f);
    }
    // The block is checked byte by byte because its meaning depends on the view in use; all zeros
    // read as zero in each of them.
    for (uint32_t i = 0; i < 36; ++i) EXPECT_EQ(rec[c + io::input::typeData.offset + i], 0) << q << " " << i;
  }
  for (int q : {0, 1, 61}) {
    const uint32_t c = io::OutputChannel(q);
    EXPECT_EQ(ReadLE<uint32_t>(rec, c + io::output::pwmFrequency.offset), 1u);
    EXPECT_EQ(ReadLE<uint32_t>(rec, c + io::output::pwmMultiplier.offset), 1u);
    EXPECT_EQ(ReadLE<uint32_t>(rec, c + io::output::pwmDivider.offset), 1u);
    EXPECT_EQ(ReadLE<int32_t>(rec, c + io::output::pwmType.offset), 0);
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(ReadLE<float>(rec, c + io::output::pwmXAxis.At(i)), float(i));
      EXPECT_EQ(ReadLE<float>(rec, c + io::output::pwmYAxis.At(i)), float(i));
    }
    // Bytes 68 to 275 are the fields from page 8 up to the start of the PWM setup at 276. They are
    // checked raw, which covers integers and floats alike.
    for (uint32_t i = 68; i < 276; ++i) EXPECT_EQ(rec[c + i], 0) << "trigger byte " << i << " of output " << q;
    // Index 255 is the last of the 16 x 16 cells, at 304 + 1020 = 1324, directly before the X axis
    // at 1328.
    EXPECT_EQ(ReadLE<float>(rec, c + io::output::pwmCells.At(255)), 0.0f);
    EXPECT_EQ(ReadLE<uint32_t>(rec, c + io::output::canDeviceSerial.offset), 0u);
  }
}

TEST(IOLayout, ChannelFunctionCensus) {
  const auto rec = Blank(0xEE);
  std::set<int32_t> ids;
  // Runs for each channel of both arrays and shares one id set between them, so an input and an
  // output with the same function id are caught as well.
  auto check = [&](uint32_t f, int32_t id, uint8_t flagByte) {
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFunctionId), id);
    EXPECT_TRUE(ids.insert(id).second) << "function id " << id << " twice";
    EXPECT_EQ(ReadText(rec, f + iofn::kName, iofn::kNameSize), "");
    EXPECT_EQ(ReadText(rec, f + iofn::kLabel, iofn::kLabelSize), "");
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kReserved), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kEnabled), 0);
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kFixedPin), 0);
    // The flag byte is the one default here that differs by direction: 1 for inputs, 0 for
    // outputs.
    EXPECT_EQ(rec[f + iofn::kFlagByte], flagByte) << id;
    EXPECT_EQ(ReadLE<uint32_t>(rec, f + iofn::kType), uint32_t{Ground});
    EXPECT_EQ(ReadLE<int32_t>(rec, f + iofn::kEcuPin), kNoPin);
  };
  // Function ids continue from one array to the next: inputs take 72 to 151 and outputs 152 to
  // 213. A further input would push its id into the output range, so both bases depend on the
  // channel counts.
  for (int q = 0; q < io::kInputCount; ++q) check(io::InputChannel(q), 72 + q, 1);
  for (int q = 0; q < io::kOutputCount; ++q) check(io::OutputChannel(q), 152 + q, 0);
  // The set is ordered, so its first and last elements are the lowest and highest id in use.
  EXPECT_EQ(*ids.begin(), 72);
  EXPECT_EQ(*ids.rbegin(), 213);
}

// The typed handles read the bytes of the page that shows the field.
TEST(IOLayout, TypeDataViewHandlesMatchTheirPages) {
  const PageMap m = IOPages();
  struct Row { int j; uint32_t offset; };
  // Handles of different views may share an offset: pulses, numberOfGears and the view's offset
  // belong to pages 31, 38 and 48, which all start at 276. Fields are paired by j, so a handle
  // that slips by one word is caught.
  const Row rows[] = {
      {31, io::input::speedView::pulses.offset},       {32, io::input::speedView::pulsesToAverage.offset},
      {33, io::input::speedView::tireDiameter.offset}, {34, io::input::speedView::gearRatio.offset},
      {35, io::input::speedView::frequency.offset},    {36, io::input::speedView::minSignalVoltage.offset},
      {38, io::input::gearView::numberOfGears.offset}, {39, io::input::gearView::gearVoltage.At(0)},
      {46, io::input::gearView::gearVoltage.At(7)},    {48, io::input::offsetView::offset.offset},
      {50, io::input::canBusNumber.offset},            {17, io::input::format.offset},
  };
  // Any channel would do; input 5 starts at 12 + 5 * 328 = 1652, so a handle that held a record
  // offset instead of a channel offset would not match.
  for (const Row& r : rows)
    EXPECT_EQ(m.byId.at(io::InputPage(5, r.j)).offset, io::InputChannel(5) + r.offset) << "j " << r.j;
}

}  // namespace
}  // namespace tune::layout
