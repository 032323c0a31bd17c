// The base of every report builder.
#include "CostReportBase.h"

#include "EngineAccessors.h"
#include "ModelInterface.h"
#include "WeldmentPrj.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr UINT kReportTitleText = 3046;
constexpr UINT kReportHeadingText = 3038;
constexpr UINT kReportButtonText = 3068;

// Null until SetReportResourceModule is called with a module. ShowReportMessage reads it, whereas
// CostReportBase::ShowMessage uses the module stored in its own report.
HMODULE g_reportResourceModule = nullptr;

}  // namespace

CostReportBase::CostReportBase() = default;

CostReportBase::~CostReportBase() = default;

// Puts the id into currentIdsByTag as well, the map the current side of a pair uses, so one lookup
// by placeholder finds single and current fields alike.
void CostReportBase::RegisterTag(int id, const CString& placeholder, const CString& key) {
  singleIds.emplace(id, key);
  singleKeys.emplace(placeholder, key);
  currentIdsByTag.emplace(placeholder, id);
}

// An empty baseline is entered like any other, so the id still has an entry in baseIds, with an
// empty key.
void CostReportBase::RegisterTagPair(int id, const CString& placeholder, const CString& key,
                                     const CString& basePlaceholder, const CString& baseKey) {
  baseIds.emplace(id, baseKey);
  currentIds.emplace(id, key);
  baseKeys.emplace(basePlaceholder, baseKey);
  currentKeys.emplace(placeholder, key);
  currentIdsByTag.emplace(placeholder, id);
  baseIdsByTag.emplace(basePlaceholder, id);
}

void CostReportBase::ShowMessage(UINT messageId, const CString& detail) {
  ShowReportMessageFrom(resourceModule, messageId, detail);
}

// Fills the caller's string and returns that same string. With neither an owner name nor a project
// it comes back empty, whatever it held before.
CString& CostReportBase::GetReportName(CString& name) {
  CString ownerName;
  if (owner != nullptr) owner->GetName(ownerName);
  if (!ownerName.IsEmpty()) {
    // Either separator ends the folder; a "." in a folder name is not the extension.
    name = mvuRemoveExtension(mrv::path::GetFileName(ownerName));
    return name;
  }
  name.Empty();
  // The document's title only: a report goes to customers, and the folder it was kept in is the user's own.
  if (WeldmentPrj* project = GetWeldmentPrj())
    name = mvuRemoveExtension(mrv::path::GetFileName(project->GetActiveDocPath()));
  return name;
}

bool MarkReportTags(mvuWordDocument& word, const ReportKeyTable& table) {
  for (const auto& [placeholder, key] : table) word.MarkTags(placeholder, key);
  return true;
}

void ShowReportMessageFrom(HMODULE module, UINT messageId, const CString& detail) {
  // The detail is joined on without a separator, so any space between the two has to come from the
  // texts themselves.
  const CString message = mvuLoadString(module, messageId) + detail;
  const CString title = mvuLoadString(module, kReportTitleText);
  const CString heading = mvuLoadString(module, kReportHeadingText);
  const CString button = mvuLoadString(module, kReportButtonText);
  // Declared before the box and so destroyed after it: the scope covers the box's whole life,
  // DoModal included.
  const mvuResourceScope scope(module);
  mvcMessageBox box(nullptr);
  box.SetContent(title, heading, message, 1, 0);
  box.AddButton(button, 0);
  box.DoModal();
}

void ShowReportMessage(UINT messageId, const CString& detail) {
  ShowReportMessageFrom(g_reportResourceModule, messageId, detail);
}

HMODULE ReportResourceModule() { return g_reportResourceModule; }

void SetReportResourceModule(HMODULE module) { g_reportResourceModule = module; }

}  // namespace Weldment
