// Pictures of the sheet-metal boxes (material, blank size and its pages, nesting), the costing template box
// local and online, and the download dialog running, failed and done, at 96 and 144 DPI with real glyphs,
// compared with the references in tests/data. A run with MRV_WRITE_REFERENCES=1 rewrites them; an
// illegible picture is never written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <unistd.h>

#include "CDPIHelper_c.h"
#include "CMVFileDownloadInternetSession.h"
#include "LoopbackHttpsServer.h"
#include "PanePictureResources.h"
#include "PaneTestSupport.h"
#include "PictureCheck.h"
#include "PaneModelFakes.h"
#include "ResourceManagerInterface.h"
#include "base/CodePage.h"
#include "material/MaterialDialog.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "sheetmetal/BBoxNestingDialog.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "templates/CostingTemplateDialog.h"
#include "ui/TestClock.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace sheet_metal_pictures_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using panetest::LoopbackHttpsServer;
using panetest::PaneEnvironment;
using picturetest::DpiScope;
using picturetest::GdiplusScope;
using picturetest::MakeFrame;

namespace {

// Each entry pairs a resource name with an opaque colour (alpha 255). The tests put this manager
// into the bridge before they make the boxes, so that the named images can be served without the
// real artwork.
std::shared_ptr<ResourceManagerInterface> Pictures() {
  return std::make_shared<panetest::PictureResources>(std::vector<panetest::PictureResources::Image>{{u"WarningImage", Gdiplus::Color(255, 220, 150, 0)},
                                                                 {u"ResetImage", Gdiplus::Color(255, 30, 120, 200)},
                                                                 {u"SetMaterial", Gdiplus::Color(255, 30, 120, 200)}});
}

// Disabled controls draw their text greyed on purpose; `flat` names a window that is a plain band of colour by
// design (the download dialog's panel).
void CheckPicture(HWND window, const std::string& name, HWND flat = nullptr) {
  // The name is given without its extension: "download_done_96" is compared with
  // download_done_96.png. The callback captures by reference and adjusts the found items before
  // they are judged; a null `flat` leaves out the second adjustment.
  picturetest::CheckPicture(window, picturetest::SourceFolder("pane/tests/data") / (name + ".png"), [&](auto& items, const RECT&) {
    picturetest::LeaveOutDisabled(window, items);
    if (flat) picturetest::MarkFlat(window, {flat}, items);
  });
}

// Pumps messages on the calling thread while it waits, since windows there could not react if it
// merely slept. The condition is tested before the deadline, so one that is already met succeeds
// even with a timeout of zero. The deadline uses the real steady clock and therefore still runs
// out while TestClock is set to manual.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    mrv::ui::TestInput::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class OnlineEngine : public panetest::RecordingEngine {
 public:
  CMVFileDownloadInternetSession* GetDownloadSession() override { return session; }
  uint8_t GetStatusByte() override { return 1; }
  Weldment::PartInterface* GetCurrentPart() override { return &part; }
  // Borrowed, not owned. Null until a test points it at the session of its OnlineService, which
  // has to happen before a box asks the engine for it.
  CMVFileDownloadInternetSession* session = nullptr;
  panetest::OnlinePart part;
};

