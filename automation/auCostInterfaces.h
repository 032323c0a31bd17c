// The dual interfaces of the costing part, its bodies and their cost analyses, in their vtable order after
// IUnknown and IDispatch. Every method answers S_OK or S_FALSE.
#pragma once

#include "com/Dispatch.h"
#include "com/Variant.h"

struct ICostAnalysis : public IDispatch {
  MRV_INTERFACE_ID("64D2DD3B-B1ED-42F8-86F2-561C71E7910F");
  virtual HRESULT GetTotalCostToManufacture(double* cost) = 0;
  virtual HRESULT GetManufacturingCost(double* cost) = 0;
  virtual HRESULT GetSetupCost(double* cost) = 0;
  virtual HRESULT GetTotalCostToCharge(double* cost) = 0;
  virtual HRESULT GetMaterialCost(double* cost) = 0;
  virtual HRESULT get_CostingTemplateName(BSTR* name) = 0;
  virtual HRESULT get_TotalQuantity(long* quantity) = 0;
  virtual HRESULT put_TotalQuantity(long quantity) = 0;
  virtual HRESULT get_LotSize(long* lotSize) = 0;
  virtual HRESULT put_LotSize(long lotSize) = 0;
  virtual HRESULT get_MarkUpType(long* type) = 0;
  virtual HRESULT put_MarkUpType(long type) = 0;
  virtual HRESULT get_MarkUpPercent(double* percent) = 0;
  virtual HRESULT put_MarkUpPercent(double percent) = 0;
  virtual HRESULT GetSpecificAnalysis(IDispatch** analysis) = 0;
  virtual HRESULT get_CostingType(long* type) = 0;
  virtual HRESULT get_CurrencyCode(BSTR* code) = 0;
  virtual HRESULT get_CurrencyName(BSTR* name) = 0;
  virtual HRESULT get_CurrencySeparator(BSTR* separator) = 0;
  virtual HRESULT get_UnitSystem(long* code) = 0;
  virtual HRESULT get_MassUnit(long* code) = 0;
  virtual HRESULT get_LengthUnit(long* code) = 0;
  // The cost feature's own interface, as an IDispatch.
  virtual HRESULT GetFirstCostFeature(IDispatch** feature) = 0;

 protected:
  ~ICostAnalysis() = default;
};

struct ICostBody : public IDispatch {
  MRV_INTERFACE_ID("824D2A71-A56B-44A0-A79E-E55C176C4D13");
  virtual HRESULT GetBodyType(long* type) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetMVBody(IDispatch** hostBody) = 0;
  virtual HRESULT GetCostAnalysis(ICostAnalysis** analysis) = 0;
  virtual HRESULT CreateCostAnalysis(BSTR templatePath, ICostAnalysis** analysis) = 0;
  virtual HRESULT get_BodyStatus(long* status) = 0;
  virtual HRESULT AssignCustomCost(double cost) = 0;
  // Minutes, as the engine keeps them; S_FALSE without a body.
  virtual HRESULT GetTotalTime(double* minutes) = 0;
  // What the body's figures could not price, one text each (VT_ARRAY|VT_BSTR, empty when all was priced);
  // S_FALSE when there is any, or without a body.
  virtual HRESULT GetPricingNotices(VARIANT* notices) = 0;

 protected:
  ~ICostBody() = default;
};

struct ICostPart : public IDispatch {
  MRV_INTERFACE_ID("041B43E9-FAC6-4ABA-9377-3CA8BC95F343");
  virtual HRESULT GetCostAnalysis(ICostAnalysis** analysis) = 0;
  virtual HRESULT CreateCostAnalysis(BSTR templateName, ICostAnalysis** analysis) = 0;
  virtual HRESULT GetBodyCount(long* count) = 0;
  virtual HRESULT GetBodies(VARIANT* bodies) = 0;
  // Fills at most `count` elements; S_FALSE when the part has more bodies.
  virtual HRESULT GetBodiesArray(long count, ICostBody** bodies) = 0;
  virtual HRESULT ActivateBody(BSTR name, long* status, ICostBody** body) = 0;
  virtual HRESULT get_ActiveBody(ICostBody** body) = 0;
  virtual HRESULT IncludeBody(BSTR name, VARIANT_BOOL include, long* result) = 0;
  virtual HRESULT CostBodies(VARIANT* codes) = 0;
  // Fills at most `count` codes; S_FALSE when the part has more bodies or any code is not 0.
  virtual HRESULT CostBodiesArray(long count, long* codes) = 0;
  virtual HRESULT SetCostingMethod(BSTR name, long method, ICostBody** body) = 0;
  virtual HRESULT GetCostingMethod(BSTR name, long* method) = 0;
  virtual HRESULT get_TemplateOverrides(IDispatch** overrides) = 0;

 protected:
  ~ICostPart() = default;
};
