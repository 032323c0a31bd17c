// The sheet-metal body's template: choosing, replacing and falling back from it, its number format and
// units, matching the body's material in it, and the first template, material and quantities of a new body
// from the costing defaults, with the document's template copy saved as a file when nothing else opens.
#include "SheetMetalBody.h"

#include "ConfigurationData.h"
#include "SheetMetalTemplateDefaults.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigInterface.h"
#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "MachiningBody.h"
#include "MaterialManagerInterface.h"
#include "OperationRateConversion.h"
#include "PartDoc.h"
#include "PartInterface.h"
#include "ProtectedTemplateManagerInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateFileCopies.h"
#include "TemplateManagerInterface.h"
#include "TemplateOpeners.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvcMaterialFullInfo.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "base/Path.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment {

namespace {

// The highest layout version accepted: a template reporting 6 is usable, one reporting 7 is
// refused as too new.
constexpr int32_t kSheetMetalNewestTemplateVersion = 6;
constexpr UINT kSheetMetalUnusableTemplateText = 3271;
constexpr UINT kSheetMetalTooNewVersionText = 3129;
constexpr UINT kSheetMetalTooNewPathText = 3069;
constexpr UINT kSheetMetalCopyQuestionText = 3103;
constexpr UINT kSheetMetalCopyCaptionText = 3104;
constexpr UINT kSheetMetalCopyFailedText = 3721;
// Shared length codes: 0 mm, 2 m, 3 in; mass codes: 2 kg, 3 lb.
constexpr int kSmMillimetre = 0, kSmMetre = 2, kSmInch = 3, kSmKilogram = 2, kSmPound = 3;

// Gives an empty text when there is no bridge, so callers can build their messages without testing
// for one.
CString SheetMetalTemplateText(UINT id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

void SheetMetalTemplateMessage(const CString& text) {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowMessageBox(text, CString(), 1, 3, CString());
}

std::shared_ptr<TemplateManagerInterface> SheetMetalTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// The list comes from the open project and is empty without one; SheetMetalBody::GetTemplateFiles
// asks the bridge instead.
std::list<CString> SheetMetalProjectTemplates() {
  std::list<CString> files;
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->GetTemplateFiles(u"mrvcts", files);
  return files;
}

// Turns the template's unit system into a shared length code: 0 gives inches (3) and 1 gives
// millimetres (0). Because 0 is a valid code, callers must test for a negative result and not for
// zero.
int SheetMetalUnitLength(int32_t units) { return units == 0 ? kSmInch : units == 1 ? kSmMillimetre : -1; }

// Returns -1 both for no template and for one whose information cannot be read. SetTemplate
// converts only when the old and the new value are both 0 or more, so an unknown unit never starts
// a conversion.
int32_t SheetMetalUnitsOf(SheetMetalTemplateInterface* costing) {
  if (!costing) return -1;
  try {
    mvcTemplateInfo info;
    costing->GetTemplateInfo(info);
    return info.units;
  } catch (const TemplateErrorException&) {
    return -1;
  }
}

// SetTemplate reacts to each refusal differently: OtherKind and TooNew show a message, the last
// two are silent. Missing also stands for an empty path and for having no template manager.
enum class SheetMetalOpenVerdict { Usable, OtherKind, TooNew, Unreadable, Missing };

// The store refuses a template of a newer layout when it opens it: that refusal is told apart from a
// damaged file so that the user reads why.
SheetMetalOpenVerdict SheetMetalOpenTemplate(const CString& path, std::shared_ptr<SheetMetalTemplateInterface>& opened) {
  // Cleared at the start and again on each refusal, so the caller holds a template only with the
  // verdict Usable.
  opened.reset();
  std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager();
  if (!manager || path.IsEmpty() || !mvuFileExists(path)) return SheetMetalOpenVerdict::Missing;
  try {
    opened = OpenSheetMetalTemplate(manager.get(), 1, path);
    if (!opened || !opened->IsValidDocType()) {
      opened.reset();
      return SheetMetalOpenVerdict::OtherKind;
    }
    mvcTemplateInfo info;
    opened->GetTemplateInfo(info);
    // Catches a template that the store did open but whose reported version is above the limit.
    // The handler below deals with one the store refuses itself.
    if (info.version > kSheetMetalNewestTemplateVersion) {
      opened.reset();
      return SheetMetalOpenVerdict::TooNew;
    }
  } catch (const TemplateErrorException& error) {
    opened.reset();
    // The two cases are told apart by the wording of the error alone. If the store's text no
    // longer contained "newer version", such a file would count as Unreadable and SetTemplate
    // would fall back without telling the user.
    return std::strstr(error.what(), "newer version") ? SheetMetalOpenVerdict::TooNew : SheetMetalOpenVerdict::Unreadable;
  }
  return SheetMetalOpenVerdict::Usable;
}

void SheetMetalShowTooNew(const CString& path) {
  CString detail;
  // The path text is a format pattern that receives the path; the version text is put in front of
  // it.
  detail.Format(SheetMetalTemplateText(kSheetMetalTooNewPathText).GetString(), path.GetString());
  SheetMetalTemplateMessage(SheetMetalTemplateText(kSheetMetalTooNewVersionText) + u" " + detail);
}

}  // namespace

// Reduces the verdict to a template or null. It shows no message and changes nothing in the body,
// so it can be used to probe a file.
std::shared_ptr<SheetMetalTemplateInterface> SheetMetalBody::OpenUsableTemplate(const CString& path) {
  std::shared_ptr<SheetMetalTemplateInterface> opened;
  return SheetMetalOpenTemplate(path, opened) == SheetMetalOpenVerdict::Usable ? opened : nullptr;
}

// ---- template files and units ----

std::list<CString> SheetMetalBody::GetTemplateFiles() {
  std::list<CString> files;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetTemplateFiles(u"mrvcts", files);
  return files;
}

// True means that the path was taken over, not that the template opened: after a failed opening
// costingTemplate is empty and the result is still true. Unlike SetTemplate it checks no version,
// matches no material and does not fall back to another template.
bool SheetMetalBody::LoadTemplate(const CString& path) {
  if (path.IsEmpty() || !mvuFileExists(path)) return false;
  std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager();
  if (!manager) return false;
  templatePath = path;
  try {
    costingTemplate = OpenSheetMetalTemplate(manager.get(), 1, path);
    if (costingTemplate) costingTemplate->GetTemplateInfo(templateInfo);
  } catch (const TemplateErrorException&) {
    costingTemplate.reset();
  }
  return true;
}

void SheetMetalBody::SetTemplateOriginalPath(const CString& path) {
  if (costingTemplate) costingTemplate->SetOriginalPath(path);
}

CString SheetMetalBody::GetTemplateOriginalPath() { return costingTemplate ? costingTemplate->GetOriginalPath() : CString(); }

// Works from square inches or square millimetres, depending on the template: 1,000,000 in a
// millimetre template gives 1. With unknown units the value comes back unchanged, as it does in
// the reverse method below.
double SheetMetalBody::TemplateAreaToSquareMetres(double value) {
  const int code = SheetMetalUnitLength(GetTemplateUnits());
  return code < 0 ? value : mvuConvertArea(code, kSmMetre, value);
}

double SheetMetalBody::SquareMetresToTemplateArea(double value) {
  const int code = SheetMetalUnitLength(GetTemplateUnits());
  return code < 0 ? value : mvuConvertArea(kSmMetre, code, value);
}

// Only unit system 0 keeps pounds, so 10 becomes about 4.536 there. A value under any other system
// is returned as it is.
double SheetMetalBody::TemplateMassToKilograms(double value) {
  return GetTemplateUnits() == 0 ? mvuConvertMass(kSmPound, kSmKilogram, value) : value;
}

// Takes a value in the unit the template does not use. For an inch template the value is read as
// millimetres, so 25.4 becomes 1; for a millimetre template it is read as inches, so 1 becomes
// 25.4.
double SheetMetalBody::OtherUnitLengthToTemplate(double value) {
  const int32_t units = GetTemplateUnits();
  if (units == 0) return mvuConvertLength(kSmMillimetre, kSmInch, value);
  if (units == 1) return mvuConvertLength(kSmInch, kSmMillimetre, value);
  return value;
}

// The same rule for areas, with the factor squared: 645.16 square millimetres become 1 square
// inch.
double SheetMetalBody::OtherUnitAreaToTemplate(double value) {
  const int32_t units = GetTemplateUnits();
  if (units == 0) return mvuConvertArea(kSmMillimetre, kSmInch, value);
  if (units == 1) return mvuConvertArea(kSmInch, kSmMillimetre, value);
  return value;
}

// Sets units, decimal sign and currency together. Delimiter 1 gives a comma, 0 a point, and other
// values pass an empty sign. If the information cannot be read, the unit system keeps its present
// settings.
void SheetMetalBody::ApplyTemplateNumberFormat() {
  if (!costingTemplate) return;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  mvcTemplateInfo info;
  try {
    costingTemplate->GetTemplateInfo(info);
  } catch (const TemplateErrorException&) {
    return;
  }
  const CString sign = info.delimiter == 1 ? CString(u",") : info.delimiter == 0 ? CString(u".") : CString();
  units->SetUnitSystem(info.units, sign, info.currency_code);
}

// Differs from ApplyTemplateNumberFormat in two ways: the unit system itself is left alone, and a
// delimiter other than 1 gives a point.
void SheetMetalBody::ApplyReloadNumberFormat() {
  if (!costingTemplate) return;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  mvcTemplateInfo info;
  try {
    costingTemplate->GetTemplateInfo(info);
  } catch (const TemplateErrorException&) {
    return;
  }
  units->SetCurrencySymbol(info.currency_code);
  units->SetDecimalSeparator(info.delimiter == 1 ? CString(u",") : CString(u"."));
}

// ---- template choice ----

bool SheetMetalBody::SetTemplate(CString path, bool keepMaterial) {
  // Set before anything is opened, and taken back further down only when the file is refused as
  // too new.
  templateSetOnce = true;
  // An empty path means keeping what is there. An equal path counts as the same only while a
  // template is open, so choosing a file again after it failed to open makes a new attempt.
  const bool same = path.IsEmpty() || (costingTemplate && path.CompareNoCase(templatePath) == 0);
  if (same) {
    if (!materialResolved) materialResolved = materialData.GetMaterialClassId() != 0 && materialData.GetMaterialId() != 0;
  } else {
    templatePath = path;
    // Two paths are kept apart from here on: templatePath is the one asked for, found is where the
    // file really lies. If the first does not exist, a file in the templates folder may take its
    // place.
    CString found = path;
    if (!mvuFileExists(found))
      if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) mvuFindInTemplatesFolder(bridge->GetDataFolder(), found);

    // Read before costingTemplate changes, because both the geometry and the thickness are
    // converted from this unit later.
    const int32_t oldUnits = SheetMetalUnitsOf(costingTemplate.get());
    // This second reference keeps the old template open while fallBack clears costingTemplate, so
    // it can be put back without opening its file again.
    std::shared_ptr<SheetMetalTemplateInterface> held = costingTemplate;
    // Back to the template last accepted: still held, or opened again; never to the refused file. A body
    // that never accepted one stays without (walking the project's list when `orList`).
    auto fallBack = [&](bool orList) {
      costingTemplate.reset();
      std::shared_ptr<SheetMetalTemplateInterface> previous;
      // When the last accepted path is the file just refused, it is not tried a second time.
      if (!initialTemplatePath.IsEmpty() && initialTemplatePath.CompareNoCase(found) != 0) {
        if (held && held->GetTemplatePath().CompareNoCase(initialTemplatePath) == 0)
          previous = held;
        else
          SheetMetalOpenTemplate(initialTemplatePath, previous);
      }
      if (previous) {
        costingTemplate = previous;
      } else if (orList) {
        // Takes the first project template that opens as usable and makes it the last accepted
        // one. With A refused, B unreadable and C usable, the body ends up with C.
        for (const CString& file : SheetMetalProjectTemplates()) {
          if (file.CompareNoCase(found) == 0) continue;
          std::shared_ptr<SheetMetalTemplateInterface> candidate;
          if (SheetMetalOpenTemplate(file, candidate) != SheetMetalOpenVerdict::Usable) continue;
          costingTemplate = candidate;
          initialTemplatePath = file;
          break;
        }
      }
      // Keeps the path in step with the template now in use. If none could be found, the path
      // asked for remains, so it is still known what was wanted.
      templatePath = costingTemplate ? initialTemplatePath : path;
    };

    if (mvuFileExists(found)) {
      std::shared_ptr<SheetMetalTemplateInterface> opened;
      switch (SheetMetalOpenTemplate(found, opened)) {
        case SheetMetalOpenVerdict::Usable:
          costingTemplate = opened;
          // The template is told the path that was asked for, which differs from its own when the
          // file was found in the templates folder.
          costingTemplate->SetOriginalPath(templatePath);
          initialTemplatePath = templatePath;
          break;
        case SheetMetalOpenVerdict::OtherKind:
          SheetMetalTemplateMessage(SheetMetalTemplateText(kSheetMetalUnusableTemplateText));
          // Of the refusals, this is the one that also searches the project's templates; the
          // others accept nothing but the previous template.
          fallBack(true);
          break;
        case SheetMetalOpenVerdict::TooNew:
          templateSetOnce = false;
          SheetMetalShowTooNew(templatePath);
          fallBack(false);
          break;
        case SheetMetalOpenVerdict::Unreadable:
        case SheetMetalOpenVerdict::Missing:
          fallBack(false);
          break;
      }
    }

    if (costingTemplate) {
      const int32_t newUnits = SheetMetalUnitsOf(costingTemplate.get());
      // Stored areas and operation values are numbers in the old template's unit, so they must be
      // converted when it changes. Falling back to the old template gives equal units and converts
      // nothing.
      if (oldUnits >= 0 && newUnits >= 0 && oldUnits != newUnits) {
        surfaceAreaData.ConvertUnits(oldUnits, newUnits);
        ConvertCustomOperationUnits(oldUnits, newUnits, customOperations);
      }
      costingTemplate->GetTemplateInfo(templateInfo);
    }

    // Last resort for a single-body document. A successful save sets costingTemplate, which is why
    // it is tested again on the next line.
    if (!costingTemplate && document && document->IsSingleBody()) SaveEmbeddedTemplateAs();
    if (costingTemplate) {
      ApplyTemplateNumberFormat();
      // Names, and not ids, carry the material over, since ids belong to one template. They are
      // copied here, before the data is cleared and the ids are replaced below.
      const CString database = materialData.GetMaterialDatabaseName();
      const CString className = materialData.GetMaterialClassName();
      const CString materialName = materialData.GetMaterialName();
      const int32_t thicknessId = materialData.GetThicknessId();
      double thickness = materialData.GetThickness();
      // The thickness was read in the previous template's unit; the new one is searched in its own.
      const int32_t newUnits = SheetMetalUnitsOf(costingTemplate.get());
      // Example: 0.125 read under an inch template becomes 3.175 for a millimetre template. Both
      // units must be known here, or SheetMetalUnitLength would hand a code of -1 to the
      // conversion.
      if (oldUnits >= 0 && newUnits >= 0 && oldUnits != newUnits)
        thickness = mvuConvertLength(SheetMetalUnitLength(oldUnits), SheetMetalUnitLength(newUnits), thickness);
      if (keepMaterial) {
        if (!className.IsEmpty() && !materialName.IsEmpty()) {
          try {
            materialData.SetMaterialClassId(costingTemplate->GetMaterialClassId(className));
            materialData.SetMaterialId(costingTemplate->GetMaterialIdByName(className, materialName));
          } catch (const TemplateErrorException&) {
            // If either lookup throws, both ids are cleared, so that no class from the new
            // template stays paired with a material id of the old one. ChooseDefaultMaterial then
            // steps in further down.
            materialData.SetMaterialClassId(0);
            materialData.SetMaterialId(0);
          }
        } else {
          MatchMaterial(database, className, materialName);
        }
        // A thickness is looked for only if one was chosen before; otherwise none is chosen in the
        // new template either.
        if (thicknessId != 0 && thickness > 0.0)
          materialData.SelectNearestThickness(thickness);
        else
          materialData.SetThicknessId(0);
      } else {
        ClearCostingData(timeCheckSuppressed ? 1u : 6u);
        MatchMaterial(database, className, materialName);
        // MatchMaterial may have picked the thickness nearest to the model's, and a template set
        // without keeping the material starts with none chosen.
        materialData.SetThicknessId(0);
      }
    }
  }

