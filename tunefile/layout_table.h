#pragma once
// A record's layout written once, as data: every field's offset, type, name,
// default and page. The same table drives the compile-time size and offset
// checks, the default setter, the page byte ranges and the typed accessors.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>

#include "tunefile/section_id.h"

namespace tune::layout {

enum class Type : uint8_t {
  Header,      // SectionHeader {id, 4, size}, 12 bytes
  Int32,
  UInt32,
  Float,
  Char,        // text: count characters
  Byte,
  Pad,         // alignment bytes: no meaning, but stored, compared and copied
  IOFunction,  // one 68-byte IOFunction per element
  Record,      // a sub-record per element (Field::sub)
};

struct Layout;

// The element indices of the sub-records a field lies in, outermost first.
struct Indices {
  int at[4] = {0, 0, 0, 0};
  int depth = 0;
  int Innermost() const { return depth > 0 ? at[depth - 1] : 0; }
};

// Writes a default that a value or a list cannot say (derived axes, per-element
// names). `field` is the field's bytes (the whole array).
using FillFn = void (*)(std::span<uint8_t> field, const Indices& where);

// One IOFunction as the defaults write it; label is written empty and
// reserved 0, pads are left alone.
struct IOFunctionDef {
  int32_t functionId;
  const char* name;
  int32_t enabled;
  int32_t fixedPin;
  uint8_t flagByte;
  uint32_t type;
  int32_t ecuPin;
};

struct Default {
  enum class Kind : uint8_t { None, Header, Zero, Number, Text, Floats, Ints, IOFunctions, Fill };
  Kind kind = Kind::None;
  double number = 0;              // Number: every element (as the field's type)
  const char* text = nullptr;     // Text: the characters and one zero, nothing more
  const float* floats = nullptr;  // Floats: one per element
  const int32_t* ints = nullptr;  // Ints: one per element (also for UInt32 and Byte)
  const IOFunctionDef* functions = nullptr;  // IOFunctions: one per element
  uint32_t n = 0;
  FillFn fill = nullptr;
};

constexpr Default None() { return {}; }
constexpr Default HeaderDefault() { return {.kind = Default::Kind::Header}; }
constexpr Default Zero() { return {.kind = Default::Kind::Zero}; }
constexpr Default Number(double v) { return {.kind = Default::Kind::Number, .number = v}; }
constexpr Default Text(const char* s) { return {.kind = Default::Kind::Text, .text = s}; }
template <size_t N>
constexpr Default Floats(const float (&v)[N]) { return {.kind = Default::Kind::Floats, .floats = v, .n = N}; }
template <size_t N>
constexpr Default Ints(const int32_t (&v)[N]) { return {.kind = Default::Kind::Ints, .ints = v, .n = N}; }
template <size_t N>
constexpr Default IOFunctions(const IOFunctionDef (&v)[N]) {
  return {.kind = Default::Kind::IOFunctions, .functions = v, .n = N};
}
constexpr Default Fill(FillFn f) { return {.kind = Default::Kind::Fill, .fill = f}; }

// The page a field belongs to. For a field inside a sub-record element, `outer`
// is added once per index of that element: page = first + step*k + outer*q.
struct Page {
  int32_t first = -1;  // -1: the field has no page of its own
  int32_t step = 0;    // nonzero: element k of the field is page first + step*k
  int32_t outer = 0;   // per index of the innermost enclosing sub-record element
  int32_t in = -1;     // documentation and checks: compared only as part of group page `in`
};
constexpr Page NoPage() { return {}; }
constexpr Page P(int32_t id) { return {.first = id}; }
constexpr Page Family(int32_t first, int32_t step = 1) { return {.first = first, .step = step}; }
constexpr Page InSub(int32_t first, int32_t outer) { return {.first = first, .outer = outer}; }
constexpr Page In(int32_t group) { return {.in = group}; }

struct Field {
  uint32_t offset;
  Type type;
  uint32_t count;  // elements (characters for Char, bytes for Pad/Byte)
  std::string_view name;
  Default def;
  Page page;
  const Layout* sub = nullptr;  // for Type::Record
};

// A page whose bytes span several fields, or a family of them, or a curve
// stored as two arrays. For i = id - first (0 <= i < count):
//   offset(i) = offset + (modulus ? (i % modulus) * stride + (i / modulus) * strideDiv : i * stride)
// and a two-array curve has its second array at `second` indexed the same way.
struct Group {
  int32_t first;
  uint32_t offset;
  uint32_t length;
  int32_t count = 1;
  uint32_t stride = 0;
  int32_t modulus = 0;
  uint32_t strideDiv = 0;
  int64_t second = -1;
  int32_t outer = 0;  // in a sub-record: added once per index of its element
};

struct Layout {
  std::string_view name;
  int32_t id;     // SectionId of a section record; 0 for a sub-record
  uint32_t size;  // bytes, header included
  std::span<const Field> fields;
  std::span<const Group> groups = {};
};

// A record's layout: its id and size are the record table's, so a layout's
// fields are checked against the size the file and KVXData use.
constexpr Layout RecordLayout(std::string_view name, SectionId id, std::span<const Field> fields,
                              std::span<const Group> groups = {}) {
  return {name, static_cast<int32_t>(id), Record(id).size, fields, groups};
}

constexpr uint32_t ElementSize(const Field& f) {
  switch (f.type) {
    case Type::Header: return 12;
    case Type::Int32:
    case Type::UInt32:
    case Type::Float: return 4;
    case Type::Char:
    case Type::Byte:
    case Type::Pad: return 1;
    case Type::IOFunction: return 68;
    case Type::Record: return f.sub->size;
  }
  return 0;
}
constexpr uint32_t FieldSize(const Field& f) { return ElementSize(f) * f.count; }

// The fields tile the record: sorted, no gap, no overlap, every 32-bit value
// 4-aligned, defaults that list values list one per element, and every
// sub-record tiles too.
constexpr bool Tiles(const Layout& l) {
  uint32_t at = 0;
  for (const Field& f : l.fields) {
    if (f.offset != at || f.count == 0) return false;
    const uint32_t es = ElementSize(f);
    if (es == 0) return false;
    if ((es == 4 || f.type == Type::Header || f.type == Type::IOFunction) && f.offset % 4 != 0) return false;
    if (f.type == Type::Record && !Tiles(*f.sub)) return false;
    const auto k = f.def.kind;
    if ((k == Default::Kind::Floats || k == Default::Kind::Ints || k == Default::Kind::IOFunctions) &&
        f.def.n != f.count)
      return false;
    if (k == Default::Kind::Floats && f.type != Type::Float) return false;
    if (k == Default::Kind::IOFunctions && f.type != Type::IOFunction) return false;
    if (k == Default::Kind::Header && f.type != Type::Header) return false;
    if (k == Default::Kind::Text && f.type != Type::Char) return false;
    if (k == Default::Kind::Text) {
      uint32_t n = 0;
      while (f.def.text[n] != 0) ++n;
      if (n + 1 > f.count) return false;
    }
    at += FieldSize(f);
  }
  for (const Group& g : l.groups) {
    if (g.count < 1) return false;
    const int32_t last = g.count - 1;
    const uint64_t lastOff = g.modulus ? g.offset + uint64_t(last % g.modulus) * g.stride +
                                             uint64_t(last / g.modulus) * g.strideDiv
                                       : g.offset + uint64_t(last) * g.stride;
    if (lastOff + g.length > l.size) return false;
  }
  return at == l.size;
}

// Index of the field called `name`, -1 when there is none.
constexpr int FindField(const Layout& l, std::string_view name) {
  for (size_t i = 0; i < l.fields.size(); ++i)
    if (l.fields[i].name == name) return static_cast<int>(i);
  return -1;
}

// A typed handle on a field, found by name at compile time.
template <class T>
struct Ref {
  uint32_t offset;
  uint32_t count;
  constexpr uint32_t At(uint32_t i) const { return offset + static_cast<uint32_t>(sizeof(T)) * i; }
};

template <class T>
consteval bool TypeMatches(Type t) {
  if constexpr (std::is_same_v<T, float>) return t == Type::Float;
  else if constexpr (std::is_same_v<T, int32_t>) return t == Type::Int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return t == Type::UInt32;
  else if constexpr (std::is_same_v<T, char>) return t == Type::Char;
  else if constexpr (std::is_same_v<T, uint8_t>) return t == Type::Byte || t == Type::Pad;
  else return false;
}

template <class T>
consteval Ref<T> RefOf(const Layout& l, std::string_view name) {
  const int i = FindField(l, name);
  if (i < 0) throw "no such field";
  const Field& f = l.fields[static_cast<size_t>(i)];
  if (!TypeMatches<T>(f.type)) throw "field has another type";
  return {f.offset, f.count};
}

consteval uint32_t OffsetOf(const Layout& l, std::string_view name) {
  const int i = FindField(l, name);
  if (i < 0) throw "no such field";
  return l.fields[static_cast<size_t>(i)].offset;
}

// One compared byte range of a page, relative to the record's first byte.
struct PageSpan {
  int32_t id;
  uint32_t offset;
  uint32_t length;
  int64_t second = -1;  // a curve stored as two arrays: the second array's offset
  bool ioGroup = false; // the four pages of an embedded IOFunction (whole, enabled, type, ecuPin)
};

// Writes the layout's defaults into `record` (the record's bytes, header first).
// Bytes whose field has no default keep what they held.
void ApplyDefaults(const Layout& l, std::span<uint8_t> record);

// Every page the layout gives (its fields' PageId column, IOFunction groups
// and the group table), with its byte range inside the record. The whole-record
// page of a section is not included: it is the block's first id.
void ForEachPage(const Layout& l, const std::function<void(const PageSpan&)>& fn);

}  // namespace tune::layout
