// Stand-ins for the custom operations and weld features a configuration makes through its factories,
// until their own classes land: registered under the keys of their factory, they record
// what was made, copied and destroyed. Their records are not known yet, so in stored data their lists
// stay empty: writing one writes nothing, and reading one is refused with a read error, never misread.
#pragma once

#include <string>
#include <vector>

#include "CustomOperationInterface.h"
#include "WeldFeatureInterface.h"

namespace recordtest {

// "made operation 2", "copied weld 0", "destroyed operation 3", ... in order.
std::vector<std::string>& FactoryLog();

class RecordingOperation : public Weldment::CustomOperationInterface {
 public:
  explicit RecordingOperation(int32_t kind) : kind(kind) {}
  int32_t GetKind() override { return kind; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  int32_t kind;
};

class RecordingWeldFeature : public Weldment::WeldFeatureInterface {
 public:
  RecordingWeldFeature(int32_t kind, long hostFeatureId) : kind(kind), hostFeatureId(hostFeatureId) {}
  int32_t GetKind() override { return kind; }
  long GetHostFeatureId() override { return hostFeatureId; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  int32_t kind;
  long hostFeatureId;
};

// Registers the stand-ins, once per process: custom operations under 0-4 and 6-9 and weld features under
// 0. The keys the configuration class's own tests register their recording objects under (custom
// operation 5, weld feature 1, setups 10 and 7) are left to them, so that neither set of tests depends
// on which registration came first.
void RegisterRecordingFactories();

}  // namespace recordtest
