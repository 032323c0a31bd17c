// The weldment and multiple-selection pages over the real engine: the welded frame costed on the samples'
// multibody template (with its sheet-metal and machining sub-templates), the pages made in a window of the
// test, driven through the window layer as the user drives them; the engine's objects follow.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDialogInterface.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "MachiningBodyInterface.h"
#include "SheetMetalBodyInterface.h"
#include "ConfigInterface.h"
#include "GeneralBodyInterface.h"
#include "EnginePictureSupport.h"
#include "CostingAppBridgeInterface.h"
#include "MachinedSampleTemplate.h"
#include "MessageDialog.h"
#include "MultibodySampleTemplate.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PaneTestSupport.h"
#include "PartInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "boxes/BodyTypeDialog.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "boxes/OperationOptionsDialog.h"
#include "boxes/TemplateBoxes.h"
#include "boxes/ValueBoxes.h"
#include "material/TaskListMaterialDialog.h"
#include "mvmStockMaterial.h"
#include "ui/ctl/CComboBox.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "pages/MachiningTaskpane.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "pages/MultiselectDialog.h"
#include "pages/TaskpaneWeldmentDialog.h"
#include "ui/TestInput.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/draw/WinGdi.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/WinUser.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

namespace {

namespace fs = std::filesystem;
using namespace Weldment;
using mrv::ui::TestInput;

constexpr long kTemplateFoldersPreference = 77;

// The shell as the pages need it: counts what they ask of it.
class CountingShell : public PaneShellInterface {
 public:
  // Requests to recalculate are dropped, so a test that needs new totals gets them through
  // OnCostNow or a direct call on the engine.
  void RecalculateNow() override {}
  void MarkResultsOutdated(bool) override {}
  void ShowStockNotice(bool show, uint32_t textId) override { notice = show ? textId : 0; }
  void ArrangePaneAreas() override {}
  // The same state is returned for each query, so what a page does here cannot depend on changes
  // in a surrounding pane.
  PaneState GetPageState() override { return {1, false, false}; }
  bool HasDashboard() override { return false; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool) override {}
  void SetDashboardHidden(bool) override {}
  // Counted but not carried out. The template test reads the count to show that choosing the
  // template already in use asks the shell for nothing.
  void UpdateCurrentModel() override { ++updates; }
  bool IsUpdatePending() override { return false; }
  int updates = 0;
  uint32_t notice = 0;
};

// The user's session: the welded frame with the samples' three templates in a folder of its own, the host
// stand-in with the test add-in, the real bridge and its engine, the pane's services from that bridge.
class MultibodyWorld {
 public:
  // Builds the session in order of dependency: folder and samples, host, add-in, bridge,
  // templates, engine, pane services, resources, parent window. An early return leaves the later
  // handles null and templatesWritten false. The fixtures therefore assert that flag before they
  // use anything else, and the destructor tests each handle it frees.
  MultibodyWorld() {
    mrv::mfc::ModalRunner::Reset();
    // The text measure is shared by the whole process. The picture tests call SetRealFonts after
    // they have built their world, because this line would undo an earlier call.
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    std::string pattern = (fs::temp_directory_path() / "multibody-pages-XXXXXX").string();
    // mkdtemp overwrites the six X's in the buffer it is given, so the string has to be writable.
    // On failure `folder` stays empty, and the destructor then has nothing to remove.
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    // Without the variable the samples are looked up relative to the current directory.
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    // The samples are copied because CostAndSave writes the costed parts back under their own
    // names, which would otherwise change the source files. The error code keeps a failed copy
    // from throwing, so a missing sample surfaces only once a test opens it.
    std::error_code error;
    for (const char* file : {"welded-frame.mrvprt", "machined-block.mrvprt", "turned-shaft.mrvprt",
                             "sheet-metal-bracket.mrvprt", "gearbox-assembly.mrvasm"})
      fs::copy_file(samples / file, fs::path(folder) / file, error);
    // readlink does not terminate what it writes. The zeroed buffer and the size less one leave at
    // least one zero byte at the end.
    char self[4096] = {};
    // The plug-in library is looked for beside the running test binary, not in the current
    // directory. The handle stays null if it cannot be loaded, and the set-up goes on.
    if (::readlink("/proc/self/exe", self, sizeof self - 1) > 0)
      addinLibrary = ::dlopen((fs::path(self).parent_path() / "libEstimatorPlugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    // The add-in needs its host, its queueing mode and its version before the next step, as the
    // bridge is created from its address.
    addin.host = app;
    addin.queueUpdates = true;
    // The counter is static, so each world in the process gets a number of its own: the first has
    // 1901, the second 1902. A picture test that runs at two DPIs uses up two.
    static int16_t version = 1900;
    addin.majorVersion = ++version;
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    // The multibody template comes last since it names the other two by bare file name, as files
    // of the same folder. The chain stops at the first failure, so the flag is true only when all
    // three were written.
    templatesWritten =
        machinedsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctm")) &&
        sheetmetalsample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvcts")) &&
        multibodysample::WriteSampleTemplate(manager, MultibodyPath(), u"samples.mrvcts", u"samples.mrvctm");
    // The add-in hears that the pane is shown only now, with the templates in place, and the
    // engine is fetched after that.
    addin.TaskpaneShown();
    project = bridge->GetEngine();
    // The services are a global setting that points at this world's bridge. The destructor clears
    // it before it destroys the bridge.
    Weldment::SetPaneServices(bridge);
    module = mrv::res::LoadResourceModule(panetest::PaneModulePath());
    // The parent has to be visible, because IsWindowVisible is true for a page or box only if all
    // its ancestors are visible too. Its height of 1400 leaves room for the 1300 of the
    // multiple-selection page.
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 1400, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  // Takes the session down against the order of its making: windows, services and resources first,
  // then the engine reference, the documents and the bridge. The library goes after the objects
  // that may run its code. Each handle is tested, as the constructor may have stopped early.
  ~MultibodyWorld() {
    // Detach empties the wrapper and returns the handle, so the CWnd member holds no destroyed
    // window when its own destructor runs.
    if (parent.GetSafeHwnd()) ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    if (module) mrv::res::FreeResourceModule(module);
    // This world's share of the engine is given up while the bridge it came from still exists.
    project.reset();
    if (app) app->CloseAll();
    // The add-in's references to the documents are dropped after the host has closed them and
    // before the bridge goes.
    Forget();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    // The modal runner and the text measure are process-wide, so both are put back for whichever
    // test runs next.
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
    if (addinLibrary) ::dlclose(addinLibrary);
    // The overload with an error code does not throw, which matters in a destructor: an exception
    // leaving it would end the test process.
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  // The bridge was made with the address of this object's add-in, and the destructor frees raw
  // handles. A copy would share both and free them a second time.
  MultibodyWorld(const MultibodyWorld&) = delete;
  MultibodyWorld& operator=(const MultibodyWorld&) = delete;

  // The full path, as the pages report the template; the tests compare against it without regard
  // to case.
  CString MultibodyPath() const { return CString::FromUtf8(folder + "/samples.mrvctc"); }

  // The frame opened alone and costed on the multibody template as "cost now" does.
  PartInterface* OpenFrame() {
    // Returns null if the document does not open, or if the engine has no current part or no
    // configuration for it; the tests assert on that. The opened document is kept in `model`, so
    // it stays referenced for the life of the world.
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/welded-frame.mrvprt")), 1, 0, CComBSTR(u""), &errors,
                 &warnings, &model);
    if (!model) return nullptr;
    // The order matters: the add-in learns of the part, then of the pane, and the queued events
    // are delivered last. Only then is the engine asked for its current part.
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    PartInterface* part = project->GetCurrentPart();
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return nullptr;
    // A configuration that already has a template keeps it, so nothing set on it is disturbed by
    // applying one again.
    if (!configuration->GetWeldmentTemplate()) configuration->ApplyTemplate(MultibodyPath(), false, true);
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    // The bodies are costed before the configuration, whose recalculation then works on their
    // fresh figures.
    part->RecalculateAllBodies(model);
    configuration->Recalculate(true);
    return part;
  }

  // Drops the add-in's references without closing anything in the host. CostAndSave and the
  // destructor therefore close the documents first and call this afterwards.
  void Forget() {
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.assemblyDocs.clear();
    addin.assemblySinks.clear();
    addin.active.Release();
  }

  // A part opened alone, its bodies costed (machined ones on `stockType`) and saved with its costing data.
  bool CostAndSave(const char* file, int32_t stockType) {
    // Returns false if the part does not open or has no configuration. `stockType` reaches
    // machined bodies only, which is why the caller can pass 0 for the sheet-metal bracket. The
    // part is closed and forgotten even when no configuration was found, so the next call starts
    // without it.
    long errors = 0, warnings = 0;
    CComPtr<Morvhost::IModelDocument> part;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &part);
    if (!part) return false;
    addin.AddPart(part);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    PartInterface* wrapper = project->GetCurrentPart();
    ConfigInterface* configuration = wrapper ? wrapper->GetConfiguration(-1) : nullptr;
    if (configuration) {
      project->SetDataLoaded(true);
      wrapper->CreateCostingTree();
      for (BodyInterface* body : configuration->GetBodies()) {
        // The sheet-metal test comes first, and a body that is neither kind is left as it is. A
        // machined body gets its stock type before the update, so that it is costed on that stock.
        if (auto* sheet = dynamic_cast<SheetMetalBodyInterface*>(body)) {
          sheet->UpdateFromModel(true);
        } else if (auto* machined = dynamic_cast<MachiningBodyInterface*>(body)) {
          machined->SetStockType(stockType);
          body->Update(true);
        }
      }
      // Runs after the loop, once each sheet-metal or machined body has been updated, and before
      // the save that stores the result.
      configuration->Recalculate(true);
      VARIANT_BOOL done = VARIANT_FALSE;
      // Saved over its own copy in the temporary folder, where the assembly finds it with its
      // costing data.
      part->SaveAs(CComBSTR(CString::FromUtf8(folder + "/" + file)), 0, 0, &errors, &done);
    }
    // The sinks are told of the closing while they are still listed. With Forget called first
    // there would be none left to tell.
    for (const auto& sink : addin.sinks) addin.DocumentClosing(sink.get());
    app->CloseDocument(Morvhost::HostDocument::FromModel(part));
    Forget();
    return configuration != nullptr;
  }

  // The gearbox with its parts costed and saved first, taken up by the engine and costed through cost-all.
  AssemblyInterface* OpenGearbox() {
    // The parts are costed and saved before the assembly is opened, because it is opened from the
    // same folder and takes them up as saved. The chain stops at the first part that fails.
    // Machined parts get stock type 1 for the block and 3 for the shaft.
    if (!CostAndSave("machined-block.mrvprt", 1) || !CostAndSave("turned-shaft.mrvprt", 3) ||
        !CostAndSave("sheet-metal-bracket.mrvprt", 0))
      return nullptr;
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/gearbox-assembly.mrvasm")), 2, 0, CComBSTR(u""), &errors,
                 &warnings, &assemblyModel);
    if (!assemblyModel) return nullptr;
    // The assembly goes through the same sequence as a single part: added, pane created, queued
    // events delivered. Its components follow in a second round below.
    addin.AddAssembly(assemblyModel);
    addin.queueUpdates = true;
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    // Opening the assembly also opens its components in the host. The loop passes over the
    // assembly itself and adds the documents of type 1, the type number the parts are opened with.
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents()) {
      if (Morvhost::HostDocument::FromModel(assemblyModel) == opened.p) continue;
      if (opened->Description().type == 1) addin.AddPart(static_cast<Morvhost::IModelDocument*>(opened.p));
    }
    // The assembly is made the active document again after the parts were added, and before the
    // second round of events, so that the engine deals with those events with the assembly in
    // front.
    addin.active = assemblyModel;
    addin.PendingEventsDue();
    AssemblyInterface* assembly = project->GetAssembly(false);
    if (!assembly || !assembly->GetCurrentConfiguration()) return nullptr;
    project->SetDataLoaded(true);
    assembly->Rebuild();
    assembly->CostAllComponents();
    // The assembly is asked for again rather than returned from the local pointer, as it has been
    // rebuilt and costed since that was fetched.
    return project->GetAssembly(false);
  }

