// The machining page's costing-method, template and material panels: what they show of the body and
// its template, and what a choice or an entry in them changes.
#include "pages/MachiningTaskpane.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/TemplateBoxes.h"
#include "material/MachiningMaterialDialog.h"
#include "mvmStockMaterial.h"
#include "mvmTemplateInfo.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Fills the costing-method, template and material panels from the body and its template, and
// writes the user's choices back to the body. A choice handler first compares the pick with what
// the body holds, so a repeated pick does not store the same value again. The Apply calls select
// an entry in the panel and then run the handler that serves the user's own choice. The material
// lists are read through m_templateRef, so a template change must renew it before the page is
// attached again.
constexpr int kMaterialCostEdit = 3019;
constexpr int kEditMaterialLink = 3023;

}  // namespace

// ---- costing method and template ----

void MachiningTaskpane::iRefreshCostingMethod() {
  if (!m_body || !m_costingMethod || !m_costingMethod->GetSafeHwnd()) return;
  int category = m_body->GetBodyCategory();
  // A category 3 body that its model does not count as a structural member is offered the methods
  // of category 1. When the model is not a PartInterface the category stays 3.
  if (category == 3) {
    auto* model = dynamic_cast<PartInterface*>(m_body->GetModel());
    if (model && !model->IsStructuralMemberBody(m_body->GetPersistentId())) category = 1;
  }
  m_costingMethod->FillMethods(category);
  m_costingMethod->SelectMethod(m_body->GetBodyType());
}

void MachiningTaskpane::iOnCostingMethodChosen() {
  if (!m_body || !m_costingMethod) return;
  const int kind = m_costingMethod->GetSelectedMethod();
  ConfigInterface* configuration = m_body->GetConfiguration();
  // A negative kind means that no method is selected; the body's own type needs no change.
  if (!configuration || kind < 0 || kind == m_body->GetBodyType()) return;
  configuration->ChangeBodyType(m_body, kind);
}

void MachiningTaskpane::iFillTemplateList(bool selectFirst) {
  if (!m_template || !m_template->GetSafeHwnd()) return;
  std::list<CString> files;
  // Without an engine the list is filled from an empty set, so no earlier entries stay behind.
  if (const auto engine = GetWeldmentPrj()) engine->GetTemplateFiles(u"mrvctm", files);
  m_template->FillTemplateList(std::vector<CString>(files.begin(), files.end()), selectFirst);
}

void MachiningTaskpane::iOnTemplateChosen() {
  if (!m_body || !m_template) return;
  m_templatePath = m_template->GetSelectedTemplate();
  if (m_templatePath.CompareNoCase(m_body->GetTemplatePath()) == 0) return;
  iSendUsage(u"Machining template changed");
  // Taken before SetTemplate, because the new template can leave the body with another stock type;
  // the comparison further down decides on the rebuild.
  const int kind = m_body->GetStockType();
  if (!m_body->SetTemplate(m_templatePath, false)) {
    // The body keeps working on the template it had; the user is told which one could not be loaded.
    CString previous;
    m_body->GetPreviousTemplatePath(previous);
    // The earlier path is loaded again only when there is one and the body is not already on it.
    if (!previous.IsEmpty() && previous.CompareNoCase(m_body->GetTemplatePath()) != 0) m_body->SetTemplate(previous, false);
    m_template->SelectTemplate(m_body->GetTemplatePath());
    CString text = iText(3243);
    text.Replace(u"%s", m_templatePath);
    ::MessageBoxW(GetSafeHwnd(), text.GetString(), iText(3016).GetString(), MB_OK | MB_ICONWARNING);
    return;
  }
  // Renewed before AttachPart, since the material lists are read from this reference.
  m_templateRef = m_body->GetMachiningTemplate();
  std::unique_ptr<mvmTemplateInfo> info;
  // If the template information cannot be read, info stays null and the template is treated as not
  // protected, which leaves the edit button enabled.
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  if (info && info->protected_copy) {
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, false);
    const CRect anchor = m_template->GetNotificationAnchor();
    ShowPaneNotification(CPoint(anchor.left, anchor.top), iText(3242), CString());
  } else {
    EnableItem(m_template.get(), MachiningTemplateDialog::kEdit, true);
  }
  // Features are rebuilt only when the stock type changed, and before AttachPart shows the body
  // again.
  if (kind != m_body->GetStockType()) m_body->RebuildFeatures();
  // The part is the same; attaching it again makes the page read everything from the new template
  // before the recost.
  AttachPart(m_part);
  iRecalculateNow();
}

