// The report options dialog: the refusals of OK in their order with the document's options untouched
// until an OK passes, the format switch and the unused report name, the template lists by kind and quote,
// the logo check, the three sections collapsing, and its pictures at 96 and 144 DPI (a run with
// MRV_WRITE_REFERENCES=1 rewrites them; look at them before checking them in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "OfficeTestSupport.h"
#include "ReportOptions.h"
#include "ReportOptionsDialog.h"
#include "ResourceManagerInterface.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuIDGenerator.h"
#include "mvuRegistry.h"
#include "mvuTextHelpers.h"

#include "base/CodePage.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/WinUser.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"

namespace report_options_dialog_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::ReportOptions;
using Weldment::ReportOptionsDialog;

// The expander pictures as the product ships them.
class ShippedImage : public ResourceInterface, public ResourceImageInterface {
 public:
  // Reads the picture from the source tree named by MRV_SOURCE_DIR, or from the working directory
  // if that is not set. All the loading happens here, which is why Load has nothing left to do.
  explicit ShippedImage(const CString& name) : m_name(name) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const std::string path = std::string(source ? source : ".") + "/resources/data/resources/images/" +
                             m_name.ToUtf8() + ".png";
    m_image.reset(Gdiplus::Bitmap::FromFile(mrv::Utf8ToUtf16(path).c_str()));
  }
  CString GetName() const override { return m_name; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  CString m_name;
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

class ShippedImages : public ResourceManagerInterface {
 public:
  // Only the two expander pictures exist here; another name gives null. Each request builds a new
  // object and reads the file again.
  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override {
    if (name != u"CollapsedPlus" && name != u"ExpandedPlus") return nullptr;
    return std::make_shared<ShippedImage>(name);
  }
  int32_t GetLoadPolicy() const override { return 1; }
};

// Gives the dialog the test's template folder and the shipped pictures, and records the help
// topics it asks for instead of opening help.
class ReportBridge : public FakeBridge {
 public:
  CString reportFolder;
  std::shared_ptr<ResourceManagerInterface> images = std::make_shared<ShippedImages>();
  std::vector<uint32_t> help;
  CString GetReportFolder() override { return reportFolder; }
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override { return images; }
  void ShowHelp(uint32_t topic) override { help.push_back(topic); }
};

// Holds GDI+ open for one scope. A test declares it before its bitmaps, so that they are destroyed
// while the library is still running.
struct GdiplusSession {
  GdiplusSession() { Gdiplus::GdiplusStartup(&token, &input, nullptr); }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
};

// A project with a registry root of its own, a report template folder and an output folder.
class ReportOptionsDialogTest : public ::testing::Test {
 protected:
  // The private registry root comes first, so that nothing after it reads or writes shared
  // settings. The project comes late, because it is handed the bridge and the add-in, which should
  // be filled in by then.
  void SetUp() override {
    enginetest::UsePrivateRegistry();
    ModalRunner::Reset();
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    bridge.engineResources = enginetest::EngineResources();
    root = enginetest::MakeFolderRemovedAtExit("report-dialog");
    fs::create_directories(root + "/out");
    fs::create_directories(root + "/templates");
    // The dialog builds its template lists from the names in this folder, so the content can be a
    // placeholder. The extension .dot marks a Word template and .xlt an Excel one, and an assembly
    // or multibody part has only the former here.
    for (const char* name : {"CostingReport_Machining.dot", "CostingReport_Machining.xlt", "CostingReport_SheetMetal.dot",
                             "CostingReport_SheetMetal.xlt", "CostingReport_Simple_Estimate.dot",
                             "CostingReport_Simple_Estimate_Assembly.dot", "CostingReport_Assembly.dot", "EcoTrace_Assembly.dot", "CostingReport_MultiBody.dot"})
      std::ofstream(root + "/templates/" + name) << "template";
    bridge.reportFolder = Path("templates");
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
    options.OutputFolder = Path("out/");
    options.OutputFileName = u"block_Report";
  }
  // The project goes before the bridge and the add-in it was built on. Reading the failure count
  // before the reset is what reports trouble from the modal scripts.
  void TearDown() override {
    project.reset();
    EXPECT_EQ(ModalRunner::Failures(), 0);
    ModalRunner::Reset();
  }

  CString Path(const std::string& name) const { return CString::FromUtf8((root + "/" + name).c_str()); }

  // Runs the dialog on the options with the script; true on OK.
  bool Run(const std::function<void(ModalContext&)>& script, const CString& kind = u"machining",
           bool sheetMetal = false) {
    // Each run makes a new dialog on the same options, so what one accepted run writes is there
    // for the next, while a cancelled run should leave no trace. The script has to be queued
    // before Run, which does not return until the dialog closes.
    ReportOptionsDialog dialog(options, enginetest::EngineResources());
    dialog.SetDocument(u"/parts/block.mrvprt", u"block_Report.docx");
    dialog.SetDocumentKind(kind, sheetMetal);
    ModalRunner::Expect([&](ModalContext& modal) { script(modal); });
    return dialog.Run();
  }

  // Setting the selection by message does not notify the parent window, so the change message is
  // sent by hand. Without it the dialog would not refresh the names and templates that depend on
  // the choice.
  static void Choose(ModalContext& modal, int id, int index) {
    HWND combo = modal.Item(id);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(modal.Window(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  static std::vector<CString> Items(ModalContext& modal, int id) {
    std::vector<CString> items;
    HWND combo = modal.Item(id);
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // The message copies an entry without knowing the size of the buffer, so entries must stay
      // under 256 characters including the closing zero.
      char16_t text[256] = {};
      ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  static bool IsChecked(ModalContext& modal, int id) {
    return ::SendMessageW(modal.Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // Gives a control's place in client coordinates of the dialog. Only the corner is converted, and
  // the size is carried over from the screen rectangle.
  static RECT Place(ModalContext& modal, int id) {
    RECT rect{};
    ::GetWindowRect(modal.Item(id), &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(modal.Window(), &corner);
    return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
  }

  FakeEngineAddin addin;
  ReportBridge bridge;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::string root;
  ReportOptions options;
};

// Every field of the record, so that two records compare whole.
std::string Describe(const ReportOptions& o) {
  // A field added to the record has to be added to this text too; otherwise a cancelled dialog
  // could change it and the comparison would not notice. The bars keep neighbouring texts apart,
  // so "ab" next to "c" does not read like "a" next to "bc".
  std::string text = std::to_string(o.detailedReport) + std::to_string(o.quoteReport) + std::to_string(o.ReportFormat) +
                     std::to_string(o.showReportOnPublish) + "|" + o.OutputFolder.ToUtf8() + "|" +
                     o.OutputFileName.ToUtf8() + "|" + o.TemplateName.ToUtf8();
  for (const CString* t : {&o.company, &o.address1, &o.address2, &o.webAddress, &o.logoFile, &o.contactName,
                           &o.contactTitle, &o.contactPhone, &o.contactEmail})
    text += "|" + t->ToUtf8();
  for (int flag : {o.publishCompany, o.publishAddress, o.publishUrl, o.publishLogo, o.publishLogoForWord,
                   o.publishName, o.publishTitle, o.publishPhone, o.publishEmail})
    text += std::to_string(flag);
  for (int i = 0; i < 5; ++i) text += "|" + o.quantity[i].ToUtf8() + std::to_string(o.publishQuantity[i]);
  for (int i = 0; i < 7; ++i) text += "|" + o.quoteText[i].ToUtf8() + std::to_string(o.publishQuote[i]);
  return text;
}

TEST_F(ReportOptionsDialogTest, OkRefusesInOrderAndCancelThenLeavesTheOptionsAsTheyWere) {
  // The files that are open in the programs also exist on disk, so those cases meet two reasons to
  // refuse. The expected 3510 and 3511 show that the open file is noticed before the question
  // about replacing it, 3259, comes up.
  std::ofstream(root + "/out/taken.docx") << "an earlier report";
  std::ofstream(root + "/out/open.docx") << "";
  std::ofstream(root + "/out/open.xlsx") << "";
  const CString out = Path("out");
  struct Case {
    const char* what;
    std::function<void(ModalContext&)> enter;
    UINT message;
  } cases[] = {
      {"no file name", [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFileNameEdit, u""); }, 3260},
      {"a colon in the file name", [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFileNameEdit, u"a:b"); },
       3261},
      {"a folder in the file name",
       [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFileNameEdit, u"../escape"); }, 3261},
      {"no folder", [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFolderEdit, u""); }, 3256},
      {"a missing folder",
       [&](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFolderEdit, out + u"/missing"); }, 3257},
      {"a relative folder", [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFolderEdit, u"out"); }, 3257},
      {"the workbook is open",
       [](ModalContext& m) {
         // Index 1 is the Excel format, so the name "open" now means open.xlsx and the workbook is
         // the one found open. The next case stays with Word and runs into open.docx.
         Choose(m, ReportOptionsDialog::kFormatList, 1);
         m.SetItemText(ReportOptionsDialog::kFileNameEdit, u"open");
       },
       3511},
      {"the document is open", [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFileNameEdit, u"open"); },
       3510},
      {"an earlier report is not replaced",
       [](ModalContext& m) { m.SetItemText(ReportOptionsDialog::kFileNameEdit, u"taken"); }, 3259},
      {"the logo ticked without a picture",
       [](ModalContext& m) {
         // The company section starts collapsed, and this click on its picture opens it before the
         // logo box is used.
         m.Click(ReportOptionsDialog::kCompanyCollapsed);
         m.Click(ReportOptionsDialog::kLogoCheck);
         m.SetItemText(ReportOptionsDialog::kLogoEdit, u"");
       },
       3262},
      {"the logo picture is missing",
       [&](ModalContext& m) {
         m.Click(ReportOptionsDialog::kCompanyCollapsed);
         m.Click(ReportOptionsDialog::kLogoCheck);
         m.SetItemText(ReportOptionsDialog::kLogoEdit, out + u"/gone.png");
       },
       3263},
  };
  // The open document and workbook of the word processor and spreadsheet program stand-ins.
  officetest::MakeDocument("<w:p/>").Write(Path("t.dotx"));
  // Opening and saving the files in the running programs is what makes them count as open; the
  // empty files written above would not.
  auto word = mrv::office::WordApplication::Start();
  word->ChangeFileOpenDirectory(Path(""));
  word->Documents().Add(CComVariant(u"t.dotx"))->SaveAs(CComVariant(out + u"/open.docx"), CComVariant(16));
  auto excel = mrv::office::ExcelApplication::Start();
  excel->Workbooks().Add()->SaveAs(CComVariant(out + u"/open.xlsx"), mrv::office::MissingArgument(),
                                   mrv::office::MissingArgument());

  // These values differ from what the dialog offers or the script types, so a write that slips
  // through on cancel shows up in the comparison.
  options.company = u"Stored Ltd";
  options.quantity[0] = u"10";
  options.TemplateName = u"Stored.dot";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Describe(options);
    CString shown, caption;
    UINT style = 0;
    const bool accepted = Run([&](ModalContext& modal) {
      // A valid change goes along with each bad entry. It must not reach the options when OK is
      // refused.
      modal.SetItemText(ReportOptionsDialog::kCompanyEdit, u"Typed Ltd");
      c.enter(modal);
      // The answer to the message box is queued before OK is clicked, because the box opens and
      // closes inside that click.
      ModalRunner::Expect([&](ModalContext& box) {
        shown = box.Record().text;
        caption = box.Record().caption;
        style = box.Record().style;
        // Message 3259 is a question, and "no" keeps the earlier report. The other messages can
        // only be acknowledged.
        box.Answer(c.message == 3259 ? IDNO : IDOK);
      });
      modal.Click(IDOK);
      // After a refusal the dialog must still be running, so that the entry can be corrected. The
      // test then leaves it with Cancel.
      EXPECT_TRUE(modal.Dialog()->ContinueModal());
      modal.Click(IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    CString expected = mvuLoadString(enginetest::EngineResources(), c.message);
    // These two messages name the open file, so the expected text has its path filled in.
    if (c.message == 3510 || c.message == 3511) {
      const CString path = out + (c.message == 3510 ? u"/open.docx" : u"/open.xlsx");
      expected.Format(mvuLoadString(enginetest::EngineResources(), c.message).GetString(), path.GetString());
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(caption, mvuLoadString(enginetest::EngineResources(), 3254));
    EXPECT_NE(style & (c.message == 3259 ? MB_YESNO : MB_ICONEXCLAMATION), 0u);
    EXPECT_EQ(Describe(options), before);
  }
  word->Quit();
  excel->Quit();

  // OK after "yes": the earlier report is replaced, the options take the entries and are saved.
  const bool accepted = Run([&](ModalContext& modal) {
    modal.SetItemText(ReportOptionsDialog::kFileNameEdit, u"taken");
    modal.Click(ReportOptionsDialog::kCompanyCollapsed);  // the section opens on its picture
    modal.Click(ReportOptionsDialog::kCompanyCheck);
    modal.SetItemText(ReportOptionsDialog::kCompanyEdit, u"Typed Ltd");
    ModalRunner::Expect([](ModalContext& box) { box.Answer(IDYES); });
    modal.Click(IDOK);
  });
  EXPECT_TRUE(accepted);
  // The folder is stored with its closing slash, and the file name without an extension.
  EXPECT_EQ(options.OutputFolder, out + u"/");
  EXPECT_EQ(options.OutputFileName, CString(u"taken"));
  EXPECT_EQ(options.company, CString(u"Typed Ltd"));
  EXPECT_EQ(options.publishCompany, 1);
  // "Stored.dot" is not in the template folder, so it cannot be offered, and the machining
  // template takes its place.
  EXPECT_EQ(options.TemplateName, CString(u"CostingReport_Machining.dot"));
  // Reading into a fresh record shows that OK also saved the entries; the options in memory would
  // look the same without that.
  ReportOptions stored;
  stored.LoadFromRegistry(true, true, project->GetRegistryRoot());
  EXPECT_EQ(stored.company, CString(u"Typed Ltd"));
  EXPECT_EQ(stored.publishCompany, 1);
}

TEST_F(ReportOptionsDialogTest, FormatSwitchProposesTheFirstUnusedNameAndTheFormatsTemplates) {
  // The number follows the files of the chosen format only. Word has number 1 taken and proposes
  // 2; Excel has 1 and 2 taken and proposes 3.
  for (const char* name : {"block_Report 1.docx", "block_Report 1.xlsx", "block_Report 2.xlsx"})
    std::ofstream(root + "/out/" + name) << "";
  options.publishLogoForWord = 1;
  Run([&](ModalContext& modal) {
    EXPECT_EQ(modal.ItemText(ReportOptionsDialog::kFileNameEdit), CString(u"block_Report 2"));
    EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList),
              (std::vector<CString>{u"CostingReport_Machining.dot"}));
    EXPECT_TRUE(IsChecked(modal, ReportOptionsDialog::kLogoCheck));
    Choose(modal, ReportOptionsDialog::kFormatList, 1);
    EXPECT_EQ(modal.ItemText(ReportOptionsDialog::kFileNameEdit), CString(u"block_Report 3"));
    // Excel reports take no logo, so the box is cleared and disabled. The Word choice is
    // remembered meanwhile, and the tick is back once Word is chosen again.
    EXPECT_FALSE(IsChecked(modal, ReportOptionsDialog::kLogoCheck));
    EXPECT_FALSE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kLogoCheck)));
    EXPECT_FALSE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kLogoButton)));
    EXPECT_EQ(modal.ItemText(ReportOptionsDialog::kLogoCheck), mvuLoadString(enginetest::EngineResources(), 3253));
    EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList),
              (std::vector<CString>{u"CostingReport_Machining.xlt"}));
    Choose(modal, ReportOptionsDialog::kFormatList, 0);
    EXPECT_TRUE(IsChecked(modal, ReportOptionsDialog::kLogoCheck));
    EXPECT_TRUE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kLogoButton)));
    // A machined body's quote is a document of its own template, which carries the quote layout.
    modal.Click(ReportOptionsDialog::kQuoteCheck);
    // A quote exists only as a Word document, so the format cannot be changed until the detailed
    // report is chosen again.
    EXPECT_FALSE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kFormatList)));
    EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList),
              (std::vector<CString>{u"CostingReport_Machining.dot"}));
    modal.Click(ReportOptionsDialog::kDetailedCheck);
    EXPECT_TRUE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kFormatList)));
    modal.Click(ReportOptionsDialog::kHelpButton);
    // Cancel leaves the options alone, so the runs for the other kinds below begin from the same
    // state.
    modal.Cancel();
  });
  EXPECT_EQ(bridge.help, std::vector<uint32_t>{ReportOptionsDialog::kHelpTopic});

  // Each kind is offered its own templates, and a quote of a part or an assembly its own quote template.
  struct Kind {
    const char* what;
    const char16_t* kind;
    bool sheetMetal;
    std::vector<CString> word, excel, quote;
  } kinds[] = {
      {"an assembly leaves the ecotrace names out", u"assembly", false, {u"CostingReport_Assembly.dot"}, {},
       {u"CostingReport_Simple_Estimate_Assembly.dot"}},
      {"a multibody part", u"multibody", false, {u"CostingReport_MultiBody.dot"}, {},
       {u"CostingReport_Simple_Estimate.dot"}},
      {"a sheet-metal body", u"sheetmetal", false, {u"CostingReport_SheetMetal.dot"},
       {u"CostingReport_SheetMetal.xlt"}, {u"CostingReport_SheetMetal.dot"}},
      {"a sheet-metal body costed as machined", u"sheetmetal", true, {u"CostingReport_SheetMetal.dot"},
       {u"CostingReport_Machining.xlt"}, {u"CostingReport_SheetMetal.dot"}},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    Run(
        [&](ModalContext& modal) {
          Choose(modal, ReportOptionsDialog::kFormatList, 0);
          EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList), k.word);
          Choose(modal, ReportOptionsDialog::kFormatList, 1);
          EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList), k.excel);
          // The quote is ticked while Excel is selected, yet the expected lists hold .dot names:
          // ticking it brings the dialog back to the Word templates.
          modal.Click(ReportOptionsDialog::kQuoteCheck);
          EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList), k.quote);
          modal.Cancel();
        },
        k.kind, k.sheetMetal);
  }
}

