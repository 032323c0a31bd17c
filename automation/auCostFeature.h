// A row of a costing tree as a script sees it: its kind, cost, time, name and description, a typed cost or
// time put on it or taken back, its faces selected, and the rows beside and below it. The object keeps what
// names the row (its node, the stamp the tree gave it, the tree's window) and asks the tree on every call,
// so that a row the tree dropped or rebuilt answers neutrally.
#pragma once

#include "CostingTreeRowRequest.h"
#include "auDispatchSupport.h"

#include "com/CmdTarget.h"
#include "com/Dispatch.h"

struct ICostFeature : public IDispatch {
  MRV_INTERFACE_ID("3C0E9B6A-8F21-4D57-9A4E-6B1F2C7D5E80");
  virtual HRESULT GetNextFeature(ICostFeature** feature) = 0;
  virtual HRESULT GetFirstSubFeature(ICostFeature** feature) = 0;
  virtual HRESULT GetNextSubFeature(ICostFeature** feature) = 0;
  virtual HRESULT GetType(long* type) = 0;
  virtual HRESULT SelectFaces() = 0;
  virtual HRESULT get_CombinedCost(double* cost) = 0;
  virtual HRESULT put_CombinedCost(double cost) = 0;
  virtual HRESULT get_CombinedTime(double* hours) = 0;
  virtual HRESULT put_CombinedTime(double hours) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_IsSetup(VARIANT_BOOL* setup) = 0;
  virtual HRESULT get_IsOverridden(VARIANT_BOOL* overridden) = 0;
  virtual HRESULT RemoveOverrideCostTime() = 0;
  virtual HRESULT get_Description(BSTR* description) = 0;

 protected:
  ~ICostFeature() = default;
};

class auCostFeature : public CCmdTarget {
 public:
  // The row of `node` in the tree of window `tree`, as the tree knows it now.
  auCostFeature(void* node, HWND tree);
  ~auCostFeature() override;

  // A new cost feature on the node, with one reference; null when the tree does not hold the node.
  static IDispatch* Create(void* node, HWND tree);

  LPDISPATCH GetNextFeature();
  LPDISPATCH GetFirstSubFeature();
  LPDISPATCH GetNextSubFeature();
  long GetType();
  double GetCombinedCost();
  void SetCombinedCost(double cost);
  double GetCombinedTime();
  void SetCombinedTime(double hours);
  BSTR GetName();
  void SetName(const CString& name);
  bool GetIsSetup();
  bool GetIsOverridden();
  BSTR GetDescription();
  void SelectFaces();
  void RemoveOverrideCostTime();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostFeature)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(GetNextFeature)(ICostFeature** feature) override;
  STDMETHOD(GetFirstSubFeature)(ICostFeature** feature) override;
  STDMETHOD(GetNextSubFeature)(ICostFeature** feature) override;
  STDMETHOD(GetType)(long* type) override;
  STDMETHOD(SelectFaces)() override;
  STDMETHOD(get_CombinedCost)(double* cost) override;
  STDMETHOD(put_CombinedCost)(double cost) override;
  STDMETHOD(get_CombinedTime)(double* hours) override;
  STDMETHOD(put_CombinedTime)(double hours) override;
  STDMETHOD(get_Name)(BSTR* name) override;
  STDMETHOD(put_Name)(BSTR name) override;
  STDMETHOD(get_IsSetup)(VARIANT_BOOL* setup) override;
  STDMETHOD(get_IsOverridden)(VARIANT_BOOL* overridden) override;
  STDMETHOD(RemoveOverrideCostTime)() override;
  STDMETHOD(get_Description)(BSTR* description) override;
  END_INTERFACE_PART(Dispatch)

 private:
  auCostFeature(const CostingTreeRow& row, HWND tree);
  // Asks the tree about `row`; false when the tree or the row is gone.
  bool Ask(CostingTreeRowRequest& request, const CostingTreeRow& row) const;
  bool Ask(CostingTreeRowRequest& request) const { return Ask(request, m_row); }
  LPDISPATCH FeatureOn(const CostingTreeRow& row) const;
  LPDISPATCH NextSubFeature(bool restart);

  CostingTreeRow m_row;
  HWND m_tree = nullptr;
  CostingTreeRow m_subFeature;  // the child last handed out
};
