// The online templates against their limits, measured in the same run:
// - a 50 MB template download from the loopback HTTPS server through the online client (checked, written
//   to a unique name, renamed), next to the same transfer with bare libcurl into a file; the peak memory
//   the client's transfers add is reported beside it and must not grow with the file;
// - painting the nesting preview of a 4000 x 3000 picture, next to one bare stretched draw of the same
//   picture into the same area.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRounds.h"
#include "CMVFileDownloadInternetSession.h"
#include "LoopbackHttpsServer.h"
#include "PaneFakes.h"
#include "PaneModelFakes.h"
#include "PaneServices.h"
#include "SheetMetalBodyInterface.h"
#include "mvuImageHelpers.h"
#include "mvuTextHelpers.h"
#include "sheetmetal/BBoxNestPreviewDialog.h"
#include "ui/WinUser.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/res/Resources.h"
#include "BenchClock.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// Linux gives ru_maxrss in kilobytes as the high-water mark of the whole process; it never falls,
// so the difference between two calls shows only memory that set a new peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// libcurl takes any returned count other than the bytes it handed over as a failed write and ends
// the transfer. fwrite counts whole items, hence the multiplication by size.
size_t ToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The limit: the same GET with certificate checks, written straight into a file.
bool BareDownload(const std::string& url, const std::string& caFile, const fs::path& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The file is opened, written and closed inside this function, so the caller's clock covers the
  // flush in fclose as well as the transfer.
  const bool ok = curl_easy_perform(curl) == CURLE_OK;
  curl_easy_cleanup(curl);
  std::fclose(file);
  return ok;
}

// Each round runs the bare transfer and then the client's against the same loopback server, so
// both sides meet the same conditions, and the two sums are divided at the end.
void BM_TemplateDownload(benchmark::State& state) {
  const uint64_t bytes = static_cast<uint64_t>(state.range(0));
  panetest::LoopbackHttpsServer server;
  // The handler holds bytes by reference; bytes is declared before the server and so outlives it.
  server.SetHandler([&](const panetest::LoopbackHttpsServer::Request&) {
    panetest::LoopbackHttpsServer::Reply reply;
    reply.generatedSize = bytes;
    return reply;
  });
  // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/mrvbenchdlXXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  CMVFileDownloadInternetSession session;
  session.SetDownloadFolderParent(CString::FromUtf8(folder));
  session.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
  session.SetServiceHost(CString::FromUtf8(server.Host()));
  const CString path = session.GetDownloadFolder() + u"Large.mrvcts";
  const fs::path barePath = fs::path(folder) / "bare.bin";
  double client = 0, bare = 0;
  long grown = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!BareDownload(server.Url("/t"), server.CertificateFile(), barePath)) state.SkipWithError("bare transfer");
    bare += Seconds(start);
    // Read after the bare transfer, so a peak set by that one is already in the baseline and is
    // not charged to the client.
    const long before = PeakKilobytes();
    start = Clock::now();
    CString body;
    if (session.Request(CString::FromUtf8(server.Url("/t")), body, path, 3, nullptr) != 200)
      state.SkipWithError("client transfer");
    client += Seconds(start);
    // The largest growth of a single round is kept, not the sum: with 60,000 KB before and 60,512
    // KB after, grown becomes 512 and is reported as 0.5 MB.
    grown = std::max(grown, PeakKilobytes() - before);
  }
  fs::remove_all(folder);
  state.counters["client_ms"] = 1000 * client / static_cast<double>(state.iterations());
  state.counters["bare_curl_ms"] = 1000 * bare / static_cast<double>(state.iterations());
  state.counters["peak_growth_mb"] = static_cast<double>(grown) / 1024.0;
  state.counters["ratio_to_bare_curl"] = bare > 0 ? client / bare : 0;
}
BENCHMARK(BM_TemplateDownload)
    ->Arg(mrvbench::Size(50 << 20))
    ->Iterations(mrvbench::Rounds(5))
    ->Unit(benchmark::kMillisecond);

// A body whose nesting picture is one large PNG.
class PictureBody : public panetest::NeutralSheetMetalBody {
 public:
  explicit PictureBody(CString path) { result.picturePath = std::move(path); }
  // Reports success without drawing, so the body adds no drawing work of its own to the measured
  // paint.
  bool DrawNestingPreview(const RECT&) override { return true; }
  Weldment::SheetMetalNestingResult GetNestingResult() override { return result; }
  Weldment::SheetMetalNestingResult result;
};