  CComPtr<Morvhost::IModelDocument> assemblyModel;
  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  // The bridge holds on to this object by address, so it has to stay in place until the bridge is
  // destroyed.
  parttest::TestPartAddin addin;
  // Owned by this world: made by mrvCreateCostingAppBridge and given back through
  // mrvDestroyCostingAppBridge, not by delete.
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  // Stays false when any step up to the writing of the templates failed, so one check covers the
  // folder, the bridge and the three files.
  bool templatesWritten = false;
  HINSTANCE module = nullptr;
  void* addinLibrary = nullptr;
  CWnd parent;
  CountingShell shell;
};

// Types as a user would: focus, select all so that the new text replaces the old, then Return to
// commit. The assertion leaves only this helper when the edit is missing; the calling test runs
// on.
void TypeInto(CWnd* box, int editId, const char16_t* text) {
  CWnd* edit = box->GetDlgItem(editId);
  ASSERT_NE(edit, nullptr);
  ::SetFocus(edit->m_hWnd);
  ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
  TestInput::TypeText(text);
  TestInput::Key(VK_RETURN);
}

// The weldment page on the costed frame. The world is declared before the page and so outlives it,
// as the page uses the world's module and shell.
class TaskpaneWeldmentDialogOverEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.templatesWritten);
    part = world.OpenFrame();
    ASSERT_NE(part, nullptr);
    configuration = part->GetConfiguration(-1);
    ASSERT_NE(configuration->GetWeldmentTemplate(), nullptr);
    page = std::make_unique<TaskpaneWeldmentDialog>(world.module, &world.shell);
    ASSERT_EQ(page->Create(&world.parent), 1);
    page->SetWindowPos(nullptr, 0, 0, 400, 900, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The part is attached once the window exists and is shown, because the boxes it fills are
    // windows of the page.
    page->AttachPart(part);
  }
  // The page's window is destroyed here, before the world takes away its parent and its resources.
  // The page is null when SetUp stopped early.
  void TearDown() override {
    if (page) page->DestroyWindow();
    page.reset();
  }
  MultibodyWorld world;
  PartInterface* part = nullptr;
  ConfigInterface* configuration = nullptr;
  std::unique_ptr<TaskpaneWeldmentDialog> page;
};

TEST_F(TaskpaneWeldmentDialogOverEngine, LoadsTheFramesTemplateQuantityAndMarkup) {
  TaskpaneTemplateDialog& box = *page->GetTemplateBox();
  EXPECT_EQ(box.GetSelectedMultibodyTemplate().CompareNoCase(world.MultibodyPath()), 0);
  // Each sub-template list holds the single template of its kind that the world wrote. It is
  // selected but disabled.
  for (int id : {TaskpaneTemplateDialog::kSheetMetalList, TaskpaneTemplateDialog::kMachiningList}) {
    TemplateComboBox& list = box.GetList(id);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCurSel(), 0) << "no body differs from the row: the entry is selected";
    EXPECT_FALSE(list.IsWindowEnabled());
  }
  EXPECT_FALSE(page->HasSheetMetalMismatch());
  EXPECT_FALSE(page->HasMachiningMismatch());
  // The caption is compared with the resource text, so the test does not depend on its wording.
  CString label;
  page->GetQuantityBox()->GetWindowText(label);
  EXPECT_EQ(label, PaneText(world.module, 3163));
  EXPECT_EQ(page->GetQuantityBox()->GetTotalQuantity(), configuration->GetTotalQuantity());
  EXPECT_TRUE(page->GetMarkupBox()->IsWindowVisible()) << "the template shows its details";
}

