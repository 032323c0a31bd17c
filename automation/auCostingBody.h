// One costed body of a part as scripts see it: its kind, name and host body, its readiness, its cost
// analysis and an assigned custom cost.
#pragma once

#include "auCostInterfaces.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"
#include "auObjectBlocks.h"

#include "com/CmdTarget.h"

class auCostingBody : public CCmdTarget {
 public:
  explicit auCostingBody(auBodyRef body);
  ~auCostingBody() override;

  // 4 without a body; plastic, cast and additive bodies read 1 (machining).
  long GetBodyType();
  BSTR GetName();
  LPDISPATCH GetMVBody();
  LPDISPATCH GetCostAnalysis();
  // The body's analysis once the body took the template; a template it refuses (not of its kind, not the
  // active body, not in a template folder the costing knows) raises the reason as a dispatch exception:
  // going on would cost on the template the body kept.
  LPDISPATCH CreateCostAnalysis(const CString& templatePath);
  // Why the body did not take the template; empty when it took it or already had it.
  CString ApplyTemplate(const CString& templatePath);
  // 0 not ready (or no body), 1 ready, 2 excluded, 3 custom cost.
  long GetBodyStatus();
  // 0 or more: the body's cost becomes that custom cost; below 0: the body is costed again by its method.
  // Refused for kinds whose custom cost cannot be taken back.
  void AssignCustomCost(double cost);
  // The body's total time in minutes (the user's time where one is set); -1 without a body.
  double GetTotalTime();
  // The engine's notices of what the body's figures could not price ("not costed: ...", "... not priced:
  // ..."); an empty array when everything was priced, VT_EMPTY without a body.
  VARIANT GetPricingNotices();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostBody)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(GetBodyType)(long* type) override;
  STDMETHOD(GetName)(BSTR* name) override;
  STDMETHOD(GetMVBody)(IDispatch** hostBody) override;
  STDMETHOD(GetCostAnalysis)(ICostAnalysis** analysis) override;
  STDMETHOD(CreateCostAnalysis)(BSTR templatePath, ICostAnalysis** analysis) override;
  STDMETHOD(get_BodyStatus)(long* status) override;
  STDMETHOD(AssignCustomCost)(double cost) override;
  STDMETHOD(GetTotalTime)(double* minutes) override;
  STDMETHOD(GetPricingNotices)(VARIANT* notices) override;
  END_INTERFACE_PART(Dispatch)

  AU_DECLARE_OBJECT_BLOCKS(auCostingBody)

 private:
  auBodyRef m_body;
};
