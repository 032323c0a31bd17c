// The sheet-metal tree's folders.
#include "SheetMetalFolders.h"

#include <exception>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "SetupCostInfo.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowKinds.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"
#include "mvcMessageBox.h"
#include "mvcTreeView.h"
#include "mvuRegistry.h"

#include "base/Registry.h"

namespace Weldment::SheetMetal {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

// Text ids that this file loads from the folder's resource module, beside those of the shared
// texts.
constexpr unsigned kCutPathSwitchText = 3227;
constexpr unsigned kCutPathQuestion = 3228;
constexpr unsigned kAddUserSetupText = 3030;
// Name of the registry value that WriteWarning writes and WarningAnswered reads; both must use the
// same one, or the answer is not found again.
const char16_t kWarningValue[] = u"Cutpaths warning";

// Looked up anew for each menu and each command instead of being kept, so a command works on the
// body active at that moment. Null without a current part, without an active body, or when that
// body is not a sheet-metal one.
SheetMetalBodyInterface* ActiveSheetMetalBody() {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  return dynamic_cast<SheetMetalBodyInterface*>(part ? part->GetActiveBody() : nullptr);
}

// An empty key means there is no place to store the answer, so nothing is written.
void WriteWarning(DWORD value) {
  const CString key = CutPathesFolder::WarningKey();
  if (!key.IsEmpty()) mvuWriteRegistryDword(kWarningValue, value, key);
}
}  // namespace

// Shared by the folders here and in the machining tree. It adds one entry, collapse or expand by
// the present state of the node, and none without a tree or children, so callers need no test of
// their own.
void AddExpandEntry(BaseFolder& folder, mvcEventMenu& menu, mvcTreeView* tree) {
  if (!tree || !folder.HasChildren()) return;
  if (tree->IsNodeExpanded(&folder))
    menu.AppendItem(LoadText(folder.GetResourceModule(), kCollapseText), &folder, &BaseFolder::CollapseAll, tree);
  else
    menu.AppendItem(LoadText(folder.GetResourceModule(), kExpandText), &folder, &BaseFolder::ExpandAll, tree);
}

// ---- setup costs ----

int SetupCostFolder::GetNodeKind() { return kSheetMetalSetupCostFolder; }

void SetupCostFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  std::vector<SetupCostInfo> setups;
  SheetMetalBodyInterface* body = ActiveSheetMetalBody();
  // Template setups are read before any sub-menu exists, so no body, no template or an empty table
  // simply leaves the sub-menu out.
  if (std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr) {
    try {
      SheetMetalReader<SetupCostInfo> reader = costing->GetSetupCosts();
      // One record is reused for each read, and push_back stores a copy of it. If a read throws
      // after two records, those two are still offered.
      SetupCostInfo record;
      while (reader && reader->ReadNext(record)) setups.push_back(record);
    } catch (const std::exception&) {
      // The store throws its template errors; the menu then offers what was read.
    }
  }
  if (!setups.empty()) {
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kSetupCostMenuText));
    for (const SetupCostInfo& setup : setups)
      menu.AppendItem(setup.name, this, &SetupCostFolder::AddTemplateSetup, static_cast<int>(setup.id), sub);
  }
  // A part whose cost is locked gets no entry for a new user setup.
  if (!IsCurrentPartCostLocked())
    menu.AppendItem(LoadText(m_resourceModule, kAddUserSetupText), this, &SetupCostFolder::AddLocalSetup);
  AddExpandEntry(*this, menu, tree);
  AddResetEntry(menu);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