  // Runs for an unchanged template too, so a body that still has no material gets one on a later
  // call.
  if (costingTemplate && (!materialResolved || materialData.GetMaterialId() == 0)) ChooseDefaultMaterial();
  if (configuration && configuration->GetActiveBody()) {
    if (!costingTemplate) return false;
    // A component part does not have its template file watched from here; a document that is none,
    // or no document at all, does.
    if (!document || !document->IsComponentPart())
      if (WeldmentPrj* project = PeekWeldmentPrj()) project->WatchTemplateFile(costingTemplate->GetTemplatePath());
  }
  return costingTemplate != nullptr;
}

// ---- material ----

CString SheetMetalBody::GetMaterialClassName() {
  return materialData.GetMaterialId() != 0 ? materialData.GetMaterialClassName() : CString();
}

CString SheetMetalBody::GetMaterialName() {
  return materialData.GetMaterialId() != 0 ? materialData.GetMaterialName() : CString();
}

int32_t SheetMetalBody::GetTemplateMaterialClassId() {
  if (!costingTemplate) return 0;
  try {
    return costingTemplate->GetMaterialClassId(GetMaterialClassName());
  } catch (const TemplateErrorException&) {
    return 0;
  }
}

void SheetMetalBody::MatchMaterial(const CString& database, const CString& className, const CString& material) {
  // A material already set is never replaced here. A caller that wants a new search has to bring
  // the material id to 0 first.
  if (materialData.GetMaterialId() != 0) return;
  materialResolved = false;
  if (!costingTemplate) return;
  CString db = database, cls = className, name = material;
  // Three empty names ask for the model's own material. A single name that is filled in is enough
  // to search with the names as given.
  const bool modelsMaterial = db.IsEmpty() && cls.IsEmpty() && name.IsEmpty();
  if (modelsMaterial) {
    // The host material of the part: its name and database, its class from the host's material lists.
    if (auto* part = dynamic_cast<PartDoc*>(document)) part->GetHostMaterial(0, name, db);
    // The template is searched by the bare database name, so folder and extension go:
    // "lib/steels.mat" becomes "steels".
    if (!db.IsEmpty()) db = mrv::path::RemoveExtension(mrv::path::GetFileName(db));
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    std::shared_ptr<MaterialManagerInterface> materials = bridge ? bridge->GetMaterialManager() : nullptr;
    if (materials && !name.IsEmpty())
      if (MaterialInterface* found = materials->FindMaterialByName(name)) cls = found->GetClassName();
  }
  std::unique_ptr<std::pair<int32_t, int32_t>> ids;
  try {
    ids = costingTemplate->GetMaterialIds(db, cls, name);
  } catch (const TemplateErrorException&) {
    ids.reset();
  }
  const int32_t classId = ids ? ids->first : 0;
  // Without a class from the full match, the class alone is looked for in the database. That can
  // leave a class set and no material, in which case materialResolved stays false.
  if (classId != 0) {
    materialData.SetMaterialClassId(classId);
  } else {
    try {
      if (const int32_t inDatabase = costingTemplate->GetMaterialClassIdInDatabase(db, cls))
        materialData.SetMaterialClassId(inDatabase);
    } catch (const TemplateErrorException&) {
    }
  }
  if (ids && ids->second != 0) materialData.SetMaterialId(ids->second);
  // Both ids must be set before the data is read from the template. One of them alone does not
  // count as resolved.
  if (materialData.GetMaterialClassId() != 0 && materialData.GetMaterialId() != 0) {
    materialData.UpdateFromTemplate();
    materialResolved = true;
    // The model's own material is nobody's pick; names carried over from another template keep theirs.
    if (modelsMaterial) materialPickedByUser = false;
  }
  if (materialResolved) materialData.SelectNearestThickness(GetModelThickness());
}

