// Small routines the machining body, its features, the operations and the costing options share.
#include "MachiningHelpers.h"

#include <cstdio>
#include <locale.h>

#include "CostingOptionsInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Parses numbers from text, saves and loads the costing options as a flat stream record, and
// resets a feature's usage record. ParseDouble reads a leading number and ignores what follows, so
// "12.5 mm" gives 12.5, and text without one gives 0; it restores the calling thread's locale
// afterwards. The options record has no field names, so WriteOptionsRecord and ReadOptionsRecord
// must keep the same order and types.
double ParseDouble(const CString& text) {
  // "%lf" follows LC_NUMERIC; the C locale keeps "." whatever the user's locale says.
  static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const std::string utf8 = text.ToUtf8();
  double value = 0.0;
  const locale_t previous = uselocale(cLocale);
  const int read = std::sscanf(utf8.c_str(), "%lf", &value);
  uselocale(previous);
  return read == 1 ? value : 0.0;
}

void WriteOptionsRecord(const CostingOptionsInterface& options, mvuStreamWriter& writer) {
  writer << options.GetRemovedMaterialProcessingType() << options.GetDefaultMachiningOperationTool()
         << options.GetVolumeFeatureCalculationType();
  writer << options.GetCostPerVolume(1) << options.GetCostPerVolume(2) << options.GetCostPerVolume(3);
  writer << options.GetSlotFeatureRecognitionType() << options.GetDefaultFinishingOperation()
         << options.GetUseOffsetBasedFinishing();
  writer << options.GetFinishingOffset(2) << options.GetFinishingOffset(3);
  writer << options.GetShowUndeterminedSlotsInNCAFolder() << options.GetPocketFeatureRecognitionType();
}

void ReadOptionsRecord(CostingOptionsInterface& options, mvuStreamReader& reader) {
  int value = 0;
  double number = 0.0;
  reader >> value;
  options.SetRemovedMaterialProcessingType(value);
  reader >> value;
  options.SetDefaultMachiningOperationTool(value);
  reader >> value;
  options.SetVolumeFeatureCalculationType(value);
  // Kinds 1 to 3 are read in the order they were written; the finishing offsets below exist for
  // kinds 2 and 3 only.
  for (int kind = 1; kind <= 3; ++kind) {
    reader >> number;
    options.SetCostPerVolume(number, kind);
  }
  reader >> value;
  options.SetSlotFeatureRecognitionType(value);
  reader >> value;
  options.SetDefaultFinishingOperation(value);
  reader >> value;
  options.SetUseOffsetBasedFinishing(value);
  for (int kind = 2; kind <= 3; ++kind) {
    reader >> number;
    options.SetFinishingOffset(number, kind);
  }
  // Version 11 records hold this value but not the pocket type, which starts at 12. For older
  // records the setters are not called, so the options keep what they had.
  if (reader.GetVersion() > 10) {
    reader >> value;
    options.SetShowUndeterminedSlotsInNCAFolder(value);
  }
  if (reader.GetVersion() >= 12) {
    reader >> value;
    options.SetPocketFeatureRecognitionType(value);
  }
}

// Overwrites the caller's record with defaults before setting the body kind, and returns that same
// record, not a copy.
MachiningUsedData& MakeFeatureSnapshot(MachiningUsedData& record, int32_t bodyKind) {
  record = MachiningUsedData();
  record.stock_kind = bodyKind;
  return record;
}

}  // namespace Weldment
