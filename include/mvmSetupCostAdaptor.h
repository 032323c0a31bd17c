// The setups of a machined feature: a list of setup costs owned by the feature, made, cloned and
// destroyed through the feature kind's setup factory under one key, kept in step with the machines the
// feature's operations use, and stored inside the feature's own record.
//
// The feature's destructor calls DestroySetups itself: a setup's destructor asks the feature for its body,
// which a base-class destructor could no longer answer.
#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "WeldmentFactoryKeys.h"
#include "mvcSetupCostInterface.h"
#include "mvmFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Feature: the feature's own interface, handed to the factory. Factory: its setup factory singleton.
// keepsUnneeded: the fillet keeps setups whose machine is no longer needed.
template <class Feature, class Factory, mvcSetupCostTypeEnum setupKey, bool keepsUnneeded = false>
class mvmSetupCostAdaptor {
 public:
  mvmSetupCostAdaptor() = default;
  mvmSetupCostAdaptor(const mvmSetupCostAdaptor&) = delete;
  mvmSetupCostAdaptor& operator=(const mvmSetupCostAdaptor&) = delete;
  ~mvmSetupCostAdaptor() = default;

  int32_t GetSetupMode() const { return setupMode; }
  bool AreSetupsLocked() const { return setupsLocked; }
  void SetSetupsLocked(bool locked) { setupsLocked = locked; }

  // A copy of the setup pointers in order; the setups stay with the feature.
  void GetSetups(std::list<mvcSetupCostInterface*>& out) const { out.assign(setups.begin(), setups.end()); }

  // For the copy of a feature made for another body: mode and lock from the source, each setup cloned
  // onto the new feature.
  void CopySetups(Feature& feature, const mvmSetupCostAdaptor& source) {
    setupMode = source.setupMode;
    setupsLocked = source.setupsLocked;
    for (mvcSetupCostInterface* prototype : source.setups) {
      if (!prototype) continue;
      if (mvcSetupCostInterface* copy = Factory::Instance().Clone(setupKey, prototype, feature)) setups.push_back(copy);
    }
  }

  // setupMode, the count, then (mode 1) each setup's record.
  void WriteSetups(mvuStreamWriter& writer) const {
    writer << setupMode << static_cast<int32_t>(setups.size());
    if (setupMode == 1)
      for (mvcSetupCostInterface* setup : setups) setup->Write(writer);
  }

  // Archives before version 4 hold exactly one setup and no count. A setup that cannot be made or read
  // ends the record with mvuReadError; what was read before stays with the feature.
  void ReadSetups(mvuStreamReader& reader, Feature& feature) {
    reader >> setupMode;
    if (reader.GetVersion() < 4) {
      ReadOneSetup(reader, feature);
      return;
    }
    int32_t count = 0;
    reader >> count;
    if (count < 0) throw mvuStreamReader::mvuReadError();
    if (setupMode != 1) return;
    for (int32_t i = 0; i < count; ++i) ReadOneSetup(reader, feature);
  }

  void ClearSetups() {
    for (mvcSetupCostInterface* setup : setups) Factory::Instance().Destroy(setup);
    setups.clear();
    setupMode = 0;
  }
  void DestroySetups() { ClearSetups(); }

  // One setup per machine the feature uses, or one without a machine when it uses none.
  void CreateSetups(Feature& feature) {
    std::vector<int32_t> machineIds;
    feature.GetSetupMachineIds(machineIds);
    if (machineIds.empty()) {
      if (mvcSetupCostInterface* setup = Factory::Instance().Create(setupKey, feature)) setups.push_back(setup);
    } else {
      for (int32_t id : machineIds) AppendSetupFor(feature, id);
    }
    setupMode = 1;
  }

  // Keeps one setup per needed machine (the existing ones stay, in their order) and drops the others.
  void SyncSetups(Feature& feature) {
    if (setupsLocked && !setups.empty()) return;
    std::vector<int32_t> machineIds;
    feature.GetSetupMachineIds(machineIds);
    const bool cutPath = feature.GetFeatureType() == mvmFeatureTypeEnum::CutPath;
    for (int32_t id : machineIds) {
      bool found = false;
      for (mvcSetupCostInterface* setup : setups) {
        const bool cutPathSetup = setup->GetType() == mvcSetupCostTypeEnum::CutPathSetup;
        if (setup->GetMachineId() == id && cutPath == cutPathSetup) {
          found = true;
          break;
        }
      }
      if (!found) {
        AppendSetupFor(feature, id);
        setupMode = 1;
      }
    }
    if (keepsUnneeded) return;
    for (auto it = setups.begin(); it != setups.end();) {
      bool needed = false;
      for (int32_t id : machineIds) needed = needed || (*it)->GetMachineId() == id;
      if (needed) {
        ++it;
      } else {
        Factory::Instance().Destroy(*it);
        it = setups.erase(it);
      }
    }
  }

  // Drops every setup without a positive cost; none left means the next run creates them anew.
  void PruneSetups() {
    for (auto it = setups.begin(); it != setups.end();) {
      if ((*it)->Update()) {
        ++it;
      } else {
        Factory::Instance().Destroy(*it);
        it = setups.erase(it);
      }
    }
    if (setups.empty()) setupMode = 0;
  }

  // The setup step of every recalculation, after the feature's own operations.
  void RecalculateSetups(Feature& feature) {
    if (setupMode == 0)
      CreateSetups(feature);
    else
      SyncSetups(feature);
    PruneSetups();
  }

 protected:
  int32_t setupMode = 0;
  bool setupsLocked = false;  // set from outside; copied, not stored
  std::list<mvcSetupCostInterface*> setups;

 private:
  void AppendSetupFor(Feature& feature, int32_t machineId) {
    mvcSetupCostInterface* setup = Factory::Instance().Create(setupKey, feature);
    if (!setup) return;
    setup->SetMachineId(machineId);
    setups.push_back(setup);
  }

  void ReadOneSetup(mvuStreamReader& reader, Feature& feature) {
    mvcSetupCostInterface* setup = Factory::Instance().Create(setupKey, feature);
    if (!setup) throw mvuStreamReader::mvuReadError();
    try {
      setup->Read(reader);
    } catch (...) {
      Factory::Instance().Destroy(setup);
      throw;
    }
    setups.push_back(setup);
  }
};

}  // namespace Weldment
