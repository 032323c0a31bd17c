// The machining feature recogniser of one part document: recognises a body by reading the features the
// document lists for it, hands them out by kind and id, and answers volumes and removal bodies.
#pragma once

#include <atomic>

#include "GeometryObject.h"
#include "RecognitionSession.h"
#include "host/MachiningInterfaces.h"

namespace host {

class MachiningRecognizer final : public GeometryObject<MVInternalLib::IMachiningFeatureRecognizer> {
 public:
  explicit MachiningRecognizer(const std::shared_ptr<GeometryState>& state)
      : GeometryObject("MVInternalLib.Recognizer"), m_link(state, "REC") {
    m_link.Register(Unknown());
  }

  HRESULT Recognize(Morvhost::IBody* body, const double* a, const double* b, double value, long mode,
                    IDispatch* app) override;
  HRESULT GetTurningCount(long* count) override;
  HRESULT GetTurningItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT GetHoleCount(long* count) override;
  HRESULT GetHoleItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT GetHolePatternCount(long* count) override;
  HRESULT GetHolePatternItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT GetChamferCount(long* count) override;
  HRESULT GetChamferItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT GetMillingCount(long* count) override;
  HRESULT GetMillingItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT GetEndCutCount(long* count) override;
  HRESULT GetEndCutItems(long count, MVInternalLib::IRecognizedItem** items) override;
  HRESULT RemovePatternInstance(long patternId, long memberId, long flag, long* result) override;
  HRESULT GetFeatureById(long id, IDispatch** feature, long* status) override;
  HRESULT GetHoleVolume(long id, long flag, double* volume, double* value) override;
  HRESULT GetFeatureOffsetVolume(long id, long flag, double offset, double* volume, long* status) override;
  HRESULT GetFacesOffsetVolume(Morvhost::IFace2* const* faces, long count, double thickness, long mode,
                               double* volume, double* value) override;
  HRESULT GetTurningRemovalBody(long id, Morvhost::IBody** body) override;
  HRESULT GetHoleRemovalBody(long id, Morvhost::IBody** body) override;
  HRESULT GetMillingRemovalBody(long id, Morvhost::IBody** body) override;
  HRESULT GetChamferRemovalBody(long id, Morvhost::IBody** body) override;
  HRESULT Cancel() override;

  bool Cancelled() const { return m_cancel.load(); }

 private:
  // Fills `items` (count entries, nulled first) from `make(i)` for the first min(count, n) entries.
  template <class Make>
  HRESULT Fill(long count, MVInternalLib::IRecognizedItem** items, size_t n, Make make);
  // A temporary body of `volume` within the box of the faces (the body's box when they have none).
  HRESULT RemovalBody(const char* kind, long id, const std::vector<int>& faces, double volume, Morvhost::IBody** body);
  double FacesArea(const std::vector<int>& faces);

  StateLink m_link;
  std::shared_ptr<RecognitionSession> m_session;
  std::atomic<bool> m_cancel{false};
};

}  // namespace host
