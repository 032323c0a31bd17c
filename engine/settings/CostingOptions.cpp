// Costing options: defaults, the registry layout under "Costing Options", the archive record with its
// version gates, comparison and unit conversion.
#include "CostingOptions.h"

#include "SettingsRegistry.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Holds one set of costing options and moves it between the registry, the archive and other option
// objects. ReadFromRegistry and SaveToRegistry share their value names, and Write and Read must
// agree on the order of fields, so a new option has to be added to both pairs as well as to
// CopyValuesFrom and IsEqual. Offsets and costs per volume are plain numbers in the units of
// m_unitSystem, which is why ConvertOptionsUnits changes them together with it.
const char16_t kUnitSystem[] = u"Unit System";
const char16_t kMachiningSection[] = u"Machining Options";
const char16_t kSheetMetalSection[] = u"SheetMetal Options";

}  // namespace

// The static store is shared by all constructions. The callback reads the registry into the object
// it is handed, not into this one; this object then takes its values by assignment.
CostingOptions::CostingOptions(CString registryRoot) {
  static KeptSettings<CostingOptions> kept;
  *this = *kept.Get(registryRoot, [&](CostingOptions& read) { read.ReadFromRegistry(registryRoot); });
}

void CostingOptions::ReadFromRegistry(const CString& root) {
  // The root is joined without a separator, so it must bring its own trailing backslash for
  // "Costing Options" to be a key of its own.
  CString registryRoot = root + u"Costing Options";
  registryRoot += u"\\";
  SettingsKeyReader machining(registryRoot + kMachiningSection);
  SettingsKeyReader sheetMetal(registryRoot + kSheetMetalSection);
  // The same text names both the key and the value inside it.
  SettingsKeyReader(registryRoot + kUnitSystem).ReadDword(kUnitSystem, m_unitSystem);
  machining.ReadDword(u"Simple Costed", m_simpleCosting);
  machining.ReadDword(u"Pocket Recognition", m_pocketRecognition);
  machining.ReadDword(u"Slot Recognition", m_slotRecognition);
  machining.ReadDword(u"Cost Per Volume Removed", m_costPerVolumeRemoved);
  // Array places 0 to 2 are the kinds 1 to 3 of GetCostPerVolume. SaveToRegistry writes these
  // costs only while cost per volume is switched on, so a read can meet values from an earlier
  // save.
  machining.ReadDouble(u"Roughing Cost", m_costPerVolume[0]);
  machining.ReadDouble(u"Semi Finishing Cost", m_costPerVolume[1]);
  machining.ReadDouble(u"Finishing Cost", m_costPerVolume[2]);
  machining.ReadDword(u"Default Machining Operation", m_defaultMachiningOperation);
  machining.ReadDword(u"Default Surface Finish", m_defaultFinishingOperation);
  machining.ReadDword(u"Offset Based Finishing", m_offsetBasedFinishing);
  // Places 0 and 1 are the kinds 2 and 3 of GetFinishingOffset.
  machining.ReadDouble(u"Semi Finishing Offset", m_finishingOffset[0]);
  machining.ReadDouble(u"Finishing Offset", m_finishingOffset[1]);
  sheetMetal.ReadDword(u"Bend Cost Check", m_useCustomBendCost);
  sheetMetal.ReadDword(u"Hem Cost Check", m_useCustomHemCost);
  sheetMetal.ReadDword(u"Library Feature Cost Check", m_useCustomLibraryFeatureCost);
  sheetMetal.ReadDouble(u"Bend Cost", m_customBendCost);
  sheetMetal.ReadDouble(u"Hem Cost", m_customHemCost);
  sheetMetal.ReadDouble(u"Library Feature Cost", m_customLibraryFeatureCost);
  machining.ReadDword(u"Show Invalid Slot", m_showUndeterminedSlots);
}