TEST_F(TaskpaneWeldmentDialogOverEngine, TypedQuantitiesAreCheckedAndTheConfigurationFollows) {
  // The quantity found at the start is what refused texts must leave in place. Only the last row
  // changes it; a valid row placed earlier would spoil the expectations after it.
  const int before = configuration->GetTotalQuantity();
  struct Case {
    const char16_t* typed;
    int stored;
  } cases[] = {{u"abc", before}, {u"0", before}, {u"-5", before}, {u"25", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    TypeInto(page->GetQuantityBox(), TaskpaneQuantityDialog::kTotalEdit, c.typed);
    EXPECT_EQ(configuration->GetTotalQuantity(), c.stored);
    EXPECT_EQ(page->GetQuantityBox()->GetTotalQuantity(), c.stored) << "a refused text is replaced";
  }
  // On a hidden page ApplyTotalQuantity still returns true but stores nothing: 40 is passed, and
  // the configuration keeps the 25 typed last.
  page->ShowWindow(SW_HIDE);
  EXPECT_TRUE(page->ApplyTotalQuantity(40));
  EXPECT_EQ(configuration->GetTotalQuantity(), 25) << "the hidden page ignores the quantity";
}

TEST_F(TaskpaneWeldmentDialogOverEngine, TheTemplateInUseChangesNothingAndTabSkipsAnUncheckedMarkup) {
  page->GetTemplateBox()->MultibodyTemplateChosen(world.MultibodyPath());
  EXPECT_EQ(world.shell.updates, 0) << "the same template is not applied again";
  page->GetMarkupBox()->SetMarkupEnabled(false);
  // Tab goes from the template to the quantity and from there to the markup. An unchecked markup
  // is passed over, and null says that no box of the page follows.
  EXPECT_EQ(page->NextBoxForTab(page->GetTemplateBox()), page->GetQuantityBox());
  EXPECT_EQ(page->NextBoxForTab(page->GetQuantityBox()), nullptr);
  page->GetMarkupBox()->SetMarkupEnabled(true);
  EXPECT_EQ(page->NextBoxForTab(page->GetQuantityBox()), page->GetMarkupBox());
}

// Reuses the base's world, part and configuration but puts the multiple-selection page on the
// frame. SetUp and TearDown replace the base versions without calling them, so the weldment page
// is never made and `page` stays null.
class MultiselectDialogOverEngine : public TaskpaneWeldmentDialogOverEngine {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.templatesWritten);
    part = world.OpenFrame();
    ASSERT_NE(part, nullptr);
    configuration = part->GetConfiguration(-1);
    multiselect = std::make_unique<MultiselectDialog>(world.module, &world.shell);
    ASSERT_EQ(multiselect->Create(&world.parent), 1);
    multiselect->SetWindowPos(nullptr, 0, 0, 400, 1300, SWP_NOZORDER | SWP_SHOWWINDOW);
    multiselect->AttachPart(part);
  }
  void TearDown() override {
    if (multiselect) multiselect->DestroyWindow();
    multiselect.reset();
  }
  // Clicks the middle of a row with simulated mouse input. GetItemRect gives client coordinates,
  // which are turned into screen coordinates for the input. Without Ctrl the click replaces the
  // selection; with it the row is added. The key is released at once, or the next plain click
  // would extend the selection too.
  void ClickRow(int index, bool control) {
    TaskListBox& list = multiselect->GetBodyTypeBox()->GetList();
    RECT r{};
    list.GetItemRect(index, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(list.m_hWnd, &p);
    if (control) TestInput::KeyDown(VK_CONTROL);
    TestInput::ButtonDownAt(p);
    TestInput::ButtonUpAt(p);
    if (control) TestInput::KeyUp(VK_CONTROL);
  }
  std::unique_ptr<MultiselectDialog> multiselect;
};

TEST_F(MultiselectDialogOverEngine, BodiesSelectedACustomCostAndCostNow) {
  // The pointers are copied in the configuration's order. The tests that click rows 0 and 1 rely
  // on the list showing the bodies in that order.
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  TaskListBox& list = multiselect->GetBodyTypeBox()->GetList();
  ASSERT_EQ(list.GetCount(), static_cast<int>(bodies.size()));
  ClickRow(0, false);
  ClickRow(1, true);
  ASSERT_EQ(multiselect->GetBodyTypeBox()->GetSelectedBodies().size(), 2u) << "Ctrl-click adds to the selection";

  // A custom cost for the first body: refused texts change nothing, then a cost.
  const double calculatedTotal = configuration->GetTotalCost(false, nullptr);
  // A body entry can stand for several equal pieces, so its share of the total is the cost of one
  // times the count. The custom cost later replaces the whole share: with a total of 100 and a
  // share of 3 times 4, the new total is 100 - 12 + 12.5 = 100.5.
  const double firstShare = bodies[0]->GetTotalCost(false, nullptr) * bodies[0]->GetBodyCount();
  // A plain click takes row 1 out of the selection, so that the custom cost goes to the first body
  // alone.
  ClickRow(0, false);
  multiselect->OnBodyCategoryChanged(static_cast<BodyTypeEnum>(2), true);
  EXPECT_EQ(bodies[0]->GetBodyType(), 2) << "category 2 switches the body to its custom cost";
  // The cast to a reference throws if the body is of another class, which fails the test here
  // rather than at a later null pointer.
  auto& general = dynamic_cast<GeneralBodyInterface&>(*bodies[0]);  // the frame's members are weldment bodies
  OperationOptionsDialog& custom = *multiselect->GetCustomCostBox();
  // The text is put into the field and the page's handler is called directly, in place of the key
  // or focus change that would commit it.
  for (const char16_t* refused : {u"abc", u"-5"}) {
    custom.GetDlgItem(OperationOptionsDialog::kCostEdit)->SetWindowText(refused);
    multiselect->OnCustomCostEntered();
    EXPECT_FALSE(general.IsTotalCostOverridden()) << CString(refused).ToUtf8();
  }
  custom.GetDlgItem(OperationOptionsDialog::kCostEdit)->SetWindowText(u"12.5");
  multiselect->OnCustomCostEntered();
  EXPECT_DOUBLE_EQ(general.GetTotalCostOverride(), 12.5);
  EXPECT_NE(bodies[1]->GetBodyType(), 2) << "the other body keeps its own costing";

  // "Cost now": the part costed, the button enabled again.
  multiselect->OnCostNow();
  EXPECT_TRUE(world.project->IsDataLoaded());
  EXPECT_TRUE(multiselect->GetMessageBox()->IsWindowEnabled());
  EXPECT_DOUBLE_EQ(general.GetTotalCostOverride(), 12.5) << "costing keeps the custom cost";
  EXPECT_EQ(bodies[0]->GetBodyType(), 2);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), calculatedTotal - firstShare + 12.5, 1e-9)
      << "the part's total takes the custom cost";

  // Back to the member's own method: the calculated cost again.
  ClickRow(1, false);
  // Going to the other row and back makes the page load the first body afresh, with its custom
  // cost, before the category is changed.
  ClickRow(0, false);
  multiselect->OnBodyCategoryChanged(static_cast<BodyTypeEnum>(3), true);
  multiselect->OnCostNow();
  EXPECT_FALSE(general.IsTotalCostOverridden());
  // With the override gone, the total returns to the figure taken before the custom cost was
  // entered.
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), calculatedTotal, 1e-9);
}

