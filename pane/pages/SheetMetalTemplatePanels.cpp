// The sheet-metal page's costing-method, template and material panels: the template list and its
// downloads, the material, sheet thickness and material cost the body is costed with.
#include "pages/SheetMetalTaskpane.h"

#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <system_error>
#include <vector>

#include "ConfigInterface.h"
#include "MessageDialog.h"
#include "CostingAppBridgeInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/ValueBoxes.h"
#include "material/MaterialDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcMaterialDataInterface.h"
#include "mvcSurfaceAreaDataInterface.h"
#include "mvuTextHelpers.h"
#include "online/dlgCheckMyMVUpdates_c.h"
#include "pages/ProtectedTemplateCopy.h"
#include "sheetmetal/BlankSizeDialog.h"
#include "templates/CostingTemplateDialog.h"

namespace Weldment {

namespace {

// Control ids within the material box; they are passed together with m_material to GetDlgItem,
// iItemOf, EnableItem and ItemRect.
constexpr int kSheetMetalClassList = 3011;
constexpr int kSheetMetalMaterialList = 3013;
constexpr int kSheetMetalThicknessList = 3016;
constexpr int kSheetMetalCostEdit = 3140;
constexpr int kSheetMetalSetMaterial = 3222;
// Shown when the model's thickness does not match the chosen template thickness; see
// iIsMaterialCostFromTemplate.
constexpr int kThicknessMarker = 3049;

}  // namespace

// Works without a body too: the template files are then listed as for a body that uses no online
// template.
void SheetMetalTaskpane::iFillTemplateList(bool refresh) {
  if (!IsMade(m_template.get())) return;
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  std::list<CString> files;
  if (engine->GetStatusByte() == 0 || !m_body || !m_body->UsesOnlineTemplate()) {
    engine->GetTemplateFiles(u"mrvcts", files);
    m_template->FillTemplateList(files, refresh);
  } else if (m_template->IsOnlineMode()) {
    // The file list is still empty here: a box in online mode gets no local files. With an online
    // body and a box in another mode, the present list is left alone.
    m_template->FillTemplateList(files, refresh);
  }
}

void SheetMetalTaskpane::iRefreshTemplateBox() {
  if (!m_body || !IsMade(m_template.get())) return;
  const bool online = m_body->UsesOnlineTemplate();
  iFillTemplateList(true);
  // The list has to be refilled first, because this picks an entry out of it.
  m_template->SelectTemplate(m_body->GetTemplatePath());
  const auto engine = GetWeldmentPrj();
  if (engine && engine->GetStatusByte() != 0) m_template->SetOnlineMode(online);
}

void SheetMetalTaskpane::DownloadManufacturerTemplate(CostingTemplateDialog* templateBox,
                                                      CMVFileDownloadInternetSession* session) {
  const auto engine = GetWeldmentPrj();
  if (!engine) {
    ShowRegistrationProblem();
    return;
  }
  // Declared before the dialog, so it outlives the dialog and covers all of DoModal.
  mvuResourceScope scope(m_hResources);
  dlgCheckMyMVUpdates_c dialog(templateBox, session ? session : engine->GetDownloadSession(), m_hResources);
  dialog.DoModal();
}

// ---- template and costing method ----

void SheetMetalTaskpane::iOnCostingMethodChanged() {
  if (!m_body || !IsMade(m_costingMethod.get())) return;
  // Choosing a method other than 1 leaves the body as it is.
  if (m_costingMethod->GetSelectedMethod() != 1) return;
  ConfigInterface* configuration = m_body->GetConfiguration();
  if (!configuration) return;
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  // The body is replaced: the page must not touch it again.
  SheetMetalBodyInterface* body = m_body;
  // Cleared before the call, not after: a handler or refresh that runs during the change finds
  // m_body null and returns early. The call itself works on the local copy.
  m_body = nullptr;
  configuration->ChangeBodyType(body, 1);
}

void SheetMetalTaskpane::iOnEditTemplate() {
  if (!m_body) return;
  // The path comes from a document: only an existing sheet-metal template file goes to the editor.
  const CString path = m_body->GetTemplatePath();
  // The overload taking an error code answers false for a missing or unreadable path instead of
  // throwing, so such a path ends at the notice below.
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  const bool regular = !path.IsEmpty() && std::filesystem::is_regular_file(file, error);
  const CString extension = CString::FromUtf8(file.extension().string());
  if (!regular || extension.CompareNoCase(u".mrvcts") != 0) {
    iNotice(ScreenTopLeft(m_template.get()), 3445);
    return;
  }
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  bridge->LaunchTemplateEditor(path);
  iRefreshHost();
  iSendUsage(u"Template editor launched");
}

void SheetMetalTaskpane::iOnCostingTemplateChanged() {
  if (!IsMade(m_template.get()) || !m_body) return;
  // The list also holds an entry whose text is resource string 3438. It is no file, so choosing it
  // is carried on as an empty path.
  m_chosenTemplatePath = m_template->GetSelectedTemplate();
  if (m_chosenTemplatePath.CompareNoCase(iText(3438)) == 0) m_chosenTemplatePath.Empty();
  // Nothing to apply, but the boxes are still enabled: an earlier refused choice may have left
  // them disabled, and picking the body's own template again is the way back.
  if (m_body->GetTemplatePath().CompareNoCase(m_chosenTemplatePath) == 0) {
    EnableBoxes(true);
    return;
  }
  iSendUsage(u"Costing template changed");
  const bool taken = m_body->SetTemplate(m_chosenTemplatePath, false);
  m_templateRef = m_body->GetSheetMetalTemplate();
  // Both tests are needed: the call must report success and the body must name the chosen path
  // afterwards. An empty choice that ends here brings up no notice, but the page is put in the
  // same waiting state.
  if (!taken || m_body->GetTemplatePath().CompareNoCase(m_chosenTemplatePath) != 0) {
    // The body kept (or went back to) another template: the page waits for a usable one.
    if (!m_chosenTemplatePath.IsEmpty()) {
      iNotice(ScreenTopLeft(m_template.get()), 3445);
      m_chosenTemplatePath.Empty();
    }
    EnableBoxes(false);
    if (IsMade(m_prompt.get())) m_prompt->ShowWindow(SW_SHOW);
    iShowDashboard(false);
    iFillTemplateList(true);
    // The box still shows the refused choice, so the list is refilled and set back to the template
    // the body really has.
    m_template->SelectTemplate(m_body->GetTemplatePath());
    if (m_body->UsesOnlineTemplate() && IsMade(m_markup.get())) m_markup->ShowWindow(SW_HIDE);
    if (m_layout) m_layout->Arrange();
    return;
  }
  if (IsMade(m_prompt.get())) m_prompt->EnableWindow(TRUE);
  mvcTemplateInfo info;
  // A template that cannot be read does not stop the change; info then keeps whatever it held when
  // the reading failed.
  try {
    if (m_templateRef) m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  // Three cases: a protected copy cannot be edited and the user is told so; a writable template of
  // an online body is turned into a protected copy; any other template may be edited.
  if (info.protected_copy) {
    EnableItem(m_template.get(), kTemplateEdit, false);
    iNotice(ScreenTopLeft(m_template.get()), 3242);
  } else if (!info.read_only && m_body->UsesOnlineTemplate()) {
    CostingAppBridgeInterface* bridge = GetPaneBridge();
    const std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
    // The body and the page both let go of the template before its file is worked on. Afterwards
    // it is set again and m_templateRef read anew, since the earlier reference is gone.
    m_body->ReleaseTemplate();
    m_templateRef.reset();
    // A failed protection leaves the file and the body's path as they were.
    if (manager) MakeProtectedCopy(m_chosenTemplatePath, *manager);
    m_body->SetTemplate(m_chosenTemplatePath, false);
    m_templateRef = m_body->GetSheetMetalTemplate();
  } else {
    EnableItem(m_template.get(), kTemplateEdit, true);
  }
  // A cost of -1 stands for "no user cost". It cannot clash with a typed one, because negative
  // input is refused. The old override, the sheet stock and the blank-size mode belonged to the
  // former template, so all are dropped before the recalculation.
  if (mvcMaterialDataInterface* data = m_body->GetMaterialData()) data->SetUserMaterialCost(-1.0);
  m_body->ResetSheetStock();
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  iRecalculateBody();
  EnableBoxes(true);
}

bool SheetMetalTaskpane::ApplyCostingTemplate(const CString& path) {
  if (!m_body || !IsMade(m_template.get()) || !m_template->TrySelectTemplate(path)) return false;
  // The handler reads the box, not the argument, so the box must show exactly this path (case
  // aside) before the handler is run.
  if (m_template->GetSelectedTemplate().CompareNoCase(path) != 0) return false;
  iOnCostingTemplateChanged();
  return true;
}

// ---- material ----

void SheetMetalTaskpane::iOnMaterialClassChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedMaterialClassId();
  if (id == data->GetMaterialClassId()) return;
  iSendUsage(u"General material changed");
  iRefreshHost();
  // Material and thickness ids belong to the class, so they go back to 0, meaning "not chosen".
  // The refresh below then stores the class's first material and the thickness nearest to the
  // model's.
  data->SetMaterialClassId(id);
  data->SetMaterialId(0);
  data->SetThicknessId(0);
  data->SetUserMaterialCost(-1.0);
  // The class's first material, which the box takes, is the user's choice as much as a picked one.
  m_body->SetMaterialPickedByUser(true);
  // Must come before the recalculation: this refresh writes the new material and thickness ids
  // that the body is costed with.
  iRefreshMaterialBox();
  m_body->ResetSheetStock();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMaterialChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedMaterialId();
  if (id == data->GetMaterialId()) {
    // The material the engine took, picked again: from now on the user's choice, priced as it stands.
    if (id == 0 || m_body->IsMaterialPickedByUser()) return;
    m_body->SetMaterialPickedByUser(true);
    iRecalculateBody();
    return;
  }
  iSendUsage(u"Specific material changed");
  iRefreshHost();
  data->SetMaterialId(id);
  // The class stays, but the thickness was one of the old material's. With 0 stored, the refresh
  // picks the nearest one offered for the new material.
  data->SetThicknessId(0);
  data->SetUserMaterialCost(-1.0);
  // The user's choice is kept when the body follows the model again.
  m_body->SetMaterialUserSet(true);
  m_body->SetMaterialPickedByUser(true);
  iRefreshMaterialBox();
  m_body->ResetSheetStock();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnThicknessChanged() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const int id = m_material->GetSelectedThicknessId();
  if (id == data->GetThicknessId()) return;
  // Unlike a change of class or material, the id stored here is a real choice, so the refresh
  // keeps it and does not look for the nearest thickness.
  data->SetThicknessId(id);
  data->SetUserMaterialCost(-1.0);
  iRefreshMaterialBox();
  m_body->ResetSheetStock();
  if (IsMade(m_blankSize.get())) m_blankSize->ClearMode();
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnMaterialCostEdited(bool /*flag*/) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !IsMade(m_material.get())) return;
  const double x = ReadBoxNumber(m_material->GetDlgItem(kSheetMetalCostEdit), kTypedAmountRange);
  if (x < 0.0) {
    // Not a cost (the reading told so at the field): the stored one comes back.
    m_material->SetMaterialCost(data->GetMaterialCost(), 1, false);
    return;
  }
  // Leaving the field with the cost already in force makes no override. The second test below
  // spares a recalculation when the same user cost is already stored.
  if (!iDiffers(x, data->GetMaterialCost())) return;
  iSendUsage(u"Material cost overrided");
  if (iDiffers(x, data->GetUserMaterialCost())) {
    data->SetUserMaterialCost(x);
    iRecalculateBody();
  }
}

