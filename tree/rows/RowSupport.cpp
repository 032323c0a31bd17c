// Shared reach of the body and assembly rows.
#include "RowSupport.h"
#include "RowTexts.h"

#include <charconv>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "CostEntityInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EnterValueDialog.h"
#include "EstimateTreeServices.h"
#include "ModelInterface.h"
#include "PartInterface.h"
#include "TreeViewNode.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuTypedNumber.h"

#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace mrv::tree::rows {

using namespace texts;


// Gives the tree rows null-tolerant access to the project, its current part and its assembly, and
// shared ways to load, format and read values. Each lookup starts again from the project and
// passes null on when a step is missing, so no pointer is kept between calls. Typed numbers and
// the value dialog write to the caller's variable only on success. This scope class stores the
// previous resource handle before it sets the new one, which its destructor needs to put things
// back.
ResourceModuleScope::ResourceModuleScope(HMODULE module) : m_previous(AfxGetResourceHandle()) {
  AfxSetResourceHandle(module);
}

// Runs on every way out of the scope, early returns included. Nested scopes unwind in reverse
// order, so each puts back the handle it found.
ResourceModuleScope::~ResourceModuleScope() { AfxSetResourceHandle(m_previous); }

CString LoadText(HMODULE module, unsigned id) { return module ? mvuLoadString(module, id) : CString(); }

std::shared_ptr<WeldmentPrjInterface> Project() { return GetWeldmentPrj(); }

// The result is a plain pointer taken from the project, while the shared pointer to the project
// held here ends with the call.
Weldment::PartInterface* CurrentPart() {
  std::shared_ptr<WeldmentPrjInterface> project = Project();
  return project ? project->GetCurrentPart() : nullptr;
}

bool CurrentPartHasNoFigure() {
  // An assembly's tree says it of its part rows itself.
  if (ProjectAssembly()) return false;
  Weldment::PartInterface* part = CurrentPart();
  if (!part) return false;
  // An active body settles the answer alone: if it is excluded the result is false, and the
  // configuration is not asked.
  if (Weldment::BodyInterface* body = part->GetActiveBody()) return !body->IsExcluded() && Weldment::IsNotCosted(*body);
  Weldment::ConfigInterface* configuration = part->GetConfiguration(-1);
  // The configuration's total is passed along with it, so the test judges the same figure that
  // GetTotalCost gives.
  return configuration && Weldment::ShowsAsNotCosted(configuration, configuration->GetTotalCost(false, nullptr));
}

Weldment::AssemblyInterface* ProjectAssembly() {
  std::shared_ptr<WeldmentPrjInterface> project = Project();
  return project ? project->GetAssembly(false) : nullptr;
}

// Null both when there is no assembly and when the assembly gives no current configuration.
Weldment::AssemblyConfigInterface* ProjectAssemblyConfiguration() {
  Weldment::AssemblyInterface* assembly = ProjectAssembly();
  return assembly ? assembly->GetCurrentConfiguration() : nullptr;
}

void RecalculateProjectAssembly(int32_t flag) {
  if (Weldment::AssemblyConfigInterface* configuration = ProjectAssemblyConfiguration())
    configuration->Recalculate(flag);
}

void RecalculateAndTell(Weldment::CostEntityInterface* entity, bool full) {
  if (entity) entity->Recalculate(full);
}

CString FormatValue(int32_t kind, double value, int32_t decimals) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->Format(kind, value, decimals) : CString();
}

CString ValueEditText(double value) {
  CString text;
  // The cast is needed because a CString object cannot be passed portably through a variable
  // argument list. The temporary text lives until the end of this statement, long enough for
  // Format to copy it.
  text.Format(u"%s", static_cast<const char16_t*>(FormatValue(12, value, 2)));
  return text;
}

// On failure the value keeps what the caller had in it. The same range goes to the reading and to
// the message, so the limits told to the user are those that were applied.
bool ParseTypedNumber(const CString& text, const CString& field, double& value) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const mvuTypedNumber read = mvuReadTypedNumber(text, kTypedAmountRange);
  if (!read) {
    // Without a bridge the module stays null and LoadText gives an empty pattern, but the message
    // box is still shown.
    HMODULE module = nullptr;
    if (CostingAppBridgeInterface* bridge = GetBridge()) module = bridge->GetTreeViewResourceModule();
    const bool comma = units && units->UsesDecimalComma();
    AfxMessageBox(mvuTypedNumberMessage(LoadText(module, kNotANumberText), field, comma, kTypedAmountRange), MB_OK);
    return false;
  }
  value = read.value;
  return true;
}

// Without a node the field name is empty, and the text is read just the same.
bool ParseTypedNumber(TreeViewNode* node, const CString& text, double& value) {
  CString field;
  if (node) node->GetName(field);
  return ParseTypedNumber(text, field, value);
}

CString ModelName(Weldment::ModelInterface* model) {
  CString name;
  if (model) model->GetName(name);
  return name;
}

void AppendCount(CString& out, int count) {
  // Into the text's own storage: a pattern parsed for each of thousands of rows cost more than the row's name.
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out.AppendChar(u' ');
  out.AppendChar(u'(');
  for (const char* digit = digits; digit < end; ++digit) out.AppendChar(static_cast<char16_t>(*digit));
  out.AppendChar(u')');
}

// A null model matches no name, not even an empty one, although ModelName would return empty text
// for it.
bool SameName(Weldment::ModelInterface* model, const CString& name) {
  return model && ModelName(model).CompareNoCase(name) == 0;
}

CString TemplateFileTitle(const CString& path) { return mvuGetFileTitle(path, true, false, false); }

bool AskValue(const CString& caption, double& value) {
  CostingAppBridgeInterface* bridge = GetBridgeOrWarn();
  if (!bridge) return false;
  const HMODULE module = bridge->GetTreeViewResourceModule();
  // Must stand before the dialog, which loads its template through the current resource handle.
  // Being declared first, it is also destroyed last, so the handle stays in place until the dialog
  // is gone.
  ResourceModuleScope scope(module);
  EnterValueDialog dialog;
  dialog.m_labelText = caption;
  dialog.m_value = value;
  // The dialog takes only a cost of the checked reading: OK on anything else says so and stays open.
  if (dialog.DoModal() != IDOK) return false;
  value = dialog.m_value;
  return true;
}

}  // namespace mrv::tree::rows
