// The costing of the part open in the host as scripts reach it: its bodies, their costing methods, the
// cost analysis of the part and the template overrides. Every call reads the part afresh; once the
// document is closed every member answers neutrally.
#pragma once

#include <string_view>
#include <vector>

#include "auCostInterfaces.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "com/CmdTarget.h"

class MRV_EXPORT_CLASS auCostingPart : public CCmdTarget {
 public:
  explicit auCostingPart(Weldment::PartInterface* part);
  ~auCostingPart() override;

  LPDISPATCH CreateCostAnalysis(const CString& templateName);
  LPDISPATCH GetCostAnalysis();
  long GetBodyCount();
  VARIANT GetBodies();
  // Status 0 with the body made active, 1 with no body.
  LPDISPATCH ActivateBody(std::u16string_view name, long* status);
  LPDISPATCH GetActiveBody();
  // 0 when the body's inclusion was changed, 1 otherwise.
  long IncludeBody(const CString& name, bool include);
  LPDISPATCH SetCostingMethod(const CString& name, long method);
  long GetCostingMethod(const CString& name);
  LPDISPATCH GetTemplateOverrides();

  // The bodies' costing codes (0 ready, 1 no template, 2 cost data incomplete); false without a current
  // configuration.
  bool GetCostCodes(std::vector<long>& codes);
  // Costs every body of the current configuration.
  void CostAllBodies();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostPart)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(GetCostAnalysis)(ICostAnalysis** analysis) override;
  STDMETHOD(CreateCostAnalysis)(BSTR templateName, ICostAnalysis** analysis) override;
  STDMETHOD(GetBodyCount)(long* count) override;
  STDMETHOD(GetBodies)(VARIANT* bodies) override;
  STDMETHOD(GetBodiesArray)(long count, ICostBody** bodies) override;
  STDMETHOD(ActivateBody)(BSTR name, long* status, ICostBody** body) override;
  STDMETHOD(get_ActiveBody)(ICostBody** body) override;
  STDMETHOD(IncludeBody)(BSTR name, VARIANT_BOOL include, long* result) override;
  STDMETHOD(CostBodies)(VARIANT* codes) override;
  STDMETHOD(CostBodiesArray)(long count, long* codes) override;
  STDMETHOD(SetCostingMethod)(BSTR name, long method, ICostBody** body) override;
  STDMETHOD(GetCostingMethod)(BSTR name, long* method) override;
  STDMETHOD(get_TemplateOverrides)(IDispatch** overrides) override;
  END_INTERFACE_PART(Dispatch)

 private:
  // The dispatch form: the status is the caller's by-reference long.
  struct StatusOut {
    long* value;
  };
  friend struct com::DispArg<StatusOut>;
  // The name is read where the script's text lies: a copy per call would only be compared and dropped.
  LPDISPATCH DispActivateBody(const char16_t* name, StatusOut status) { return ActivateBody(name, status.value); }
  Weldment::ConfigInterface* Configuration() const;
  IDispatch* NewBody(Weldment::BodyInterface* body) const;
  IDispatch* NewBody(auBodyRef body) const;
  // Empty name, or a configuration of one body: the active body; else the first name equal ignoring case.
  Weldment::BodyInterface* FindBodyLeniently(const CString& name) const;

  auPartRef m_part;
  IDispatch* m_overrides = nullptr;  // one reference held
};

// The add-in's way to make the object (kCreateCostingPartExport): its dispatch interface with one reference
// for the caller; null when the object could not be made.
MRV_EXTERN_C IDispatch* mrvCreateCostingPart(Weldment::PartInterface* part);