// With no other body, or one without material data, the three empty names make MatchMaterial use
// the model's own material.
void SheetMetalBody::MatchMaterialFrom(SheetMetalBodyInterface* other) {
  mvcMaterialDataInterface* theirs = other ? other->GetMaterialData() : nullptr;
  if (!theirs) {
    MatchMaterial(CString(), CString(), CString());
    return;
  }
  MatchMaterial(theirs->GetMaterialDatabaseName(), theirs->GetMaterialClassName(), theirs->GetMaterialName());
}

// ---- template defaults ----

CString FindMaterialDatabaseOfClass(const CString& className) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<MaterialManagerInterface> materials = bridge ? bridge->GetMaterialManager() : nullptr;
  if (!materials) return CString();
  std::vector<MaterialClassInterface*> classes;
  materials->ListAllClasses(classes);
  CString database;
  for (MaterialClassInterface* entry : classes) {
    if (!entry || entry->GetName().CompareNoCase(className) != 0 || !entry->GetDatabase()) continue;
    // The loop goes on after a hit, so if several databases have a class of this name, the last
    // one listed wins.
    database = entry->GetDatabase()->GetFileTitleLower();
  }
  return database;
}

// Any missing link between the assembly and its sheet-metal template gives an empty path, as does
// a template error. ApplyCostingDefaults then turns to the project's list.
CString GetAssemblySheetMetalTemplatePath() {
  try {
    // The same assembly as the machined body's (ConfigurationData::GetAssemblyWeldmentTemplate).
    std::shared_ptr<WeldmentTemplateInterface> multibody = ConfigurationData::GetAssemblyWeldmentTemplate();
    std::shared_ptr<SheetMetalTemplateInterface> sheetMetal = multibody ? multibody->GetSheetMetalTemplate() : nullptr;
    return sheetMetal ? sheetMetal->GetTemplatePath() : CString();
  } catch (const TemplateErrorException&) {
    return CString();
  }
}