// Machined bodies at a custom cost also take a rate or one of the tool options; setting one clears the
// others, and the box shows what the selected bodies share, "***" or no entry where they differ.
TEST_F(MultiselectDialogOverEngine, MachinedBodiesTakeARateOrAToolOptionAndTheBoxShowsWhatTheyShare) {
  // Not const, because ChangeBodyType returns the body that stands in for the one passed. The
  // entry is overwritten with it at once, and the old pointer is not used again.
  std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  for (int i : {0, 1}) bodies[i] = configuration->ChangeBodyType(bodies[i], 1);
  ASSERT_TRUE(bodies[0] && bodies[1]);
  ASSERT_EQ(bodies[0]->GetClassKind(), 1);
  // The part is attached again so that the list holds the changed bodies; rowOf looks them up by
  // pointer.
  multiselect->AttachPart(part);
  BodyTypeDialog& box = *multiselect->GetBodyTypeBox();
  // Finds the row by the body's pointer instead of assuming the order of the configuration. The
  // result is -1 when the body is not listed.
  auto rowOf = [&](BodyInterface* body) {
    const auto& items = box.GetBodies();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].body == body) return static_cast<int>(i);
    return -1;
  };
  // The first click is plain and clears any earlier selection; the others hold Ctrl and add to it.
  // The category is then set to custom cost, so the options box is loaded for just these bodies.
  auto select = [&](std::initializer_list<BodyInterface*> chosen) {
    bool first = true;
    for (BodyInterface* body : chosen) {
      ClickRow(rowOf(body), !first);
      first = false;
    }
    ASSERT_EQ(box.GetSelectedBodies().size(), chosen.size());
    multiselect->OnBodyCategoryChanged(static_cast<BodyTypeEnum>(2), true);
  };
  OperationOptionsDialog& custom = *multiselect->GetCustomCostBox();
  auto text = [&](int id) {
    CString shown;
    custom.GetDlgItem(id)->GetWindowText(shown);
    return shown;
  };
  auto checked = [&](int id) { return ::SendMessageW(custom.GetDlgItem(id)->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  // Sets the text and calls the handler that belongs to that field, since no focus change commits
  // it here.
  auto enter = [&](int id, const char16_t* typed) {
    custom.GetDlgItem(id)->SetWindowText(typed);
    if (id == OperationOptionsDialog::kRateEdit)
      multiselect->OnCustomRateEntered();
    else
      multiselect->OnCustomCostEntered();
  };

  select({bodies[0], bodies[1]});
  EXPECT_TRUE(custom.GetDlgItem(OperationOptionsDialog::kRateRadio)->IsWindowEnabled());
  EXPECT_TRUE(custom.GetDlgItem(OperationOptionsDialog::kListRadio)->IsWindowEnabled());
  // Only the first body has a cost before the rates are tried. The second shows that a rate does
  // not bring a cost with it, and the first that it does not remove one.
  bodies[0]->SetCustomCost(7.0, false);
  // The texts cover separate ways to fail: no number, a negative one, the box's own mark for
  // differing values, a number with letters after it, and 1e400, which is beyond the range of a
  // double.
  for (const char16_t* refused : {u"abc", u"-5", u"***", u"12abc", u"1e400"}) {
    enter(OperationOptionsDialog::kRateEdit, refused);
    EXPECT_FALSE(bodies[0]->HasRate() || bodies[1]->HasRate()) << CString(refused).ToUtf8();
    EXPECT_DOUBLE_EQ(bodies[0]->GetCustomCost(), 7.0) << "nothing is applied";
  }
  enter(OperationOptionsDialog::kRateEdit, u"0.25");
  for (BodyInterface* body : {bodies[0], bodies[1]}) {
    EXPECT_DOUBLE_EQ(body->GetRate(), 0.25);
    EXPECT_EQ(body->GetBodyType(), 2);
  }
  // The rate prices nothing: the user's cost per part stays the body's price (it was cleared once, leaving
  // the body priced by nothing).
  EXPECT_DOUBLE_EQ(bodies[0]->GetCustomCost(), 7.0);
  EXPECT_FALSE(bodies[1]->HasCustomCost());
  EXPECT_TRUE(box.GetBodies()[rowOf(bodies[0])].hasRateOverride) << "the list knows the body is set up";
  // Chosen while both bodies still have the rate 0.25, so the loop below can see the rate go as
  // the tool comes.
  multiselect->OnDefaultToolChosen(OptionsDefaultToolEnum::Option3);
  for (BodyInterface* body : {bodies[0], bodies[1]}) {
    EXPECT_EQ(body->GetDefaultTool(), 3);
    EXPECT_FALSE(body->HasRate()) << "a tool option clears the rate";
  }
  // The cost goes to both selected bodies and replaces the tool option 3 set just before.
  enter(OperationOptionsDialog::kCostEdit, u"4.5");
  EXPECT_DOUBLE_EQ(bodies[1]->GetCustomCost(), 4.5);
  EXPECT_FALSE(bodies[1]->HasDefaultTool()) << "a cost per part clears the tool option";

  // What the box shows when the two bodies are selected again.
  struct Case {
    const char* what;
    std::function<void()> setUp;
    // `radio` is the button expected to be checked and `field` the edit to read. A null `shown`
    // marks a tool case: `field` is then unused and `tool` is compared, with -1 for no entry.
    int radio, field;
    const char16_t* shown;
    int tool;
  } cases[] = {
      {"one rate", [&] { for (BodyInterface* b : {bodies[0], bodies[1]}) b->SetRate(0.5); },
       OperationOptionsDialog::kRateRadio, OperationOptionsDialog::kRateEdit, u"0.5000000", -1},
      {"two rates", [&] { bodies[0]->SetRate(0.5); bodies[1]->SetRate(0.75); },
       OperationOptionsDialog::kRateRadio, OperationOptionsDialog::kRateEdit, u"***", -1},
      {"one tool", [&] { for (BodyInterface* b : {bodies[0], bodies[1]}) b->SetDefaultTool(5); },
       OperationOptionsDialog::kListRadio, 0, nullptr, 5},
      {"two tools", [&] { bodies[0]->SetDefaultTool(5); bodies[1]->SetDefaultTool(2); },
       OperationOptionsDialog::kListRadio, 0, nullptr, -1},
      {"a rate and a cost", [&] { bodies[0]->SetRate(0.5); bodies[1]->SetCustomCost(4.5, false); },
       OperationOptionsDialog::kCostRadio, OperationOptionsDialog::kCostEdit, u"***", -1},
      {"one cost", [&] { for (BodyInterface* b : {bodies[0], bodies[1]}) b->SetCustomCost(4.5, false); },
       OperationOptionsDialog::kCostRadio, OperationOptionsDialog::kCostEdit, u"4.50", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Negative values take each body back to no rate, no tool and no cost. The rows share the same
    // two bodies, so what one row sets could otherwise carry over into the next.
    for (BodyInterface* body : {bodies[0], bodies[1]}) {
      body->SetRate(-1.0);
      body->SetDefaultTool(-1);
      body->SetCustomCost(-1.0, false);
    }
    c.setUp();
    // The selection is made after the values are set, because the box reads the bodies when they
    // are selected.
    select({bodies[0], bodies[1]});
    EXPECT_TRUE(checked(c.radio));
    if (c.shown) {
      // The texts are compared as formatted: a rate has seven decimals, 0.5 giving 0.5000000, and
      // a cost has two, 4.5 giving 4.50.
      EXPECT_EQ(text(c.field), CString(c.shown));
      EXPECT_TRUE(custom.GetDlgItem(c.field)->IsWindowEnabled());
    } else {
      // Two bodies with tool 5 show 5; with 5 and 2 there is no common choice, and the list
      // reports -1.
      EXPECT_EQ(custom.GetToolChoice(), c.tool);
      EXPECT_TRUE(custom.GetDlgItem(OperationOptionsDialog::kOptionList)->IsWindowEnabled());
    }
  }

  // With a weldment body among them neither a rate nor a tool is offered, nor taken.
  bodies[1] = configuration->ChangeBodyType(bodies[1], 3);
  ASSERT_NE(bodies[1], nullptr);
  // The second body was exchanged again, so the list has to be filled anew before it can be
  // selected.
  multiselect->AttachPart(part);
  select({bodies[0], bodies[1]});
  EXPECT_FALSE(custom.GetDlgItem(OperationOptionsDialog::kRateRadio)->IsWindowEnabled());
  EXPECT_FALSE(custom.GetDlgItem(OperationOptionsDialog::kListRadio)->IsWindowEnabled());
  // The handler is called although the button is disabled. The page itself must refuse a tool for
  // a mixed selection, not rely on the control being out of reach.
  multiselect->OnDefaultToolChosen(OptionsDefaultToolEnum::Option1);
  EXPECT_FALSE(bodies[0]->HasDefaultTool());

  // A calculated method again: the machined body keeps neither.
  bodies[0]->SetRate(0.5);
  ClickRow(rowOf(bodies[0]), false);
  // Category 1 is a calculated method. Choosing it removes the rate set directly on the body above
  // and moves the body off type 2.
  multiselect->OnBodyCategoryChanged(static_cast<BodyTypeEnum>(1), true);
  EXPECT_FALSE(bodies[0]->HasRate());
  EXPECT_NE(bodies[0]->GetBodyType(), 2);
}

// Weldment bodies have their method by their class: selected before any costing they need no method
// choice, so the page offers "Cost now" at once instead of asking for a method on every choice.
TEST_F(MultiselectDialogOverEngine, WeldmentBodiesNeedNoMethodChoiceBeforeTheFirstCosting) {
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  // The test has a meaning only if the bodies are of kind 3, the class that brings its own method.
  for (BodyInterface* body : bodies) ASSERT_EQ(body->GetClassKind(), 3);
  BodyTypeDialog& box = *multiselect->GetBodyTypeBox();
  ClickRow(0, false);
  ClickRow(1, true);
  EXPECT_FALSE(box.HasIncompleteBody());
  CString shown;
  // The text shown in the category box is read, not its index, because an empty entry is just what
  // must not appear.
  box.GetDlgItem(3185)->GetWindowText(shown);
  EXPECT_EQ(shown, PaneText(world.module, 3308)) << "the structural category, not the empty entry";
  // The page's method handler is called on top of that, to show that an explicit choice does not
  // put the bodies back into the incomplete state.
  multiselect->OnCostingMethodChanged(static_cast<BodyTypeEnum>(3));
  EXPECT_FALSE(box.HasIncompleteBody()) << "a method choice keeps the bodies ready";
}

TEST_F(MultiselectDialogOverEngine, ExcludeAndIncludeButtonsFollowTheSelectedBodies) {
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  BodyTypeDialog& box = *multiselect->GetBodyTypeBox();
  CWnd* exclude = box.GetDlgItem(3182);
  CWnd* include = box.GetDlgItem(3183);
  ASSERT_TRUE(exclude && include);
  // One costed body is selected, so Exclude is offered and Include is not.
  ClickRow(1, false);
  EXPECT_TRUE(exclude->IsWindowEnabled());
  EXPECT_FALSE(include->IsWindowEnabled());
  TestInput::Click(exclude->GetSafeHwnd());
  EXPECT_TRUE(bodies[1]->IsExcluded()) << "a weldment body is left out of costing";
  EXPECT_FALSE(bodies[0]->IsExcluded());
  EXPECT_TRUE(include->IsWindowEnabled()) << "with every selected body out, only include is offered";
  EXPECT_FALSE(exclude->IsWindowEnabled());
  // Adds the costed first body to the excluded second one. Exclude is offered as soon as one
  // selected body is costed, Include only when all of them are excluded.
  ClickRow(0, true);
  EXPECT_TRUE(exclude->IsWindowEnabled()) << "one selected body is still costed";
  EXPECT_FALSE(include->IsWindowEnabled());
  // A plain click leaves the excluded body alone in the selection, which is what enables Include
  // for the click that follows.
  ClickRow(1, false);
  TestInput::Click(include->GetSafeHwnd());
  EXPECT_FALSE(bodies[1]->IsExcluded());
}

TEST_F(MultiselectDialogOverEngine, AStructuralMemberAtACustomCostKeepsItWhenSelectedAgain) {
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  // The first body must start in the structural category, or keeping the custom cost on
  // reselection would prove nothing.
  ASSERT_EQ(MultiselectDialog::ShownCategory(part, bodies[0]), 3) << "the frame's members are structural";
  ClickRow(0, false);
  multiselect->OnBodyCategoryChanged(static_cast<BodyTypeEnum>(2), true);
  multiselect->GetCustomCostBox()->GetDlgItem(OperationOptionsDialog::kCostEdit)->SetWindowText(u"12.5");
  multiselect->OnCustomCostEntered();
  ClickRow(1, false);
  // Coming back to the row makes the page work out the category again. It has to take the body's
  // present type 2, not fall back to the structural category of its class.
  ClickRow(0, false);
  EXPECT_EQ(bodies[0]->GetBodyType(), 2);
  EXPECT_DOUBLE_EQ(dynamic_cast<GeneralBodyInterface&>(*bodies[0]).GetTotalCostOverride(), 12.5);
  CString shown;
  multiselect->GetBodyTypeBox()->GetDlgItem(3185)->GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"Custom cost"));
}