// Category 0 saves the sheet metal options, 1 the machining options and -1 both; the unit system
// is written whatever the category.
void CostingOptions::SaveToRegistry(int category, const CString& registryRoot) const {
  const CString root = registryRoot + u"Costing Options" + u"\\";
  WriteSettingDword(root + kUnitSystem, kUnitSystem, GetUnitSystem());
  if (category == -1 || category == 0) {
    const CString key = root + kSheetMetalSection;
    WriteSettingDword(key, u"Bend Cost Check", GetUseCustomBendCost());
    WriteSettingDword(key, u"Hem Cost Check", GetUseCustomHemCost());
    WriteSettingDword(key, u"Library Feature Cost Check", GetUseCustomLibraryFeatureCost());
    // A cost is written only while its check is on. Switching the check off leaves the amount
    // saved earlier in the registry.
    if (GetUseCustomBendCost()) WriteSettingDouble(key, u"Bend Cost", GetCustomBendCost());
    if (GetUseCustomHemCost()) WriteSettingDouble(key, u"Hem Cost", GetCustomHemCost());
    if (GetUseCustomLibraryFeatureCost())
      WriteSettingDouble(key, u"Library Feature Cost", GetCustomLibraryFeatureCost());
  }
  if (category == -1 || category == 1) {
    const CString key = root + kMachiningSection;
    WriteSettingDword(key, u"Simple Costed", GetRemovedMaterialProcessingType());
    WriteSettingDword(key, u"Pocket Recognition", GetPocketFeatureRecognitionType());
    WriteSettingDword(key, u"Slot Recognition", GetSlotFeatureRecognitionType());
    WriteSettingDword(key, u"Cost Per Volume Removed", GetVolumeFeatureCalculationType());
    // Either the three costs or the default operation is written, depending on the calculation
    // type; the other side is not touched.
    if (GetVolumeFeatureCalculationType()) {
      WriteSettingDouble(key, u"Roughing Cost", GetCostPerVolume(1));
      WriteSettingDouble(key, u"Semi Finishing Cost", GetCostPerVolume(2));
      WriteSettingDouble(key, u"Finishing Cost", GetCostPerVolume(3));
    } else {
      WriteSettingDword(key, u"Default Machining Operation", GetDefaultMachiningOperationTool());
    }
    WriteSettingDword(key, u"Default Surface Finish", GetDefaultFinishingOperation());
    WriteSettingDword(key, u"Offset Based Finishing", GetUseOffsetBasedFinishing());
    if (GetUseOffsetBasedFinishing()) {
      WriteSettingDouble(key, u"Semi Finishing Offset", GetFinishingOffset(2));
      WriteSettingDouble(key, u"Finishing Offset", GetFinishingOffset(3));
    }
    WriteSettingDword(key, u"Show Invalid Slot", GetShowUndeterminedSlotsInNCAFolder());
  }
}

// Kinds count from 1: roughing, semi finishing, finishing. Any other kind gives 0.0, which cannot
// be told from a cost of zero.
double CostingOptions::GetCostPerVolume(int kind) const {
  return kind >= 1 && kind <= 3 ? m_costPerVolume[kind - 1] : 0.0;
}

// A kind outside 1 to 3 is ignored without notice.
void CostingOptions::SetCostPerVolume(const double& value, int kind) {
  if (kind >= 1 && kind <= 3) m_costPerVolume[kind - 1] = value;
}

// Uses the same kind numbers as the costs, but roughing has no offset: 2 goes to place 0, 3 to
// place 1, and 1 is ignored.
void CostingOptions::SetFinishingOffset(const double& value, int kind) {
  if (kind == 2 || kind == 3) m_finishingOffset[kind - 2] = value;
}

double CostingOptions::GetFinishingOffset(int kind) const {
  return kind == 2 || kind == 3 ? m_finishingOffset[kind - 2] : 0.0;
}

// The fields go out without any version check, so the record has the layout that Read expects from
// version 12 on. The literal 0 fills the place Read takes into its reserved variable, and the hem
// cost precedes the bend cost although their checks go the other way round.
void CostingOptions::Write(mvuStreamWriter& writer) const {
  writer << m_simpleCosting << m_defaultMachiningOperation << m_costPerVolumeRemoved;
  writer << m_costPerVolume[0] << m_costPerVolume[1] << m_costPerVolume[2];
  writer << m_slotRecognition << m_defaultFinishingOperation << m_offsetBasedFinishing;
  writer << m_finishingOffset[0] << m_finishingOffset[1];
  writer << m_showUndeterminedSlots << m_pocketRecognition << 0;
  writer << m_useCustomBendCost << m_useCustomHemCost << m_useCustomLibraryFeatureCost;
  writer << m_customHemCost << m_customBendCost << m_customLibraryFeatureCost;
  writer << m_unitSystem;
}

void CostingOptions::Read(mvuStreamReader& reader) {
  reader >> m_simpleCosting >> m_defaultMachiningOperation >> m_costPerVolumeRemoved;
  reader >> m_costPerVolume[0] >> m_costPerVolume[1] >> m_costPerVolume[2];
  reader >> m_slotRecognition >> m_defaultFinishingOperation >> m_offsetBasedFinishing;
  reader >> m_finishingOffset[0] >> m_finishingOffset[1];
  // Older records lack the fields the later versions added.
  if (reader.GetVersion() > 10) reader >> m_showUndeterminedSlots;
  // A version 10 record has neither of the two gated fields, version 11 has only the undetermined
  // slots, and version 12 has both. A field that is not read keeps the value the object had
  // before.
  if (reader.GetVersion() >= 12) reader >> m_pocketRecognition;
  int reserved = 0;
  // Read and dropped in every version; skipping it would shift all the fields that follow.
  reader >> reserved;
  reader >> m_useCustomBendCost >> m_useCustomHemCost >> m_useCustomLibraryFeatureCost;
  reader >> m_customHemCost >> m_customBendCost >> m_customLibraryFeatureCost;
  reader >> m_unitSystem;
}

