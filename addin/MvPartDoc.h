// The sink of an open part: advised on the part's events, it raises them as the lists the engine's part
// wrapper subscribes to, owns the part's costing tab and makes drag-handle handlers. The engine reaches
// it as PartDocInterface (its face, whose references are the sink's own).
#pragma once

#include <memory>

#include "AddinIdentities.h"
#include "AddinSinkControl.h"
#include "CostingTab.h"
#include "ModelDocInterface.h"

#include "com/AtlBase.h"
#include "com/DispEvent.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class MvcAddin;

class MvPartDoc : public IDispatchImpl<IMvPartDoc>,
                  public IDispEventImpl<1, MvPartDoc, &Morvhost::DPartDocEvents::kIID>,
                  public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<MvPartDoc, &mrvaddin::CLSID_MvPartDoc> {
 public:
  DECLARE_REGISTRY_RESOURCEID(4008)

  BEGIN_COM_MAP(MvPartDoc)
  COM_INTERFACE_ENTRY(IMvPartDoc)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvPartDoc)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 50, &MvPartDoc::OnDestroy)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 18, &MvPartDoc::OnEvent18)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 16, &MvPartDoc::OnEvent16)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 30, &MvPartDoc::OnEvent30)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 24, &MvPartDoc::OnEvent24)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 25, &MvPartDoc::OnEvent25)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 6, &MvPartDoc::OnEvent6)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 26, &MvPartDoc::OnEvent26)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 11, &MvPartDoc::OnEvent11)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 9, &MvPartDoc::OnEvent9)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 20, &MvPartDoc::OnEvent20)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 5, &MvPartDoc::OnEvent5)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 42, &MvPartDoc::OnEvent42)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 58, &MvPartDoc::OnEvent58)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 17, &MvPartDoc::OnEvent17)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 70, &MvPartDoc::OnEvent70)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 65, &MvPartDoc::OnEvent65)
  SINK_ENTRY_EX(1, Morvhost::DPartDocEvents::kIID, 34, &MvPartDoc::OnEvent34)
  END_SINK_MAP()

  // Holds the document and advises on its events with the owner's host version; throws
  // CAtlException(E_FAIL) on an advised sink; answers whether the advise worked.
  bool Init(Morvhost::IModelDocument* document, MvcAddin* owner);
  void FinalRelease();

  PartDocInterface* Face() { return &m_face; }

  long OnDestroy(long value);
  long OnEvent18(long type, const CString& name);
  long OnEvent16(long type, const CString& name);
  long OnEvent30(IDispatch* object);
  long OnEvent24(IDispatch* object);
  long OnEvent25(IDispatch* object1, IDispatch* object2);
  long OnEvent6(const CString& path);
  long OnEvent26(const CString& path);
  long OnEvent11();
  long OnEvent9();
  long OnEvent20();
  long OnEvent5();
  long OnEvent42();
  long OnEvent58();
  long OnEvent17();
  long OnEvent70();
  long OnEvent65();
  long OnEvent34();

  // The add-in is going: stop following the document and forget the add-in.
  void DetachFromAddin() {
    if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
    m_owner = nullptr;
  }

  DECLARE_DISPATCH_MAP()

 private:
  class EngineFace final : public PartDocInterface, public AddinSinkControl {
   public:
    explicit EngineFace(MvPartDoc* sink) : m_sink(sink) {}
    int32_t GetDocType() override { return 1; }
    Morvhost::IModelDocument* GetHostDoc() override;
    unsigned long AddRef() override { return m_sink->GetUnknown()->AddRef(); }
    unsigned long Release() override { return m_sink->GetUnknown()->Release(); }
    void DetachFromAddin() override { m_sink->DetachFromAddin(); }
    void CloseFeatureTreeTab() override;
    ::FeatureTreeView* GetFeatureTreeTab() override { return m_sink->m_tab.get(); }
    ::FeatureTreeView* CreateFeatureTreeTab(const CString& caption) override;
    ManipulatorHandlerInterface* CreateManipulatorHandler() override;
    CString GetDocTitle() override;

   private:
    MvPartDoc* m_sink;
  };

  // Stops following the document and tells the add-in it closed.
  void EndTracking();
  // The user's private "ctmp" folder, when it is a real folder of ours; removed without following links.
  static void DeleteTemporaryFolder();

  MvcAddin* m_owner = nullptr;  // not counted
  std::unique_ptr<mrvaddin::FeatureTreeView> m_tab;
  CComPtr<Morvhost::IModelDocument> m_document;
  EngineFace m_face{this};
};
