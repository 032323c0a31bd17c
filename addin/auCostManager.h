// The cost manager scripts get from the running add-in: the costing-part and costing-defaults automation
// objects of the current engine, the template files by kind, and two controls (let the host's pending
// work run, close the pane). A command target with its own dispatch map and the dual ICostManager.
#pragma once

#include "com/CmdTarget.h"
#include "com/Variant.h"

#include <list>

#include "base/CString.h"

class MvcAddin;

struct ICostManager : public IDispatch {
  MRV_INTERFACE_ID("F5819BC2-E409-477D-A83B-91D5F47AB2AC");
  virtual HRESULT GetTemplateCount(long kind, long* count) = 0;
  virtual HRESULT GetTemplatePathnames(long kind, VARIANT* names) = 0;
  virtual HRESULT CopyTemplatePathnames(long kind, long capacity, BSTR* names) = 0;
  virtual HRESULT get_CostingModel(IDispatch** model) = 0;
  virtual HRESULT WaitForUIUpdate() = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT get_CostingDefaults(IDispatch** defaults) = 0;

 protected:
  ~ICostManager() = default;
};

class auCostManager : public CCmdTarget {
 public:
  // A new manager's dispatch interface, carrying the object's initial reference.
  static IDispatch* Create(MvcAddin* addin);

  // Template kinds: 1 sheet metal, 2 machining, any other multibody.
  static CString ExtensionOf(long kind);

  LPDISPATCH GetCostingModel();
  LPDISPATCH GetCostingDefaults();
  long GetTemplateCount(long kind);
  VARIANT GetTemplatePathnames(long kind);
  void CopyTemplatePathnames(long kind, long capacity, BSTR* names);
  void WaitForUIUpdate();
  void Close();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(CostManager, ICostManager)
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override;
  STDMETHOD(GetTemplateCount)(long kind, long* count) override;
  STDMETHOD(GetTemplatePathnames)(long kind, VARIANT* names) override;
  STDMETHOD(CopyTemplatePathnames)(long kind, long capacity, BSTR* names) override;
  STDMETHOD(get_CostingModel)(IDispatch** model) override;
  STDMETHOD(WaitForUIUpdate)() override;
  STDMETHOD(Close)() override;
  STDMETHOD(get_CostingDefaults)(IDispatch** defaults) override;
  END_INTERFACE_PART(CostManager)

 private:
  explicit auCostManager(MvcAddin* addin);
  std::list<CString> TemplateFiles(long kind);

  MvcAddin* m_addin;  // not counted
};