void SheetMetalTaskpane::iOnMaterialCostReset() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data) return;
  data->SetUserMaterialCost(-1.0);
  iRecalculateBody();
}

void SheetMetalTaskpane::iOnApplyMaterialToModel() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  // Both a class and a material must be chosen; with either id at 0 there is no material to hand
  // to the model.
  if (!m_part || !data || data->GetMaterialClassId() == 0 || data->GetMaterialId() == 0) return;
  CString className, material, database;
  data->GetMaterialNames(className, material, database);
  m_body->SetHostMaterial(0, material, database);
}

void SheetMetalTaskpane::iFillThicknessList(int materialId) {
  if (!m_templateRef || !IsMade(m_material.get())) return;
  try {
    // Units 0 lists gauges and units 1 lists metric thicknesses; other values leave the list as it
    // is. The records are read in full before the box is touched, so a failed read also changes
    // nothing.
    const int units = iTemplateUnits();
    if (units == 0)
      m_material->SetGauges(iReadAll<mvcEnglishThicknessInfo>(m_templateRef->GetMaterialGauges(materialId)));
    else if (units == 1)
      m_material->SetThicknesses(iReadAll<mvcMetricThicknessInfo>(m_templateRef->GetMaterialThicknesses(materialId)));
  } catch (...) {
  }
}

