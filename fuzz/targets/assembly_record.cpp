// An assembly's costing data as its configuration manager reads it back from the document: the
// configurations record with its summary, current id and baseline (each configuration's own record
// is the test configuration's: a marker, the total and the name), or the cost property text of a
// configuration of an assembly that is not loaded. The first input byte picks the read (bit 0: the text of
// configuration 1, its kind from bits 2-5) and the stream's manners (0x80: cannot tell its size, 0x40:
// short reads); the rest is the stream, starting with its format version. Contracts: damage ends in
// mvuReadError and leaves the manager and its owner as they were, and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AssemblyBaseline.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyTestSupport.h"
#include "EmbeddedTemplate.h"
#include "FuzzSupport.h"
#include "mvuStreamReader.h"
#include "NeutralAssembly.h"
#include "../../common/tests/FakeArchiveStream.h"

namespace {

class FuzzOwner : public NeutralAssembly {
 public:
  bool IsComponentAssembly() override { return true; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  void SetHasCostingData(bool has) override { costingData = has; }
  bool HasCostingData() override { return costingData; }

  int32_t mode = 1;
  bool costingData = false;

};

std::unique_ptr<Weldment::AssemblyConfigInterface> FuzzMakeConfiguration(int32_t id, Weldment::AssemblyInterface*) {
  return std::make_unique<assemblytest::FakeAssemblyConfiguration>(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Weldment::AssemblyConfigurationManager::SetConfigurationFactory(&FuzzMakeConfiguration);
  Weldment::AssemblyConfigurationManager::SetBaselineFactory(&Weldment::MakeAssemblyBaseline);
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const uint8_t plan = data[0];
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  FuzzOwner owner;
  bool damaged = false;
  {
    Weldment::AssemblyConfigurationManager manager(&owner);
    try {
      mvuStreamReader reader(&stream);
      reader.ReadVersion();
      if (plan & 1) {
        Weldment::GetAssemblyPropertyTextFromStream(reader, 1, ((plan >> 2) & 0xF) % 9);
      } else {
        manager.Read(reader);
      }
    } catch (const mvuStreamReader::mvuReadError&) {
      damaged = true;
    }
    if (damaged && !(plan & 1)) {
      fuzz::Require(manager.IsEmpty() && !manager.GetCurrent(), "a damaged record leaves no configuration");
      fuzz::Require(!manager.GetBaseline(), "a damaged record leaves no baseline");
      fuzz::Require(owner.mode == 1 && !owner.costingData, "a damaged record leaves its owner as it was");
    }
  }
  Weldment::CostingReadProblem::Take();
  fuzz::Require(stream.refs == 1, "the reader lets go of the stream");
  return 0;
}