void SetupCostFolder::AddTemplateSetup(int setupId) {
  // The active body may have changed since the menu was built, so it is fetched and tested again.
  SheetMetalBodyInterface* body = ActiveSheetMetalBody();
  if (!body) return;
  body->AddTemplateSetup(setupId);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

void SetupCostFolder::AddLocalSetup() {
  SheetMetalBodyInterface* body = ActiveSheetMetalBody();
  if (!body) return;
  body->AddLocalSetup();
  mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- cut paths ----

CutPathesFolder::CutPathesFolder(const CString& caption, HMODULE resourceModule, SheetMetalBodyInterface* body)
    : BaseFolder(caption, resourceModule), m_body(body) {
  // Building the folder sets the remembered answer back to 0. A yes therefore lasts only until the
  // next cut path folder is built, and the question then comes up again.
  WriteWarning(0);
}

int CutPathesFolder::GetNodeKind() { return kSheetMetalCutPathesFolder; }

CString CutPathesFolder::WarningKey() {
  std::shared_ptr<WeldmentPrjInterface> project = mrv::tree::rows::Project();
  const CString root = project ? project->GetRegistryRoot() : CString();
  // Without the engine's root there is no place of ours to remember the answer: the question is asked.
  if (root.IsEmpty()) return CString();
  // The folder name is joined on as it stands, with no separator put in between.
  return root + u"Costing cutpaths folder";
}

// True only when the stored number is not 0: 1 after a yes, 0 after the folder was built. A
// missing key, a missing value or one of another type means that the question is asked.
bool CutPathesFolder::WarningAnswered() {
  const CString key = WarningKey();
  if (key.IsEmpty()) return false;
  // Only a number counts: a value of another kind (text, bytes) is no answer.
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  // With no data buffer the call reports just the type and size, which is enough to reject a value
  // that is not a number before it is read.
  const LSTATUS status = RegQueryValueExW(handle, kWarningValue, nullptr, &type, nullptr, &size);
  // Closed before the result is tested, so that each way out below leaves no open key.
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || type != REG_DWORD) return false;
  int value = 0;
  return mvuReadRegistryDword(kWarningValue, value, key) && value != 0;
}

void CutPathesFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (!m_body || !HasChildren()) return;
  mvcEventMenu menu;
  // The command id is kept because the check mark is set through it once the entry exists.
  const uintptr_t command =
      menu.AppendItem(LoadText(m_resourceModule, kCutPathSwitchText), this, &CutPathesFolder::SwitchCutPathOption);
  if (m_body->GetAnalysisOption()) menu.CheckItem(nullptr, command);
  menu.AppendSeparator();
  AddExpandEntry(*this, menu, tree);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

// Flips the option only after the user has agreed once. A no leaves both the option and the stored
// answer as they were, so the next attempt asks again.
void CutPathesFolder::SwitchCutPathOption() {
  if (!m_body) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge || !bridge->GetEngine()) return;
  if (!WarningAnswered()) {
    if (!mvcAskYesNo(bridge->GetBridgeResourceModule(), LoadText(m_resourceModule, kCutPathQuestion), nullptr, false))
      return;
    // Stored only after a yes; later switches then skip the question.
    WriteWarning(1);
  }
  m_body->SetAnalysisOption(!m_body->GetAnalysisOption());
  // The refresh comes after the new option is set, so that the body is read from the model under
  // that option and not the old one.
  m_body->RefreshFromModel(true);
}

// ---- bends, library features ----

int BendsFolder::GetNodeKind() { return kSheetMetalBendsFolder; }
int LibraryFeaturesFolder::GetNodeKind() { return kSheetMetalLibraryFeaturesFolder; }

// ---- custom operations ----

int CustomOperationsFolder::GetNodeKind() { return kSheetMetalCustomOperationsFolder; }

void CustomOperationsFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  // Adding is withheld while the part's cost is locked; expanding and resetting do not depend on
  // this test.
  if (!IsCurrentPartCostLocked())
    menu.AppendItem(LoadText(m_resourceModule, kAddCustomOperationText), this, &CustomOperationsFolder::AddCustomOperation);
  AddExpandEntry(*this, menu, tree);
  AddResetEntry(menu);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

void CustomOperationsFolder::AddCustomOperation() {
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  // Only opens the page for a custom operation. Nothing is added or recalculated here, and without
  // an engine nothing happens.
  if (std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine()) engine->ShowCustomOperationPage(true, nullptr);
}

// ---- no cost assigned ----

int NoCostAssignedFolder::GetNodeKind() { return kSheetMetalNoCostAssignedFolder; }

void NoCostAssignedFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  AddExpandEntry(*this, menu, tree);
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

// Shows the number of children behind the caption, for example "caption (4)", and the caption
// alone at 0. The caption goes in as an argument, not as the format, so a percent sign in it is
// shown as it is.
void NoCostAssignedFolder::GetDisplayName(CString& out) {
  const int count = GetChildCount();
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(m_caption), count);
  else out.Format(u"%s", static_cast<const char16_t*>(m_caption));
}

CString NoCostAssignedFolder::GetImageName() {
  // The warning image takes precedence over the usual folder image for as long as the flag is set.
  return m_hasWarning ? CString(u"WarningImage") : BaseFolder::GetImageName();
}

}  // namespace Weldment::SheetMetal
