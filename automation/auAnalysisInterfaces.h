// The two non-automation sides of the analyses: what a cost analysis object reads its numbers from
// (a body's common analysis, or the part's), and how it reaches a per-kind analysis object's dispatch.
#pragma once

#include "base/CString.h"
#include "com/Dispatch.h"
#include "com/Variant.h"
#include "ui/WinUserTypes.h"

class auBaseAnalysisInterface {
 public:
  virtual ~auBaseAnalysisInterface() = default;
  // Each answers true when it could answer and leaves its argument as it was when not.
  virtual bool GetTotalCost(double& value) = 0;
  virtual bool GetManufacturingCost(double& value) = 0;
  virtual bool GetSetupCost(double& value) = 0;
  virtual bool GetFinalCost(double& value) = 0;
  virtual bool GetMaterialCost(double& value) = 0;
  virtual bool get_TotalQuantity(long& value) = 0;
  virtual bool put_TotalQuantity(long value) = 0;
  virtual bool get_LotSize(long& value) = 0;
  virtual bool put_LotSize(long value) = 0;
  virtual bool get_MarkUpType(long& value) = 0;
  virtual bool put_MarkUpType(long value) = 0;
  virtual bool get_MarkUpPercent(double& value) = 0;
  virtual bool put_MarkUpPercent(double value) = 0;
  virtual bool get_CurrencyCode(BSTR& value) = 0;
  virtual bool get_CurrencyName(BSTR& value) = 0;
  virtual bool get_CurrencySeparator(BSTR& value) = 0;
  virtual bool get_UnitSystem(long& value) = 0;
  virtual bool get_LengthUnit(long& value) = 0;
  virtual bool get_MassUnit(long& value) = 0;
  virtual bool get_TemplateName(BSTR& value) = 0;
  // The first row of the costing tree that lists the costs (a tree node) and that tree's window.
  virtual bool GetFirstCostFeature(void*& node, HWND& tree) = 0;
};

// The 21 operations as an implementation of auBaseAnalysisInterface declares them.
#define AU_BASE_ANALYSIS_OVERRIDES()                                \
  bool GetTotalCost(double& value) override;                        \
  bool GetManufacturingCost(double& value) override;                \
  bool GetSetupCost(double& value) override;                        \
  bool GetFinalCost(double& value) override;                        \
  bool GetMaterialCost(double& value) override;                     \
  bool get_TotalQuantity(long& value) override;                     \
  bool put_TotalQuantity(long value) override;                      \
  bool get_LotSize(long& value) override;                           \
  bool put_LotSize(long value) override;                            \
  bool get_MarkUpType(long& value) override;                        \
  bool put_MarkUpType(long value) override;                         \
  bool get_MarkUpPercent(double& value) override;                   \
  bool put_MarkUpPercent(double value) override;                    \
  bool get_CurrencyCode(BSTR& value) override;                      \
  bool get_CurrencyName(BSTR& value) override;                      \
  bool get_CurrencySeparator(BSTR& value) override;                 \
  bool get_UnitSystem(long& value) override;                        \
  bool get_LengthUnit(long& value) override;                        \
  bool get_MassUnit(long& value) override;                          \
  bool get_TemplateName(BSTR& value) override;                      \
  bool GetFirstCostFeature(void*& node, HWND& tree) override;

class auCostAnalysisInterface {
 public:
  virtual ~auCostAnalysisInterface() = default;
  // The object's dispatch interface, with one reference added when addReference is not 0.
  virtual IDispatch* GetDispatch(long addReference) = 0;
};

namespace au {

// An analysis answer: the value read from the engine object, or false (value untouched) without one.
template <class Engine, class Value, class Read>
bool Answer(Engine* engine, Value& value, Read read) {
  if (!engine) return false;
  value = static_cast<Value>(read(*engine));
  return true;
}

}  // namespace au