// The online surroundings: a loopback service with one manufacturer and two templates.
struct OnlineService {
  OnlineService() {
    // mkdtemp writes the unique name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/mrvsmpicXXXXXX";
    EXPECT_NE(::mkdtemp(folder), nullptr);
    home = folder;
    session.SetDownloadFolderParent(CString::FromUtf8(home.string()));
    session.SetCertificateFile(CString::FromUtf8(server.CertificateFile()));
    session.SetServiceHost(CString::FromUtf8(server.Host()));
    // The handler keeps `this`, because Entry needs the server's address when a request arrives.
    // An OnlineService must therefore stay where it was constructed; copying or moving it would
    // leave the handler with the old object.
    server.SetHandler([this](const LoopbackHttpsServer::Request& r) {
      using Reply = LoopbackHttpsServer::Reply;
      // rfind with position 0 matches at the start of the path alone, so a query string after the
      // service name still reaches this branch. The template paths further down are compared
      // whole.
      if (r.path.rfind("/morvane/v1/mfgprofile", 0) == 0)
        return Reply{200, {}, R"([{"k":1,"id":"7","name":"Acme Sheet","c":"x","site":"https://acme.example/"}])"};
      if (r.path.rfind("/morvane/v1/mfgct", 0) == 0)
        return Reply{200, {}, "[" + Entry("Steel 2mm", "/steel") + "," + Entry("Aluminium 3mm", "/alu") + "]"};
      if (r.path == "/steel") return Reply{200, {}, std::string(2000, 's')};
      if (r.path == "/stall") {
        // The reply is set to stall after 2000 of its 4000 bytes, which keeps the transfer
        // unfinished while the running dialog is pictured.
        Reply reply{200, {}, std::string(4000, 'x')};
        reply.stall = true;
        reply.stallAfter = 2000;
        return reply;
      }
      // "/missing" has no branch above, so the failed download case gets its 404 from here.
      return Reply{404, {}, "none"};
    });
  }
  ~OnlineService() { fs::remove_all(home); }
  // Builds one template record of the listing as JSON. Name and path are pasted in unescaped, so
  // neither may contain a quote or a backslash. The callers add the surrounding brackets and the
  // commas.
  std::string Entry(const std::string& name, const std::string& path) {
    return R"({"k":2,"name":")" + name + R"(","a":1,"b":2,"c":3,"file":"t.mrvcts","url":")" + server.Url(path) + R"("})";
  }
  fs::path home;
  // Members are destroyed in reverse order, so the session goes first, while the server it talks
  // to still exists.
  LoopbackHttpsServer server;
  CMVFileDownloadInternetSession session;
};

// Eight frames of a ring of dots, one of them dark, turning.
std::vector<std::unique_ptr<Gdiplus::Bitmap>> WaitFrames() {
  std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames;
  // Dot centres relative to the middle of the 40 x 40 frame, clockwise from the top because y
  // grows downwards. The second one, (10, -10), becomes a 6 x 6 rectangle at (27, 7); the furthest
  // dots end at 37, inside the bitmap.
  const int offsets[8][2] = {{0, -14}, {10, -10}, {14, 0}, {10, 10}, {0, 14}, {-10, 10}, {-14, 0}, {-10, -10}};
  for (int f = 0; f < 8; ++f) {
    auto frame = std::make_unique<Gdiplus::Bitmap>(40, 40, PixelFormat32bppARGB);
    Gdiplus::Graphics g(frame.get());
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    for (int d = 0; d < 8; ++d) {
      // Frame f paints dot f opaque white and the other seven grey, so frame 0 has its white dot
      // at the top and the next frames carry it round clockwise.
      Gdiplus::SolidBrush dot(d == f ? Gdiplus::Color(255, 255, 255, 255) : Gdiplus::Color(255, 150, 150, 150));
      g.FillEllipse(&dot, Gdiplus::Rect(20 + offsets[d][0] - 3, 20 + offsets[d][1] - 3, 6, 6));
    }
    // Moving the pointer does not move the bitmap, so `g`, which lives until the end of this pass,
    // still has a valid target.
    frames.push_back(std::move(frame));
  }
  return frames;
}

using BoxMaker = std::function<std::unique_ptr<CWnd>(PaneEnvironment& env, CWnd* frame, int width)>;

struct PictureCase {
  const char* name;
  // Goes to MakeFrame together with the DPI and is not scaled by the test itself.
  int height;
  BoxMaker make;
};

// Makes the box for the five blank-size cases with common values, then lets `fill` bring it into
// the state to be pictured. `fill` runs after the common values, so what it sets wins: the sheet
// mode case replaces the area 0.0538 by 2.0. The fitting comes last, so that it sees the final
// mode and page.
std::unique_ptr<CWnd> BlankBox(PaneEnvironment& env, CWnd* frame, int width,
                               const std::function<void(Weldment::BlankSizeDialog&)>& fill) {
  auto box = std::make_unique<Weldment::BlankSizeDialog>(env.module);
  EXPECT_EQ(box->CreateBox(frame), 1);
  box->MoveWindow(0, 0, width, 100);
  box->SetBlankAreas(0.0625, 0.0513);
  static_cast<CComboBox*>(box->GetDlgItem(3005))->SetCurSel(0);
  box->SetAreaPercent(5);
  box->SetBlankArea(0.0538);
  box->GetBoundingBoxPage()->SetValue(2);
  box->GetFlatPatternPage()->SetValue(1.5);
  box->GetCustomSheetPage()->SetWidth(1250);
  box->GetCustomSheetPage()->SetLength(2500);
  box->GetCustomAreaPage()->SetArea(0.25);
  fill(*box);
  box->FitToChildren();
  return box;
}

// Each entry is drawn at both resolutions and so needs two references: "sheetmetal_blank_mode"
// uses sheetmetal_blank_mode_96.png and sheetmetal_blank_mode_144.png.
const PictureCase kBoxCases[] = {
    {"sheetmetal_material_gauge_hidden_cost", 330,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       // Set before the box exists. The test makes a new environment for each case, so this choice
       // does not reach the next one.
       env.bridge.units->system = 0;
       auto box = std::make_unique<Weldment::MaterialDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       box->SetMaterialClasses({{1, u"Steel"}});
       box->SetMaterials({{7, u"Galvanized Steel"}});
       box->SetGauges({{3, u"16", 0.0598}, {4, u"18", 0.0478}});
       // Selection is by id and not by list position, so the three lists have to be filled first.
       // Thickness 4 is gauge 18 (0.0478), while the model thickness set below is 0.0598, that of
       // gauge 16; the picture thus shows a choice that differs from the model.
       box->SelectMaterialClassById(1);
       box->SelectMaterialById(7);
       box->SelectThicknessById(4);
       box->SetModelThickness(0.0598);
       // Shown before FitToChildren, so that the fitting already finds this control visible.
       box->GetDlgItem(3049)->ShowWindow(SW_SHOW);
       box->SetMaterialCost(1.85, 1, true);
       box->SetWeight(2.4);
       box->FitToChildren();
       return box;
     }},
    {"sheetmetal_blank_mode", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return BlankBox(env, frame, width, [](Weldment::BlankSizeDialog& box) {
         box.ChooseBlankMode();
         box.SetSheetSizes({{1000, 2000}, {1250, 2500}});
         box.EnableSheetMode(true);
       });
     }},
    {"sheetmetal_sheet_mode", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return BlankBox(env, frame, width, [](Weldment::BlankSizeDialog& box) {
         box.SetSheetSizes({{1000, 2000}, {2000, 1000}});
         box.ChooseSheetMode();
         Weldment::BlankSizeDialog::SheetSize picked;
         // 1200 x 2500 is neither of the two sizes in the list. `picked` is required by the call
         // and not read afterwards.
         box.PickSheetSize(1200, 2500, picked);
         box.SetBlankArea(2.0);
       });
     }},
    {"sheetmetal_blank_flat_pattern", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return BlankBox(env, frame, width, [](Weldment::BlankSizeDialog& box) {
         box.ChooseBlankMode();
         // In Win32, selecting an entry by code sends no change notification, so the handler is
         // called by hand. The two cases below do the same for entries 2 and 3.
         static_cast<CComboBox*>(box.GetDlgItem(3005))->SetCurSel(1);
         box.OnBlankSizeTypeSelected();
       });
     }},
    {"sheetmetal_blank_custom_sheet", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return BlankBox(env, frame, width, [](Weldment::BlankSizeDialog& box) {
         box.ChooseBlankMode();
         static_cast<CComboBox*>(box.GetDlgItem(3005))->SetCurSel(2);
         box.OnBlankSizeTypeSelected();
       });
     }},
    {"sheetmetal_blank_custom_area", 400,
     [](PaneEnvironment& env, CWnd* frame, int width) {
       return BlankBox(env, frame, width, [](Weldment::BlankSizeDialog& box) {
         box.ChooseBlankMode();
         static_cast<CComboBox*>(box.GetDlgItem(3005))->SetCurSel(3);
         box.OnBlankSizeTypeSelected();
       });
     }},
    {"sheetmetal_nesting_results", 300,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = std::make_unique<Weldment::BBoxNestingDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       box->SetFirstDistance(5);
       box->SetSecondDistance(10);
       box->SetOption(0);
       // The results are handed over as finished figures; this case starts no nesting calculation,
       // so the texts stay the same whatever the distances above are.
       box->SetMaterialUseText(81.26, 12);
       box->SetPartsPerSheetText(12, 3);
       box->SetSheetCountText(4);
       box->FitToChildren();
       return box;
     }},
    {"sheetmetal_template_local", 160,
     [](PaneEnvironment& env, CWnd* frame, int width) -> std::unique_ptr<CWnd> {
       auto box = std::make_unique<Weldment::CostingTemplateDialog>(env.module);
       EXPECT_EQ(box->CreateBox(frame), 1);
       box->MoveWindow(0, 0, width, 100);
       box->SetOnlineMode(false);
       box->FillTemplateList({u"/templates/Sheet metal.mrvcts", u"/templates/Laser cut.mrvcts"}, true);
       box->FitToChildren();
       return box;
     }},
};

}  // namespace

