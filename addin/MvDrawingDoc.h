// The sink of an open drawing: its only notification is the drawing going away, which ends its tracking.
#pragma once

#include "AddinIdentities.h"
#include "AddinSinkControl.h"
#include "ModelDocInterface.h"

#include "com/AtlBase.h"
#include "com/DispEvent.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"

class MvcAddin;

class MvDrawingDoc : public IDispatchImpl<IMvDrawingDoc>,
                     public IDispEventImpl<1, MvDrawingDoc, &Morvhost::DDrawingDocEvents::kIID>,
                     public CComObjectRootEx<CComSingleThreadModel>,
                     public CComCoClass<MvDrawingDoc, &mrvaddin::CLSID_MvDrawingDoc> {
 public:
  DECLARE_REGISTRY_RESOURCEID(4010)

  BEGIN_COM_MAP(MvDrawingDoc)
  COM_INTERFACE_ENTRY(IMvDrawingDoc)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvDrawingDoc)
  SINK_ENTRY_EX(1, Morvhost::DDrawingDocEvents::kIID, 2, &MvDrawingDoc::OnDestroy)
  END_SINK_MAP()

  bool Init(Morvhost::IModelDocument* document, MvcAddin* owner);
  void FinalRelease() { m_document.Release(); }
  // Stops following the document and tells the add-in it is gone.
  void EndTracking();
  // Stops following the document only.
  void StopFollowing();
  // The sink behind a face made by this class; null for any other.
  static MvDrawingDoc* FromFace(ModelDocInterface* face);

  ModelDocInterface* Face() { return &m_face; }

  long OnDestroy(long value);

  // The add-in is going: stop following the document and forget the add-in.
  void DetachFromAddin() {
    if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
    m_owner = nullptr;
  }

  DECLARE_DISPATCH_MAP()

 private:
  class EngineFace final : public ModelDocInterface, public AddinSinkControl {
   public:
    explicit EngineFace(MvDrawingDoc* sink) : m_sink(sink) {}
    int32_t GetDocType() override { return 3; }
    Morvhost::IModelDocument* GetHostDoc() override {
      if (m_sink->m_document) m_sink->m_document.p->AddRef();
      return m_sink->m_document;
    }
    unsigned long AddRef() override { return m_sink->GetUnknown()->AddRef(); }
    unsigned long Release() override { return m_sink->GetUnknown()->Release(); }
    void DetachFromAddin() override { m_sink->DetachFromAddin(); }
    MvDrawingDoc* Sink() const { return m_sink; }

   private:
    MvDrawingDoc* m_sink;
  };

  CComPtr<Morvhost::IModelDocument> m_document;
  MvcAddin* m_owner = nullptr;  // not counted
  EngineFace m_face{this};
};
