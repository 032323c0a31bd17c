// The sheet-metal tree's folders: the cut-path switch with its question asked once per tree and remembered
// in the per-user registry, answered by clicking the box's buttons; the setup folder's template and user
// setups; the custom operations folder; "no cost assigned" with its count and warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "EstimateTreeServices.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "mvuRegistry.h"
#include "SheetMetalRowFakes.h"

#include "base/Registry.h"
#include "ui/TestInput.h"

using namespace rowtest;
using namespace Weldment;

namespace sheetmetalfolderstest {

// Drives the folders' context menus and display texts against fakes and compares two strings: the
// menu as ShowMenu describes it and the engine calls as Joined reports them. A FolderScope comes
// first in each test, because it redirects the per-user registry and installs the services the
// folders use. Where a command opens a question box, the click is queued beforehand and runs
// inside the ShowMenu call. The ids listed here are the ones ShowMenu may report as numbers.
const std::vector<unsigned> kSheetMetalFolderIds = {3009, 3029, 3030, 3040, 3126, 3127, 3227};

class RegistryProject : public FakeProject {
 public:
  CString GetRegistryRoot() override { return u"Software\\Test\\Costing\\"; }
};

// The row bridge with a project that has a registry root, over a per-user registry of the test's own.
class FolderScope : public RowScope {
 public:
  FolderScope() {
    m_folder = (std::filesystem::temp_directory_path() / ("mrv-smfolders-" + std::to_string(getpid()))).string();
    // The folder name depends only on the process, so a second scope in the same run gets the same
    // path and must start by emptying it.
    std::filesystem::remove_all(m_folder);
    const char* old = std::getenv("MRV_REGISTRY_DIR");
    // The text is copied before setenv, which may invalidate the pointer getenv returned.
    if (old) m_saved = old;
    setenv("MRV_REGISTRY_DIR", m_folder.c_str(), 1);
    // Comes after the variable is changed, so values cached under the previous directory cannot
    // answer reads meant for this one.
    mrv::RegistryDropCachesForTesting();
    bridge.engine = project;
    mrv::tree::TakeServices(&bridge);
  }
  ~FolderScope() {
    if (m_saved) setenv("MRV_REGISTRY_DIR", m_saved->c_str(), 1);
    else unsetenv("MRV_REGISTRY_DIR");
    mrv::RegistryDropCachesForTesting();
    std::error_code error;
    // The overload with an error code does not throw on a file system error; an exception leaving
    // a destructor would end the test run.
    std::filesystem::remove_all(m_folder, error);
  }
  std::shared_ptr<RegistryProject> project = std::make_shared<RegistryProject>();

 private:
  std::string m_folder;
  // Empty means the variable was not set at all, which differs from being set to an empty text;
  // the destructor then unsets it.
  std::optional<std::string> m_saved;
};

// Looks at direct children only, in z-order, and returns the first whose text matches exactly, or
// null.
HWND ChildWithText(HWND parent, const CString& text) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Holds 255 characters and the terminator, so a longer caption is cut off and would not match
    // its full text.
    char16_t buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    if (CString(buffer) == text) return child;
  }
  return nullptr;
}

// Answers the next question box by clicking the bridge's button text `buttonId` (3063 yes, 3062 no).
void ClickSheetMetalAnswer(FolderScope& scope, unsigned buttonId) {
  // Loaded now and captured by value, because the lambda runs later, when the box is open and this
  // function has returned.
  const CString button = mrv::tree::rows::LoadText(scope.bridge.bridgeResources, buttonId);
  mrv::mfc::ModalRunner::Expect([button](mrv::mfc::ModalContext& ctx) {
    HWND target = ChildWithText(ctx.Window(), button);
    ASSERT_NE(target, nullptr);
    mrv::ui::TestInput::Click(target);
  });
}

DWORD CutPathWarningValue() {
  // Starts at -1, which the cast turns into 4294967295, so a read that leaves it alone cannot pass
  // for a stored 0.
  int value = -1;
  mvuReadRegistryDword(u"Cutpaths warning", value, SheetMetal::CutPathesFolder::WarningKey());
  return static_cast<DWORD>(value);
}

}  // namespace sheetmetalfolderstest

