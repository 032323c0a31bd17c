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
  // Written from its last digit back, in place: 2^64 has 20 digits, and a "." and 9 decimals at most follow.
  int digits = 1;
  for (uint64_t rest = scaled / 10; rest != 0; rest /= 10) ++digits;
  digits = digits > decimals ? digits : decimals + 1;
  char* const end = out + digits + (decimals > 0 ? 1 : 0);
  char* at = end;
  for (int d = 0; d < decimals; ++d) {
    *--at = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (decimals > 0) *--at = '.';
  while (at != out) {
    *--at = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  return end;
}

}  // namespace mrv
