// BM_MultiBodyBaselineStorage/bodies:N: the record of a multibody part's configurations written and read
// back, its N bodies (20, 60 and 200) each holding a baseline with two 320 x 240 pictures and the part
// holding its multibody baseline. Nearly all of that is the JPEG encoding and decoding of the 2N + 1
// pictures, so the floor (ratio_to_bare_jpeg) is the same part saved and loaded without any baseline plus
// libjpeg alone encoding the same pictures' pixels at the codec's default quality into memory and decoding
// them back to pixels.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "GeneralBaseline.h"
#include "MultiBodyBaseline.h"
#include "PartConfigurationManager.h"
#include "mvuGdiplusJpegCodec.h"
#include "mvuSerializableInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "../engine/tests/FakeBridge.h"
#include "NeutralBody.h"
#include "com/MemoryStream.h"
#include "ui/draw/Gdiplus.h"

namespace {

using Clock = std::chrono::steady_clock;
double StorageSeconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the bodies made next take a baseline.
bool g_bodiesHoldBaselines = false;

std::unique_ptr<Gdiplus::Bitmap> StoragePicture(int seed) {
  auto picture = std::make_unique<Gdiplus::Bitmap>(320, 240, PixelFormat32bppARGB);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      picture->SetPixel(x, y, Gdiplus::Color(static_cast<BYTE>((x + seed) & 0xff), static_cast<BYTE>(y & 0xff),
                                             static_cast<BYTE>((x * y) >> 8 & 0xff)));
  return picture;
}

// The pixels StoragePicture(seed) holds, as 32-bit BGRA words.
std::vector<uint32_t> StoragePixels(int seed) {
  std::vector<uint32_t> pixels(320 * 240);
  for (uint32_t y = 0; y < 240; ++y)
    for (uint32_t x = 0; x < 320; ++x)
      pixels[y * 320 + x] = 0xFF000000u | ((x + static_cast<uint32_t>(seed)) & 0xff) << 16 | (y & 0xff) << 8 |
                            ((x * y) >> 8 & 0xff);
  return pixels;
}

// The floor's codec: libjpeg straight from and to the pixel rows, no stream, bitmap or copy around it.
size_t BareJpegRoundTrip(const std::vector<uint32_t>& pixels, std::vector<uint32_t>& decoded) {
  jpeg_compress_struct out{};
  jpeg_error_mgr errors{};
  out.err = jpeg_std_error(&errors);
  jpeg_create_compress(&out);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&out, &jpeg, &size);
  out.image_width = 320;
  out.image_height = 240;
  out.input_components = 4;
  out.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&out);
  jpeg_set_quality(&out, 75, TRUE);
  jpeg_start_compress(&out, TRUE);
  while (out.next_scanline < out.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(&pixels[out.next_scanline * 320]));
    jpeg_write_scanlines(&out, &row, 1);
  }
  jpeg_finish_compress(&out);
  jpeg_destroy_compress(&out);

  jpeg_decompress_struct in{};
  in.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&in);
  jpeg_mem_src(&in, jpeg, size);
  jpeg_read_header(&in, TRUE);
  in.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&in);
  decoded.resize(size_t(in.output_width) * in.output_height);
  while (in.output_scanline < in.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&decoded[size_t(in.output_scanline) * in.output_width]);
    jpeg_read_scanlines(&in, &row, 1);
  }
  jpeg_finish_decompress(&in);
  jpeg_destroy_decompress(&in);
  std::free(jpeg);
  return size;
}

// A body whose record is short, followed by its baseline as a costed body keeps it.
class StorageBody : public NeutralBody, public mvuSerializableInterface {
 public:
  explicit StorageBody(const mvuPersistentID& id) : m_id(id) {
    if (!g_bodiesHoldBaselines) return;
    m_baseline = std::make_unique<Weldment::GeneralBaseline>();
    m_baseline->SetScreenshot(StoragePicture(1).release());
    m_baseline->SetPreviewScreenshot(StoragePicture(2).release());
  }
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  double GetTotalCost(bool, CString*) override { return 12.5; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << CString(u"Body") << 12.5 << (m_baseline != nullptr);
    if (m_baseline) m_baseline->Write(writer);
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    CString name;
    double total = 0.0;
    bool withBaseline = false;
    reader >> name >> total >> withBaseline;
    m_baseline.reset();
    if (withBaseline) {
      m_baseline = std::make_unique<Weldment::GeneralBaseline>();
      m_baseline->Read(reader);
    }
    return reader;
  }

 private:
  mvuPersistentID m_id;
  std::unique_ptr<Weldment::GeneralBaseline> m_baseline;
};

Weldment::BodyInterface* MakeStorageBody(Weldment::ConfigurationData*, const mvuPersistentID& id) {
  return new StorageBody(id);
}
void DestroyStorageBody(Weldment::BodyInterface* body) { delete body; }
Weldment::BodyInterface* CopyStorageBody(Weldment::BodyInterface*, Weldment::ConfigurationData*,
                                         const mvuPersistentID& id) {
  return new StorageBody(id);
}