// A project whose current part is costed for quotes only.
class QuoteOnlyProject : public Weldment::WeldmentPrj {
 public:
  using WeldmentPrj::WeldmentPrj;
  // The part is a member of the project, so the pointer that GetCurrentPart returns stays valid as
  // long as the project does.
  struct QuotePart : FakePart {
    bool IsQuoteOnly() override { return true; }
  } part;
  Weldment::PartInterface* GetCurrentPart() override { return &part; }
};

TEST_F(ReportOptionsDialogTest, AQuoteOnlyPartIsReportedOnlyAsAQuote) {
  // The first project is destroyed before the second is built. With the assignment alone both
  // would exist for a moment on the same bridge and add-in.
  project.reset();
  project = std::make_unique<QuoteOnlyProject>(&bridge, &addin);
  // The options ask for just what such a part cannot have, a detailed report in Excel. The dialog
  // has to overrule all three fields as it opens.
  options.detailedReport = 1;
  options.quoteReport = 0;
  options.ReportFormat = 1;
  const bool ok = Run([&](ModalContext& modal) {
    EXPECT_FALSE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kDetailedCheck)));
    EXPECT_FALSE(IsChecked(modal, ReportOptionsDialog::kDetailedCheck));
    EXPECT_TRUE(IsChecked(modal, ReportOptionsDialog::kQuoteCheck));
    EXPECT_FALSE(::IsWindowEnabled(modal.Item(ReportOptionsDialog::kFormatList)));
    EXPECT_EQ(::SendMessageW(modal.Item(ReportOptionsDialog::kFormatList), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Items(modal, ReportOptionsDialog::kTemplateList),
              (std::vector<CString>{u"CostingReport_SheetMetal.dot"}));
    modal.Click(IDOK);
  }, u"sheetmetal");
  ASSERT_TRUE(ok);
  // The corrected choice is also written back on OK, so whoever reads the options next finds a
  // Word quote.
  EXPECT_EQ(options.detailedReport, 0);
  EXPECT_EQ(options.quoteReport, 1);
  EXPECT_EQ(options.ReportFormat, 0);
}