// The material box shows the material the selected bodies share; bodies of differing materials leave it
// without a choice; a material chosen goes to the selected bodies only.
TEST_F(MultiselectDialogOverEngine, TheMaterialBoxShowsTheCommonMaterialAndSetsTheSelectedBodies) {
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_GE(bodies.size(), 2u);
  // Weldment bodies offer the machining interface for their stock as well. The cast throws if a
  // body does not.
  auto stock = [&](BodyInterface* body) { return dynamic_cast<MachiningBodyInterface&>(*body).GetStockMaterial(); };
  ASSERT_TRUE(stock(bodies[0]) && stock(bodies[1]));
  // The test starts from two bodies with the same class and material, neither of them 0; the
  // assertions make sure of it before the common choice is examined.
  const int classId = stock(bodies[0])->GetClassId();
  const int materialId = stock(bodies[0])->GetMaterialId();
  ASSERT_NE(classId, 0);
  ASSERT_NE(materialId, 0);
  ASSERT_EQ(stock(bodies[1])->GetClassId(), classId);
  ASSERT_EQ(stock(bodies[1])->GetMaterialId(), materialId);
  TaskListMaterialDialog& box = *multiselect->GetMaterialBox();
  CWnd* classes = box.GetDlgItem(3208);
  CWnd* materials = box.GetDlgItem(3209);
  ASSERT_TRUE(classes && materials);

  // Selects by name, so the names have to be distinct. The comparison also covers the order, so
  // `chosen` must list the bodies in the order in which the list returns them.
  auto select = [&](std::vector<BodyInterface*> chosen) {
    std::vector<CString> names;
    for (BodyInterface* body : chosen) names.push_back(body->GetName());
    multiselect->SelectBodies(names);  // as the host's selection reaches the page
    ASSERT_EQ(multiselect->GetBodyTypeBox()->GetSelectedBodies(), chosen);
  };
  select({bodies[0], bodies[1]});
  EXPECT_TRUE(box.IsWindowEnabled());
  EXPECT_TRUE(classes->IsWindowEnabled());
  EXPECT_TRUE(materials->IsWindowEnabled());
  EXPECT_EQ(box.GetSelectedMaterialClassId(), classId) << "the common class";
  EXPECT_EQ(box.GetSelectedMaterialId(), materialId) << "the common material";

  // Takes the material from the second body and leaves its class, so the two now differ in the
  // material alone. That is enough to disable both lists.
  stock(bodies[1])->SetMaterialId(0);
  select({bodies[0], bodies[1]});
  EXPECT_FALSE(classes->IsWindowEnabled()) << "the materials differ: nothing to choose for both";
  EXPECT_FALSE(materials->IsWindowEnabled());

  // Alone, the body still has its class to show; -1 stands for a material list without a choice,
  // while the body itself holds 0.
  select({bodies[1]});
  EXPECT_EQ(box.GetSelectedMaterialClassId(), classId);
  EXPECT_EQ(box.GetSelectedMaterialId(), -1) << "the body has no material yet";
  // The class handler runs with the class the body already has. It must not fill in a material:
  // the id stays 0.
  multiselect->OnMaterialClassChosen();
  EXPECT_EQ(stock(bodies[1])->GetMaterialId(), 0) << "the class it has already changes nothing";
  // SetCurSel sends no selection notice to the parent, so the handler is called by hand after the
  // new id has been read.
  static_cast<CComboBox*>(materials)->SetCurSel(0);
  const int chosen = box.GetSelectedMaterialId();
  ASSERT_GT(chosen, 0);
  multiselect->OnMaterialChosen();
  EXPECT_EQ(stock(bodies[1])->GetMaterialId(), chosen);
  EXPECT_EQ(stock(bodies[0])->GetMaterialId(), materialId) << "an unselected body keeps its own";
}