TEST(SheetMetalPictures, BoxesAt96And144Dpi) {
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const PictureCase& c : kBoxCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
      // Environment, service and engine are new for every case, so no state from one box shows up
      // in the next picture.
      PaneEnvironment env(true);
      OnlineService service;
      auto engine = std::make_shared<OnlineEngine>();
      engine->session = &service.session;
      env.bridge.engine = engine;
      env.bridge.resources = Pictures();
      Weldment::SetPaneServices(&env.bridge);
      const int width = 300;
      std::unique_ptr<CWnd> frame = MakeFrame(dpi, width, c.height);
      // The box takes its width in device pixels: 300 stays 300 at 96 DPI and becomes 450 at 144.
      // The frame gets the unscaled 300 along with the DPI.
      std::unique_ptr<CWnd> box = c.make(env, frame.get(), MulDiv(width, dpi, 96));
      ASSERT_TRUE(box && box->GetSafeHwnd());
      box->ShowWindow(SW_SHOW);
      ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      CheckPicture(frame->GetSafeHwnd(), std::string(c.name) + "_" + std::to_string(dpi));
      box->DestroyWindow();
      frame->DestroyWindow();
    }
  }
}

TEST(SheetMetalPictures, OnlineTemplateAndDownloadAt96And144Dpi) {
  GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    const std::string suffix = "_" + std::to_string(dpi);
    PaneEnvironment env(true);
    OnlineService service;
    auto engine = std::make_shared<OnlineEngine>();
    engine->session = &service.session;
    env.bridge.engine = engine;
    env.bridge.resources = Pictures();
    Weldment::SetPaneServices(&env.bridge);

    // The template box online, a manufacturer chosen.
    std::unique_ptr<CWnd> frame = MakeFrame(dpi, 300, 220);
    auto box = std::make_unique<Weldment::CostingTemplateDialog>(env.module);
    ASSERT_EQ(box->CreateBox(frame.get()), 1);
    box->MoveWindow(0, 0, MulDiv(300, dpi, 96), 100);
    box->ShowWindow(SW_SHOW);
    // Each listing is read by the listing dialog, which closes itself once it has it.
    const auto listingRead = [] {
      // The expectation must be queued before the call that opens the listing dialog, because that
      // call does not return until the dialog has ended. The callback keeps pumping until the
      // dialog stops its modal loop, for at most 10 seconds.
      ModalRunner::Expect([](ModalContext& ctx) {
        EXPECT_TRUE(PumpUntil([&] { return !ctx.Dialog()->ContinueModal(); }, 10000));
      });
    };
    listingRead();
    box->OnOnlineChosen();
    // The service lists a single manufacturer, so index 1 means that another entry stands before
    // it. As the selection by code raises no notification, OnManufacturerSelected is called below,
    // after a second expectation has been queued for its listing.
    static_cast<CComboBox*>(box->GetDlgItem(3416))->SetCurSel(1);
    listingRead();
    box->OnManufacturerSelected();
    box->FitToChildren();
    ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CheckPicture(frame->GetSafeHwnd(), "sheetmetal_template_online" + suffix);

    // The download dialog while the transfer runs, after a failure, and once done.
    const std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames = WaitFrames();
    // The animation's timer stands still, so that every picture shows the first frame.
    mrv::ui::TestClock::SetManual(true);
    const auto paths = service.session.GetTemplateFiles().begin()->second;
    // The two templates are those of the service's listing reply, so this proves that the second
    // listing was read and parsed before the downloads start.
    ASSERT_EQ(paths.size(), 2u);
    struct DownloadCase {
      const char* name;
      const char* url;
      // Tells when the dialog has reached the state to be pictured. It is polled, so it must be
      // cheap and free of side effects. The running case needs a position of exactly 60, which the
      // stalled reply lets it hold.
      std::function<bool(dlgCheckMyMVUpdates_c&, HWND)> ready;
    };
    const DownloadCase downloads[] = {
        {"download_running", "/stall",
         [](dlgCheckMyMVUpdates_c& d, HWND) { return d.GetProgressPosition() == 60; }},
        {"download_failed", "/missing",
         [](dlgCheckMyMVUpdates_c&, HWND w) { return ::IsWindowVisible(::GetDlgItem(w, 3436)) != FALSE; }},
        {"download_done", "/steel", [](dlgCheckMyMVUpdates_c& d, HWND) { return d.Succeeded(); }},
    };
    for (const DownloadCase& c : downloads) {
      SCOPED_TRACE(c.name);
      // Every download has its own session, so a stalled or failed transfer leaves nothing behind
      // for the next one. It shares the folder, certificate and host of the service.
      CMVFileDownloadInternetSession session;
      session.SetDownloadFolderParent(CString::FromUtf8(service.home.string()));
      session.SetCertificateFile(CString::FromUtf8(service.server.CertificateFile()));
      session.SetServiceHost(CString::FromUtf8(service.server.Host()));
      // Set before parsing, because the parsed files are looked up under this same name two lines
      // further on.
      session.SetManufacturer(u"Acme");
      ASSERT_TRUE(session.ParseTemplates(CString::FromUtf8("[" + service.Entry("Steel", c.url) + "]")));
      session.SetTemplatePath(session.GetTemplateFiles().at(u"Acme").front());
      mvuResourceScope resources(env.module);
      dlgCheckMyMVUpdates_c dialog(box.get(), &session, env.module);
      // Queued before DoModal, which blocks until the dialog ends. Capturing by reference is fine
      // here because the callback runs inside that call, while the dialog, session and case are
      // still in scope.
      ModalRunner::Expect([&](ModalContext& ctx) {
        // The wait frames ship beside the add-in, which tests do not load: the same loop from drawn frames.
        dialog.GetAnimation()->SetFrames(&frames);
        EXPECT_TRUE(PumpUntil([&] { return c.ready(dialog, ctx.Window()); }, 10000));
        ::RedrawWindow(ctx.Window(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CheckPicture(ctx.Window(), std::string(c.name) + suffix, dialog.GetAnimation()->GetSafeHwnd());
        // A stalled or failed dialog would keep DoModal from returning, so it is cancelled once
        // the picture is taken. One that succeeded gets no cancel.
        if (!dialog.Succeeded()) ::SendMessageW(ctx.Window(), WM_COMMAND, IDCANCEL, 0);
      });
      dialog.DoModal();
    }
    // Gives the clock back, so that the template box and listings of the next resolution run with
    // moving timers again.
    mrv::ui::TestClock::SetManual(false);
    box->DestroyWindow();
    frame->DestroyWindow();
  }
}

}  // namespace sheet_metal_pictures_test
