// A bridge for the engine's tests: the engine's resource module, a list of template files and the engine
// it hands out; every other answer is neutral.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "NeutralBridge.h"
#include "WeldmentPrjInterface.h"

class FakeBridge : public NeutralBridge {
 public:
  HMODULE engineResources = nullptr;
  std::vector<CString> templateFiles;
  std::shared_ptr<UnitSystemInterface> unitSystem;
  WeldmentPrjInterface* engine = nullptr;  // not owned
  AddinInterface::DocumentMap documents;

  std::shared_ptr<WeldmentPrjInterface> GetEngine() override {
    return std::shared_ptr<WeldmentPrjInterface>(engine, [](WeldmentPrjInterface*) {});
  }
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return unitSystem; }
  void GetTemplateFiles(const CString& extension, std::list<CString>& files) override {
    for (const CString& file : templateFiles)
      if (file.Right(extension.GetLength()) == extension) files.push_back(file);
  }
  HMODULE GetEngineResourceModule() override { return engineResources; }
  const AddinInterface::DocumentMap& GetPartDocs() override { return documents; }
  const AddinInterface::DocumentMap& GetAssemblyDocs() override { return documents; }
};