TEST_F(MultiselectDialogOverEngine, PendingTypesWaitForCostNowAndTwoIsNeverApplied) {
  BodyTypeDialog& box = *multiselect->GetBodyTypeBox();
  const std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_FALSE(bodies.empty());
  BodyInterface* body = bodies.front();
  const int type = body->GetBodyType();
  // Sets a pending type in the box without touching the body. Applying must return false both for
  // 2 and for the type the body already has, since neither is a change to carry out.
  box.SetStoredType(body, 2);
  EXPECT_FALSE(multiselect->ApplyPendingBodyTypes()) << "2 keeps the body's type";
  EXPECT_EQ(body->GetBodyType(), type);
  box.SetStoredType(body, type);
  EXPECT_FALSE(multiselect->ApplyPendingBodyTypes());
}

// The multiple-selection page on the costed assembly instead of a single part. As in the frame's
// fixture, the page is destroyed before the world it borrows from.
class MultiselectDialogOnTheGearbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.templatesWritten);
    assembly = world.OpenGearbox();
    ASSERT_NE(assembly, nullptr);
    page = std::make_unique<MultiselectDialog>(world.module, &world.shell);
    ASSERT_EQ(page->Create(&world.parent), 1);
    page->SetWindowPos(nullptr, 0, 0, 400, 1300, SWP_NOZORDER | SWP_SHOWWINDOW);
    page->LoadAssembly(assembly);
  }
  void TearDown() override {
    if (page) page->DestroyWindow();
    page.reset();
  }
  // The costed list's parts, selected as the user selects them.
  std::vector<PartInterface*> SelectCosted(int count) {
    // Collects up to `count` parts in list order. Rows whose model is not a part are passed over,
    // including rows without a model, for which the cast gives null. Fewer may come back, so the
    // tests assert the number first.
    ComponentTypeDialog& box = *page->GetComponentBox();
    std::vector<ModelInterface*> models;
    std::vector<PartInterface*> parts;
    for (const ComponentItem& item : box.GetManufactured()) {
      auto* part = dynamic_cast<PartInterface*>(item.model);
      if (!part || static_cast<int>(parts.size()) == count) continue;
      models.push_back(item.model);
      parts.push_back(part);
    }
    box.SelectComponents(models);
    return parts;
  }
  MultibodyWorld world;
  AssemblyInterface* assembly = nullptr;
  std::unique_ptr<MultiselectDialog> page;
};

TEST_F(MultiselectDialogOnTheGearbox, PurchasedComponentsKeepTheirOwnCostsAndTypedCostsAreChecked) {
  std::vector<PartInterface*> parts = SelectCosted(2);
  ASSERT_EQ(parts.size(), 2u);
  // The costs are made different before the switch to purchased, so that one cost spread over both
  // parts would be noticed.
  parts[0]->SetCustomCost(3.5, -1);
  parts[1]->SetCustomCost(8.25, -1);
  page->OnComponentTypeChanged(ComponentTypeEnum::Purchased, false);
  for (PartInterface* part : parts) EXPECT_EQ(part->GetCostingMode(), 1);
  int source = 0;
  EXPECT_DOUBLE_EQ(parts[0]->GetCustomCost(&source), 3.5) << "each keeps its own cost";
  EXPECT_DOUBLE_EQ(parts[1]->GetCustomCost(&source), 8.25);
  EXPECT_EQ(page->GetComponentBox()->GetCostText(), CString(u"***")) << "the costs differ";

  struct Case {
    const char16_t* typed;
    double first, second;
  } cases[] = {{u"abc", 3.5, 8.25}, {u"-5", 3.5, 8.25}, {u"12.5", 12.5, 12.5}};
  // The refused texts come first and expect the separate costs; 12.5 comes last, as it replaces
  // both and would invalidate the rows after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    page->GetComponentBox()->GetDlgItem(3334)->SetWindowText(c.typed);  // the cost field
    page->OnPurchasedCostEdited();
    EXPECT_DOUBLE_EQ(parts[0]->GetCustomCost(&source), c.first);
    EXPECT_DOUBLE_EQ(parts[1]->GetCustomCost(&source), c.second);
  }
  // Switches the same selection back, and costing mode 1 returns to 0 for both parts.
  page->OnComponentTypeChanged(ComponentTypeEnum::FromTemplate, true);
  for (PartInterface* part : parts) EXPECT_EQ(part->GetCostingMode(), 0) << "back to the assembly's template";
}

// Excluding a component marks it in the host (every instance of the part); the assembly reads its
// components again without it, and the box lists it as an excluded row, from which Include costs it again.
TEST_F(MultiselectDialogOnTheGearbox, ExcludedComponentsAreMarkedInTheHostAndComeBackWhenIncluded) {
  std::vector<PartInterface*> parts = SelectCosted(1);
  ASSERT_EQ(parts.size(), 1u);
  CString name;
  // The name is taken before the exclusion, because the excluded row has no model. From then on
  // the component is followed by name alone.
  parts[0]->GetName(name);
  ComponentTypeDialog& box = *page->GetComponentBox();
  auto enabled = [&](int id) { return box.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  EXPECT_TRUE(enabled(3331)) << "Exclude, for a costed selection";
  EXPECT_FALSE(enabled(3332));
  // Returns a pointer into the box's own lists. It is fetched again after each change of
  // inclusion, since the box fills those lists anew.
  auto listed = [&](const CString& wanted) {
    for (const ComponentItem& item : box.GetManufactured())
      if (item.name.CompareNoCase(wanted) == 0) return &item;
    for (const ComponentItem& item : box.GetPurchased())
      if (item.name.CompareNoCase(wanted) == 0) return &item;
    // The cast gives the null the same type as the other returns; a lambda without a stated return
    // type needs them all to agree.
    return static_cast<const ComponentItem*>(nullptr);
  };
  // Asks the assembly instead of the box, so the test sees whether the component really left the
  // costing and not just how it is listed.
  auto costedByAssembly = [&](const CString& wanted) {
    ComponentDocumentList all;
    assembly->GetAllComponents(all);
    for (ModelInterface* model : all) {
      CString own;
      if (model->GetName(own).CompareNoCase(wanted) == 0) return true;
    }
    return false;
  };
  // True excludes and false includes. The call acts on the box's current selection, so no part is
  // named.
  page->OnComponentInclusionChanged(true);
  const std::vector<CString> excluded = assembly->GetExcludedPartNames();
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), name), excluded.end());
  EXPECT_FALSE(costedByAssembly(name));
  const ComponentItem* row = listed(name);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->excluded);
  EXPECT_EQ(row->model, nullptr);
  EXPECT_EQ(box.GetSelectedExcludedNames(), std::vector<CString>{name}) << "the row stays selected";
  EXPECT_TRUE(box.GetSelectedComponents().empty());
  EXPECT_TRUE(enabled(3332)) << "Include, for an excluded selection";
  EXPECT_FALSE(enabled(3331));

  // No new selection is needed: the excluded row stayed selected, and the inclusion works on it by
  // name.
  page->OnComponentInclusionChanged(false);
  EXPECT_TRUE(assembly->GetExcludedPartNames().empty());
  EXPECT_TRUE(costedByAssembly(name));
  row = listed(name);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->excluded);
  EXPECT_NE(row->model, nullptr);
}

