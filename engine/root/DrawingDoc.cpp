// The drawing wrapper.
#include "DrawingDoc.h"

#include "EngineAccessors.h"
#include "WeldmentPrj.h"
#include "ObserverInterface.h"

namespace Weldment {

DrawingDoc::DrawingDoc(ModelDocInterface* sink) : m_sink(sink) {
  if (m_sink) m_sink->DestroyNotify += std::make_pair(this, &DrawingDoc::OnDestroyNotify);
}

// The handler leaves the sink with the wrapper: a sink that outlives it must not call a deleted wrapper.
DrawingDoc::~DrawingDoc() {
  if (m_sink) m_sink->DestroyNotify -= std::make_pair(this, &DrawingDoc::OnDestroyNotify);
}

void DrawingDoc::AttachTreeView(ObserverInterface* view) {
  if (view) view->ResetView(this);
}

void DrawingDoc::DetachTreeView(ObserverInterface* view) {
  if (view) view->AttachDrawing(this);
}

void DrawingDoc::OnDestroyNotify(int32_t) {
  // The project deletes this wrapper here.
  if (WeldmentPrj* project = GetWeldmentPrj()) project->RemoveDocument(m_sink);
}

}  // namespace Weldment