// The order matters: the template comes first because the material is looked up in it, and the
// quantities follow whether or not a template opened. Without a document or costing defaults
// nothing is changed.
void SheetMetalBody::ApplyCostingDefaults() {
  if (!document) return;
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  if (!defaults) return;
  const CString chosen = document->IsComponentPart() ? GetAssemblySheetMetalTemplatePath() : defaults->GetSheetMetalTemplate();
  if (mvuFileExists(chosen)) {
    SetTemplate(chosen, false);
  } else {
    const std::list<CString> files = SheetMetalProjectTemplates();
    // With an empty project list the chosen path is passed on although its file was not found, so
    // that SetTemplate can still search the templates folder for it.
    SetTemplate(files.empty() ? chosen : files.front(), false);
  }
  if (costingTemplate) {
    CString className = defaults->GetSheetMetalMaterialClass();
    CString materialName = defaults->GetSheetMetalMaterialName();
    // Looked up under the class name from the defaults, before the host's spelling may replace it
    // below.
    const CString database = FindMaterialDatabaseOfClass(className);
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    if (std::shared_ptr<MaterialManagerInterface> materials = bridge ? bridge->GetMaterialManager() : nullptr) {
      if (MaterialInterface* found = materials->FindMaterial(className, materialName)) {
        className = found->GetClassName();
        materialName = found->GetName();
      }
    }
    // SetTemplate may already have chosen a material, and then this call changes nothing. It
    // matters when the material id is still 0.
    MatchMaterial(database, className, materialName);
    materialData.SetThicknessId(0);
  }
  if (!configuration) return;
  // A single-body document keeps its quantities on the body, any other on the configuration.
  if (document->IsSingleBody()) {
    SetTotalQuantity(defaults->GetTotalNumberOfPartsForSingleBody());
    SetLotSize(defaults->GetLotSizeForSingleBody());
  } else {
    configuration->SetTotalQuantity(defaults->GetTotalNumberOfPartsForMultibody());
    configuration->SetLotSize(defaults->GetLotSizeForMultibody());
  }
}

