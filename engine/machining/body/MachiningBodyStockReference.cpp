// The machined body's stock taken from another solid: a body of the same part or the body of another part
// file. The reference record is the body's custom stock settings, read field by field as:
//   sourceKind  0 a body of this part (bodyName), 1 the body of a part file (filePath)
//   secondValue state: 0 a saved cost was found, 1 none usable, 2 the user entered the cost (value1)
//   label1      the saved cost text shown, label2 the referenced solid's volume text shown
//   value1      the user's cost, value2 the saved cost read from the referenced document
//   count       1 when the saved cost is in the template's currency (or there is none to compare)
// A path that came with a document or a script is opened only when it names an existing local part
// file, and only after the user confirmed it, unless the user picked it since the document was opened.
#include "MachiningBody.h"

#include <cstdio>
#include <exception>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "ReferencedPartCostReader.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvmTemplateInfo.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr uint32_t kSavedCostLabelText = 3429;
constexpr uint32_t kVolumeLabelText = 3124;
constexpr int32_t kStockReferenceSeveralBodies = 1;
constexpr int32_t kStockReferenceNotSolid = 2;
constexpr int32_t kStockReferenceNotFound = 3;
// Unit-system text kinds: the currency's name and the volume unit.
constexpr int32_t kCurrencyTextKind = 7;
constexpr int32_t kVolumeTextKind = 17;

// Same kind, and the name (kind 0) or path (kind 1) equal ignoring case and not empty.
bool StockReferenceNamesSame(const CustomStockSettings& a, const CustomStockSettings& b) {
  if (a.sourceKind != b.sourceKind) return false;
  const CString& x = a.sourceKind == 0 ? a.bodyName : a.filePath;
  const CString& y = b.sourceKind == 0 ? b.bodyName : b.filePath;
  if (x.IsEmpty() || y.IsEmpty()) return false;
  if (a.sourceKind == 1) return mrv::path::Normalize(x).CompareNoCase(mrv::path::Normalize(y)) == 0;
  return x.CompareNoCase(y) == 0;
}

// The texts and numbers that follow from the referenced document stay with the body's reference.
void TakeDerivedStockTexts(const CustomStockSettings& held, CustomStockSettings& reference) {
  reference.label1 = held.label1;
  reference.value2 = held.value2;
  reference.label2 = held.label2;
  reference.count = held.count;
}

double StockReferenceNumber(const CString& text) {
  double value = 0.0;
  const std::string utf8 = text.ToUtf8();
  return std::sscanf(utf8.c_str(), "%lf", &value) == 1 ? value : 0.0;
}

// The body of this part with that name; null when there is none.
CComPtr<Morvhost::IBody> FindStockReferenceBody(Morvhost::IModelDocument* model, const CString& name) {
  std::vector<CComPtr<Morvhost::IBody>> bodies;
  EnumeratePartBodies(model, -1, 0, bodies);
  for (const CComPtr<Morvhost::IBody>& body : bodies) {
    CComBSTR text;
    if (body && SUCCEEDED(body->GetName(&text)) && text.m_str && CString(text.m_str) == name) return body;
  }
  return nullptr;
}

void ShowStockReferenceMessage(const CString& text, const CString& detail) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, detail, 1, 1, CString());
}

}  // namespace

bool MachiningBody::SetCustomStock(const CustomStockSettings& settings) { return SetStockReference(settings, false); }

CustomStockSettings& MachiningBody::GetCustomStockSettings(CustomStockSettings& out) {
  out = customStockSettings;
  return out;
}

CString& MachiningBody::GetCustomStockFilePath(CString& out) {
  out = customStockSettings.filePath;
  return out;
}

CString MachiningBody::GetStockDescription() {
  if (GetCostingKind() != 5) return CString();
  if (customStockSettings.sourceKind == 1) return mrv::path::GetFileName(customStockSettings.filePath);
  return customStockSettings.bodyName;
}

void MachiningBody::NoteUserPickedStockFile(const CString& path) {
  if (!path.IsEmpty()) confirmedStockFiles.insert(mrv::path::Normalize(path));
}

