#include "tunefile/crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define TUNE_CRC_FOLDING 1
#endif

namespace tune {
namespace {

constexpr uint32_t kPoly = 0xEDB88320u;

// Slicing-by-8: table k gives the register's contribution of a byte that has
// k more bytes behind it in the same step, so eight bytes cost eight lookups
// and no serial dependency between them.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPoly ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n)
    for (size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
  return t;
}
constexpr Tables kT = MakeTables();

// Little-endian load whatever the alignment.
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint32_t RunTable(uint32_t reg, const uint8_t* p, size_t n) {
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t lo = Load32(p) ^ reg;
    const uint32_t hi = Load32(p + 4);
    reg = kT[7][lo & 0xFF] ^ kT[6][(lo >> 8) & 0xFF] ^ kT[5][(lo >> 16) & 0xFF] ^ kT[4][lo >> 24] ^
          kT[3][hi & 0xFF] ^ kT[2][(hi >> 8) & 0xFF] ^ kT[1][(hi >> 16) & 0xFF] ^ kT[0][hi >> 24];
  }
  for (; n > 0; ++p, --n) reg = kT[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
  return reg;
}

#if TUNE_CRC_FOLDING

// Folding. The register after a message D of n bits started from R is
// (R·x^n + D·x^32) mod P; xoring R into D's first four bytes turns that into
// D'·x^32 mod P, so only D' modulo P needs carrying along. A 16-byte block
// loaded little-endian holds, in reflected order, a polynomial of degree < 128:
// the low qword is its upper half H (times x^64), the high qword its lower
// half L. Moving such a block m bits further along the message multiplies it
// by x^m = H·x^(m+64) + L·x^m, and each half times a 32-bit remainder of that
// power is a carry-less multiply. A reflected 64×64 carry-less product comes
// out one place short (its result is the product times x), so the constants
// are the remainders of x^(m+63) and x^(m-1).

// x^n mod P in reflected form: bit i holds the coefficient of x^(31-i). Start
// from 1 (bit 31) and multiply by x n times; multiplying by x is one step of
// the bitwise CRC.
constexpr uint32_t XPowModP(unsigned n) {
  uint32_t r = 0x80000000u;
  for (unsigned i = 0; i < n; ++i) r = (r & 1) ? kPoly ^ (r >> 1) : r >> 1;
  return r;
}
static_assert(XPowModP(31) == 1u && XPowModP(32) == kPoly, "x^31 is itself; x^32 is P minus its top term");

// The remainder placed as a 64-bit reflected operand: coefficient of x^j at bit 63-j.
constexpr uint64_t FoldConstant(unsigned n) { return uint64_t{XPowModP(n)} << 32; }

struct FoldPair {
  uint64_t upper;  // multiplies the low qword (H)
  uint64_t lower;  // multiplies the high qword (L)
};
constexpr FoldPair FoldBy(unsigned bits) { return {FoldConstant(bits + 63), FoldConstant(bits - 1)}; }

constexpr FoldPair kFold128 = FoldBy(128);    // x^191, x^127: one block on to the next
constexpr FoldPair kFold256 = FoldBy(256);    // x^319, x^255: two blocks on
constexpr FoldPair kFold512 = FoldBy(512);    // x^575, x^511: four blocks on, for the four-lane loop
constexpr FoldPair kFold1024 = FoldBy(1024);  // x^1087, x^1023: eight blocks on, for the wide loop
constexpr FoldPair kFold2048 = FoldBy(2048);  // x^2111, x^2047: sixteen blocks on, for the widest loop

// Each folding path only pays for its start and final reduction past these.
constexpr size_t kFoldMin = 64;
constexpr size_t kWideMin = 256;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i upper = _mm_clmulepi64_si128(x, k, 0x00);  // H times k.upper
  const __m128i lower = _mm_clmulepi64_si128(x, k, 0x11);  // L times k.lower
  return _mm_xor_si128(_mm_xor_si128(upper, lower), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Constants(FoldPair k) {
  return _mm_set_epi64x(static_cast<long long>(k.lower), static_cast<long long>(k.upper));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Needs n >= kFoldMin. Four independent lanes 64 bytes apart hide the
// multiplier's latency; they are then folded into one, single blocks follow,
// and the last 128 bits are reduced by running them through the table from a
// zero register, which is exactly D'·x^32 mod P. The tail under 16 bytes goes
// through the table as well.
__attribute__((target("pclmul,sse4.1"))) uint32_t RunFolded(uint32_t reg, const uint8_t* p, size_t n) {
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x1 = Load(p + 16);
  __m128i x2 = Load(p + 32);
  __m128i x3 = Load(p + 48);
  p += 64;
  n -= 64;
  const __m128i k512 = Constants(kFold512);
  for (; n >= 64; p += 64, n -= 64) {
    x0 = Fold(x0, k512, Load(p));
    x1 = Fold(x1, k512, Load(p + 16));
    x2 = Fold(x2, k512, Load(p + 32));
    x3 = Fold(x3, k512, Load(p + 48));
  }
  const __m128i k128 = Constants(kFold128);
  __m128i x = Fold(Fold(Fold(x0, k128, x1), k128, x2), k128, x3);
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, k128, Load(p));
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return RunTable(RunTable(0, last, sizeof last), p, n);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i Fold2(__m256i x, __m256i k, __m256i next) {
  const __m256i upper = _mm256_clmulepi64_epi128(x, k, 0x00);
  const __m256i lower = _mm256_clmulepi64_epi128(x, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(upper, lower), next);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i Constants2(FoldPair k) {
  return _mm256_set_epi64x(static_cast<long long>(k.lower), static_cast<long long>(k.upper),
                           static_cast<long long>(k.lower), static_cast<long long>(k.upper));
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i Load2(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The same folding with two blocks to a register, where the CPU multiplies
// 256 bits at once: the 16-byte multiplier alone stops well short of copying
// speed. Needs n >= kWideMin. Register i's halves hold the blocks at 32i and
// 32i+16, each folded by the same pair of constants set in both halves; once
// the four registers are folded into one, its low half is folded onto its high.
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) uint32_t RunWide(uint32_t reg, const uint8_t* p, size_t n) {
  __m256i y0 = _mm256_xor_si256(Load2(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
  __m256i y1 = Load2(p + 32);
  __m256i y2 = Load2(p + 64);
  __m256i y3 = Load2(p + 96);
  p += 128;
  n -= 128;
  const __m256i k1024 = Constants2(kFold1024);
  for (; n >= 128; p += 128, n -= 128) {
    y0 = Fold2(y0, k1024, Load2(p));
    y1 = Fold2(y1, k1024, Load2(p + 32));
    y2 = Fold2(y2, k1024, Load2(p + 64));
    y3 = Fold2(y3, k1024, Load2(p + 96));
  }
  const __m256i k256 = Constants2(kFold256);
  const __m256i y = Fold2(Fold2(Fold2(y0, k256, y1), k256, y2), k256, y3);
  const __m128i k128 = Constants(kFold128);
  __m128i x = Fold(_mm256_castsi256_si128(y), k128, _mm256_extracti128_si256(y, 1));
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, k128, Load(p));
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return RunTable(RunTable(0, last, sizeof last), p, n);
}

#define TUNE_CRC_WIDEST_TARGET __attribute__((target("vpclmulqdq,avx512f,avx2,pclmul,sse4.1")))

TUNE_CRC_WIDEST_TARGET inline __m512i Fold4(__m512i x, __m512i k, __m512i next) {
  const __m512i upper = _mm512_clmulepi64_epi128(x, k, 0x00);
  const __m512i lower = _mm512_clmulepi64_epi128(x, k, 0x11);
  return _mm512_ternarylogic_epi64(upper, lower, next, 0x96);  // upper ^ lower ^ next
}

TUNE_CRC_WIDEST_TARGET inline __m512i Constants4(FoldPair k) {
  const auto u = static_cast<long long>(k.upper), l = static_cast<long long>(k.lower);
  return _mm512_set_epi64(l, u, l, u, l, u, l, u);
}

TUNE_CRC_WIDEST_TARGET inline __m512i Load4(const uint8_t* p) { return _mm512_loadu_si512(p); }

// The same folding with four blocks to a register, where the CPU multiplies
// 512 bits at once: twice the bytes of the wide path to a multiply. Needs
// n >= kWideMin. Register i's four lanes hold the blocks at 64i, 64i+16,
// 64i+32 and 64i+48; once the four registers are folded into one, its lanes
// are folded one onto the next.
TUNE_CRC_WIDEST_TARGET uint32_t RunWidest(uint32_t reg, const uint8_t* p, size_t n) {
  __m512i z0 = _mm512_xor_si512(Load4(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
  __m512i z1 = Load4(p + 64);
  __m512i z2 = Load4(p + 128);
  __m512i z3 = Load4(p + 192);
  p += 256;
  n -= 256;
  const __m512i k2048 = Constants4(kFold2048);
  for (; n >= 256; p += 256, n -= 256) {
    z0 = Fold4(z0, k2048, Load4(p));
    z1 = Fold4(z1, k2048, Load4(p + 64));
    z2 = Fold4(z2, k2048, Load4(p + 128));
    z3 = Fold4(z3, k2048, Load4(p + 192));
  }
  const __m512i k512 = Constants4(kFold512);
  const __m512i z = Fold4(Fold4(Fold4(z0, k512, z1), k512, z2), k512, z3);
  const __m128i k128 = Constants(kFold128);
  // Zero-masking extracts: the plain one (and the cast) start from an undefined register.
  __m128i x = Fold(_mm512_maskz_extracti32x4_epi32(0xF, z, 0), k128, _mm512_maskz_extracti32x4_epi32(0xF, z, 1));
  x = Fold(x, k128, _mm512_maskz_extracti32x4_epi32(0xF, z, 2));
  x = Fold(x, k128, _mm512_maskz_extracti32x4_epi32(0xF, z, 3));
  for (; n >= 16; p += 16, n -= 16) x = Fold(x, k128, Load(p));
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return RunTable(RunTable(0, last, sizeof last), p, n);
}

bool CpuCanFold() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool CpuCanFoldWide() {
  __builtin_cpu_init();
  return CpuCanFold() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
}

bool CpuCanFoldWidest() {
  __builtin_cpu_init();
  return CpuCanFoldWide() && __builtin_cpu_supports("avx512f");
}

// Set during this file's static initialisation; a checksum taken earlier from
// another file's initialiser sees false and takes the table, which is still right.
const bool kCanFold = CpuCanFold();
const bool kCanFoldWide = CpuCanFoldWide();
const bool kCanFoldWidest = CpuCanFoldWidest();

#endif

inline uint32_t RunBest(uint32_t reg, const uint8_t* p, size_t n) {
#if TUNE_CRC_FOLDING
  if (n >= kWideMin && kCanFoldWidest) return RunWidest(reg, p, n);
  if (n >= kWideMin && kCanFoldWide) return RunWide(reg, p, n);
  if (n >= kFoldMin && kCanFold) return RunFolded(reg, p, n);
#endif
  return RunTable(reg, p, n);
}

}  // namespace

namespace crc32_internal {

bool Available(Path path) {
#if TUNE_CRC_FOLDING
  if (path == Path::kFolded) return kCanFold;
  if (path == Path::kWide) return kCanFoldWide;
  if (path == Path::kWidest) return kCanFoldWidest;
#endif
  return path == Path::kTable;
}

uint32_t Run(Path path, uint32_t reg, const uint8_t* p, size_t n) {
#if TUNE_CRC_FOLDING
  if (path == Path::kWidest && n >= kWideMin) return RunWidest(reg, p, n);
  if (path == Path::kWide && n >= kWideMin) return RunWide(reg, p, n);
  if (path != Path::kTable && n >= kFoldMin) return RunFolded(reg, p, n);
#else
  (void)path;
#endif
  return RunTable(reg, p, n);
}

}  // namespace crc32_internal

uint32_t crcState = 0xFFFFFFFFu;

uint32_t Crc32Update(const void* data, uint32_t length, bool reset) {
  if (reset) crcState = 0xFFFFFFFFu;
  crcState = RunBest(crcState, static_cast<const uint8_t*>(data), length);
  return ~crcState;
}

uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint32_t Crc32::Of(std::span<const uint8_t> bytes) { return ~RunBest(0xFFFFFFFFu, bytes.data(), bytes.size()); }

}  // namespace tune
