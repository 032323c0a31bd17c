// An opaque colour put onto 32-bit pixels through an A8 coverage, to the bit as pixman's OVER of a solid
// source through an a8 mask puts it: per channel, d = min(255, s x m + d x (255 - m)) with pixman's rounded
// products (x: a * b / 255). Kept labels are most of a tree's paint, and pixman's loop takes four pixels a
// step; this one takes eight where the processor has AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mrv::ui::draw {

// `width` x `height` pixels from `dst` (rows `dstStride` pixels apart) covered by the bytes from `mask` (rows
// `maskStride` bytes apart) in `pixel` (0xFFRRGGBB). False, with nothing drawn, where the processor lacks
// AVX2: pixman's own loop is as fast as a plain one would be.
bool CompositeOpaqueThroughMask(uint32_t* dst, size_t dstStride, const uint8_t* mask, size_t maskStride, int width,
                                int height, uint32_t pixel);

}  // namespace mrv::ui::draw
