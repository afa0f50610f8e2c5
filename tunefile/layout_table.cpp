/*
 * Walks a layout table recursively, either to fill a record's bytes with defaults or to report the
 * byte range of each page. ApplyDefaults narrows the span to the layout's size and hands it to
 * Apply, which descends into sub-records with a list of element indices. ForEachPage starts Pages
 * at offset 0 and index 0; it touches no record bytes, only computes offsets and passes them to
 * the callback. No state is kept between calls.
 */
#include "tunefile/layout_table.h"

#include <algorithm>
#include <cstring>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"

namespace tune::layout {
namespace {

// Types without a plain numeric form, such as Header or Record, write nothing.
void WriteNumber(std::span<uint8_t> b, size_t off, Type t, double v) {
  switch (t) {
    case Type::Float: WriteLE(b, off, static_cast<float>(v)); break;
    case Type::Int32: WriteLE(b, off, static_cast<int32_t>(v)); break;
    // Going through int64_t makes a negative default wrap: -1 becomes 0xFFFFFFFF, whereas
    // converting a negative double straight to unsigned is undefined.
    case Type::UInt32: WriteLE(b, off, static_cast<uint32_t>(static_cast<int64_t>(v))); break;
    case Type::Byte:
    case Type::Char:
    case Type::Pad: WriteLE(b, off, static_cast<uint8_t>(static_cast<int32_t>(v))); break;
    default: break;
  }
}

void WriteIOFunction(std::span<uint8_t> b, size_t off, const IOFunctionDef& d) {
  WriteLE(b, off + iofn::kFunctionId, d.functionId);
  WriteText(b, off + iofn::kName, iofn::kNameSize, d.name ? d.name : "");
  WriteText(b, off + iofn::kLabel, iofn::kLabelSize, "");
  WriteLE(b, off + iofn::kReserved, int32_t{0});
  WriteLE(b, off + iofn::kEnabled, d.enabled);
  WriteLE(b, off + iofn::kFixedPin, d.fixedPin);
  WriteLE(b, off + iofn::kFlagByte, d.flagByte);
  WriteLE(b, off + iofn::kType, d.type);
  WriteLE(b, off + iofn::kEcuPin, d.ecuPin);
}

void Apply(const Layout& l, std::span<uint8_t> rec, Indices where, int32_t sectionId) {
  for (const Field& f : l.fields) {
    const uint32_t es = ElementSize(f);
    auto field = Bytes(rec, f.offset, FieldSize(f));
    // Sub-records are filled before the field's own default, so a Fill on the Record field can
    // overwrite what its elements' defaults wrote.
    if (f.type == Type::Record) {
      for (uint32_t k = 0; k < f.count; ++k) {
        Indices inner = where;
        // Past four levels the index is dropped, but the element's bytes are still written.
        if (inner.depth < 4) inner.at[inner.depth++] = static_cast<int>(k);
        Apply(*f.sub, field.subspan(k * es, es), inner, 0);
      }
    }
    const Default& d = f.def;
    switch (d.kind) {
      case Default::Kind::None: break;
      case Default::Kind::Header:
        WriteLE(field, 0, sectionId);
        WriteLE(field, 4, int32_t{4});
        WriteLE(field, 8, static_cast<int32_t>(l.size));
        break;
      case Default::Kind::Zero: std::fill(field.begin(), field.end(), uint8_t{0}); break;
      case Default::Kind::Number:
        for (uint32_t k = 0; k < f.count; ++k) WriteNumber(field, k * es, f.type, d.number);
        break;
      case Default::Kind::Text: WriteText(field, 0, field.size(), d.text); break;
      case Default::Kind::Floats:
        for (uint32_t k = 0; k < d.n; ++k) WriteLE(field, k * 4, d.floats[k]);
        break;
      case Default::Kind::Ints:
        // Stepping by the element size lets one int32_t list fill Byte fields at 1-byte steps and
        // UInt32 fields at 4-byte steps.
        for (uint32_t k = 0; k < d.n; ++k) WriteNumber(field, k * es, f.type, d.ints[k]);
        break;
      case Default::Kind::IOFunctions:
        for (uint32_t k = 0; k < d.n; ++k) WriteIOFunction(field, k * iofn::kSize, d.functions[k]);
        break;
      case Default::Kind::Fill: d.fill(field, where); break;
    }
  }
}

void Pages(const Layout& l, uint32_t base, int32_t q, const std::function<void(const PageSpan&)>& fn) {
  for (const Field& f : l.fields) {
    const uint32_t es = ElementSize(f);
    const uint32_t off = base + f.offset;
    if (f.page.first >= 0) {
      // With first 100 and outer 10, the field in element 2 gets page 120.
      const int32_t first = f.page.first + f.page.outer * q;
      if (f.type == Type::IOFunction) {
        // An embedded IOFunction is a group of four pages: whole, enabled, type, ecuPin.
        const int32_t step = f.page.step ? f.page.step : 4;
        for (uint32_t k = 0; k < f.count; ++k) {
          const int32_t id = first + step * static_cast<int32_t>(k);
          const uint32_t o = off + k * es;
          fn({id, o, iofn::kSize, -1, true});
          fn({id + 1, o + iofn::kEnabled, 4, -1, true});
          fn({id + 2, o + iofn::kType, 4, -1, true});
          fn({id + 3, o + iofn::kEcuPin, 4, -1, true});
        }
      } else if (f.page.step != 0) {
        for (uint32_t k = 0; k < f.count; ++k)
          fn({first + f.page.step * static_cast<int32_t>(k), off + k * es, es});
      } else {
        // Without a step, one page covers the whole array.
        fn({first, off, FieldSize(f)});
      }
    }
    if (f.type == Type::Record) {
      for (uint32_t k = 0; k < f.count; ++k) {
        // Offsets accumulate through base, but k replaces q, so a nested field's page ignores the
        // outer element's index.
        Pages(*f.sub, off + k * es, static_cast<int32_t>(k), fn);
      }
    }
  }
  for (const Group& g : l.groups) {
    for (int32_t i = 0; i < g.count; ++i) {
      // With modulus 4, stride 4 and strideDiv 100, i = 6 gives 2 * 4 + 1 * 100 = 108.
      const uint64_t rel = g.modulus ? uint64_t(i % g.modulus) * g.stride + uint64_t(i / g.modulus) * g.strideDiv
                                     : uint64_t(i) * g.stride;
      PageSpan s{g.first + i + g.outer * q, static_cast<uint32_t>(base + g.offset + rel), g.length};
      if (g.second >= 0) s.second = static_cast<int64_t>(base + g.second + rel);
      fn(s);
    }
  }
}

}  // namespace

void ApplyDefaults(const Layout& l, std::span<uint8_t> record) {
  // Must precede first(), which is undefined for a count beyond the span's size.
  CheckRange(record.size(), 0, l.size);
  Apply(l, record.first(l.size), Indices{}, l.id);
}

void ForEachPage(const Layout& l, const std::function<void(const PageSpan&)>& fn) {
  Pages(l, 0, 0, fn);
}

}  // namespace tune::layout
