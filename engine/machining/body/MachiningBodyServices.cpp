// The machined body's smaller services: the costing defaults a new body takes, the default stock material
// and a stock type the template offers, the template files, the cost report's entry point, the template's
// number formats, and keeping the host body, its display, selection and cost property in step.
#include "AddinInterface.h"
#include "ConfigurationData.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachiningBody.h"
#include "MachiningBodyReportWriter.h"
#include "MachiningTemplateInterface.h"
#include "MorvaneBodyManager.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "ReportPlaces.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvmGeometricWrapper.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

// The one slot for the registered writer, held in a function static and returned by reference, so
// that SetCurrent assigns the same pointer Current reads. It starts null and is never freed here,
// since the writer is not owned.
MachiningBodyReportWriter*& CurrentMachiningReportWriter() {
  static MachiningBodyReportWriter* writer = nullptr;
  return writer;
}

// The cost property a costed body writes for its host body (on its cut-list item when it has one).
const char16_t* const kBodyCostPropertyName = u"Cost";
const char16_t* const kReportUsageText = u"Generate Report Clicked";

constexpr UINT kNoReportFolderText = 3760;
constexpr UINT kNoReportTargetText = 3761;

}  // namespace

void MachiningBodyReportWriter::SetCurrent(MachiningBodyReportWriter* writer) { CurrentMachiningReportWriter() = writer; }
MachiningBodyReportWriter* MachiningBodyReportWriter::Current() { return CurrentMachiningReportWriter(); }

// ---- Defaults ----

void MachiningBody::ApplyCostingDefaults() {
  // Fills a new body in a fixed order: template, material, stock type, quantities. Each step leans
  // on the one before, and a missing document, project or set of defaults leaves the body as it
  // was.
  if (!document) return;
  WeldmentPrj* project = GetWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  CString name;
  // Only a body outside an assembly takes its template from the defaults. A component's body takes
  // the machining template of the assembly's costing, so that both are costed from the same one.
  if (IsNotInAssemblyContext())
    name = defaults->GetMachiningTemplate();
  else
    QueryActiveDocumentText(name);
  // When the chosen file does not exist, the first template file the project lists stands in. If
  // it lists none, the name goes on to SetTemplate unchanged, and the test of machiningTemplate
  // after it decides whether to continue.
  if (!mvuFileExists(name)) {
    std::list<CString> files;
    project->GetTemplateFiles(u"mrvctm", files);
    if (!files.empty()) name = files.front();
  }
  SetTemplate(name, false);
  if (!machiningTemplate) return;
  // The material comes before the stock type because ValidateStockType asks the template what it
  // offers for the material id held in stockMaterial.
  ResolveMaterial(defaults->GetMachiningMaterialClass(), defaults->GetMachiningMaterialName(), true);
  stockType = defaults->GetMachiningStockBodyType();
  // The default stock type must be one the template offers for the material.
  if (const int32_t valid = ValidateStockType(); valid != -1) stockType = valid;
  if (!configuration) return;
  // A single-body document keeps quantity and lot size on the body itself; with several bodies
  // they go to the configuration. Both cases need a configuration, because of the return above.
  if (document->IsSingleBody()) {
    bodyQuantity = defaults->GetTotalNumberOfPartsForSingleBody();
    bodyLotSize = defaults->GetLotSizeForSingleBody();
  } else {
    configuration->SetTotalQuantity(defaults->GetTotalNumberOfPartsForMultibody());
    configuration->SetLotSize(defaults->GetLotSizeForMultibody());
  }
}