// A Partshelf part excluded from its box joins the excluded rows of the component box, where Include
// costs it again.
TEST_F(MultiselectDialogOnTheGearbox, APartshelfPartExcludedIsListedWithTheExcludedParts) {
  std::vector<PartInterface*> parts = SelectCosted(1);
  ASSERT_EQ(parts.size(), 1u);
  CString name;
  parts[0]->GetName(name);
  // The override turns an ordinary part into a Partshelf part. The page shows that only after the
  // assembly is loaded again, which moves the part to the other box.
  parts[0]->SetPartOverride(true);
  page->LoadAssembly(assembly);
  PartshelfPartTypeDialog& shelf = *page->GetPartshelfBox();
  ASSERT_EQ(shelf.GetParts().size(), 1u);
  shelf.SelectParts({shelf.GetParts().front().model});
  page->OnPartshelfInclusionChanged(true);
  EXPECT_TRUE(shelf.GetParts().empty()) << "no longer costed as a Partshelf part";
  const std::vector<CString> excluded = assembly->GetExcludedPartNames();
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), name), excluded.end());
  ComponentTypeDialog& box = *page->GetComponentBox();
  // The excluded row has no model to select it by, so it is selected by name.
  box.SelectByName(name);
  EXPECT_EQ(box.GetSelectedExcludedNames(), std::vector<CString>{name});
  page->OnComponentInclusionChanged(false);
  EXPECT_TRUE(assembly->GetExcludedPartNames().empty());
}

// The Partshelf switch is the assembly's (its costing and trees read it) and the list mode is kept inverted;
// costing sub-assemblies as units lets the assembly filter the lists: a part it costs through the option
// leaves them, and its mark goes again with the costing off.
TEST_F(MultiselectDialogOnTheGearbox, PartshelfSwitchListModesAndTheFilteredLists) {
  page->OnProcessPartshelfChanged(true);
  EXPECT_EQ(assembly->GetProjectValue(), 1u);
  page->OnProcessPartshelfChanged(false);
  EXPECT_EQ(assembly->GetProjectValue(), 0u);
  // The sense is reversed: list mode on means that the assembly does not show Partshelf parts in
  // sub-assemblies.
  page->OnPartshelfListModeOn();
  EXPECT_FALSE(assembly->ShowsPartshelfInSubassemblies());
  page->OnPartshelfListModeOff();
  EXPECT_TRUE(assembly->ShowsPartshelfInSubassemblies());

  ComponentTypeDialog& box = *page->GetComponentBox();
  ASSERT_FALSE(box.GetManufactured().empty());
  ModelInterface* optioned = box.GetManufactured().front().model;
  ASSERT_NE(optioned, nullptr);
  CString name;
  optioned->GetName(name);
  // The option is set on the part while sub-assembly costing is still off. The switch below then
  // makes the assembly filter it out.
  optioned->SetAssemblyOption(true);
  // Both lists are searched on each call, so a part that merely moved from one to the other still
  // counts as listed.
  auto rowOf = [&](const CString& wanted) -> const ComponentItem* {
    for (const auto* list : {&box.GetManufactured(), &box.GetPurchased()})
      for (const ComponentItem& item : *list)
        if (item.name.CompareNoCase(wanted) == 0) return &item;
    return nullptr;
  };
  // This also turns off the display of Partshelf parts in sub-assemblies; switching the costing
  // off brings back both that display and the filtered row.
  page->OnSubassemblyCostingOn();
  EXPECT_TRUE(assembly->IsRollUpByLevel());
  EXPECT_FALSE(assembly->ShowsPartshelfInSubassemblies());
  EXPECT_EQ(rowOf(name), nullptr) << "costed through the option only: filtered out";
  page->OnSubassemblyCostingOff();
  EXPECT_FALSE(assembly->IsRollUpByLevel());
  EXPECT_TRUE(assembly->ShowsPartshelfInSubassemblies());
  const ComponentItem* row = rowOf(name);
  ASSERT_NE(row, nullptr) << "listed again";
  EXPECT_FALSE(row->listMark);
}

