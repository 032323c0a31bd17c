// An assembly, neutral: an assembly document whose recompute, rebuild and refresh requests do nothing,
// uncosted, with empty weld and assembly feature lists and an empty record. The assembly doubles of the
// engine, pane and fuzz programs derive from it and override what their tests watch.
#pragma once

#include <list>

#include "AssemblyInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

class NeutralAssembly : public Weldment::AssemblyInterface {
 public:
  std::list<Weldment::WeldFeatureInterface*> weldFeatures;
  Weldment::AssemblyFeatureList assemblyFeatures;

  int32_t GetDocType() override { return 2; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  void Rebuild() override {}
  void RebuildAndRecost() override {}
  void RefreshAll() override {}
  void Recost() override {}
  void RefreshView() override {}
  void RecostCurrentConfiguration() override {}
  std::list<Weldment::WeldFeatureInterface*>& GetWeldFeatures() override { return weldFeatures; }
  Weldment::AssemblyFeatureList& GetAssemblyFeatures() override { return assemblyFeatures; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};
