// The part's answers to the pane, the tree, the reports and the assembly: the template and currency in
// use, missing templates, the mass of a component part, new costing options, and the part's own document
// opened in the host.
#include <algorithm>
#include <filesystem>

#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptions.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachiningBodyInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "TemplateInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "ui/mfc/CWaitCursor.h"

namespace Weldment {

namespace {

// The file name after the last separator of either kind.
CString FileNameOf(const CString& path) {
  // ReverseFind gives -1 for a separator that does not occur, so the larger index is the last
  // separator of either kind. For a/b\c.x the indexes are 1 and 3 and the name starts at 4; with
  // no separator -1 + 1 is 0 and the whole text is the name.
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return path.Mid(slash + 1);
}

bool FileExists(const CString& path) {
  std::error_code error;
  // With the error code passed in, a path that cannot be examined gives false instead of an
  // exception. A folder of that name does not count as a file.
  return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), error);
}

// Found at its path, or by its file name in the data folder's "Costing templates" folder.
bool TemplateFound(const CString& path) {
  // An empty path counts as found: a body or configuration that names no template is not reported
  // as missing one.
  if (path.IsEmpty() || FileExists(path)) return true;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return false;
  CString folder = bridge->GetDataFolder();
  if (!folder.IsEmpty() && folder.Right(1) != u"/" && folder.Right(1) != u"\\") folder += u"/";
  return FileExists(folder + u"Costing templates/" + FileNameOf(path));
}

CString ActiveConfigurationNameOf(Morvhost::IModelDocument* document) {
  CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(document);
  CComBSTR name;
  if (!active || FAILED(active->GetName(&name.m_str)) || !name.m_str) return CString();
  return CString(name.m_str);
}

}  // namespace

void PartDoc::GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool* showDetails) {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return;
  const auto& bodies = current->GetBodies();
  // A lone body answers for itself. With two or more the active body answers, and when none is
  // active, or there are no bodies, the configuration does.
  BodyInterface* source = nullptr;
  if (bodies.size() == 1)
    source = bodies.front();
  else if (bodies.size() >= 2)
    source = current->GetActiveBody();
  std::shared_ptr<TemplateInterface> used = source ? source->GetTemplate() : current->GetTemplate();
  // Without a template the outputs keep the caller's values. The currency is likewise left alone
  // when no code can be had, though the units are still written.
  if (!used) return;
  CString code;
  if (current->GetCurrencyCode(code)) currency = code;
  units = source ? source->GetTemplateUnits() : current->GetTemplateUnits();
  if (showDetails) *showDetails = used->GetShowDetailedCostingData();
}

bool PartDoc::IsTemplateMissing() {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  // With a single body its own template path is tested, with two or more the configuration's. No
  // bodies at all means nothing is missing.
  if (current->GetBodies().size() < 2) {
    for (BodyInterface* body : current->GetBodies())
      if (!TemplateFound(body->GetTemplatePath())) return true;
    return false;
  }
  return !TemplateFound(current->GetTemplatePath());
}

double PartDoc::GetComponentMass(double* mass) {
  // A negative result means that there is no mass to report. On this early return the caller's
  // variable is not written.
  if (!m_hostComponent) return -1.0;
  // The host's mass calculation of component bodies answers nothing here: the property is the source.
  double value = -1.0;
  if (value < 0.0001) GetCustomPropertyNumber(m_hostComponent, {mvuLoadString(EngineResources(), 3026)}, value);
  // The conversion applies to unit system 0 alone and leaves negative values out, so that the -1.0
  // mark for no mass is not scaled into another number.
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    if (units->GetUnitSystem() == 0 && value >= 0.0) value = mvuConvertMass(2, 3, value);
  if (mass) *mass = value;
  return value;
}

// The object is new on each call and nothing here keeps it, so releasing it falls to the caller.
CostingOptionsInterface* PartDoc::CreateCostingOptions() { return new CostingOptions(); }

void PartDoc::RefreshHostDocument(Morvhost::IModelDocument* document) {
  if (document) document->Redraw();
}