// Picks the default material by name if it can, else the first material of a fallback class. It
// differs from ApplyCostingDefaults in touching only the material, not the template or the stock
// type.
void MachiningBody::SelectDefaultStockMaterial() {
  if (!machiningTemplate) return;
  WeldmentPrj* project = GetWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  const CString className = defaults->GetMachiningMaterialClass();
  const CString materialName = defaults->GetMachiningMaterialName();
  // An id of 0 is treated below as "class not known to the template".
  const int32_t classId = machiningTemplate->GetMaterialClassId(className);
  std::vector<std::pair<int32_t, CString>> classes;
  if (mvmIdNameReader reader = machiningTemplate->GetMaterialClassesOfType(1))
    while (std::unique_ptr<std::pair<int32_t, CString>> row = reader->GetNext()) classes.push_back(*row);
  // Takes the first material of the class, or with byName the first whose name equals the default.
  // It returns false, with stockMaterial untouched, when the class has no reader, no rows or no
  // match.
  auto take = [&](int32_t id, const CString& name, bool byName) {
    mvmIdNameReader materials = machiningTemplate->GetMaterialsOfClassAndType(id, 1);
    if (!materials) return false;
    while (std::unique_ptr<std::pair<int32_t, CString>> row = materials->GetNext()) {
      if (byName && row->second != materialName) continue;
      // Class first, then material, then Refresh, so that the refresh sees the complete pair.
      stockMaterial.SetClass(id, name);
      stockMaterial.SetMaterial(row->first, row->second);
      stockMaterial.Refresh();
      // The material counts as set but not as picked by the user, which tells this default apart
      // from a choice made by hand.
      materialUserSet = true;
      materialPickedByUser = false;
      return true;
    }
    return false;
  };
  for (const auto& [id, name] : classes)
    if (classId != 0 && id == classId && take(id, name, true)) return;
  // The fallback starts from the first listed class, not the default one. With classes 3 and 7 and
  // default class 7 lacking the named material, the first material of class 3 is taken. The
  // default class is tried without a name only when no class is listed.
  if (!classes.empty())
    take(classes.front().first, classes.front().second, false);
  else if (classId != 0)
    take(classId, className, false);
}

// Returns a type to use without changing stockType; the caller stores it. -1 means there is no
// template or nothing is offered, and ApplyCostingDefaults then keeps the type it has.
int32_t MachiningBody::ValidateStockType() {
  if (!machiningTemplate) return -1;
  std::vector<int32_t> offered;
  if (mvmReader<mvmStockTypeEnum> reader = machiningTemplate->GetStockTypesOfMaterial(stockMaterial.GetMaterialId()))
    while (std::unique_ptr<mvmStockTypeEnum> type = reader->GetNext()) offered.push_back(*type);
  if (offered.empty()) return -1;
  // Type 5 is accepted as soon as the material offers anything, even when 5 is not in the list.
  if (stockType == 5) return 5;
  for (int32_t type : offered)
    if (type == stockType) return stockType;
  // A type not offered gives way to the first one: with 0 and 2 offered, a stockType of 3 returns
  // 0.
  return offered.front();
}

// Gives the path of the machining template used by the assembly's costing. The path is emptied
// first, so an assembly without a costing or machining template yields an empty string, not the
// caller's old text.
CString& MachiningBody::QueryActiveDocumentText(CString& path) {
  path.Empty();
  std::shared_ptr<WeldmentTemplateInterface> costing = ConfigurationData::GetAssemblyWeldmentTemplate();
  std::shared_ptr<MachiningTemplateInterface> machining = costing ? costing->GetMachiningTemplate() : nullptr;
  if (machining) path = machining->GetTemplatePath();
  return path;
}

void MachiningBody::GetMachiningTemplateFiles(std::list<CString>& files) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetTemplateFiles(u"mrvctm", files);
}

// A body without a document counts as outside an assembly.
bool MachiningBody::IsNotInAssemblyContext() { return !document || !document->IsComponentPart(); }

bool MachiningBody::IsCancelled() { return document && document->IsCancelRequested(); }

// ---- Report ----