TEST_F(ReportOptionsDialogTest, TheLogoIsTakenWithAWarningWhenLargeOrUnreadable) {
  GdiplusSession gdiplus;
  CLSID png{};
  // The encoder lookup answers with an index, and a negative one means that there is no PNG
  // encoder. The pictures below could not be saved then.
  ASSERT_GE(mvuGetEncoderClsid(u"image/png", &png), 0);
  // The sizes sit at the edge of the width check: a picture 300 wide passes without a word, and
  // one of 301 brings the warning.
  for (const auto& [name, width, height] : {std::tuple{"wide.png", 301, 100}, std::tuple{"fits.png", 300, 150}}) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    ASSERT_EQ(bitmap.Save(Path(name).GetString(), &png, nullptr), Gdiplus::Ok);
  }
  std::ofstream(root + "/notes.png") << "not a picture";
  struct Case {
    const char* file;
    UINT warning;  // 0: none
  } cases[] = {{"wide.png", 3255}, {"fits.png", 0}, {"notes.png", 3274}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CString warned, taken;
    Run([&](ModalContext& modal) {
      modal.Click(ReportOptionsDialog::kCompanyCollapsed);
      modal.Click(ReportOptionsDialog::kLogoCheck);
      // The file picker opens first and the warning, if there is one, after it. Both answers are
      // queued in that order before the button is clicked.
      ModalRunner::Expect([&](ModalContext& picker) { picker.AnswerPath(Path(c.file)); });
      if (c.warning)
        ModalRunner::Expect([&](ModalContext& box) {
          warned = box.Record().text;
          box.Answer(IDOK);
        });
      modal.Click(ReportOptionsDialog::kLogoButton);
      taken = modal.ItemText(ReportOptionsDialog::kLogoEdit);
      modal.Cancel();
    });
    // The warnings only inform: the path lands in the edit for the wide picture and even for the
    // file that is not a picture.
    EXPECT_EQ(taken, Path(c.file));
    EXPECT_EQ(warned, c.warning ? mvuLoadString(enginetest::EngineResources(), c.warning) : CString());
  }
}

