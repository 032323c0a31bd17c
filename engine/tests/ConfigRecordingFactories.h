// Stand-ins for the custom operations a configuration makes through their factory, until their own
// classes land: registered under the factory's keys, they record
// what was made, copied and destroyed. Their records are not known yet, so in stored data their lists
// stay empty: writing one writes nothing, and reading one is refused with a read error, never misread.
#pragma once

#include <string>
#include <vector>

#include "ConfigTestNeutrals.h"

namespace recordtest {

// "made operation 2", "copied operation 4", "destroyed operation 3", ... in order.
std::vector<std::string>& FactoryLog();

class RecordingOperation : public configtest::NeutralOperation {
 public:
  explicit RecordingOperation(int32_t kind) : kind(kind) {}
  int32_t GetKind() const override { return kind; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  int32_t kind;
};

// Registers the stand-ins, once per process, under the custom operation kinds 0-4 and 6-9. The keys the
// configuration class's own tests register their recording objects under (custom operation 5, weld
// feature 1, setups 10 and 7), and the weld feature kind 0 they keep without a class, are left to them,
// so that neither set of tests depends on which registration came first.
void RegisterRecordingFactories();

}  // namespace recordtest
