// The add-in library's own COM identities: its type library, the dual interface scripts reach the add-in
// through, the dispatch interfaces of its classes and their class identifiers (written literally in the
// registry scripts, which must agree with these).
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"

namespace mrvaddin {

// Type library "mrvCostingLib" 26.0.
inline constexpr GUID LIBID_mrvCostingLib = com_detail::ParseGuid("7D3F2B61-1C4E-4A8B-9E27-5B6C0D8F3A14");
// The host's type library, the identity the add-in's event sinks are declared against (the host's
// version is set at run time).
inline constexpr GUID LIBID_MorvhostTypes = com_detail::ParseGuid("2E9A7C44-6B13-4F05-8D3A-C1E0F7B52D98");

inline constexpr CLSID CLSID_MvcAddin = com_detail::ParseGuid("B4C1E6A2-8F35-4D7B-A092-3E6D1F5C8B27");
inline constexpr CLSID CLSID_MvPartDoc = com_detail::ParseGuid("C8E2A4F1-3B67-4C90-B5D1-7A2F9E6C0B13");
inline constexpr CLSID CLSID_MvAssemblyDoc = com_detail::ParseGuid("D1F3B5A2-4C78-4DA1-86E2-8B3A0F7D1C24");
inline constexpr CLSID CLSID_MvDrawingDoc = com_detail::ParseGuid("E2A4C6B3-5D89-4EB2-97F3-9C4B1A8E2D35");
inline constexpr CLSID CLSID_CostingTaskpane = com_detail::ParseGuid("F3B5D7C4-6E9A-4FC3-A804-AD5C2B9F3E46");
inline constexpr CLSID CLSID_CostingTreeView = com_detail::ParseGuid("A4C6E8D5-7FAB-40D4-B915-BE6D3CA04F57");
inline constexpr CLSID CLSID_ManipulatorHandler = com_detail::ParseGuid("B5D7F9E6-80BC-41E5-8A26-CF7E4DB15068");
inline constexpr CLSID CLSID_PropertyPageHandler = com_detail::ParseGuid("C6E80AF7-91CD-42F6-9B37-D08F5EC26179");

// The pane control library's identities: type library "PaneControlLib" 26.0, the control and its
// property page.
inline constexpr GUID LIBID_PaneControlLib = com_detail::ParseGuid("3A5C7E91-2B4D-4F68-8A0C-1E3F5D7B9C02");
inline constexpr CLSID CLSID_PaneControl = com_detail::ParseGuid("4B6D8FA2-3C5E-4079-9B1D-2F406E8CAD13");
inline constexpr CLSID CLSID_PaneControlPropPage = com_detail::ParseGuid("5C7E90B3-4D6F-418A-AC2E-30517F9DBE24");
inline constexpr char16_t kPaneControlProgId[] = u"\"MVC.TASKPANE\".26";

}  // namespace mrvaddin

// The add-in's dual interface: the costing command and what scripts ask the running add-in.
struct IMvcAddin : public IDispatch {
  MRV_INTERFACE_ID("8E1A3C5B-7D92-4F06-B1C4-2A6E8D0F4B35");
  virtual HRESULT ShowTaskpane() = 0;                                                         // 1
  virtual HRESULT IsCostingRunningAndCostAssociated(IDispatch* pModelDoc, VARIANT_BOOL* bResult) = 0;  // 2
  virtual HRESULT GetCostManager(IDispatch** pCostMgr) = 0;                                     // 3
  virtual HRESULT IsCostingActive(VARIANT_BOOL* bResult) = 0;                                   // 4

 protected:
  ~IMvcAddin() = default;
};

// The sinks' and handlers' dispatch interfaces; they have no members of their own.
struct IMvPartDoc : public IDispatch {
  MRV_INTERFACE_ID("9F2B4D6C-8EA3-4017-82D5-3B7F9E1A5C46");

 protected:
  ~IMvPartDoc() = default;
};
struct IMvAssemblyDoc : public IDispatch {
  MRV_INTERFACE_ID("A03C5E7D-9FB4-4128-93E6-4C80AF2B6D57");

 protected:
  ~IMvAssemblyDoc() = default;
};
struct IMvDrawingDoc : public IDispatch {
  MRV_INTERFACE_ID("B14D6F8E-A0C5-4239-A4F7-5D91B03C7E68");

 protected:
  ~IMvDrawingDoc() = default;
};
struct ICostingTaskpane : public IDispatch {
  MRV_INTERFACE_ID("C25E709F-B1D6-434A-B508-6EA2C14D8F79");

 protected:
  ~ICostingTaskpane() = default;
};
struct IMvTreeViewHandler : public IDispatch {
  MRV_INTERFACE_ID("D36F81A0-C2E7-445B-8619-7FB3D25E908A");

 protected:
  ~IMvTreeViewHandler() = default;
};
struct IManipulatorHandler : public IDispatch {
  MRV_INTERFACE_ID("E4708AB1-D3F8-466C-972A-80C4E36FA19B");

 protected:
  ~IManipulatorHandler() = default;
};