// Compares thicknesses; no cost is read. It is more than a query: with metric units it also stores
// the id and value of the thickness found in the body's material data.
bool SheetMetalTaskpane::iIsMaterialCostFromTemplate(double thickness) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef) return false;
  // Stays at -1 when nothing is found or the reading fails, so a real thickness, which is not
  // negative, counts as no match.
  double priced = -1.0;
  try {
    const int units = iTemplateUnits();
    if (units == 0) {
      if (auto gauge = m_templateRef->GetMaterialGauge(data->GetMaterialId(), data->GetThicknessId()))
        priced = gauge->actual_thickness;
      else
        priced = data->GetGaugeThickness();
    } else if (units == 1) {
      if (auto metric = m_templateRef->GetMaterialThickness(data->GetMaterialId(), data->GetThicknessId())) {
        priced = metric->value;
        data->SetThicknessId(metric->id);
        data->SetMetricThickness(metric->value);
      }
    }
  } catch (...) {
  }
  // Equal within 0.00001: 1.5 against 1.500004 matches, 1.5 against 1.52 does not.
  return std::fabs(thickness - priced) < 1e-5;
}

void SheetMetalTaskpane::iRefreshMaterialBox() {
  if (!m_body || !m_templateRef || !IsMade(m_material.get())) return;
  mvcMaterialDataInterface* data = m_body->GetMaterialData();
  if (!data) return;
  // Everything is emptied first, so a failed read leaves empty lists and not those of the former
  // template or class.
  m_material->SetMaterialClasses({});
  m_material->SetMaterials({});
  m_material->SetThicknesses({});
  if (CWnd* cost = iItemOf(m_material.get(), kSheetMetalCostEdit)) cost->SetWindowText(u"");
  try {
    std::vector<IdNamePair> classes = iReadAll<IdNamePair>(m_templateRef->GetMaterialClasses());
    m_material->SetMaterialClasses(MaterialDialog::Records(classes.begin(), classes.end()));
  } catch (...) {
  }
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  // Needs the classes already in the box, since it selects one of them. It also fills the
  // materials, thicknesses and cost.
  iRefreshMaterialCost();
  const int mode = IsMade(m_blankSize.get()) ? m_blankSize->GetMode() : -1;
  const int type = m_body->GetSurfaceAreaData() ? m_body->GetSurfaceAreaData()->GetBlankSizeType() : 0;
  if (mode == 1 || type == 2 || type == 3) m_material->SetWeight(m_body->GetStockWeight(false, nullptr));
  if (!info.show_detailed_costing_data) {
    // Has to follow iRefreshMaterialCost, which puts the real cost in the field and may disable
    // the set-material button; a template that hides its detailed data replaces both results here.
    m_material->SetMaterialCost(0.0, 1, true);
    EnableItem(m_material.get(), kSheetMetalSetMaterial, true);
  }
  m_material->ArrangeControls();
}