bool PartDoc::OpenPartDocument(bool open, Morvhost::IModelDocument* /*document*/) {
  if (!open) return false;
  WeldmentPrj* project = GetWeldmentPrj();
  CComPtr<Morvhost::IMorvApp> app;
  if (project) app.Attach(project->GetHostApplication());
  if (!app || !m_hostDocument) return false;
  CWaitCursor wait;
  CComBSTR path;
  // A document without a path cannot be opened by name, so one that has not been saved to a file
  // ends here.
  if (FAILED(m_hostDocument->GetPathName(&path.m_str)) || !path.m_str || !path.Length()) return false;
  CComPtr<Morvhost::IModelDocument> opened;
  long errors = 0, warnings = 0;
  app->OpenDoc(path, 0, 0, nullptr, &errors, &warnings, &opened);
  if (!opened) return false;
  // The pointer has to be empty before its address is passed again, or the reference it holds
  // would be overwritten without being released. From here on, success is judged by whether
  // ActivateDoc gives a document.
  opened.Release();
  app->ActivateDoc(path, &errors, &opened);
  if (!opened) return false;
  if (m_isComponentPart) {
    CComBSTR referenced;
    // The part opens in whatever configuration is active, which may differ from the one that the
    // assembly's component refers to. It is switched just when the names differ, which spares a
    // needless change.
    if (SUCCEEDED(m_hostComponent->GetReferencedConfiguration(&referenced.m_str)) && referenced.m_str &&
        CString(referenced.m_str) != ActiveConfigurationNameOf(opened)) {
      VARIANT_BOOL done = VARIANT_FALSE;
      opened->ShowConfiguration(referenced, &done);
    }
  }
  return true;
}

bool PartDoc::ExportTemplates(const CString& folder) {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return false;
  try {
    return current->ExtractTemplatesTo(folder);
  } catch (const TemplateErrorException&) {
    return false;
  }
}

double PartDoc::GetWeldTotal(int32_t beadId) {
  if (!m_weldFeatures) return 0.0;
  double total = 0.0;
  for (const CComPtr<IDispatch>& object : m_weldFeatures->GetBeadObjects(beadId)) {
    CComQIPtr<Morvhost::IBody> body(object);
    double values[12] = {};
    // An object that is not a body, or whose properties cannot be read, adds nothing to the sum. A
    // bead without objects therefore gives 0.0, the same as a part without weld features.
    if (body && SUCCEEDED(body->GetMassProperties(0.0, values))) total += values[3];
  }
  return total;
}

std::list<CString>& PartDoc::GetStockModelFiles(std::list<CString>& files) {
  ConfigurationData* current = GetCurrentConfiguration();
  if (!current) return files;
  for (BodyInterface* body : current->GetBodies()) {
    auto* machined = dynamic_cast<MachiningBodyInterface*>(body);
    // Stock kind 5: the stock is the volume of a body saved with its costing data.
    if (!machined || machined->GetBodyType() != 1 || machined->GetStockType() != 5) continue;
    CustomStockSettings stock;
    machined->GetCustomStockSettings(stock);
    // A file is listed only when the stock's source kind is 1 and a path is set; other settings
    // have no file to pack.
    if (stock.sourceKind == 1 && !stock.filePath.IsEmpty()) files.push_back(stock.filePath);
  }
  // The caller's earlier entries are sorted along with the new ones, so duplicates between the two
  // go as well.
  files.sort();
  files.unique();
  return files;
}

std::vector<CString> PartDoc::GetSavedCostingDataNames() {
  std::vector<CString> names;
  CComPtr<Morvhost::IModelDocument> model;
  GetModelDoc(model);
  if (!model) return names;
  CComPtr<Morvhost::IBody> costed;
  // The name of the active body is looked up so that it can be left out below. Without an active
  // body, or when its name cannot be read, it stays empty and no named body is left out.
  if (BodyInterface* active = GetActiveBody()) costed = active->GetHostBody();
  CString costedName;
  CComBSTR text;
  if (costed && SUCCEEDED(costed->GetName(&text)) && text.m_str) costedName = CString(text.m_str);
  std::vector<CComPtr<Morvhost::IBody>> bodies;
  EnumeratePartBodies(model, 0, 0, bodies);
  for (const CComPtr<Morvhost::IBody>& body : bodies) {
    CComBSTR name;
    if (!body || FAILED(body->GetName(&name)) || !name.m_str) continue;
    const CString shown(name.m_str);
    // Bodies are told apart by name alone, so any body that shares the active one's name is left
    // out too. The rest keep the order in which they were enumerated.
    if (!shown.IsEmpty() && shown != costedName) names.push_back(shown);
  }
  return names;
}

}  // namespace Weldment