TEST_F(MultiselectDialogOnTheGearbox, CostNowAsksFirstWithNestedSubassembliesAndKeepsTheDoNotAsk) {
  // The question belongs to costing by level with nested sub-assemblies listed, so both switches
  // are set. The update state is false at first, meaning that the user has not yet declined to be
  // asked.
  assembly->SetRollUpByLevel(true);
  assembly->SetRecordSwitch1(true);  // nested sub-assemblies listed
  world.project->SetUpdateState(false);
  int asked = 0;
  // Registered before OnCostNow, since the call does not return while the dialog is open. The
  // handler ticks the box, answers yes so that the costing goes ahead, and counts how often it was
  // shown.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
    ++asked;
    // The do-not-ask check box, ticked as the user ticks it.
    for (HWND child = ::GetWindow(context.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if ((::GetWindowLongPtrW(child, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX) ::SendMessageW(child, BM_CLICK, 0, 0);
    context.End(IDYES);
  });
  // A listener local to the test; the event is given its address together with the member function
  // to call.
  struct Announcements {
    int count = 0;
    void Heard(Weldment::AssemblyInterface*) { ++count; }
  } heard;
  assembly->CostsRecalculated += std::make_pair(&heard, &Announcements::Heard);
  page->OnCostNow();
  // Removed before the second costing, so the count covers the first alone, and before `heard`
  // goes out of scope while the assembly lives on.
  assembly->CostsRecalculated -= std::make_pair(&heard, &Announcements::Heard);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(heard.count, 1) << "the assembly announces its costing once: the dashboard follows that";
  EXPECT_TRUE(world.project->GetUpdateState()) << "the check box is remembered";
  EXPECT_TRUE(page->GetMessageBox()->IsWindowEnabled());
  page->OnCostNow();
  EXPECT_EQ(asked, 1) << "not asked again";
}

// Windows the legibility check leaves out: the template box's pictures (drawn on the host's colour, which
// the test host leaves black) and a collapsed box, whose rows stay windows under the boxes below it.
std::vector<HWND> PaintedOf(TaskpaneTemplateDialog* templates, std::vector<CWnd*> collapsed) {
  // Controls that do not exist are skipped, so a template box without one of its pictures causes
  // no failure.
  std::vector<HWND> painted;
  for (int id : {TaskpaneTemplateDialog::kSheetMetalPicture, TaskpaneTemplateDialog::kMachiningPicture,
                 TaskpaneTemplateDialog::kSheetMetalError, TaskpaneTemplateDialog::kMachiningError})
    if (CWnd* picture = templates->GetDlgItem(id)) painted.push_back(picture->GetSafeHwnd());
  // The children are listed besides the box itself. A left-out window takes along only the items
  // wholly inside it, and the rows of a collapsed box reach below its edge.
  for (CWnd* box : collapsed) {
    painted.push_back(box->GetSafeHwnd());
    for (HWND child = ::GetWindow(box->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      painted.push_back(child);
  }
  return painted;
}

// The pages on the costed frame at 96 and 144 DPI with real glyphs: the weldment page, and the
// multiple-selection page with a mixed selection of bodies of each kind.
TEST(TaskpaneWeldmentDialogPictures, TheFrameAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    // The DPI is set before the world and its windows are made, and as the first object of the
    // round it is the last to go.
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    PartInterface* part = world.OpenFrame();
    ASSERT_NE(part, nullptr);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 420);
    TaskpaneWeldmentDialog page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    // Sizes are given for 96 DPI and scaled: at 144 the page is 300 * 144 / 96 = 450 wide and 630
    // high, the same share of the frame as before.
    page.SetWindowPos(nullptr, 0, 0, MulDiv(enginepictures::kWidth, dpi, 96), MulDiv(420, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    page.AttachPart(part);
    // The markup is switched on and opened so that its details are in the picture.
    page.GetMarkupBox()->SetMarkupEnabled(true);
    page.GetMarkupBox()->SetExpanded(true);
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "weldment_page_frame_" + std::to_string(dpi),
                                 PaintedOf(page.GetTemplateBox(), {}));
    // The page goes before the frame that is its parent, and both before the world at the end of
    // the round.
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

// The machining page on a member of the frame: its stock is the weldment profile bar of the template.
TEST(MachiningTaskpanePictures, AFrameMembersBarStockAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    PartInterface* part = world.OpenFrame();
    ASSERT_NE(part, nullptr);
    // Takes the first body of type 3. It is made the active body before the page is attached, so
    // the page opens on that member.
    BodyInterface* member = nullptr;
    for (BodyInterface* body : part->GetConfiguration(-1)->GetBodies())
      if (!member && body->GetBodyType() == 3) member = body;
    ASSERT_NE(member, nullptr);
    part->ActivateBody(member, true);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 1200);
    Weldment::MachiningTaskpane page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.SetWindowPos(nullptr, 0, 0, MulDiv(enginepictures::kWidth, dpi, 96), MulDiv(1200, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    page.AttachPart(part);
    // The notice icons beside the standard, type and size draw a picture, no text.
    std::vector<HWND> pictures;
    // Without a weldment stock page nothing is left out, and the check then covers the whole page.
    if (Weldment::StockBodyWeldmentDialog* bar = page.GetStockPanel()->GetWeldmentPage())
      for (int id : {3336, 3337, 3338})
        if (CWnd* icon = bar->GetDlgItem(id)) pictures.push_back(icon->GetSafeHwnd());
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "page_bar_" + std::to_string(dpi), pictures);
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

TEST(MultiselectDialogPictures, TheFramesBodiesAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    PartInterface* part = world.OpenFrame();
    ASSERT_NE(part, nullptr);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 900);
    MultiselectDialog page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.SetWindowPos(nullptr, 0, 0, MulDiv(enginepictures::kWidth, dpi, 96), MulDiv(900, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    page.AttachPart(part);
    TaskListBox& list = page.GetBodyTypeBox()->GetList();
    // The selection is cleared first, so that the picture does not depend on what attaching the
    // part had selected.
    list.SelectNone();
    for (int i = 0; i < std::min(2, list.GetCount()); ++i) list.SetSel(i, TRUE);
    // SetSel sends no notice of the change, so the page is told directly; otherwise its other
    // boxes would still show the earlier selection.
    page.OnBodySelectionChanged(false);
    // The selected bodies fill the list in the selection colour, a block of colour by design (with the box's
    // picture beside it, the list takes the width the picture leaves); their texts are still checked.
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "multiselect_page_frame_" + std::to_string(dpi),
                                 PaintedOf(page.GetTemplateBox(), {static_cast<CWnd*>(page.GetCustomCostBox()), page.GetMaterialBox()}),
                                 {list.GetSafeHwnd()});
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

// The gearbox's components on the page: the costed and purchased lists, one component made purchased.
TEST(MultiselectDialogPictures, TheGearboxsComponentsAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    AssemblyInterface* assembly = world.OpenGearbox();
    ASSERT_NE(assembly, nullptr);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 900);
    MultiselectDialog page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.SetWindowPos(nullptr, 0, 0, MulDiv(enginepictures::kWidth, dpi, 96), MulDiv(900, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    page.LoadAssembly(assembly);
    ComponentTypeDialog& box = *page.GetComponentBox();
    ASSERT_FALSE(box.GetManufactured().empty());
    box.SelectComponents({box.GetManufactured().front().model});
    // This sets the entry in the list and the next call does the work, as a user's choice would
    // cause both. Without it the picture could show a type that does not match the component.
    box.SelectComponentType(1);  // the user's choice in the type list
    page.OnComponentTypeChanged(ComponentTypeEnum::Purchased, true);
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "multiselect_page_gearbox_" + std::to_string(dpi),
                                 PaintedOf(page.GetTemplateBox(), {static_cast<CWnd*>(page.GetPartshelfBox())}));
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

// The confirmation before the gearbox is costed with its nested sub-assemblies, as it is shown.
TEST(MultiselectDialogPictures, TheConfirmationBoxAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    AssemblyInterface* assembly = world.OpenGearbox();
    ASSERT_NE(assembly, nullptr);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 900);
    MultiselectDialog page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.LoadAssembly(assembly);
    // With the state false the question is asked; a remembered answer would keep the dialog from
    // opening.
    world.project->SetUpdateState(false);
    bool shown = false;
    // The picture is checked inside the handler because the dialog's window exists only while it
    // runs. The answer no then makes ConfirmAssemblyCosting return false, and `shown` proves that
    // this came from the dialog.
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
      shown = true;
      enginepictures::CheckPicture(context.Window(), "multiselect_confirmation_" + std::to_string(dpi));
      context.End(IDNO);
    });
    EXPECT_FALSE(page.ConfirmAssemblyCosting());
    EXPECT_TRUE(shown);
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

// The weldment page on the gearbox: the assembly's quantity and the markup in its assembly mode.
TEST(TaskpaneWeldmentDialogPictures, TheGearboxAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    ASSERT_TRUE(world.templatesWritten);
    AssemblyInterface* assembly = world.OpenGearbox();
    ASSERT_NE(assembly, nullptr);
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, enginepictures::kWidth, 420);
    TaskpaneWeldmentDialog page(world.module, &world.shell);
    ASSERT_EQ(page.Create(frame.get()), 1);
    page.SetWindowPos(nullptr, 0, 0, MulDiv(enginepictures::kWidth, dpi, 96), MulDiv(420, dpi, 96), SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    // An assembly is loaded here in place of a part, which puts the page into its assembly mode.
    page.LoadAssembly(assembly);
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "weldment_page_gearbox_" + std::to_string(dpi),
                                 PaintedOf(page.GetTemplateBox(), {}));
    page.DestroyWindow();
    frame->DestroyWindow();
  }
}

// A component list with a row of every kind and the bridge's own images; the second row selected.
TEST(TaskListBoxPictures, EveryKindAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    enginepictures::DpiScope scope(dpi);
    SCOPED_TRACE(dpi);
    MultibodyWorld world;
    mrv::ui::TextMeasure::SetRealFonts();
    std::unique_ptr<CWnd> frame = enginepictures::MakeFrame(dpi, 220, 250);
    // A window of the class layer holds the list: it hands the rows' drawing back to the list, as a box does.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.lpszClassName = u"TaskListPictureHost";
      return ::RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    CWnd host;
    host.CreateEx(0, u"TaskListPictureHost", u"", WS_CHILD | WS_VISIBLE,
                  CRect(0, 0, MulDiv(220, dpi, 96), MulDiv(250, dpi, 96)), frame.get(), 0);
    TaskListBox list(TaskListBox::kComponentMode);
    // A plain list box is made first and then taken over by the list object. The host is its
    // parent, since the drawing requests of a list box go to the parent window.
    ASSERT_TRUE(list.SubclassWindow(::CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 0, 0,
                                                      MulDiv(220, dpi, 96), MulDiv(250, dpi, 96), host.GetSafeHwnd(),
                                                      nullptr, nullptr, nullptr)));
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    // The position of a name is the kind it is added with, from 0 for the first to 10 for the
    // last. The names and the loop bound have to change together.
    const char16_t* names[] = {u"Sheet metal", u"Machined", u"Weldment", u"Custom cost", u"Excluded",
                               u"No material", u"Component", u"Purchased", u"Purchased (other)", u"Partshelf",
                               u"Partshelf (other)"};
    list.Clear();
    for (int kind = 0; kind <= 10; ++kind) list.AddItem(names[kind], kind);
    // Row 1 is the machined entry, so the picture shows one kind in the selection colours and the
    // others without.
    list.SetSel(1, TRUE);
    enginepictures::CheckPicture(frame->GetSafeHwnd(), "task_list_kinds_" + std::to_string(dpi));
    // Destroyed from the inside out: the list, its host, then the frame.
    list.DestroyWindow();
    host.DestroyWindow();
    frame->DestroyWindow();
  }
}

}  // namespace