// Works downwards from class to material to thickness and then looks up the price, as each step
// needs the id settled before it. Ids still at 0 are filled in and stored in the body's data, so
// calling this can change the body's choice.
void SheetMetalTaskpane::iRefreshMaterialCost() {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  if (!data || !m_templateRef || !IsMade(m_material.get())) return;
  mvcTemplateInfo info;
  try {
    m_templateRef->GetTemplateInfo(info);
  } catch (...) {
  }
  const double modelThickness = m_body->GetModelThickness();
  if (data->GetMaterialClassId() != 0) {
    m_material->SelectMaterialClassById(data->GetMaterialClassId());
    try {
      std::vector<IdNamePair> materials =
          iReadAll<IdNamePair>(m_templateRef->GetMaterialsOfClass(data->GetMaterialClassId()));
      m_material->SetMaterials(MaterialDialog::Records(materials.begin(), materials.end()));
      // With no material chosen, the first of the class is stored: for materials with ids 12, 15
      // and 18, id 12. An empty class leaves 0, and the selection and thickness list below are
      // skipped.
      if (data->GetMaterialId() == 0 && !materials.empty()) data->SetMaterialId(materials.front().first);
    } catch (...) {
    }
    if (data->GetMaterialId() != 0) {
      m_material->SelectMaterialById(data->GetMaterialId());
      iFillThicknessList(data->GetMaterialId());
    }
    // A user cost entered for another thickness does not carry over to one picked here.
    if (data->GetThicknessId() == 0) {
      data->SelectNearestThickness(modelThickness);
      data->SetUserMaterialCost(-1.0);
    }
    m_material->SelectThicknessById(data->GetThicknessId());
  } else {
    if (!info.protected_copy) {
      const CRect list = ItemRect(m_material.get(), kSheetMetalClassList);
      POINT at = ScreenTopLeft(iItemOf(m_material.get(), kSheetMetalClassList));
      // Moves the notice to half the height of the class list: for a list 20 high, 10 below its
      // top edge.
      at.y += list.Height() / 2;
      iNotice(at, 3151);
    }
    EnableItem(m_material.get(), kSheetMetalMaterialList, false);
    EnableItem(m_material.get(), kSheetMetalThicknessList, false);
  }
  m_material->SetModelThickness(modelThickness);
  // Keep this ahead of the price lookup: the check may store a thickness id, and the lookup reads
  // it.
  ShowItem(m_material.get(), kThicknessMarker, !iIsMaterialCostFromTemplate(modelThickness));
  double width = 0.0, length = 0.0;
  const int stockType = m_body->GetSheetStock(width, length);
  double cost = 0.0;
  try {
    // Stock type 2 is priced by its width and length; other types use the price of the material
    // and thickness alone. A failed lookup counts as no price.
    cost = stockType == 2
               ? m_templateRef->GetMaterialCostOfSize(width, length, data->GetMaterialId(), data->GetThicknessId())
               : m_templateRef->GetMaterialCostValue(data->GetMaterialId(), data->GetThicknessId());
  } catch (...) {
    cost = 0.0;
  }
  // Unless the user prices the sheet, its material is not priced: the figure below is no price of 0.
  const bool priced = cost > 0.0 || data->HasUserMaterialCost();
  if (m_shell && !priced) {
    m_shell->ShowStockNotice(true, kSheetNotPricedText);
    m_bMaterialNotPricedShown = true;
  } else if (m_shell && m_bMaterialNotPricedShown) {
    m_shell->ShowStockNotice(false, 0);
    m_bMaterialNotPricedShown = false;
  }
  // Written as a negation so that a cost that is not a number is also treated as missing.
  if (!(cost > 0.0)) {
    m_material->SetMaterialCost(0.0, 1, false);
    m_material->m_bResetEnabled = false;
    EnableItem(m_material.get(), kSheetMetalCostReset, false);
    EnableItem(m_material.get(), kSheetMetalCostEdit, false);
    EnableItem(m_material.get(), kSheetMetalSetMaterial, false);
    return;
  }
  EnableItem(m_material.get(), kSheetMetalCostEdit, true);
  EnableItem(m_material.get(), kSheetMetalSetMaterial, true);
  // Reset is offered just when there is an override to drop, and the override is shown in place of
  // the template's cost.
  const bool overridden = data->HasUserMaterialCost();
  m_material->m_bResetEnabled = overridden;
  EnableItem(m_material.get(), kSheetMetalCostReset, overridden);
  const bool perSheet = stockType == 2 && IsMade(m_blankSize.get()) && !m_blankSize->IsWarningShown();
  m_material->SetMaterialCost(overridden ? data->GetUserMaterialCost() : cost, perSheet ? 26 : 1, false);
}

