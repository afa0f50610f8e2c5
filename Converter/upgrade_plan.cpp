/*
 * Turns the rows of a plan into bytes of a version-4 record. Apply checks the sizes first, then
 * takes the rows in order: each gets a view of its destination range and, where it names an old
 * range, of those old bytes, and its op decides what is written. Row lengths are not compared
 * here, so a plan should have passed Valid before it is run.
 */
#include "Converter/upgrade_plan.h"

#include <cstring>
#include <stdexcept>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"

namespace converter {

using tune::ReadLE;
using tune::WriteLE;

void WriteFunction(std::span<uint8_t> at, const tune::layout::IOFunctionDef& f) {
  namespace io = tune::iofn;
  WriteLE(at, io::kFunctionId, f.functionId);
  tune::WriteText(at, io::kName, io::kNameSize, f.name ? f.name : "");
  tune::WriteText(at, io::kLabel, io::kLabelSize, "");
  WriteLE(at, io::kReserved, int32_t{0});
  WriteLE(at, io::kEnabled, f.enabled);
  WriteLE(at, io::kFixedPin, f.fixedPin);
  WriteLE(at, io::kFlagByte, f.flagByte);
  WriteLE(at, io::kType, f.type);
  WriteLE(at, io::kEcuPin, f.ecuPin);
}

void Apply(const Plan& p, std::span<uint8_t> record, std::span<const uint8_t> old, size_t oldBase) {
  tune::CheckRange(record.size(), 0, p.size);
  tune::CheckRange(old.size(), 0, p.oldRecordSize);
  tune::CheckRange(old.size(), oldBase, p.oldSize);
  for (const Step& s : p.steps) {
    const size_t len = size_t(s.last) - s.first + 1;
    auto dst = tune::Bytes(record, s.first, len);
    std::span<const uint8_t> src;
    // A row without an old range has oldFirst -1 and leaves src empty; its op does not read src.
    // With oldFromRecordStart the offset ignores oldBase.
    if (s.oldFirst >= 0) src = tune::Bytes(old, (s.oldFromRecordStart ? 0 : oldBase) + size_t(s.oldFirst), len);
    switch (s.op) {
      case Op::Header:
        WriteLE(dst, 0, p.id);
        WriteLE(dst, 4, int32_t{4});
        WriteLE(dst, 8, static_cast<int32_t>(p.size));
        break;
      case Op::Copy: std::memcpy(dst.data(), src.data(), len); break;
      case Op::NegateFloats:
        for (size_t k = 0; k < len; k += 4) WriteLE(dst, k, ReadLE<float>(src, k) * -1.0f);
        break;
      case Op::Text: tune::WriteText(dst, 0, len, tune::ReadText(src, 0, len)); break;
      case Op::CopyRenamed:
        std::memcpy(dst.data(), src.data(), len);
        // Follows the memcpy, which would otherwise put the old name back.
        tune::WriteText(dst, tune::iofn::kName, tune::iofn::kNameSize, s.text);
        break;
      case Op::Int:
        for (size_t k = 0; k < len; k += 4) WriteLE(dst, k, static_cast<int32_t>(s.value));
        break;
      case Op::Float:
        for (size_t k = 0; k < len; k += 4) WriteLE(dst, k, static_cast<float>(s.value));
        break;
      case Op::Floats:
        // The list's size ends the loop, not len; Valid requires 4 * size == len.
        for (size_t k = 0; k < s.floats.size(); ++k) WriteLE(dst, 4 * k, s.floats[k]);
        break;
      case Op::Ints:
        for (size_t k = 0; k < s.ints.size(); ++k) WriteLE(dst, 4 * k, s.ints[k]);
        break;
      case Op::FixedText: tune::WriteText(dst, 0, len, s.text); break;
      case Op::AddFunction: WriteFunction(dst, *s.function); break;
      // A rule gets the whole old record and no oldBase, so its offsets count from the record's
      // start.
      case Op::Rule: s.rule(dst, old); break;
      case Op::Later: break;
    }
  }
}

}  // namespace converter
