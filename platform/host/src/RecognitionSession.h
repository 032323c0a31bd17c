// What one recognition run found: the body it ran on (one reference held) and a copy of the body's
// recognised features, which pattern edits change without touching the document.
#pragma once

#include <algorithm>
#include <vector>

#include "BodyObject.h"

namespace host {

// The records of one of the session's lists by id, the first of equal ids as a scan finds it: a pass over
// a body of a thousand pockets asks for each feature by id several times, and a scan of the list at every
// question made the pass grow with the square of its features. The lists keep their records for the
// session's life (pattern edits change a pattern's members only), so the places stay right.
template <class Record>
class RecordIndex {
 public:
  void Build(const std::vector<Record>& records) {
    m_records = &records;
    m_places.clear();
    m_places.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) m_places.push_back({records[i].id, i});
    std::stable_sort(m_places.begin(), m_places.end(),
                     [](const Place& a, const Place& b) { return a.id < b.id; });
  }
  const Record* Find(long id) const {
    const auto it = std::lower_bound(m_places.begin(), m_places.end(), id,
                                     [](const Place& place, long wanted) { return place.id < wanted; });
    if (it == m_places.end() || it->id != id) return nullptr;
    return &(*m_records)[it->index];
  }

 private:
  struct Place {
    long id;
    size_t index;
  };
  const std::vector<Record>* m_records = nullptr;
  std::vector<Place> m_places;
};

struct RecognitionSession {
  explicit RecognitionSession(BodyObject* recognisedBody) : body(recognisedBody) {
    body->AddRef();
    if (GeomBody* b = body->Data()) features = b->recognised;
    holes.Build(features.holes);
    milling.Build(features.milling);
    turning.Build(features.turning);
    chamfers.Build(features.chamfers);
    endCuts.Build(features.endCuts);
    holePatterns.Build(features.holePatterns);
  }
  ~RecognitionSession() { body->Release(); }
  RecognitionSession(const RecognitionSession&) = delete;
  RecognitionSession& operator=(const RecognitionSession&) = delete;

  // Fills `faces` (count entries, zeroed first) with the body's faces of these ids.
  HRESULT Faces(const std::vector<int>& ids, long count, Morvhost::IFace2** faces) const {
    if (count <= 0) return count < 0 ? E_INVALIDARG : S_OK;
    if (!faces) return E_POINTER;
    for (long i = 0; i < count; ++i) faces[i] = nullptr;
    if (count < 0) return E_INVALIDARG;
    if (!body->Data()) return body->Unavailable();
    for (long i = 0; i < count && i < static_cast<long>(ids.size()); ++i) faces[i] = body->Face(ids[i]);
    return S_OK;
  }

  BodyObject* body;
  RecognisedFeatures features;
  RecordIndex<RecognisedHole> holes;
  RecordIndex<RecognisedMilling> milling;
  RecordIndex<RecognisedTurning> turning;
  RecordIndex<RecognisedChamfer> chamfers;
  RecordIndex<RecognisedEndCut> endCuts;
  RecordIndex<RecognisedHolePattern> holePatterns;
};

}  // namespace host