bool SheetMetalTaskpane::ApplySheetThickness(double value) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  // Infinite values and NaN have no nearest thickness, so they are refused before any data is
  // touched.
  if (!data || !IsMade(m_material.get()) || !std::isfinite(value)) return false;
  data->SelectNearestThickness(value);
  if (!m_material->SelectThicknessById(data->GetThicknessId())) return false;
  const int id = data->GetThicknessId();
  // The handler sees a new choice only when the stored one differs.
  data->SetThicknessId(0);
  // Example: the nearest thickness has id 7 and the box selects it. With 0 stored, the handler
  // reads 7 from the box, sees a difference and applies it; with 7 still stored it would return at
  // once.
  iOnThicknessChanged();
  // The handler's refresh may itself store a thickness id, so success means that the chosen id is
  // still there afterwards.
  return data->GetThicknessId() == id;
}

bool SheetMetalTaskpane::ApplyMaterialClass(const CString& name) {
  // The name is selected in the box first because the handler takes its id from there; an unknown
  // name changes nothing in the body.
  if (!m_body || !IsMade(m_material.get()) || !m_material->SelectMaterialClassByName(name)) return false;
  iOnMaterialClassChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMaterial(const CString& name) {
  if (!m_body || !IsMade(m_material.get()) || !m_material->SelectMaterialByName(name)) return false;
  iOnMaterialChanged();
  return true;
}

bool SheetMetalTaskpane::ApplyMaterialCost(double cost) {
  mvcMaterialDataInterface* data = m_body ? m_body->GetMaterialData() : nullptr;
  // Negative costs are refused here, before the field is overwritten; the handler would take one
  // for a failed reading.
  if (!data || !IsMade(m_material.get()) || !std::isfinite(cost) || cost < 0.0) return false;
  // The handler reads the cost back from the field, so the value has to be written there first.
  m_material->SetMaterialCost(cost, 1, false);
  iOnMaterialCostEdited(true);
  return true;
}

}  // namespace Weldment
