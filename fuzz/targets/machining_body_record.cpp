// One machined body's record read back from a part's costing data, in the record tests' setting (host,
// bridge over the real template store, engine project): its items with their version gates, the template
// copy it carries, its setups, groups, keyed objects and custom stock body; or the legacy record older
// costing data hands over. The first input byte picks the record (bit 0: legacy) and sets the stream's
// manners (0x80: cannot tell its size, 0x40: short reads); the rest is the stream, starting with its
// format version. Contracts: damage ends in mvuReadError, a damaged record keeps none of the objects
// it made and leaves no file in the private temporary folder, and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "EmbeddedTemplate.h"
#include "FakePartDocument.h"
#include "FuzzSupport.h"
#include "MachiningBody.h"
#include "RecordSetting.h"
#include "mvuStreamReader.h"
#include "../../common/tests/FakeArchiveStream.h"

#include "base/TempFiles.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheRecordSetting();
  if (size < 1) return 0;
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const uint8_t plan = data[0];
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  bool damaged = false;
  {
    Weldment::MachiningBody body(nullptr, mvuPersistentID());
    try {
      mvuStreamReader reader(&stream);
      reader.ReadVersion();
      if (plan & 1) {
        body.ReadLegacyRecord(reader);
      } else {
        body.Read(reader);
      }
    } catch (const mvuStreamReader::mvuReadError&) {
      damaged = true;
    }
    if (damaged) fuzz::Require(KeepsNothing(body), "a damaged record keeps none of the objects it made");
  }
  Weldment::CostingReadProblem::Take();
  const std::vector<std::string> files = fuzz::PrivateTemporaryFiles();
  if (damaged) fuzz::Require(files.empty(), "a damaged record leaves no temporary file");
  // A record read whole may have stored its template copy; the next input starts without it.
  for (const std::string& file : files) std::filesystem::remove_all(file);
  fuzz::Require(stream.refs == 1, "the reader lets go of the stream");
  return 0;
}