using namespace sheetmetalfolderstest;

TEST(CutPathesFolder, TheSwitchAsksOncePerTreeAndANoChangesNothing) {
  FolderScope scope;
  FakeSheetMetalBody body;
  FakeCutPath cutPath(&body);
  auto folder = std::make_unique<SheetMetal::CutPathesFolder>(u"Cut Paths", scope.Module(), &body);
  SheetMetal::CutPathItem row(nullptr, folder.get(), &cutPath, scope.Module());
  folder->AddChild(&row);
  EXPECT_EQ(CutPathWarningValue(), 0u);

  // First switch: asked, "yes" remembered, the switch flipped and the body rebuilt.
  ClickSheetMetalAnswer(scope, 3063);
  EXPECT_EQ(ShowMenu(*folder, scope.Module(), kSheetMetalFolderIds, 3227), "3227 - 3127");
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
  EXPECT_EQ(Joined(), "body.SetAnalysisOption(1) body.RefreshFromModel(1)");
  EXPECT_EQ(CutPathWarningValue(), 1u);

  // Second switch in the same tree: not asked (a box without a script would fail the test).
  Calls().clear();
  // The star shows the switch as on after the first run, so this one sends 0 and turns it back
  // off.
  EXPECT_EQ(ShowMenu(*folder, scope.Module(), kSheetMetalFolderIds, 3227), "3227* - 3127");
  EXPECT_EQ(Joined(), "body.SetAnalysisOption(0) body.RefreshFromModel(1)");

  // A rebuilt tree asks again; "no" leaves the switch and the registry as they were.
  folder = std::make_unique<SheetMetal::CutPathesFolder>(u"Cut Paths", scope.Module(), &body);
  folder->AddChild(&row);
  // The first tree left 1 here; with the new folder in place it reads 0, which is what makes the
  // next switch ask.
  EXPECT_EQ(CutPathWarningValue(), 0u);
  Calls().clear();
  ClickSheetMetalAnswer(scope, 3062);
  ShowMenu(*folder, scope.Module(), kSheetMetalFolderIds, 3227);
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(CutPathWarningValue(), 0u);
  // The history counts across both folders: one box for the first yes, none for the second switch,
  // one for this no.
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 2u);

  // A value of another kind is no answer: asked again.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SheetMetal::CutPathesFolder::WarningKey().GetString(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"1";
  // The size is in bytes and includes the terminator: two char16_t units give 4.
  RegSetValueExW(key, u"Cutpaths warning", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegCloseKey(key);
  EXPECT_FALSE(SheetMetal::CutPathesFolder::WarningAnswered());
  ClickSheetMetalAnswer(scope, 3063);
  ShowMenu(*folder, scope.Module(), kSheetMetalFolderIds, 3227);
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 3u);
  EXPECT_TRUE(SheetMetal::CutPathesFolder::WarningAnswered());
}

TEST(CutPathesFolder, NoMenuWithoutBodyOrCutPaths) {
  FolderScope scope;
  FakeSheetMetalBody body;
  SheetMetal::CutPathesFolder empty(u"Cut Paths", scope.Module(), &body);
  SheetMetal::CutPathesFolder bodiless(u"Cut Paths", scope.Module(), nullptr);
  FakeCutPath cutPath(&body);
  SheetMetal::CutPathItem row(nullptr, &bodiless, &cutPath, scope.Module());
  bodiless.AddChild(&row);
  for (SheetMetal::CutPathesFolder* folder : {&empty, &bodiless}) {
    EXPECT_EQ(ShowMenu(*folder, scope.Module(), kSheetMetalFolderIds), "");
    mrv::ui::PopupMenuScript::Reset();
  }
  // Called directly, past the menu, to show that a null body is tolerated and nothing is logged.
  bodiless.SwitchCutPathOption();
  EXPECT_EQ(Joined(), "");
}