// Tries the defaults' class and material first and then settles for the first material of the
// template's first class. With classes 4 and 9 and an unknown default class, it takes class 4 and
// its first row.
void SheetMetalBody::ChooseDefaultMaterial() {
  if (!costingTemplate) return;
  WeldmentPrj* project = PeekWeldmentPrj();
  CostingDefaultsInterface* defaults = project ? project->GetCostingDefaults() : nullptr;
  const CString className = defaults ? defaults->GetSheetMetalMaterialClass() : CString();
  const CString materialName = defaults ? defaults->GetSheetMetalMaterialName() : CString();
  // Sets both ids before reading the data that depends on them, and marks the material as not
  // picked by the user.
  auto take = [this](int32_t classId, int32_t materialId) {
    materialData.SetMaterialClassId(classId);
    materialData.SetMaterialId(materialId);
    materialData.UpdateFromTemplate();
    materialResolved = true;
    materialPickedByUser = false;
  };
  try {
    const int32_t classId = costingTemplate->GetMaterialClassId(className);
    // The list serves twice: to confirm that the id found by name is among the template's classes,
    // and to supply the first class as a substitute.
    std::vector<int32_t> classes;
    if (auto reader = costingTemplate->GetMaterialClasses()) {
      IdNamePair row;
      while (reader->ReadNext(row)) classes.push_back(row.first);
    }
    if (classId != 0 && std::find(classes.begin(), classes.end(), classId) != classes.end()) {
      if (auto reader = costingTemplate->GetMaterialsFull(classId)) {
        mvcMaterialFullInfo row;
        // Exact: the defaults name the material as the template spells it.
        while (reader->ReadNext(row)) {
          if (row.specific_name != materialName) continue;
          take(classId, row.id);
          return;
        }
      }
    }
    if (classes.empty()) return;
    // Set before the materials are read, so a first class without materials still leaves the class
    // chosen.
    materialData.SetMaterialClassId(classes.front());
    if (auto reader = costingTemplate->GetMaterialsOfClass(classes.front())) {
      IdNamePair row;
      if (reader->ReadNext(row)) take(classes.front(), row.first);
    }
  } catch (const TemplateErrorException&) {
    // The material stays as far as it was chosen.
  }
}

