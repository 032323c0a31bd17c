// The makers of the automation objects that other parts of the library build: the per-kind analyses, the
// sheet-metal body's common analysis, the cost feature and the template overrides. An entry stays null
// until the class it makes fills it; the objects here then answer as for a kind without such an object.
#pragma once

#include <cstdint>

#include "auAnalysisInterfaces.h"
#include "auEngineRefs.h"

struct auAnalysisCreators {
  // Per engine body type (0 to 6): the analysis of that costing method, with one reference.
  using SpecificFn = auCostAnalysisInterface* (*)(const auBodyRef& body);
  // A sheet-metal body's common analysis, owned by the caller.
  using CommonFn = auBaseAnalysisInterface* (*)(const auBodyRef& body);
  // A cost feature on a costing-tree row of the part, with one reference; null when none can be made.
  using FeatureFn = IDispatch* (*)(const auPartRef& part, void* node, HWND tree);
  // The template overrides of the part, with one reference; and telling it the body that replaced one.
  using OverridesFn = IDispatch* (*)(const auPartRef& part);
  using OverridesBodyFn = void (*)(IDispatch* overrides, const auBodyRef& body);

  static constexpr int kBodyTypes = 7;
  SpecificFn specific[kBodyTypes] = {};
  CommonFn sheetMetalCommon = nullptr;
  FeatureFn feature = nullptr;
  IID featureInterface{};
  OverridesFn overrides = nullptr;
  OverridesBodyFn overridesNewBody = nullptr;
};

// The library's one table.
auAnalysisCreators& auGetAnalysisCreators();

// Fills the slots of the cast, plastic, printed and structural analyses; the library does it when loaded.
void auInstallGeneralAnalyses(auAnalysisCreators& creators);