// Goes through the interface alone, so the source may be any implementation of it. The numbers
// come over unconverted, along with the unit system they are expressed in.
void CostingOptions::CopyValuesFrom(const CostingOptionsInterface& from) {
  SetUnitSystem(from.GetUnitSystem());
  SetRemovedMaterialProcessingType(from.GetRemovedMaterialProcessingType());
  SetVolumeFeatureCalculationType(from.GetVolumeFeatureCalculationType());
  SetDefaultMachiningOperationTool(from.GetDefaultMachiningOperationTool());
  for (int kind = 1; kind <= 3; ++kind) SetCostPerVolume(from.GetCostPerVolume(kind), kind);
  SetSlotFeatureRecognitionType(from.GetSlotFeatureRecognitionType());
  SetDefaultFinishingOperation(from.GetDefaultFinishingOperation());
  SetUseOffsetBasedFinishing(from.GetUseOffsetBasedFinishing());
  for (int kind = 2; kind <= 3; ++kind) SetFinishingOffset(from.GetFinishingOffset(kind), kind);
  SetShowUndeterminedSlotsInNCAFolder(from.GetShowUndeterminedSlotsInNCAFolder());
  SetPocketFeatureRecognitionType(from.GetPocketFeatureRecognitionType());
  SetUseCustomBendCost(from.GetUseCustomBendCost());
  SetUseCustomHemCost(from.GetUseCustomHemCost());
  SetUseCustomLibraryFeatureCost(from.GetUseCustomLibraryFeatureCost());
  SetCustomBendCost(from.GetCustomBendCost());
  SetCustomHemCost(from.GetCustomHemCost());
  SetCustomLibraryFeatureCost(from.GetCustomLibraryFeatureCost());
}

// Doubles are compared exactly and without regard to units: the same offset held in inches and in
// millimetres counts as different, and so may a set converted there and back, through rounding.
// Amounts count even when their check is off.
bool CostingOptions::IsEqual(const CostingOptionsInterface& other) const {
  return GetUseCustomBendCost() == other.GetUseCustomBendCost() &&
         GetUseCustomHemCost() == other.GetUseCustomHemCost() &&
         GetUseCustomLibraryFeatureCost() == other.GetUseCustomLibraryFeatureCost() &&
         GetCustomHemCost() == other.GetCustomHemCost() && GetCustomBendCost() == other.GetCustomBendCost() &&
         GetCustomLibraryFeatureCost() == other.GetCustomLibraryFeatureCost() &&
         GetRemovedMaterialProcessingType() == other.GetRemovedMaterialProcessingType() &&
         GetPocketFeatureRecognitionType() == other.GetPocketFeatureRecognitionType() &&
         GetSlotFeatureRecognitionType() == other.GetSlotFeatureRecognitionType() &&
         GetDefaultMachiningOperationTool() == other.GetDefaultMachiningOperationTool() &&
         GetVolumeFeatureCalculationType() == other.GetVolumeFeatureCalculationType() &&
         GetCostPerVolume(1) == other.GetCostPerVolume(1) && GetCostPerVolume(2) == other.GetCostPerVolume(2) &&
         GetCostPerVolume(3) == other.GetCostPerVolume(3) &&
         GetDefaultFinishingOperation() == other.GetDefaultFinishingOperation() &&
         GetFinishingOffset(3) == other.GetFinishingOffset(3) && GetFinishingOffset(2) == other.GetFinishingOffset(2) &&
         GetUseOffsetBasedFinishing() == other.GetUseOffsetBasedFinishing() &&
         GetUnitSystem() == other.GetUnitSystem() &&
         GetShowUndeterminedSlotsInNCAFolder() == other.GetShowUndeterminedSlotsInNCAFolder();
}

// Converts what depends on length, the finishing offsets and the costs per volume. Bend, hem and
// library feature costs stay as they are.
void ConvertOptionsUnits(CostingOptions& options, int unitSystem) {
  const int from = options.GetUnitSystem();
  // Returning when the systems are equal matters, since the numbers below would otherwise be
  // converted a second time. A target of -1 leaves the options alone.
  if (unitSystem == from || unitSystem == -1) return;
  if (unitSystem == 0 || unitSystem == 1) {
    // Length codes of the converters: 3 inch, 0 millimetre.
    const int to = unitSystem == 0 ? 3 : 0;
    // The source is simply the opposite of the target: system 0 is reached from millimetres,
    // system 1 from inches.
    const int source = unitSystem == 0 ? 0 : 3;
    // Kind 1 is left out because it has no offset. Going to system 0, an offset of 25.4
    // millimetres becomes 1 inch.
    for (int kind = 2; kind <= 3; ++kind)
      options.SetFinishingOffset(mvuConvertLength(source, to, options.GetFinishingOffset(kind)), kind);
    // A cost per cubic unit of the old system, divided by the volume of one old cubic unit in the new.
    const double volumeFactor = mvuConvertVolume(source, to, 1.0);
    // Dividing is right because the price is per unit of volume: one cubic millimetre is about
    // 0.000061 cubic inches, so 0.001 per cubic millimetre becomes about 16.39 per cubic inch.
    for (int kind = 1; kind <= 3; ++kind) options.SetCostPerVolume(options.GetCostPerVolume(kind) / volumeFactor, kind);
  }
  options.SetUnitSystem(unitSystem);
}

}  // namespace Weldment
