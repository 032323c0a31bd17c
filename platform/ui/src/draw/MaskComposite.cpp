// Eight pixels a step through an A8 coverage, with pixman's arithmetic (see the header).
#include "MaskComposite.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace mrv::ui::draw {

namespace {

// pixman's MUL_UN8: a * b / 255, rounded.
inline uint32_t CoverMulUn8(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t CoverOnePixel(uint32_t pixel, uint32_t dst, uint32_t cover) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = CoverMulUn8((pixel >> shift) & 0xFF, cover) + CoverMulUn8((dst >> shift) & 0xFF, 255 - cover);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

// Four pixels' channels from their coverage bytes (the low four of `cover4`) and their pixels at `at`, as
// 16-bit sums before the pack: s x m + d x (255 - m).
__attribute__((target("avx2"))) inline __m256i CoverFourAvx2(__m256i source, __m128i cover4, const uint32_t* at) {
  // Each coverage byte spread over its pixel's four channels.
  const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  const __m256i half = _mm256_set1_epi16(0x80), by257 = _mm256_set1_epi16(0x101), full = _mm256_set1_epi16(0xFF);
  const __m256i m = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(cover4, spread));
  const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  const __m256i s = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(source, m), half), by257);
  const __m256i rest =
      _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(d, _mm256_xor_si256(m, full)), half), by257);
  return _mm256_adds_epu16(s, rest);
}

__attribute__((target("avx2"))) void CoverRowsAvx2(uint32_t* dst, size_t dstStride, const uint8_t* mask,
                                                     size_t maskStride, int width, int height, uint32_t pixel) {
  const __m256i solid = _mm256_set1_epi32(static_cast<int>(pixel));
  const __m256i source = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(pixel)));
  for (int y = 0; y < height; ++y, dst += dstStride, mask += maskStride) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      uint64_t cover;
      std::memcpy(&cover, mask + x, sizeof cover);
      if (cover == 0) continue;
      if (cover == ~uint64_t(0)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), solid);
        continue;
      }
      const __m128i cover8 = _mm_cvtsi64_si128(static_cast<long long>(cover));
      const __m256i low = CoverFourAvx2(source, cover8, dst + x);
      const __m256i high = CoverFourAvx2(source, _mm_srli_si128(cover8, 4), dst + x + 4);
      // The pack interleaves the halves' 128-bit lanes: pixels 0-1, 4-5 | 2-3, 6-7.
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), packed);
    }
    for (; x < width; ++x)
      if (mask[x]) dst[x] = CoverOnePixel(pixel, dst[x], mask[x]);
  }
}

}  // namespace

bool CompositeOpaqueThroughMask(uint32_t* dst, size_t dstStride, const uint8_t* mask, size_t maskStride, int width,
                                int height, uint32_t pixel) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2 || (pixel >> 24) != 0xFF) return false;
  if (width > 0 && height > 0) CoverRowsAvx2(dst, dstStride, mask, maskStride, width, height, pixel);
  return true;
}

}  // namespace mrv::ui::draw