void WriteBodyReportFromOptions(BodyInterface* body, PartDoc* document, double value, bool flag, bool flag2) {
  if (!document) return;
  ReportOptions* options = document->GetReportOptions();
  // From here every path must reach ReportFinished at the end, including those that only show a
  // message. An early return added in between would leave the document's report event open.
  document->ReportStarting(document);
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  // Kind 0 is .docx and 1 is .xlsx; other kinds pass an empty extension. Missing options count as
  // kind 0 but leave the target empty, so no report is written.
  const int32_t kind = options ? options->ReportFormat : 0;
  const CString target =
      options ? ReportOutputPath(options->OutputFolder, options->OutputFileName,
                                 kind == 0 ? u".docx" : kind == 1 ? u".xlsx" : u"")
              : CString();
  // The report options dialog asked before a report replaces an earlier one: nothing is asked again here.
  UINT problem = 0;
  // The template folder is tested first, so when both it and the target are missing the user sees
  // only the folder message.
  if (ReportTemplateFolder().IsEmpty())
    problem = kNoReportFolderText;
  else if (target.IsEmpty())
    problem = kNoReportTargetText;
  if (problem != 0) {
    if (bridge)
      bridge->ShowMessageBox(mvuLoadString(bridge->GetEngineResourceModule(), problem),
                             options ? options->OutputFolder + options->OutputFileName : CString(), 1, 1, CString());
  } else {
    // The usage text is sent even when no writer is registered; in that case no file is made and
    // no message is shown.
    if (bridge) bridge->SendUsageText(CString(kReportUsageText));
    if (MachiningBodyReportWriter* writer = MachiningBodyReportWriter::Current())
      writer->WriteBodyReport(body, mrv::path::AddTrailingSeparator(mrv::path::GetFolder(target)),
                              mrv::path::GetFileName(target), value, flag, kind == 0, flag2);
  }
  document->ReportFinished(document);
}

void MachiningBody::GenerateReport(double value, bool flag, bool flag2) {
  WriteBodyReportFromOptions(this, document, value, flag, flag2);
}

// ---- Template number formats ----

void MachiningBody::ApplyTemplateCurrency() {
  if (!machiningTemplate) return;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!info || !units) return;
  // Delimiter 1 means a decimal comma, any other value a point: 2.5 reads 2,5 or 2.5.
  const CString separator = info->delimiter == 1 ? u"," : u".";
  units->SetCurrencySymbol(info->currency_code);
  units->SetDecimalSeparator(separator);
}

void MachiningBody::ApplyTemplateUnits() {
  if (!machiningTemplate) return;
  std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo();
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!info || !units) return;
  const CString separator = info->delimiter == 1 ? u"," : u".";
  units->SetDecimalSeparator(separator);
  // The unit system is given the same separator and currency as well, so all three settings come
  // from one reading of the template info.
  units->SetUnitSystem(info->units, separator, info->currency_code);
}

// ---- Recognition state ----

void MachiningBody::ResetRecognition() {
  // The wrapper drops its hold on this body before the features are cleared.
  if (mvmGeometricWrapper* wrapper = GetDocumentWrapper()) wrapper->ForgetBody(this);
  ClearAllFeatures();
  // Only a single-body document outside an assembly goes on to mark the project data as not loaded
  // and announce changed costs. Other bodies just lose their features.
  if (!document || !IsNotInAssemblyContext() || !document->IsSingleBody()) return;
  if (!document->HasConfigurationCost())
    if (WeldmentPrj* project = PeekWeldmentPrj()) project->SetDataLoaded(false);
  document->CostsChanged();
}

// ---- Host body ----

double MachiningBody::GetStockMass() {
  // Works on a local copy: a body found by name below serves this one calculation and is not
  // stored in hostBody.
  CComPtr<Morvhost::IBody> body = hostBody;
  if (!body && document) {
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    std::vector<CComPtr<Morvhost::IBody>> bodies;
    EnumeratePartBodies(model, -1, 0, bodies);
    for (const CComPtr<Morvhost::IBody>& candidate : bodies) {
      // Declared inside the loop because GetName needs an empty string each time; reusing one
      // CComBSTR through & would leak the previous text.
      CComBSTR text;
      if (SUCCEEDED(candidate->GetName(&text)) && text.m_str && CString(text.m_str) == bodyName) body = candidate;
    }
  }
  // Mass is the host body's volume times the material's density, so a volume of 0.002 at density
  // 7800 gives 15.6.
  return GetBodyVolume(body) * stockMaterial.GetDensity();
}