// The picture is made and saved once, then each round times a full repaint of the dialog and a
// bare draw of the same file's picture into a bitmap of the same size. GDI+ has to be running
// before the first bitmap and until the last one is gone, which the inner blocks ensure.
void BM_NestingPreviewPaint(benchmark::State& state) {
  mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  HINSTANCE module = mrv::res::LoadResourceModule(
      CString::FromUtf8(std::string(MRV_BENCH_SOURCE_DIR) + "/resources/lang/english/EstimatePaneResU.mrvres"));
  panetest::PaneBridge bridge;
  Weldment::SetPaneServices(&bridge);
  const int width = static_cast<int>(mrvbench::Size(4000));
  const int height = width * 3 / 4;
  // The process id in the name keeps benchmarks running at the same time from overwriting each
  // other's picture.
  const fs::path file = fs::temp_directory_path() / ("mrvbench_nesting_" + std::to_string(::getpid()) + ".png");
  {
    Gdiplus::Bitmap picture(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&picture);
    g.Clear(Gdiplus::Color(255, 240, 240, 240));
    // A few rows of parts, as the body's nesting picture shows them.
    Gdiplus::SolidBrush part(Gdiplus::Color(255, 60, 120, 200));
    // At 4000 x 3000 the rows start at y = 150 and step by 500 while y + 300 < 3000, which gives
    // six; the columns start at x = 200 and step by 666 while x + 500 < 4000, which gives five, so
    // 30 rectangles.
    for (int y = height / 20; y + height / 10 < height; y += height / 6)
      for (int x = width / 20; x + width / 8 < width; x += width / 6) g.FillRectangle(&part, x, y, width / 8, height / 10);
    CLSID png{};
    mvuGetEncoderClsid(u"image/png", &png);
    picture.Save(CString::FromUtf8(file.string()).GetString(), &png, nullptr);
  }
  PictureBody body(CString::FromUtf8(file.string()));
  double preview = 0, bareDraw = 0;
  {
    // This block ends the dialog, the loaded picture and the target before the file, the pane
    // services, the resource module and GDI+ are taken away below.
    mvuResourceScope scope(module);
    Weldment::BBoxNestPreviewDialog dialog(&body, 800, 1200, 2500, 1250);
    dialog.Create(Weldment::BBoxNestPreviewDialog::kTemplateId, nullptr);
    dialog.ShowWindow(SW_SHOW);
    // The bare draw takes its size from the dialog's own picture area, so both sides scale to the
    // same number of pixels.
    const CRect area = dialog.GetPictureArea();
    std::unique_ptr<Gdiplus::Bitmap> same(Gdiplus::Bitmap::FromFile(CString::FromUtf8(file.string()).GetString()));
    Gdiplus::Bitmap target(area.Width(), area.Height(), PixelFormat32bppARGB);
    for (auto _ : state) {
      // RDW_INVALIDATE marks the whole window for painting and RDW_UPDATENOW has it painted before
      // the call returns, so the clock covers a finished paint and not a queued one.
      auto start = Clock::now();
      ::RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      preview += Seconds(start);
      start = Clock::now();
      {
        Gdiplus::Graphics g(&target);
        g.DrawImage(same.get(), 0, 0, area.Width(), area.Height());
      }
      bareDraw += Seconds(start);
    }
    dialog.DestroyWindow();
  }
  fs::remove(file);
  Weldment::SetPaneServices(nullptr);
  mrv::res::FreeResourceModule(module);
  // Comes last because GDI+ objects must not be used or destroyed after the shutdown.
  Gdiplus::GdiplusShutdown(token);
  state.counters["paint_ms"] = 1000 * preview / static_cast<double>(state.iterations());
  state.counters["bare_draw_ms"] = 1000 * bareDraw / static_cast<double>(state.iterations());
  state.counters["ratio_to_bare_draw"] = bareDraw > 0 ? preview / bareDraw : 0;
}
BENCHMARK(BM_NestingPreviewPaint)->Iterations(mrvbench::Rounds(3))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
