// Decoding a normal picture (1024 x 768, PNG and JPEG) through GDI+ from a memory stream, reporting the
// time as a ratio to the bare library decode of the same bytes (libpng's simplified reader, libjpeg
// scanline by scanline) measured in the same run: the size checks before decoding should cost nothing.
#include <benchmark/benchmark.h>

#include <png.h>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <jpeglib.h>

#include "BenchRounds.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusImage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A picture with smooth gradients and edges, as a logo or a part's preview would have.
std::vector<uint8_t> Pixels() {
  std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
      const bool block = (x / 64 + y / 64) % 5 == 0;
      p[0] = block ? 220 : uint8_t(x / 4);
      p[1] = block ? 40 : uint8_t(y / 3);
      p[2] = uint8_t((x + y) / 7);
    }
  return rgb;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
  out.resize(size);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 75, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgb[size_t(info.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}

void BarePng(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
  image.format = PNG_FORMAT_BGRA;
  pixels.resize(size_t(image.width) * image.height);
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
}

void BareJpeg(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& pixels) {
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  pixels.resize(size_t(info.output_width) * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&pixels[size_t(info.output_scanline) * info.output_width]);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

// The decode through GDI+ and the bare one take turns, round by round, and the ratio is the median of each
// round's pair: the bare decode was the best of 15 rounds taken before, the decode through GDI+ the mean of
// its own, so a busy spell of the shared machine counted on one side only (3.5x once against 1.4-1.7x).
template <typename Bare>
void DecodeThroughGdiplus(benchmark::State& state, const std::vector<uint8_t>& bytes, Bare bare,
                          const char* ratioName) {
  const auto timed = [](auto&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  const mrvbench::RoundsInTurn rounds = mrvbench::TimeInTurn(
      state,
      [&] {
        return timed([&] {
          IStream* stream = nullptr;
          CreateMemoryStream(bytes.data(), bytes.size(), &stream);
          Gdiplus::Bitmap* picture = Gdiplus::Bitmap::FromStream(stream);
          benchmark::DoNotOptimize(picture->GetWidth());
          delete picture;
          stream->Release();
        });
      },
      [&] { return timed(bare); });
  state.counters["bare_us"] = mrvbench::Median(rounds.floor) * 1e6;
  state.counters[ratioName] = mrvbench::MedianRatio(rounds.measured, rounds.floor);
}

void BM_DecodePng(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = EncodePng(Pixels());
  std::vector<uint32_t> pixels;
  DecodeThroughGdiplus(state, bytes, [&] { BarePng(bytes, pixels); }, "ratio_to_libpng");
}

void BM_DecodeJpeg(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = EncodeJpeg(Pixels());
  std::vector<uint32_t> pixels;
  DecodeThroughGdiplus(state, bytes, [&] { BareJpeg(bytes, pixels); }, "ratio_to_libjpeg");
}

}  // namespace

BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
