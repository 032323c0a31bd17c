// One body's record read back from a part's costing data, in the record tests' setting (host, bridge over
// the real template store, engine project). Bits 1-3 of the first input byte pick the reader:
//   0 a machined body: its items with their version gates, the template copy it carries, its setups,
//     groups, keyed objects and custom stock body (bit 0: the legacy record older costing data hands over);
//   1 a sheet-metal body: template copy, material, blank, bends, hems, punches, cut paths, setups, custom
//     and fixed-cost operations (bit 0: the legacy record);
//   2 a cast body, 3 a plastic body: the general body's record and the molded tail with its process feature;
//   4 the sheet-metal body's stored template information alone;
//   5 one cut path of a sheet-metal body with its stored host bodies (bit 0: a path of edited entities,
//     which stores none);
//   6 the part document's custom operation definitions, read over one definition already held; 7 nothing.
// Bits 6 and 7 set the stream's manners (0x80: cannot tell its size, 0x40: short reads); the rest is the
// stream, starting with its format version. Contracts: damage ends in mvuReadError; a damaged machined or
// general body keeps none of the objects it made and a damaged definition list adds nothing; a damaged
// record leaves no temporary file (a sheet-metal body's template copy once the project dropped what the
// read handed it, as the document's load does); and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CastingBody.h"
#include "ConfigTestFixture.h"
#include "CustomOperationsManager.h"
#include "EmbeddedTemplate.h"
#include "EngineFactories.h"
#include "FakePartDocument.h"
#include "FuzzSupport.h"
#include "MachiningBody.h"
#include "PlasticBody.h"
#include "RecordSetting.h"
#include "SheetMetalBody.h"
#include "WeldmentPrj.h"
#include "mvcCutPathInterface.h"
#include "mvuStreamReader.h"
#include "../../common/tests/FakeArchiveStream.h"

#include "base/TempFiles.h"

namespace {

enum class BodyRecordReader { Machined, SheetMetal, Cast, Plastic, SheetMetalData, CutPath, Definitions, Unused };

bool KeepsNothing(Weldment::MachiningBody& body) {
  Weldment::SetupGroupList groups;
  body.GetSetupGroups(groups);
  Weldment::CustomSetupGroupList custom;
  body.GetCustomSetupGroups(custom);
  Weldment::CustomSetupGroupList featureGroups;
  body.GetFeatureSetupGroups(featureGroups);
  return groups.empty() && custom.empty() && featureGroups.empty() && body.GetCustomOperations().empty() &&
         body.GetHoleFeatures().empty() && body.GetOtherFeatures().empty() && body.GetFixedCostOperations().empty() &&
         !body.GetMachiningTemplate();
}

bool GeneralKeepsNothing(Weldment::GeneralBody& body) {
  Weldment::SetupGroupList groups;
  body.GetSetupGroups(groups);
  Weldment::CustomSetupGroupList custom;
  body.GetCustomSetupGroups(custom);
  return groups.empty() && custom.empty() && body.GetCustomOperations().empty() &&
         body.GetFixedCostOperations().empty() && body.GetRuleRecords().empty();
}

template <class Body>
void ReadGeneralBody(mvuStreamReader& reader) {
  Body body(nullptr, mvuPersistentID());
  try {
    body.Read(reader);
  } catch (const mvuStreamReader::mvuReadError&) {
    fuzz::Require(GeneralKeepsNothing(body), "a damaged record keeps none of the objects it made");
    throw;
  }
}

void ReadCutPath(mvuStreamReader& reader, bool edited) {
  Weldment::SheetMetalBody owner(nullptr, mvuPersistentID());
  const std::set<IUnknown*> noEntities;
  bool edges = edited;
  Weldment::mvcCutPathInterface* path =
      Weldment::CutPathFactory::Instance().Create(Weldment::mvcFeatureTypeEnum::CutPath, &owner, noEntities, edges);
  fuzz::Require(path != nullptr, "the cut path factory makes a cut path");
  try {
    path->Read(reader);
  } catch (...) {
    Weldment::CutPathFactory::Instance().Destroy(Weldment::mvcFeatureTypeEnum::CutPath, path);
    throw;
  }
  Weldment::CutPathFactory::Instance().Destroy(Weldment::mvcFeatureTypeEnum::CutPath, path);
}

void ReadDefinitions(mvuStreamReader& reader) {
  Weldment::CustomOperationsManager definitions;
  definitions.AddOperation(u"Held", 12.5, 0, 3.0, 1, 0);
  try {
    definitions.Read(reader);
  } catch (const mvuStreamReader::mvuReadError&) {
    const auto& held = definitions.Definitions();
    fuzz::Require(held.size() == 1 && held.begin()->first == CString(u"Held") && held.begin()->second.cost == 12.5,
                  "a damaged definition list adds nothing and changes nothing held");
    throw;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RecordSetting& setting = fuzz::TheRecordSetting();
  if (size < 1) return 0;
  // The setting's recording factories log every call; over a fuzzing run that log would grow without end.
  std::vector<std::string>().swap(configtest::FactoryLog());
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const uint8_t plan = data[0];
  const auto which = static_cast<BodyRecordReader>((plan >> 1) & 7);
  const bool variant = (plan & 1) != 0;
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  Weldment::WeldmentPrj* project = setting.Project();
  const size_t temporaryMark = project->TemporaryFileMark();
  bool damaged = false;
  try {
    mvuStreamReader reader(&stream);
    reader.ReadVersion();
    switch (which) {
      case BodyRecordReader::Machined: {
        Weldment::MachiningBody body(nullptr, mvuPersistentID());
        try {
          if (variant) {
            body.ReadLegacyRecord(reader);
          } else {
            body.Read(reader);
          }
        } catch (const mvuStreamReader::mvuReadError&) {
          fuzz::Require(KeepsNothing(body), "a damaged record keeps none of the objects it made");
          throw;
        }
        break;
      }
      case BodyRecordReader::SheetMetal: {
        Weldment::SheetMetalBody body(nullptr, mvuPersistentID());
        if (variant) {
          body.ReadLegacyRecord(reader);
        } else {
          body.Read(reader);
        }
        break;
      }
      case BodyRecordReader::Cast:
        ReadGeneralBody<Weldment::CastingBody>(reader);
        break;
      case BodyRecordReader::Plastic:
        ReadGeneralBody<Weldment::PlasticBody>(reader);
        break;
      case BodyRecordReader::SheetMetalData: {
        Weldment::SheetMetalBodyData stored;
        Weldment::ReadSheetMetalBodyData(reader, stored);
        break;
      }
      case BodyRecordReader::CutPath:
        ReadCutPath(reader, variant);
        break;
      case BodyRecordReader::Definitions:
        ReadDefinitions(reader);
        break;
      case BodyRecordReader::Unused:
        break;
    }
  } catch (const mvuStreamReader::mvuReadError&) {
    damaged = true;
  }
  Weldment::CostingReadProblem::Take();
  // A damaged sheet-metal body leaves its template copy with the project, whose document load drops what
  // the failed read handed it; the other readers remove their own.
  if (damaged && which == BodyRecordReader::SheetMetal) project->DeleteTemporaryFilesSince(temporaryMark);
  const std::vector<std::string> files = fuzz::PrivateTemporaryFiles();
  if (damaged) fuzz::Require(files.empty(), "a damaged record leaves no temporary file");
  // A record read whole may have stored its template copy; the next input starts without it.
  for (const std::string& file : files) std::filesystem::remove_all(file);
  project->DeleteTemporaryFilesSince(temporaryMark);
  fuzz::Require(stream.refs == 1, "the reader lets go of the stream");
  return 0;
}
