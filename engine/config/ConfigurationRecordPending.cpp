// Placeholders of the configuration record's operations, so that the configuration links before its
// record sources are in. They are weak: the record's own definitions replace them, and this file goes
// when those arrive. Reading refuses, so that no stored data is ever taken as read.
#include "ConfigurationData.h"

#include "mvuStreamReader.h"

#define MRV_PENDING __attribute__((weak))

namespace Weldment {

MRV_PENDING mvuStreamWriter& ConfigurationData::Write(mvuStreamWriter& writer) { return writer; }
MRV_PENDING mvuStreamReader& ConfigurationData::Read(mvuStreamReader&) { throw mvuStreamReader::mvuReadError(); }
MRV_PENDING void ConfigurationData::WriteBodySummary(mvuStreamWriter&) {}
MRV_PENDING void ConfigurationData::ReadBodySummary(mvuStreamReader&) { throw mvuStreamReader::mvuReadError(); }
MRV_PENDING void ConfigurationData::ReadBodySummaryVersion6(mvuStreamReader&) {
  throw mvuStreamReader::mvuReadError();
}
MRV_PENDING double ConfigurationData::ReadLegacyMachiningRecord(mvuStreamReader&) {
  throw mvuStreamReader::mvuReadError();
}
MRV_PENDING double ConfigurationData::ReadLegacySheetMetalRecord(mvuStreamReader&) {
  throw mvuStreamReader::mvuReadError();
}
MRV_PENDING CString& ConfigurationData::GetBodySummaryText(CString& out, mvuStreamReader&, CString,
                                                           Morvhost::IModelDocument*, int32_t) {
  throw mvuStreamReader::mvuReadError();
  return out;
}
MRV_PENDING void ConfigurationData::ExtractTemplates(CString) {}
MRV_PENDING void ConfigurationData::ExportBodyTemplate(BodyInterface*, CString, bool) {}
MRV_PENDING std::list<BodyInterface*> ConfigurationData::CollectBodiesWithMissingTemplate() { return {}; }
MRV_PENDING bool ConfigurationData::ExtractTemplatesTo(CString) { return false; }
MRV_PENDING void ConfigurationData::ReadWeldFeatures(mvuStreamReader&) { throw mvuStreamReader::mvuReadError(); }

}  // namespace Weldment
