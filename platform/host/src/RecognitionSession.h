// What one recognition run found: the body it ran on (one reference held) and a copy of the body's
// recognised features, which pattern edits change without touching the document.
#pragma once

#include "BodyObject.h"

namespace host {

struct RecognitionSession {
  explicit RecognitionSession(BodyObject* recognisedBody) : body(recognisedBody) {
    body->AddRef();
    if (GeomBody* b = body->Data()) features = b->recognised;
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
};

}  // namespace host