void MachiningTaskpane::iOnEditTemplate() {
  if (!m_body) return;
  // The path comes from data inside a document: only an existing template file is handed to the editor.
  const CString path = m_body->GetTemplatePath();
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  // With the error code argument a failed lookup gives false instead of throwing, and an empty
  // path never reaches the disk.
  const bool regular = !path.IsEmpty() && std::filesystem::is_regular_file(file, error);
  CString extension = CString::FromUtf8(file.extension().string());
  // Only the last extension counts, in either case: "shop.MRVCTM" passes, "shop.mrvctm.txt" is
  // refused with the message.
  if (!regular || extension.CompareNoCase(u".mrvctm") != 0) {
    CString text = iText(3243);
    text.Replace(u"%s", path);
    ::MessageBoxW(GetSafeHwnd(), text.GetString(), iText(3016).GetString(), MB_OK | MB_ICONWARNING);
    return;
  }
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->LaunchTemplateEditor(path);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
  iSendUsage(u"Template editor launched");
}

bool MachiningTaskpane::ApplyCostingTemplate(const CString& path) {
  // The box's own selection answers true for a path it does not list; the page asks the list itself.
  if (!m_body || !m_template || m_template->GetList().FindPath(path) < 0 || !m_template->TrySelectTemplate(path))
    return false;
  iOnTemplateChosen();
  return true;
}

// ---- material ----

void MachiningTaskpane::iRefreshMaterial() {
  if (!m_body || !m_material || !m_material->GetSafeHwnd() || !m_templateRef) return;
  MachiningMaterialDialog::Records classes;
  // A template error ends the reading, and the list shows the rows read up to then.
  try {
    if (mvmIdNameReader reader = m_templateRef->GetMaterialClassesOfType(iBodyType())) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) classes.push_back(row);
    }
  } catch (...) {
  }
  m_material->SetMaterialClasses(classes);
  // Runs after the classes are set, because it selects the body's class among them.
  iRefreshMaterialList();
  m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  m_material->ArrangeControls();
}

// Expects the material panel to exist; iRefreshMaterial checks that before calling.
void MachiningTaskpane::iRefreshMaterialList() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material || !m_templateRef) return;
  const int classId = material->GetClassId();
  // Class 0 means the body has no material class, so there are no materials to list.
  if (classId == 0) {
    EnableItem(m_material.get(), 3018, false);
    return;
  }
  m_material->SelectMaterialClassById(classId);
  MachiningMaterialDialog::Records materials;
  try {
    if (mvmIdNameReader reader = m_templateRef->GetMaterialsOfClassAndType(classId, iBodyType())) {
      std::pair<int32_t, CString> row;
      while (reader->ReadNext(row)) materials.push_back(row);
    }
  } catch (...) {
  }
  m_material->SetMaterials(materials);
  if (material->GetMaterialId() != 0) {
    m_material->SelectMaterialById(material->GetMaterialId());
  } else if (!materials.empty()) {
    m_material->SelectMaterialById(materials.front().first);
    material->SetMaterialId(materials.front().first);
  }
}

void MachiningTaskpane::iShowMaterialCost(bool hasRecord, double recordCost) {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material || !m_material || !m_material->GetSafeHwnd()) return;
  // A stock row the template holds without a price (the store reads it as -1) prices nothing, as no row.
  const bool priced = hasRecord && recordCost >= 0.0;
  if (m_shell) {
    // Unless the user prices the stock, its material is not priced: the figure below is no price of 0.
    if (!priced && !material->IsCostOverridden() && m_body->GetStockType() != 5) {
      m_shell->ShowStockNotice(true, kStockNotPricedText);
      m_bMaterialNotPricedShown = true;
    } else if (m_bMaterialNotPricedShown) {
      m_shell->ShowStockNotice(false, 0);
      m_bMaterialNotPricedShown = false;
    }
  }
  hasRecord = priced;
  // With a row priced 2.50 and an override of 3.10 the panel shows 3.10, without the override
  // 2.50. A row read as -1 shows 0 and disables the entry, while a row priced 0 counts as priced.
  const double cost = !hasRecord ? 0.0 : material->IsCostOverridden() ? material->GetCost() : recordCost;
  m_material->SetMaterialCost(cost, 0);
  m_material->m_bResetEnabled = hasRecord && material->IsCostOverridden();
  EnableItem(m_material.get(), kMaterialCostEdit, hasRecord);
  std::unique_ptr<mvmTemplateInfo> info;
  try {
    if (m_templateRef) info = m_templateRef->GetTemplateInfo();
  } catch (...) {
  }
  // Must come after the figure and the enabling above, because it replaces the figure with
  // asterisks and locks the entry again.
  if (info && !info->show_detailed_costing_data) {
    if (CWnd* edit = m_material->GetDlgItem(kMaterialCostEdit)) edit->SetWindowText(u"***");
    EnableItem(m_material.get(), kMaterialCostEdit, false);
    EnableItem(m_material.get(), kEditMaterialLink, true);
  }
}

