// The drawing sink.
#include "MvDrawingDoc.h"

#include "MvcAddin.h"

#include "ui/res/ModuleState.h"

// Follows a drawing from Init until its first destroy notification or an explicit stop. OnDestroy
// tells the engine's list first, then EndTracking unadvises and has the owner forget the document.
BEGIN_DISPATCH_MAP(MvDrawingDoc, com::NoDispatchBase)
END_DISPATCH_MAP()

bool MvDrawingDoc::Init(Morvhost::IModelDocument* document, MvcAddin* owner) {
  m_document = document;
  m_owner = owner;
  m_libid = mrvaddin::LIBID_MorvhostTypes;
  if (owner) {
    m_wMajorVerNum = static_cast<WORD>(owner->GetHostMajorVersion());
    m_wMinorVerNum = static_cast<WORD>(owner->GetHostMinorVersion());
  }
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED) AtlThrow(E_FAIL);
  return document && SUCCEEDED(DispEventAdvise(document));
}

void MvDrawingDoc::StopFollowing() {
  if (m_dwEventCookie != MRV_EVENT_NOT_ADVISED && m_document) DispEventUnadvise(m_document);
}

void MvDrawingDoc::EndTracking() {
  StopFollowing();
  if (m_owner) m_owner->ForgetDocument(m_document);
}

// Gives null for a null face or one that belongs to another kind of document.
MvDrawingDoc* MvDrawingDoc::FromFace(ModelDocInterface* face) {
  auto* own = dynamic_cast<EngineFace*>(face);
  return own ? own->Sink() : nullptr;
}

long MvDrawingDoc::OnDestroy(long value) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Keeps the sink alive through EndTracking, where the owner may drop its reference.
  CComPtr<IUnknown> alive(GetUnknown());
  m_face.DestroyNotify(static_cast<int32_t>(value));
  // A drawing's notification ends its tracking whatever its value.
  EndTracking();
  return 0;
}