void MachiningBody::SetBodyDisplayState(uint8_t value, bool cutListRule) {
  displayState = value;
  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  // State 0 hides the body and any other value shows it.
  const VARIANT_BOOL hide = value == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  if (hostBody) {
    // The call works through a separate pointer, and whatever body that pointer holds afterwards
    // is handed to AdoptHostBody, so a reconnected body replaces a stale one.
    CComPtr<Morvhost::IBody> held = hostBody;
    CallReconnecting(model, persistentId, held, [&](Morvhost::IBody* body) { return body->HideBody(hide); });
    AdoptHostBody(held);
  }
  if (cutListItemName.IsEmpty() || !document) return;
  // Without a project the other members follow the rule given for the cut list.
  const VARIANT_BOOL others = PeekWeldmentPrj() ? hide : (!cutListRule ? VARIANT_TRUE : VARIANT_FALSE);
  MorvaneBodyManager::HostBodies members;
  document->GetBodyManager().CollectCutListBodies(cutListItemName, persistentId, members, true);
  for (const CComPtr<Morvhost::IBody>& member : members)
    if (member) member->HideBody(others);
}

void MachiningBody::SetBodyDisplayFlag(uint8_t value) {
  displayFlag = value;
  // The flag runs opposite to the state: flag 0 shows the body as state 1, and any other flag
  // hides it as state 0.
  SetBodyDisplayState(value == 0 ? 1 : 0, value == 0 && !document);
}

void MachiningBody::SelectHostBody() {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  auto select = [](Morvhost::ISelectable* item) {
    // The done value is not looked at; success is reported to CallReconnecting through the
    // returned result alone.
    VARIANT_BOOL done = VARIANT_FALSE;
    return item->Select(VARIANT_TRUE, 0, &done);
  };
  const bool listed = !cutListItemName.IsEmpty();
  // The id must belong to the object being selected, since CallReconnecting receives both. A body
  // on a cut list is selected through its cut-list item, others directly.
  const mvuPersistentID& id = listed ? cutListItemId : persistentId;
  CComQIPtr<Morvhost::ISelectable> item;
  if (listed)
    item = GetObjectByPersistentID(id, model);
  else
    item = hostBody.p;
  if (!item) return;
  CComPtr<Morvhost::ISelectable> held(item.p);
  CallReconnecting(model, id, held, select);
}

bool MachiningBody::IsHostBodyPlain() {
  // Stays -1 unless GetType fills it, so a missing body or failed call is never taken for type 0.
  long type = -1;
  return hostBody && SUCCEEDED(hostBody->GetType(&type)) && type == 0;
}

void MachiningBody::WriteCostProperty(const CString& text) {
  if (!document) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  if (!model) return;
  // Lives until the function returns, so it covers the write at the end.
  DocumentQuietScope quiet(document, {65, 34});
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  // A body on a cut list writes to that item's properties, others to the active configuration's.
  // If the item cannot be found nothing is written; the configuration is not used instead.
  if (!cutListItemName.IsEmpty()) {
    CComQIPtr<Morvhost::IFeatureProperties> item(GetObjectByPersistentID(cutListItemId, model));
    if (item) item->CustomPropertyManager(&properties);
  } else if (CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model)) {
    active->CustomPropertyManager(&properties);
  }
  long code = 0;
  if (properties) properties->Set(CComBSTR(kBodyCostPropertyName), CComBSTR(text), &code);
}

bool MachiningBody::SetAnalysisOption(const bool& option) {
  analysisOption = option;
  return analysisOption;
}

bool MachiningBody::GetAnalysisOption() { return analysisOption; }

}  // namespace Weldment