bool MachiningBody::SetStockReference(CustomStockSettings reference, bool force) {
  ResolveHostBody();
  const bool knownKind = reference.sourceKind == 0 || reference.sourceKind == 1;
  if (!knownKind || (!force && StockReferenceNamesSame(reference, customStockSettings))) {
    TakeDerivedStockTexts(customStockSettings, reference);
    customStockSettings = reference;
    return true;
  }
  const CString& key = reference.sourceKind == 0 ? reference.bodyName : reference.filePath;
  if (key.IsEmpty()) {
    customStockChanged = true;
    SetStockHostObject(nullptr);
    customStockSettings = reference;
    return true;
  }

  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  CComPtr<Morvhost::IBody> solid;
  StockReferenceContext context;
  int32_t code = 0;
  if (reference.sourceKind == 0) {
    customStockChanged = true;
    {
      DocumentQuietScope quiet(document, {11, 50, 30});
      solid = FindStockReferenceBody(model, reference.bodyName);
    }
    if (solid) {
      ReferencedPartCostReader reader(model, nullptr, hostBody);
      reader.ReadCostTexts(model, CString(), reference.bodyName);
      context = {reader.GetTotalCostText(), reader.GetCurrencyText()};
    } else {
      code = kStockReferenceNotFound;
    }
  } else {
    // A file that cannot be a part file leaves the body as it was.
    CString problem;
    if (!IsOpenableLocalPartFile(reference.filePath, &problem)) {
      ShowStockReferenceMessage(LoadEngineText(3432), problem);
      return false;
    }
    const CString normalised = mrv::path::Normalize(reference.filePath);
    if (!confirmedStockFiles.count(normalised)) {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      const CString question = u"Open the part file " + reference.filePath + u" to take the stock from it?";
      if (!bridge || bridge->ShowMessageBox(question, CString(), 6, 2, CString()) != 1) return false;
      confirmedStockFiles.insert(normalised);
    }
    customStockChanged = true;
    bool single = true;
    try {
      CComPtr<Morvhost::IMorvApp> app;
      if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
      ReferencedPartCostReader reader(model, app, hostBody);
      reader.ReadFromPartFile(reference.filePath, solid, single);
      context = {reader.GetTotalCostText(), reader.GetCurrencyText()};
    } catch (const std::exception&) {
      ShowStockReferenceError(kStockReferenceNotFound);
      return false;
    } catch (...) {
      ShowStockReferenceError(kStockReferenceNotFound);
      return false;
    }
    const size_t configurationBodies = configuration ? configuration->GetBodies().size() : 0;
    if (!single && configurationBodies <= 1) {
      code = kStockReferenceSeveralBodies;
    } else if (!solid) {
      code = kStockReferenceNotFound;
    } else {
      long type = -1;
      if (FAILED(solid->GetType(&type)) || type != 0) code = kStockReferenceNotSolid;
    }
  }
  if (code != 0) {
    ShowStockReferenceError(code);
    reference.filePath.Empty();
    TakeDerivedStockTexts(customStockSettings, reference);
    customStockSettings = reference;
    // The reference was refused: callers learn it from the answer (it used to report success).
    return false;
  }
  FillStockReference(solid, context, reference);
  customStockSettings = reference;
  return true;
}

void MachiningBody::SetStockHostObject(CComPtr<Morvhost::IBody> object) {
  if (customStockBody == object) return;
  customStockBody = object;
}

void MachiningBody::FillStockReference(Morvhost::IBody* solid, const StockReferenceContext& context,
                                       CustomStockSettings& reference) {
  SetStockHostObject(solid);
  reference.value2 = StockReferenceNumber(context.savedCostText);
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const CString currencyName = units ? units->GetUnitSymbol(kCurrencyTextKind) : CString();
  reference.label1 = LoadEngineText(kSavedCostLabelText) + u": " + context.savedCostText + u" " + currencyName;
  if (reference.value2 >= 0.001)
    reference.secondValue = 0;
  else if (reference.secondValue != 2)
    reference.secondValue = 1;
  // The saved cost is compared in the template's currency code: the referenced document's text is its
  // template's code.
  CString templateCurrency;
  if (machiningTemplate)
    if (std::unique_ptr<mvmTemplateInfo> info = machiningTemplate->GetTemplateInfo()) templateCurrency = info->currency_code;
  const CString& saved = context.savedCostText;
  const bool nothingToCompare = saved.IsEmpty() || saved == u"0.00" || saved == u"NA";
  reference.count = nothingToCompare || templateCurrency.CompareNoCase(context.currencyText) == 0 ? 1 : 0;
  const double volume = ToTemplateVolume(GetBodyVolume(solid));
  CString number;
  number.Format(u"%.12g", volume);
  reference.label2 = LoadEngineText(kVolumeLabelText) + u": " + number + u" " +
                     (units ? units->GetUnitSymbol(kVolumeTextKind) : CString());
  referenceCostValue = reference.value2;
  referenceVolume = volume;
}

void MachiningBody::ShowStockReferenceError(int32_t code) {
  uint32_t id = 0;
  switch (code) {
    case 1: id = 3430; break;
    case 2: id = 3431; break;
    case 3: id = 3432; break;
    case 5: id = 3433; break;
    case 6: id = 3440; break;
    default: break;
  }
  ShowStockReferenceMessage(id ? LoadEngineText(id) : CString(), CString());
}

}  // namespace Weldment
