#pragma once
// An upgrade of a legacy record (versions 1 to 3, no header) to its version-4
// record, written as data: one row per destination range, in record order.
// Ranges are inclusive, as the old layouts were always documented. Rows never
// clear what they do not name: a byte no row writes keeps what the tune held.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tunefile/layout_table.h"

namespace converter {

enum class Op : uint8_t {
  Header,        // {id, 4, size} over +0 to +11
  Copy,          // old bytes unchanged
  NegateFloats,  // old floats, each multiplied by -1.0
  Text,          // bounded text copy: up to the old text's zero, never beyond either field
  CopyRenamed,   // a whole IOFunction copied, then given a new name (bounded)
  Int,           // every int32 of the range = value
  Float,         // every float of the range = value
  Floats,        // the range = a list of floats (one per 4 bytes)
  Ints,          // the range = a list of int32s
  FixedText,     // a bounded copy of a fixed text
  AddFunction,   // one new IOFunction record (68 bytes)
  Rule,          // a named function that depends on fields of the old record
  Later,         // written after all of the tune's files are loaded (see the converter)
};

// A rule writes only inside its destination range; it gets that range and the
// whole old record.
using RuleFn = void (*)(std::span<uint8_t> range, std::span<const uint8_t> old);

struct Step {
  Op op;
  uint32_t first, last;          // version-4 range, both ends included
  int64_t oldFirst = -1, oldLast = -1;  // old range, both ends included (Copy, NegateFloats, Text, CopyRenamed)
  double value = 0;              // Int, Float
  std::span<const float> floats = {};
  std::span<const int32_t> ints = {};
  const char* text = nullptr;    // FixedText, CopyRenamed
  const tune::layout::IOFunctionDef* function = nullptr;  // AddFunction
  RuleFn rule = nullptr;
  bool oldFromRecordStart = false;  // in a sub-record plan: the old offset counts from the whole old record
};

constexpr Step Header() { return {.op = Op::Header, .first = 0, .last = 11}; }
constexpr Step Copy(uint32_t a, uint32_t b, int64_t oa, int64_t ob) {
  return {.op = Op::Copy, .first = a, .last = b, .oldFirst = oa, .oldLast = ob};
}
constexpr Step CopyAbs(uint32_t a, uint32_t b, int64_t oa, int64_t ob) {
  return {.op = Op::Copy, .first = a, .last = b, .oldFirst = oa, .oldLast = ob, .oldFromRecordStart = true};
}
constexpr Step Negate(uint32_t a, uint32_t b, int64_t oa, int64_t ob) {
  return {.op = Op::NegateFloats, .first = a, .last = b, .oldFirst = oa, .oldLast = ob};
}
constexpr Step Text(uint32_t a, uint32_t b, int64_t oa, int64_t ob) {
  return {.op = Op::Text, .first = a, .last = b, .oldFirst = oa, .oldLast = ob};
}
constexpr Step CopyRenamed(uint32_t a, uint32_t b, int64_t oa, int64_t ob, const char* name) {
  return {.op = Op::CopyRenamed, .first = a, .last = b, .oldFirst = oa, .oldLast = ob, .text = name};
}
constexpr Step Int(uint32_t a, uint32_t b, int32_t v) { return {.op = Op::Int, .first = a, .last = b, .value = double(v)}; }
constexpr Step Float(uint32_t a, uint32_t b, float v) { return {.op = Op::Float, .first = a, .last = b, .value = double(v)}; }
constexpr Step Floats(uint32_t a, uint32_t b, std::span<const float> v) {
  return {.op = Op::Floats, .first = a, .last = b, .floats = v};
}
constexpr Step Ints(uint32_t a, uint32_t b, std::span<const int32_t> v) {
  return {.op = Op::Ints, .first = a, .last = b, .ints = v};
}
constexpr Step FixedText(uint32_t a, uint32_t b, const char* t) { return {.op = Op::FixedText, .first = a, .last = b, .text = t}; }
constexpr Step AddFunction(uint32_t a, const tune::layout::IOFunctionDef& f) {
  return {.op = Op::AddFunction, .first = a, .last = a + 67, .function = &f};
}
constexpr Step Rule(uint32_t a, uint32_t b, RuleFn fn) { return {.op = Op::Rule, .first = a, .last = b, .rule = fn}; }
constexpr Step Later(uint32_t a, uint32_t b) { return {.op = Op::Later, .first = a, .last = b}; }

// A plan: the rows for one record (or one repeated sub-record) of a type.
struct Plan {
  const char* name;
  int32_t id;            // SectionId of the record; 0 for a sub-record plan
  uint32_t size;         // version-4 bytes the plan covers
  uint32_t oldSize;      // old bytes the plan's relative offsets count in
  uint32_t oldRecordSize;  // the whole old record (for rows counted from its start)
  std::span<const Step> steps;
};

namespace detail {
constexpr bool Aligned(int64_t first, int64_t last) { return first % 4 == 0 && (last + 1) % 4 == 0; }
constexpr bool HasOld(Op op) {
  return op == Op::Copy || op == Op::NegateFloats || op == Op::Text || op == Op::CopyRenamed;
}
constexpr bool NumberOp(Op op) {
  return op == Op::Header || op == Op::Int || op == Op::Float || op == Op::Floats || op == Op::Ints ||
         op == Op::NegateFloats || op == Op::AddFunction || op == Op::CopyRenamed || op == Op::Copy;
}
}  // namespace detail

// The checks every plan passes when it is built: old and new ranges of equal
// length and inside both records, 32-bit values 4-aligned, lists of the
// range's length, destinations sorted and disjoint.
constexpr bool Valid(const Plan& p) {
  int64_t end = -1;
  for (const Step& s : p.steps) {
    if (s.last < s.first || s.last >= p.size) return false;
    if (int64_t(s.first) <= end) return false;
    end = s.last;
    const int64_t len = int64_t(s.last) - s.first + 1;
    if (detail::NumberOp(s.op) && !detail::Aligned(s.first, s.last)) return false;
    if (detail::HasOld(s.op)) {
      const int64_t bound = s.oldFromRecordStart ? p.oldRecordSize : p.oldSize;
      if (s.oldFirst < 0 || s.oldLast < s.oldFirst || s.oldLast >= bound) return false;
      if (s.oldLast - s.oldFirst + 1 != len) return false;
      if (s.op != Op::Text && !detail::Aligned(s.oldFirst, s.oldLast)) return false;
    } else if (s.oldFirst != -1 || s.oldLast != -1) {
      return false;
    }
    switch (s.op) {
      case Op::Header: if (s.first != 0 || s.last != 11 || p.id == 0) return false; break;
      case Op::Floats: if (int64_t(s.floats.size()) * 4 != len) return false; break;
      case Op::Ints: if (int64_t(s.ints.size()) * 4 != len) return false; break;
      case Op::AddFunction: if (len != 68 || s.function == nullptr) return false; break;
      case Op::CopyRenamed: if (len != 68 || s.text == nullptr) return false; break;
      case Op::FixedText: if (s.text == nullptr) return false; break;
      case Op::Rule: if (s.rule == nullptr) return false; break;
      default: break;
    }
  }
  return true;
}

// Runs the plan: `record` is the version-4 record (or sub-record) of p.size
// bytes, `old` the whole old record, `oldBase` where the plan's relative old
// offsets start in it.
void Apply(const Plan& p, std::span<uint8_t> record, std::span<const uint8_t> old, size_t oldBase = 0);

// Writes one IOFunction as the section defaults do: id, name, empty label,
// zeros, the input/output byte, type and ecuPin; the pad bytes are left alone.
void WriteFunction(std::span<uint8_t> at68, const tune::layout::IOFunctionDef& f);

}  // namespace converter
