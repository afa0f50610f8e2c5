#pragma once
// Checks shared by the section layout tests: the page map of a layout, the
// pages that see a given byte, the bytes a default setter leaves alone, and
// the embedded IOFunctions as the defaults write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tunefile/byte_field.h"
#include "tunefile/io_function.h"
#include "tunefile/layout_table.h"

namespace tune::layout::section_checks {

struct PageMap {
  std::map<int32_t, PageSpan> pages;
  std::vector<int32_t> repeated;  // ids given more than once
};

inline PageMap PagesOf(const Layout& l) {
  PageMap m;
  ForEachPage(l, [&](const PageSpan& s) {
    if (!m.pages.emplace(s.id, s).second) m.repeated.push_back(s.id);
  });
  return m;
}

inline bool Contains(const PageSpan& s, uint32_t at) {
  const auto in = [&](uint64_t from) { return at >= from && at < from + s.length; };
  return in(s.offset) || (s.second >= 0 && in(static_cast<uint64_t>(s.second)));
}

// The pages whose compared bytes include byte `at` of the record.
inline std::set<int32_t> PagesSeeing(const PageMap& m, uint32_t at) {
  std::set<int32_t> ids;
  for (const auto& [id, s] : m.pages)
    if (Contains(s, at)) ids.insert(id);
  return ids;
}

// A tree parent and the run of ids beneath it.
struct Nest {
  int32_t parent;
  int32_t firstChild;
  int32_t lastChild;
};

// A child page compares only bytes that its parent compares too.
inline void ExpectNested(const Layout& l, std::initializer_list<Nest> tree) {
  const PageMap m = PagesOf(l);
  for (const Nest& n : tree) {
    ASSERT_TRUE(m.pages.count(n.parent)) << n.parent;
    const PageSpan& p = m.pages.at(n.parent);
    for (int32_t c = n.firstChild; c <= n.lastChild; ++c) {
      ASSERT_TRUE(m.pages.count(c)) << c;
      const PageSpan& s = m.pages.at(c);
      for (uint32_t b = 0; b < s.length; ++b) {
        const bool ok = Contains(p, s.offset + b) && (s.second < 0 || Contains(p, uint32_t(s.second) + b));
        if (!ok) {
          ADD_FAILURE() << "page " << c << " reaches outside its parent " << n.parent;
          break;
        }
      }
    }
  }
}

struct Span {
  int32_t id;
  uint32_t offset;
  uint32_t length;
  int64_t second = -1;
};

inline void ExpectSpans(const Layout& l, std::initializer_list<Span> spans) {
  const PageMap m = PagesOf(l);
  for (const Span& e : spans) {
    ASSERT_TRUE(m.pages.count(e.id)) << e.id;
    const PageSpan& s = m.pages.at(e.id);
    EXPECT_EQ(s.offset, e.offset) << "page " << e.id;
    EXPECT_EQ(s.length, e.length) << "page " << e.id;
    EXPECT_EQ(s.second, e.second) << "page " << e.id;
  }
}

// The record as the defaults leave it over bytes that all held `fill`.
inline std::vector<uint8_t> Blank(const Layout& l, uint8_t fill) {
  std::vector<uint8_t> rec(l.size, fill);
  ApplyDefaults(l, rec);
  return rec;
}

// Offsets the default setter does not write: they differ between two runs
// over different fillings.
inline std::set<uint32_t> UnwrittenBytes(const Layout& l) {
  const auto a = Blank(l, 0xEE), b = Blank(l, 0x11);
  std::set<uint32_t> out;
  for (uint32_t i = 0; i < l.size; ++i)
    if (a[i] != b[i]) out.insert(i);
  return out;
}

// What a default setter leaves alone in an IOFunction at `at` whose name
// was written: the bytes behind the name's and the empty label's zero, and
// the two pads.
inline void AddIOFunctionTail(std::set<uint32_t>& out, uint32_t at, const std::string& name) {
  for (uint32_t i = static_cast<uint32_t>(name.size()) + 1; i < iofn::kNameSize; ++i) out.insert(at + iofn::kName + i);
  for (uint32_t i = 1; i < iofn::kLabelSize; ++i) out.insert(at + iofn::kLabel + i);
  out.insert({at + iofn::kPad1, at + iofn::kPad1 + 1, at + iofn::kPad2, at + iofn::kPad2 + 1, at + iofn::kPad2 + 2});
}

struct SeenFunction {
  uint32_t at;
  int32_t functionId;
  std::string name;
  std::string label;
  int32_t reserved, enabled, fixedPin;
  uint8_t flagByte;
  uint32_t type;
  int32_t ecuPin;
};

// Every IOFunction of a blank record, read back from its bytes.
inline std::vector<SeenFunction> BlankFunctions(const Layout& l) {
  const auto rec = Blank(l, 0xEE);
  std::vector<SeenFunction> out;
  for (const Field& f : l.fields) {
    if (f.type != Type::IOFunction) continue;
    for (uint32_t k = 0; k < f.count; ++k) {
      const uint32_t at = f.offset + k * iofn::kSize;
      out.push_back({at, ReadLE<int32_t>(rec, at + iofn::kFunctionId), ReadText(rec, at + iofn::kName, iofn::kNameSize),
                     ReadText(rec, at + iofn::kLabel, iofn::kLabelSize), ReadLE<int32_t>(rec, at + iofn::kReserved),
                     ReadLE<int32_t>(rec, at + iofn::kEnabled), ReadLE<int32_t>(rec, at + iofn::kFixedPin),
                     rec[at + iofn::kFlagByte], ReadLE<uint32_t>(rec, at + iofn::kType),
                     ReadLE<int32_t>(rec, at + iofn::kEcuPin)});
    }
  }
  return out;
}

// The properties every embedded function of these sections shares in a
// blank record: a terminated name of at most 17 characters, an empty label,
// reserved 0, no preassigned pin, exactly one signal type, and no ECU pin.
inline void ExpectPlainSectionFunction(const SeenFunction& f) {
  EXPECT_FALSE(f.name.empty()) << f.at;
  EXPECT_LE(f.name.size(), 17u) << f.name;
  EXPECT_EQ(f.label, "") << f.name;
  EXPECT_EQ(f.reserved, 0) << f.name;
  EXPECT_EQ(f.fixedPin, 0) << f.name;
  EXPECT_TRUE(f.type != 0 && (f.type & (f.type - 1)) == 0) << f.name << " type " << f.type;
  EXPECT_EQ(f.ecuPin, kNoPin) << f.name;
}

}  // namespace tune::layout::section_checks