TEST_F(ReportOptionsDialogTest, SectionsCollapseToThreeBoxesWithTheButtonsBelow) {
  // One published entry in each section makes all three open expanded, which the clicks on the
  // expanded pictures below depend on.
  options.publishCompany = 1;
  options.publishQuote[2] = 1;
  options.publishQuantity[4] = 1;
  options.quantity[4] = u"250";
  Run([&](ModalContext& modal) {
    // The quantity edits take whole numbers above zero only, as typed.
    EXPECT_EQ(modal.ItemText(3222), CString(u"250"));
    // The edit is emptied and clicked for focus, then typed into key by key. The leading 0 is
    // refused, then the point, and only the 5 stays.
    modal.SetItemText(3222, u"");
    modal.Click(3222);
    mrv::ui::TestInput::TypeText(u"0.5");
    EXPECT_EQ(modal.ItemText(3222), CString(u"5"));
    const RECT company = Place(modal, ReportOptionsDialog::kCompanyGroup);
    EXPECT_GE(company.bottom - company.top, 246);
    EXPECT_TRUE(::IsWindowVisible(modal.Item(ReportOptionsDialog::kCompanyEdit)));
    EXPECT_TRUE(::IsWindowVisible(modal.Item(ReportOptionsDialog::kCompanyExpanded)));
    EXPECT_FALSE(::IsWindowVisible(modal.Item(ReportOptionsDialog::kCompanyCollapsed)));
    for (int picture : {ReportOptionsDialog::kCompanyExpanded, ReportOptionsDialog::kQuoteExpanded,
                        ReportOptionsDialog::kQuantityExpanded})
      modal.Click(picture);
    // Measured after all three are collapsed. With the first box at top t, the others start at t +
    // 33 and t + 66, since each is 25 high with a gap of 8. The last ends at t + 91, and the OK
    // button begins 11 below it at t + 102.
    const RECT boxes[3] = {Place(modal, ReportOptionsDialog::kCompanyGroup),
                           Place(modal, ReportOptionsDialog::kQuoteGroup),
                           Place(modal, ReportOptionsDialog::kQuantityGroup)};
    for (const RECT& box : boxes) EXPECT_EQ(box.bottom - box.top, 25);
    EXPECT_EQ(boxes[0].top, company.top);
    EXPECT_EQ(boxes[1].top, boxes[0].bottom + 8);
    EXPECT_EQ(boxes[2].top, boxes[1].bottom + 8);
    EXPECT_EQ(Place(modal, IDOK).top, boxes[2].bottom + 11);
    RECT client{};
    ::GetClientRect(modal.Window(), &client);
    // The window shrinks with its content and ends 20 below the OK button, so no empty space is
    // left where the sections were.
    EXPECT_EQ(client.bottom, Place(modal, IDOK).bottom + 20);
    for (int hidden : {ReportOptionsDialog::kCompanyEdit, 243, 3222})
      EXPECT_FALSE(::IsWindowVisible(modal.Item(hidden))) << hidden;
    EXPECT_TRUE(::IsWindowVisible(modal.Item(ReportOptionsDialog::kQuantityCollapsed)));
    // Expanding one section again moves the ones below it.
    modal.Click(ReportOptionsDialog::kQuoteCollapsed);
    EXPECT_GE(Place(modal, ReportOptionsDialog::kQuoteGroup).bottom - boxes[1].top, 230);
    EXPECT_TRUE(::IsWindowVisible(modal.Item(249)));
    // The gap of 8 holds for open sections too, so the quantity box moves down by as much as the
    // quote box grows.
    EXPECT_EQ(Place(modal, ReportOptionsDialog::kQuantityGroup).top,
              Place(modal, ReportOptionsDialog::kQuoteGroup).bottom + 8);
    modal.Cancel();
  });
}