// The copy goes to the user's own template folder under the body's name made one safe component (never
// over another file), or to the file the user chose in the dialog, which asked before replacing. It is
// written under a private name and protected there when it must be, so no clear copy of a protected
// template ever lies under its final name.
void SheetMetalBody::SaveEmbeddedTemplateAs() {
  if (workingTemplatePath.IsEmpty()) return;
  // Clears the costing data only if the body still has no template, so each way out can call it,
  // including the successful one at the end.
  auto resetWithoutTemplate = [this] {
    if (!costingTemplate) ClearCostingData(1);
  };
  WeldmentPrj* project = PeekWeldmentPrj();
  // Under a host command neither the question nor the file dialog appears: the target name is
  // built from the body's name, and an existing file is not replaced.
  const bool hostCommand = project && project->IsHostCommandFlagSet(CString());
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!hostCommand) {
    // Without a bridge nobody can be asked; the answer is then 0 and counts as a refusal.
    const int32_t answer = bridge ? bridge->ShowMessageBox(SheetMetalTemplateText(kSheetMetalCopyQuestionText),
                                                           SheetMetalTemplateText(kSheetMetalCopyCaptionText), 6, 2,
                                                           CString())
                                  : 0;
    if (answer != 1) return resetWithoutTemplate();
  }
  CString target;
  bool replace = false;
  const CString folder = MachiningBody::GetWorkingCopyFolder();
  if (hostCommand) {
    if (folder.IsEmpty()) return resetWithoutTemplate();
    // A body named Bracket gives miniTemplate_Bracket.mrvcts, provided the name needs no change to
    // be a valid file name.
    target = mrv::path::Combine(folder, u"miniTemplate_" + SafeFileNameComponent(bodyName) + u".mrvcts");
  } else {
    CFileDialog dialog(FALSE, u"mrvcts", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       u"SheetMetal templates (*.mrvcts)|*.mrvcts|All files (*.*)|*.*||");
    if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return resetWithoutTemplate();
    target = dialog.GetPathName();
    replace = true;
  }

  std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager();
  mvcTemplateInfo info;
  bool readable = false;
  try {
    // The working copy is opened before any file is written, to prove that it can be read and to
    // learn whether the new copy must be protected. The template is released at the end of this
    // block, before its file is copied.
    std::shared_ptr<SheetMetalTemplateInterface> copy =
        manager && mvuFileExists(workingTemplatePath) ? OpenSheetMetalTemplate(manager.get(), 1, workingTemplatePath) : nullptr;
    if (copy) {
      copy->GetTemplateInfo(info);
      readable = true;
    }
  } catch (const TemplateErrorException&) {
    readable = false;
  }
  if (!readable) return resetWithoutTemplate();

  int descriptor = -1;
  // Reserved in the target's own folder. The descriptor stays -1 if nothing was opened, so it is
  // closed by its own test and not by whether the copying succeeded.
  const CString temporary = ReserveTemplateTemporary(mrv::path::GetFolder(target), ".~copy-", ".mrvcts", descriptor);
  bool written = !temporary.IsEmpty() && CopyTemplateFileInto(workingTemplatePath, descriptor);
  if (descriptor >= 0) close(descriptor);
  try {
    // A copy that is already protected is not protected again. If protection is required and there
    // is no protector, or it returns anything but 1, the copy counts as failed and is not
    // published.
    if (written && info.protected_copy && IsPlainTemplateDatabase(temporary)) {
      std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager->GetProtectedTemplateManager();
      written = protector && protector->ProtectTemplate(temporary) == 1;
    }
  } catch (const TemplateErrorException&) {
    written = false;
  }
  if (written) written = PublishTemplateCopy(temporary, target, replace, u".mrvcts");
  if (!written) {
    // Covers a failure at any step, publishing included, so no temporary file is left behind under
    // its private name.
    if (!temporary.IsEmpty()) mvuDeleteFile(temporary);
    CString message;
    message.Format(SheetMetalTemplateText(kSheetMetalCopyFailedText).GetString(), target.GetString());
    SheetMetalTemplateMessage(message);
    return resetWithoutTemplate();
  }
  try {
    // The body works with the saved file from here on and no longer depends on the working copy
    // for its template.
    std::shared_ptr<SheetMetalTemplateInterface> opened = OpenSheetMetalTemplate(manager.get(), 1, target);
    if (opened) {
      costingTemplate = opened;
      const int32_t access = opened->GetAccessState();
      if (access >= 0 && access <= 2 && project) project->AddTemplatePath(target);
      costingTemplate->GetTemplateInfo(templateInfo);
      templatePath = target;
    }
  } catch (const TemplateErrorException&) {
    // What was set before the failure stays.
  }
  resetWithoutTemplate();
}

}  // namespace Weldment