void MachiningTaskpane::iOnMaterialClassChosen() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const int id = m_material->GetSelectedMaterialClassId();
  if (id == material->GetClassId()) return;
  iSendUsage(u"General material changed");
  material->SetClassId(id);
  // Id 0 makes the refresh below pick a material of the new class; the old id belongs to the old
  // class.
  material->SetMaterialId(0);
  // A negative user cost stands for none, so a price entered for the former material is not
  // carried over.
  material->SetUserCost(-1.0);
  m_body->SetPlateThicknessId(0);
  // The class's first material, which the list takes, is the user's choice as much as a picked one.
  m_body->SetMaterialPickedByUser(true);
  // The refresh has to precede the recost, because it gives the body its new material id.
  iRefreshMaterial();
  iRecostAfterMaterial();
}

void MachiningTaskpane::iOnMaterialChosen() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const int id = m_material->GetSelectedMaterialId();
  if (id == material->GetMaterialId()) {
    // The material the engine took, picked again: from now on the user's choice, priced as it stands.
    if (id == 0 || m_body->IsMaterialPickedByUser()) return;
    m_body->SetMaterialPickedByUser(true);
    iRecalculateBody();
    return;
  }
  iSendUsage(u"Material changed");
  material->SetMaterialId(id);
  material->SetUserCost(-1.0);
  m_body->SetPlateThicknessId(0);
  m_body->SetMaterialUserSet(true);
  m_body->SetMaterialPickedByUser(true);
  iRefreshMaterial();
  iRecostAfterMaterial();
}

// Callers must have checked m_body. The material is refreshed first, so that the panels and the
// recost work from its new data.
void MachiningTaskpane::iRecostAfterMaterial() {
  if (mvmStockMaterialInterface* material = m_body->GetStockMaterial()) material->Refresh();
  const int type = iBodyType();
  // Body types 1, 3 and 6 show their material's effect in the stock panel, the others in the
  // molding panel.
  if (type == 1 || type == 3 || type == 6)
    RefreshStock();
  else
    RefreshMolding();
  iRecalculateNow();
}

void MachiningTaskpane::iOnMaterialCostReset() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  material->SetUserCost(-1.0);
  iRecalculateBody();
}

void MachiningTaskpane::iOnMaterialCostEntered() {
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!material) return;
  const double value = m_material->GetMaterialCost();
  // A negative entry is refused and the current cost put back, since a negative user cost would
  // mean no override. An entry of 0 is accepted as a price.
  if (value < 0.0) {
    m_material->SetMaterialCost(material->GetCost(), 0);
    return;
  }
  // Leaving the field with the cost unchanged, within the tolerance, must not turn the template's
  // price into an override.
  if (!iDiffers(value, material->GetCost(), kCostEpsilon)) return;
  iSendUsage(u"Material cost overrided");
  material->SetUserCost(value);
  iRecalculateBody();
}

void MachiningTaskpane::RefreshMaterialLink() {
  if (!m_material || !m_material->GetSafeHwnd()) return;
  if (CWnd* link = m_material->GetDlgItem(kEditMaterialLink)) {
    CString text;
    link->GetWindowText(text);
    // The text is written back unchanged; the aim is to have the link and the panel drawn again.
    link->SetWindowText(text);
  }
  m_material->Invalidate();
}

bool MachiningTaskpane::ApplyMaterialClass(const CString& name) {
  // A name the panel cannot select changes nothing. True is also the answer when the name is the
  // class already set, where the handler returns without a recost.
  if (!m_body || !m_material || !m_material->SelectMaterialClassByName(name)) return false;
  iOnMaterialClassChosen();
  return true;
}

bool MachiningTaskpane::ApplyMaterial(const CString& name) {
  // The name is looked up in the panel's current list, so the material's class has to be applied
  // first.
  if (!m_body || !m_material || !m_material->SelectMaterialByName(name)) return false;
  iOnMaterialChosen();
  return true;
}

}  // namespace Weldment
