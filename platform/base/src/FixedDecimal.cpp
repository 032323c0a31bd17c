// Fixed-point prints of doubles in integers (see FixedDecimal.h).
#include "base/FixedDecimal.h"

#include <bit>
#include <cmath>

namespace mrv {

namespace {

constexpr uint64_t kPowersOfTen[] = {1ull,      10ull,      100ull,      1000ull,      10000ull,
                                     100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};
static_assert(sizeof kPowersOfTen / sizeof kPowersOfTen[0] == kScaledDecimalsMax + 1);

}  // namespace

bool ScaledDecimal(double value, int decimals, uint64_t& scaled) {
  if (!std::isfinite(value) || decimals < 0 || decimals > kScaledDecimalsMax) return false;
  // |value| = mantissa x 2^shift, read from the bits (a subnormal has no hidden bit and the least shift).
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t stored = bits & ((1ull << 52) - 1);
  const uint64_t mantissa = biased == 0 ? stored : stored | (1ull << 52);
  if (mantissa == 0) {
    scaled = 0;
    return true;
  }
  const int shift = (biased == 0 ? 1 : biased) - 1075;
  // The product with 10^9 stays below 2^83.
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
  if (shift >= 0) {
    if (shift > 10 || (product << shift) >> 63 != 0) return false;
    scaled = static_cast<uint64_t>(product << shift);
    return true;
  }
  const int drop = -shift;
  if (drop >= 120) {
    scaled = 0;  // the product is below 2^83, far under half a unit
    return true;
  }
  const unsigned __int128 whole = product >> drop;
  const unsigned __int128 rest = product - (whole << drop);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
  unsigned __int128 rounded = whole;
  if (rest > half || (rest == half && (whole & 1) != 0)) ++rounded;
  if (rounded >> 63 != 0) return false;
  scaled = static_cast<uint64_t>(rounded);
  return true;
}

char* WriteScaledDecimal(char* out, uint64_t scaled, int decimals) {
  // The digits from the last one back, two at a time, then zeros up to one whole digit and the decimals:
  // 2^64 has 20 digits.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[kScaledDecimalTextMax];
  char* const last = digits + kScaledDecimalTextMax;
  char* first = last;
  while (scaled >= 100) {
    first -= 2;
    const char* pair = kPairs + 2 * (scaled % 100);
    first[0] = pair[0];
    first[1] = pair[1];
    scaled /= 100;
  }
  if (scaled >= 10) {
    first -= 2;
    first[0] = kPairs[2 * scaled];
    first[1] = kPairs[2 * scaled + 1];
  } else {
    *--first = static_cast<char>('0' + scaled);
  }
  while (last - first < decimals + 1) *--first = '0';
  const char* const point = last - decimals;
  for (const char* d = first; d != point; ++d) *out++ = *d;
  if (decimals > 0) {
    *out++ = '.';
    for (const char* d = point; d != last; ++d) *out++ = *d;
  }
  return out;
}

}  // namespace mrv
