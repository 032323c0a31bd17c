// Shared reach of the body and assembly rows.
#include "RowSupport.h"
#include "RowTexts.h"
#include "RowTexts.h"

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EnterValueDialog.h"
#include "EstimateTreeServices.h"
#include "ModelInterface.h"
#include "PartInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"

namespace mrv::tree::rows {

using namespace texts;


ResourceModuleScope::ResourceModuleScope(HMODULE module) : m_previous(AfxGetResourceHandle()) {
  AfxSetResourceHandle(module);
}

ResourceModuleScope::~ResourceModuleScope() { AfxSetResourceHandle(m_previous); }

CString LoadText(HMODULE module, unsigned id) { return module ? mvuLoadString(module, id) : CString(); }

std::shared_ptr<WeldmentPrjInterface> Project() { return GetWeldmentPrj(); }

Weldment::PartInterface* CurrentPart() {
  std::shared_ptr<WeldmentPrjInterface> project = Project();
  return project ? project->GetCurrentPart() : nullptr;
}

Weldment::AssemblyInterface* ProjectAssembly() {
  std::shared_ptr<WeldmentPrjInterface> project = Project();
  return project ? project->GetAssembly(false) : nullptr;
}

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
  text.Format(u"%s", static_cast<const char16_t*>(FormatValue(12, value, 2)));
  return text;
}

bool ParseTypedNumber(const CString& text, double& value) {
  CString trimmed = text;
  trimmed.Trim();
  const char16_t first = trimmed.IsEmpty() ? u'\0' : trimmed[0];
  const bool numeric = (first >= u'0' && first <= u'9') || first == u'-' || first == u'+' || first == u'.' ||
                       first == u',';
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!numeric || !units) {
    HMODULE module = nullptr;
    if (CostingAppBridgeInterface* bridge = GetBridge()) module = bridge->GetTreeViewResourceModule();
    AfxMessageBox(LoadText(module, kNotANumberText), MB_OK);
    return false;
  }
  value = units->ParseNumber(trimmed);
  return true;
}

CString ModelName(Weldment::ModelInterface* model) {
  CString name;
  if (model) model->GetName(name);
  return name;
}

bool SameName(Weldment::ModelInterface* model, const CString& name) {
  return model && ModelName(model).CompareNoCase(name) == 0;
}

CString TemplateFileTitle(const CString& path) { return mvuGetFileTitle(path, true, false, false); }

bool AskValue(const CString& caption, double& value) {
  CostingAppBridgeInterface* bridge = GetBridgeOrWarn();
  if (!bridge) return false;
  const HMODULE module = bridge->GetTreeViewResourceModule();
  ResourceModuleScope scope(module);
  EnterValueDialog dialog;
  dialog.m_labelText = caption;
  dialog.m_value = value;
  if (dialog.DoModal() != IDOK) return false;
  if (dialog.m_value < 0.0) {
    AfxMessageBox(LoadText(module, kNegativeCostText), MB_OK);
    return false;
  }
  value = dialog.m_value;
  return true;
}

}  // namespace mrv::tree::rows
