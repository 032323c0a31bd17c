// The sink of an open assembly: advised on the assembly's events, it raises them as the lists the
// engine's assembly wrapper subscribes to, filtered by what the host is doing (commands running,
// documents opened or closed meanwhile), and owns the assembly's costing tab.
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

// Joins the host's view of an open assembly to the engine's. Host events enter through the sink
// map, which routes each number to a handler, and leave through the notification lists of m_face.
// The engine holds only that face, and its calls go back to the sink for the document, the tab and
// the reference count. The sink's own link to the add-in is a plain pointer, so DetachFromAddin
// must run before the add-in goes.
class MvcAddin;

// The source number 1 given to IDispEventImpl must equal the 1 in each SINK_ENTRY_EX, or the
// entries would not belong to this connection.
class MvAssemblyDoc : public IDispatchImpl<IMvAssemblyDoc>,
                      public IDispEventImpl<1, MvAssemblyDoc, &Morvhost::DAssemblyDocEvents::kIID>,
                      public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<MvAssemblyDoc, &mrvaddin::CLSID_MvAssemblyDoc> {
 public:
  // Selects script 4009, whose literal class identifier must stay equal to CLSID_MvAssemblyDoc.
  DECLARE_REGISTRY_RESOURCEID(4009)

  BEGIN_COM_MAP(MvAssemblyDoc)
  COM_INTERFACE_ENTRY(IMvAssemblyDoc)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvAssemblyDoc)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 62, &MvAssemblyDoc::OnDestroy)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 11, &MvAssemblyDoc::OnEvent11)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 24, &MvAssemblyDoc::OnEvent24)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 36, &MvAssemblyDoc::OnEvent36)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 25, &MvAssemblyDoc::OnEvent25)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 19, &MvAssemblyDoc::OnEvent19)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 81, &MvAssemblyDoc::OnEvent81)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 18, &MvAssemblyDoc::OnEvent18)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 20, &MvAssemblyDoc::OnEvent20)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 14, &MvAssemblyDoc::OnEvent14)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 15, &MvAssemblyDoc::OnEvent15)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 86, &MvAssemblyDoc::OnEvent86)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 9, &MvAssemblyDoc::OnEvent9)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 42, &MvAssemblyDoc::OnEvent42)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 35, &MvAssemblyDoc::OnEvent35)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 65, &MvAssemblyDoc::OnChanged)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 74, &MvAssemblyDoc::OnChanged)
  SINK_ENTRY_EX(1, Morvhost::DAssemblyDocEvents::kIID, 73, &MvAssemblyDoc::OnEvent73)
  END_SINK_MAP()

  bool Init(Morvhost::IModelDocument* document, MvcAddin* owner);
  void FinalRelease();

  // Returned without a new reference; a holder that keeps it must call the face's AddRef, which
  // counts on the sink.
  AssemblyDocInterface* Face() { return &m_face; }

  // Each handler returns 0 to the host, whether it raised a list or dropped the event.
  long OnDestroy(long value);
  long OnEvent11();
  long OnEvent24();
  long OnEvent36();
  long OnEvent25(long value1, const CString& name, long value2, long value3);
  long OnEvent19(long type, const CString& text1, const CString& text2);
  long OnEvent81(IDispatch* object);
  long OnEvent18(long type, const CString& name);
  long OnEvent20(long type, const CString& name);
  long OnEvent14();
  long OnEvent15(IDispatch* object, long value);
  long OnEvent86();
  long OnEvent9();
  long OnEvent42();
  long OnEvent35();
  // Serves both event 65 and event 74.
  long OnChanged();
  long OnEvent73(const CString& name, const CString& text2, const CString& text3);

  // The add-in is going: stop following the document and forget the add-in.
  void DetachFromAddin() {
    // Unadvising needs the document as the event source, so it happens while m_document is held.
    // The tab and the document stay until FinalRelease.
    if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
    m_owner = nullptr;
  }

  DECLARE_DISPATCH_MAP()

 private:
  class EngineFace final : public AssemblyDocInterface, public AddinSinkControl {
   public:
    explicit EngineFace(MvAssemblyDoc* sink) : m_sink(sink) {}
    // The same number OnEvent73 compares a component's model type with to recognise a
    // sub-assembly.
    int32_t GetDocType() override { return 2; }
    Morvhost::IModelDocument* GetHostDoc() override;
    unsigned long AddRef() override { return m_sink->GetUnknown()->AddRef(); }
    unsigned long Release() override { return m_sink->GetUnknown()->Release(); }
    void DetachFromAddin() override { m_sink->DetachFromAddin(); }
    void CloseFeatureTreeTab() override;
    ::FeatureTreeView* GetFeatureTreeTab() override { return m_sink->m_tab.get(); }
    ::FeatureTreeView* CreateFeatureTreeTab(const CString& caption) override;
    CString GetDocTitle() override;

   private:
    // Not counted: the face is a member of the sink, and a counted pointer back would keep the
    // sink alive for good.
    MvAssemblyDoc* m_sink;
  };

  bool Running(int32_t command) const;
  void Rescan();
  void Changed() { m_face.ComponentChangedNotify(nullptr); }

  CComPtr<Morvhost::IModelDocument> m_document;
  // Once null, Running answers false and Rescan does nothing.
  MvcAddin* m_owner = nullptr;  // not counted
  std::unique_ptr<mrvaddin::FeatureTreeView> m_tab;
  // The constructor only stores the pointer, so passing this before the sink is fully built is
  // harmless.
  EngineFace m_face{this};
};