TEST(SheetMetalSetupCostFolder, OffersTheTemplatesSetupsAndTheUsersUnlessLocked) {
  FolderScope scope;
  FakeSheetMetalBody body;
  // The ids differ from the positions, so AddTemplateSetup(6) below proves that the picked text is
  // mapped to its id, not to index 1.
  body.costing->setups = {{4, u"Brake setup"}, {6, u"Laser setup"}};
  FakeConfig configuration;
  FakePart part;
  part.configuration = &configuration;
  // The folder is given no body; it reaches one through the project's part, that part's
  // configuration and its active body.
  configuration.activeBody = &body;
  scope.project->part = &part;
  SheetMetal::SetupCostFolder folder(u"Setup Costs", scope.Module());
  EXPECT_EQ(ShowMenu(folder, scope.Module(), kSheetMetalFolderIds), "3029[Brake setup Laser setup] 3030");
  ShowMenuPickingText(folder, scope.Module(), kSheetMetalFolderIds, u"Laser setup");
  ShowMenu(folder, scope.Module(), kSheetMetalFolderIds, 3030);
  EXPECT_EQ(Joined(), "body.AddTemplateSetup(6) body.Recalculate(1) body.AddLocalSetup body.Recalculate(1)");

  part.costLocked = true;
  EXPECT_EQ(ShowMenu(folder, scope.Module(), kSheetMetalFolderIds), "3029[Brake setup Laser setup]");
  body.costing->setups.clear();
  part.costLocked = false;
  EXPECT_EQ(ShowMenu(folder, scope.Module(), kSheetMetalFolderIds), "3030");

  // An active body of another kind: no template setups, and the commands do nothing.
  FakeBody machined;
  configuration.activeBody = &machined;
  Calls().clear();
  EXPECT_EQ(ShowMenu(folder, scope.Module(), kSheetMetalFolderIds, 3030), "3030");
  folder.AddTemplateSetup(4);
  EXPECT_EQ(Joined(), "");
}

TEST(SheetMetalFolders, CustomOperationsAndNoCostAssigned) {
  FolderScope scope;
  FakePart part;
  scope.project->part = &part;
  SheetMetal::CustomOperationsFolder operations(u"Custom Operations", scope.Module());
  EXPECT_EQ(ShowMenu(operations, scope.Module(), kSheetMetalFolderIds, 3009), "3009");
  EXPECT_EQ(Joined(), "project.ShowCustomOperationPage(1)");
  part.costLocked = true;
  EXPECT_EQ(ShowMenu(operations, scope.Module(), kSheetMetalFolderIds), "");

  SheetMetal::NoCostAssignedFolder noCost(u"No Cost Assigned", scope.Module());
  CString text;
  // With no rows the name carries no count; three rows give the suffix (3).
  noCost.GetDisplayName(text);
  EXPECT_EQ(U8(text), "No Cost Assigned");
  FakeSheetMetalBody body;
  FakeCutPath a(&body), b(&body), c(&body);
  SheetMetal::CutPathItem rowA(nullptr, &noCost, &a, scope.Module());
  SheetMetal::CutPathItem rowB(nullptr, &noCost, &b, scope.Module());
  SheetMetal::CutPathItem rowC(nullptr, &noCost, &c, scope.Module());
  for (TreeViewNode* row : {static_cast<TreeViewNode*>(&rowA), static_cast<TreeViewNode*>(&rowB),
                            static_cast<TreeViewNode*>(&rowC)})
    noCost.AddChild(row);
  noCost.GetDisplayName(text);
  EXPECT_EQ(U8(text), "No Cost Assigned (3)");
  noCost.GetValueText(text);
  EXPECT_EQ(U8(text), "");
  EXPECT_EQ(U8(noCost.GetToolTip(3)), "");
  EXPECT_EQ(U8(noCost.GetImageName()), "FolderImage");
  noCost.SetWarning(true);
  EXPECT_EQ(U8(noCost.GetImageName()), "WarningImage");
  EXPECT_EQ(ShowMenu(noCost, scope.Module(), kSheetMetalFolderIds), "3127");
}
