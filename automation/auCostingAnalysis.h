// The cost analysis of a body or of a part as a whole: the totals, quantities, markup, currency and units
// its common analysis reads, the per-kind analysis of the body's costing method and the first cost feature.
// Made afresh on each request; it keeps the analyses of the body's kind at that moment.
#pragma once

#include <memory>
#include <optional>

#include "auAnalysisCreators.h"
#include "auAnalysisInterfaces.h"
#include "auCommonCostAnalysis.h"
#include "auCostInterfaces.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"
#include "auObjectBlocks.h"

#include "com/CmdTarget.h"

class auCostingAnalysis : public CCmdTarget {
 public:
  // A body analysis (costing type 2 until the body's setup says otherwise) of the body `live` the reference
  // found.
  auCostingAnalysis(const auBodyRef& body, Weldment::BodyInterface* live);
  // A part analysis on the configuration's own numbers (costing type 0).
  explicit auCostingAnalysis(const auConfigRef& configuration);
  ~auCostingAnalysis() override;

  // Takes the analyses of the costing method of the body `live` the reference found in place of those held.
  void SetUpFromBody(const auBodyRef& body, Weldment::BodyInterface* live);

  double GetTotalCostToManufacture();
  double GetManufacturingCost();
  double GetSetupCost();
  double GetTotalCostToCharge();
  double GetMaterialCost();
  long GetTotalQuantity();
  void SetTotalQuantity(long value);
  long GetLotSize();
  void SetLotSize(long value);
  long GetMarkUpType();
  void SetMarkUpType(long value);
  // In percent over the engine's fraction; written values go on unchanged.
  double GetMarkUpPercent();
  void SetMarkUpPercent(double value);
  LPDISPATCH GetSpecificAnalysis();
  BSTR GetCurrencyCode();
  BSTR GetCurrencyName();
  BSTR GetCurrencySeparator();
  long GetUnitSystem();
  long GetLengthUnit();
  long GetMassUnit();
  LPDISPATCH GetFirstCostFeature();
  long GetCostingType() { return m_costingType; }
  BSTR GetCostingTemplateName();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysis)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(GetTotalCostToManufacture)(double* cost) override;
  STDMETHOD(GetManufacturingCost)(double* cost) override;
  STDMETHOD(GetSetupCost)(double* cost) override;
  STDMETHOD(GetTotalCostToCharge)(double* cost) override;
  STDMETHOD(GetMaterialCost)(double* cost) override;
  STDMETHOD(get_CostingTemplateName)(BSTR* name) override;
  STDMETHOD(get_TotalQuantity)(long* quantity) override;
  STDMETHOD(put_TotalQuantity)(long quantity) override;
  STDMETHOD(get_LotSize)(long* lotSize) override;
  STDMETHOD(put_LotSize)(long lotSize) override;
  STDMETHOD(get_MarkUpType)(long* type) override;
  STDMETHOD(put_MarkUpType)(long type) override;
  STDMETHOD(get_MarkUpPercent)(double* percent) override;
  STDMETHOD(put_MarkUpPercent)(double percent) override;
  STDMETHOD(GetSpecificAnalysis)(IDispatch** analysis) override;
  STDMETHOD(get_CostingType)(long* type) override;
  STDMETHOD(get_CurrencyCode)(BSTR* code) override;
  STDMETHOD(get_CurrencyName)(BSTR* name) override;
  STDMETHOD(get_CurrencySeparator)(BSTR* separator) override;
  STDMETHOD(get_UnitSystem)(long* code) override;
  STDMETHOD(get_MassUnit)(long* code) override;
  STDMETHOD(get_LengthUnit)(long* code) override;
  STDMETHOD(GetFirstCostFeature)(IDispatch** feature) override;
  END_INTERFACE_PART(Dispatch)

  AU_DECLARE_OBJECT_BLOCKS(auCostingAnalysis)

 private:
  void SetCostingType(long type) { m_costingType = type; }
  long Code(bool (auBaseAnalysisInterface::*getter)(long&));
  double Cost(bool (auBaseAnalysisInterface::*getter)(double&));
  BSTR Text(bool (auBaseAnalysisInterface::*getter)(BSTR&));

  auPartRef m_part;
  // The numbers read: a machined body's common analysis is kept in the object itself (a script that reads
  // the totals of every body would otherwise make and free one allocation more a body), the other kinds'
  // and the part's apart.
  auBaseAnalysisInterface* m_common = nullptr;
  std::optional<auCommonCostAnalysis> m_machinedCommon;
  std::unique_ptr<auBaseAnalysisInterface> m_otherCommon;
  auCostAnalysisInterface* m_specific = nullptr;  // one reference held
  // The per-kind analysis of the setup's body, made when it is first asked for: a script that reads the
  // totals of every body would otherwise make and free one object more a body. Its constructors only keep
  // the body's reference, so one made late is the one the setup would have made. The body is the machined
  // common analysis's own where that one was made by the same setup, else a copy kept here.
  auAnalysisCreators::SpecificFn m_makeSpecific = nullptr;
  auBodyRef m_specificBody;
  bool m_specificOnCommonBody = false;
  long m_costingType = 0;
};