struct StorageSetting {
  StorageSetting() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    mvuGdiplusJpegCodec::InstallForThisLibrary();
    Weldment::SetProcessBridge(&bridge);
    Weldment::BodyFactory::Instance().Register(Weldment::BodyTypeEnum::MachiningBody, &MakeStorageBody,
                                               &DestroyStorageBody, &CopyStorageBody);
  }
  ULONG_PTR token = 0;
  FakeBridge bridge;
};

// A part of one configuration whose bodies come from a body summary, as when a document is read.
std::unique_ptr<Weldment::ConfigurationManager> StoragePart(int bodies, bool withBaselines) {
  g_bodiesHoldBaselines = withBaselines;
  auto manager = std::make_unique<Weldment::ConfigurationManager>(nullptr);
  manager->EnsureConfiguration(1);
  manager->ActivateConfiguration(1);
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    mvuStreamWriter writer(stream);
    writer << 15 << bodies;
    for (int i = 0; i < bodies; ++i) {
      writer << 1 << 1 << 4 << i << 12.5 << 10.0 << 2.5 << CString() << CString() << CString() << CString()
             << CString();
    }
  }
  const std::vector<uint8_t>& bytes = stream->Bytes();
  CComPtr<MemoryStream> input = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(input);
  reader.ReadVersion();
  manager->GetCurrentConfiguration()->ReadBodySummary(reader);
  if (withBaselines) manager->SetBaseline(StoragePicture(3).release());
  return manager;
}

// One save and one load of the part; the seconds they took.
double SaveAndLoad(Weldment::ConfigurationManager& part, bool withBaselines, size_t& bytesWritten) {
  const Clock::time_point start = Clock::now();
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    mvuStreamWriter writer(stream);
    writer << 15;
    part.Write(writer);
  }
  const std::vector<uint8_t>& bytes = stream->Bytes();
  bytesWritten = bytes.size();
  g_bodiesHoldBaselines = false;  // read bodies take what their records hold
  Weldment::ConfigurationManager loaded(nullptr);
  CComPtr<MemoryStream> input = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(input);
  reader.ReadVersion();
  loaded.Read(reader);
  benchmark::DoNotOptimize(loaded.HasBaseline() == withBaselines);
  return StorageSeconds(start);
}

void BM_MultiBodyBaselineStorage(benchmark::State& state) {
  static StorageSetting setting;
  const int bodies = static_cast<int>(state.range(0));
  std::unique_ptr<Weldment::ConfigurationManager> plain = StoragePart(bodies, false);
  std::unique_ptr<Weldment::ConfigurationManager> withBaselines = StoragePart(bodies, true);
  // Two pictures a body and the part's own, as the baselines hold them.
  const std::vector<uint32_t> pictures[3] = {StoragePixels(1), StoragePixels(2), StoragePixels(3)};
  std::vector<uint32_t> decoded;
  double plainSeconds = 0.0, baselineSeconds = 0.0, jpegSeconds = 0.0;
  size_t plainBytes = 0, baselineBytes = 0, jpegBytes = 0;
  int rounds = 0;
  for (auto _ : state) {
    plainSeconds += SaveAndLoad(*plain, false, plainBytes);
    baselineSeconds += SaveAndLoad(*withBaselines, true, baselineBytes);
    const Clock::time_point start = Clock::now();
    jpegBytes = 0;
    for (int body = 0; body < bodies; ++body)
      jpegBytes += BareJpegRoundTrip(pictures[0], decoded) + BareJpegRoundTrip(pictures[1], decoded);
    jpegBytes += BareJpegRoundTrip(pictures[2], decoded);
    benchmark::DoNotOptimize(decoded.data());
    jpegSeconds += StorageSeconds(start);
    ++rounds;
  }
  const double floorSeconds = plainSeconds + jpegSeconds;
  state.counters["plain_ms"] = rounds ? plainSeconds / rounds * 1e3 : 0;
  state.counters["bare_jpeg_ms"] = rounds ? jpegSeconds / rounds * 1e3 : 0;
  state.counters["baselines_ms"] = rounds ? baselineSeconds / rounds * 1e3 : 0;
  state.counters["ratio_to_bare_jpeg"] = floorSeconds > 0 ? baselineSeconds / floorSeconds : 0;
  state.counters["jpeg_bytes"] = static_cast<double>(jpegBytes);
  state.counters["plain_bytes"] = static_cast<double>(plainBytes);
  state.counters["baseline_bytes"] = static_cast<double>(baselineBytes);
}

}  // namespace

BENCHMARK(BM_MultiBodyBaselineStorage)->Apply(mrvbench::GrowthSizes<200>)->ArgNames({"bodies"})->Unit(benchmark::kMillisecond)->Iterations(mrvbench::Rounds(5));

BENCHMARK_MAIN();