TEST(ReportOptionsDialogUniqueName, CountsOnPastTheNamesTheFolderHolds) {
  const std::string folder = enginetest::MakeFolderRemovedAtExit("report-names");
  for (const char* name : {"part_Report 1.docx", "part_Report 2.docx", "part_Report 4.docx", "part_Report 3.xlsx"})
    std::ofstream(folder + "/" + name) << "";
  fs::create_directories(folder + "/part_Report 3.docx");  // a folder of that name counts too
  // One generator serves all three calls. The second still starts at 1 after the first has reached
  // 5, so the count depends on the folder and not on earlier calls.
  mvuIDGenerator names(true);
  const CString at = CString::FromUtf8(folder.c_str());
  // For .docx the numbers 1, 2 and 4 are files and 3 is a folder, so 5 is the first one free. The
  // .xlsx names have only 3 taken, so 1 is free there.
  EXPECT_EQ(ReportOptionsDialog::UniqueReportName(at, u"part_Report", u".docx", names), CString(u"part_Report 5"));
  EXPECT_EQ(ReportOptionsDialog::UniqueReportName(at, u"part_Report", u".xlsx", names), CString(u"part_Report 1"));
  // A folder that does not exist holds no names, so the count begins at 1.
  EXPECT_EQ(ReportOptionsDialog::UniqueReportName(at + u"/none", u"part_Report", u".docx", names),
            CString(u"part_Report 1"));
}

// ---- pictures ----

struct PictureDpi {
  // The helper's shared instance is dropped after the DPI has changed, so the next use does not
  // get one made under the old setting. The destructor does the same on the way back to 96, which
  // the tests that follow expect.
  explicit PictureDpi(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~PictureDpi() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

// Saves the window as a picture, checks that its texts are legible, rewrites the reference if
// asked to and then compares the two. A failed ASSERT leaves only this function, so the caller
// still reaches its Cancel and the dialog closes.
void CheckPicture(ModalContext& modal, const std::string& name) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder =
      source ? fs::path(source) / "engine/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  // The process number in the name keeps test runs going on at the same time from overwriting each
  // other's pictures.
  const fs::path actual =
      fs::temp_directory_path() / ("report_options_" + std::to_string(::getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(modal.Window(), mrv::Utf8ToUtf16(actual.string()).c_str()));
  RECT client{};
  const std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(modal.Window(), &client);
  EXPECT_EQ(mrv::ui::ImageCompare::CheckLegibility(actual, client, items), "") << "picture kept at " << actual;
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  // Only the value "1" rewrites the reference. The comparison below then has a copy of the same
  // picture to look at, so in such a run it says nothing about the change.
  if (write && std::string(write) == "1") {
    fs::create_directories(folder);
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
  // HasFailure covers the whole test up to here, so after one failure the later pictures are kept
  // as well, even those that match.
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

TEST_F(ReportOptionsDialogTest, PicturesMatchTheirReferences) {
  GdiplusSession gdiplus;
  options.OutputFolder = u"/home/estimator/reports/";  // the same text on every run
  options.company = u"Morvane Parts Ltd";
  options.address1 = u"12 Mill Lane";
  options.contactName = u"A. Estimator";
  // A published entry in each section makes the dialog open with all three expanded, which the
  // last picture needs for its clicks.
  options.publishCompany = options.publishAddress = options.publishName = 1;
  options.quoteText[0] = u"Q-1042";
  options.publishQuote[0] = 1;
  options.quantity[0] = u"10";
  options.quantity[1] = u"100";
  options.publishQuantity[0] = options.publishQuantity[1] = 1;
  const struct {
    const char* name;
    std::function<void(ModalContext&)> prepare;
    // The default lets most entries leave the kind out; only the quote picture is taken for a
    // multibody part.
    const char16_t* kind = u"machining";
  } pictures[] = {
      {"ReportOptionsWord", [](ModalContext&) {}},
      {"ReportOptionsExcel", [](ModalContext& m) { Choose(m, ReportOptionsDialog::kFormatList, 1); }},
      {"ReportOptionsQuote", [](ModalContext& m) { m.Click(ReportOptionsDialog::kQuoteCheck); }, u"multibody"},
      {"ReportOptionsCollapsed",
       [](ModalContext& m) {
         for (int picture : {ReportOptionsDialog::kCompanyExpanded, ReportOptionsDialog::kQuoteExpanded,
                             ReportOptionsDialog::kQuantityExpanded})
           m.Click(picture);
       }},
  };
  // Four pictures at two resolutions make eight references, named after the picture and the DPI,
  // such as ReportOptionsWord96.
  for (int dpi : {96, 144}) {
    for (const auto& picture : pictures) {
      const std::string name = std::string(picture.name) + std::to_string(dpi);
      SCOPED_TRACE(name);
      // The setting has to be in place before Run creates the window and must last until the
      // picture is taken, so it is tied to the loop body.
      PictureDpi scope(dpi);
      mrv::ui::TextMeasure::SetRealFonts();  // pictures show real text
      Run(
          [&](ModalContext& modal) {
            picture.prepare(modal);
            CheckPicture(modal, name);
            // Cancelling keeps the options as they were set above, so no picture depends on the
            // one before it.
            modal.Cancel();
          },
          picture.kind);
    }
  }
}

}  // namespace report_options_dialog_test
