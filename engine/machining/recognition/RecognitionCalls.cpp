// Reads of recognised features and the recogniser's geometry service (see RecognitionCalls.h).
#include "RecognitionCalls.h"

#include "mvmGeometricWrapper.h"

namespace Weldment {

using MVInternalLib::IMachiningFeatureChamfer;
using MVInternalLib::IMachiningFeatureHole;
using MVInternalLib::IMachiningFeatureRecognizer;
using MVInternalLib::IMachiningMillingFeature;
using MVInternalLib::IMachiningTurningFeature;

namespace recognition_calls {

// The host fills `count` entries of the caller's array, each a reference the caller takes over.
template <class Interface, class Item>
std::vector<CComPtr<Item>> ReadList(Interface* object, HRESULT (Interface::*countCall)(long*),
                                    HRESULT (Interface::*itemsCall)(long, Item**)) {
  // Shared by the face and sub-hole reads: asks for the count, lets the host fill an array of that
  // size, then moves each reference into a holder. A failed count, a count of 0 or a negative one
  // gives an empty list.
  std::vector<CComPtr<Item>> result;
  long count = 0;
  if (FAILED((object->*countCall)(&count)) || count <= 0) return result;
  // Filled with nulls so that entries the host does not write can be recognised and skipped below.
  std::vector<Item*> raw(static_cast<size_t>(count), nullptr);
  const HRESULT hr = (object->*itemsCall)(count, raw.data());
  // The loop runs even when the call failed, because the host may have filled some entries
  // already. Each is attached so that its reference is released, but it enters the result only on
  // success.
  for (Item* item : raw) {
    CComPtr<Item> held;
    held.Attach(item);
    if (SUCCEEDED(hr) && held) result.push_back(std::move(held));
  }
  return result;
}

// The answer tells whether the object offers the interface, not whether it has faces: a matching
// object with no faces gives true and an empty list.
template <class Interface>
bool TryFaces(IDispatch* feature, std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  CComQIPtr<Interface> typed(feature);
  if (!typed) return false;
  faces = ReadList<Interface, Morvhost::IFace2>(typed, &Interface::GetFaceCount, &Interface::GetFaces);
  return true;
}

IMachiningFeatureRecognizer* RecognizerOf(const mvmGeometricWrapper* wrapper) {
  return wrapper ? wrapper->GetRecognizer() : nullptr;
}

}  // namespace recognition_calls

using namespace recognition_calls;

std::vector<CComPtr<Morvhost::IFace2>> ReadFeatureFaces(IDispatch* feature) {
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  if (!feature) return faces;
  // The chain stops at the first interface the object answers, so the order decides for an object
  // that offers several. A hole whose face list is empty is not tried again as a milling feature.
  TryFaces<IMachiningFeatureHole>(feature, faces) || TryFaces<IMachiningMillingFeature>(feature, faces) ||
      TryFaces<IMachiningTurningFeature>(feature, faces) || TryFaces<IMachiningFeatureChamfer>(feature, faces);
  return faces;
}

std::vector<CComPtr<IMachiningFeatureHole>> ReadSubHoles(IDispatch* hole) {
  CComQIPtr<IMachiningFeatureHole> typed(hole);
  // A null object and one that is no hole both end here with an empty list.
  if (!typed) return {};
  return ReadList<IMachiningFeatureHole, IMachiningFeatureHole>(typed, &IMachiningFeatureHole::GetSubFeatureCount,
                                                                &IMachiningFeatureHole::GetSubFeatures);
}

std::optional<OffsetLayerVolume> GetFeatureOffsetVolume(const mvmGeometricWrapper* wrapper, long id, long flag,
                                                        double offset) {
  IMachiningFeatureRecognizer* recognizer = RecognizerOf(wrapper);
  if (!recognizer) return std::nullopt;
  // The host writes straight into the result, which is returned only if the call succeeds, so
  // partly written numbers never reach the caller.
  OffsetLayerVolume result;
  if (FAILED(recognizer->GetFeatureOffsetVolume(id, flag, offset, &result.volume, &result.value)))
    return std::nullopt;
  return result;
}

std::optional<RecognizedVolume> GetHoleVolume(const mvmGeometricWrapper* wrapper, long id, long flag) {
  IMachiningFeatureRecognizer* recognizer = RecognizerOf(wrapper);
  if (!recognizer) return std::nullopt;
  RecognizedVolume result;
  if (FAILED(recognizer->GetHoleVolume(id, flag, &result.volume, &result.value))) return std::nullopt;
  return result;
}

std::optional<RecognizedVolume> GetFacesOffsetVolume(const mvmGeometricWrapper* wrapper,
                                                     const std::vector<CComPtr<Morvhost::IFace2>>& faces,
                                                     double thickness) {
  IMachiningFeatureRecognizer* recognizer = RecognizerOf(wrapper);
  if (!recognizer) return std::nullopt;
  // These are borrowed pointers without references of their own; the caller's vector keeps the
  // faces alive during the call. Their order and count are the same as in faces, null entries
  // included.
  std::vector<Morvhost::IFace2*> raw;
  raw.reserve(faces.size());
  for (const auto& face : faces) raw.push_back(face.p);
  RecognizedVolume result;
  if (FAILED(recognizer->GetFacesOffsetVolume(raw.data(), static_cast<long>(raw.size()), thickness, 1, &result.volume,
                                              &result.value)))
    return std::nullopt;
  return result;
}

bool RemovePatternInstance(const mvmGeometricWrapper* wrapper, long patternId, long memberId, long flag) {
  IMachiningFeatureRecognizer* recognizer = RecognizerOf(wrapper);
  if (!recognizer) return false;
  long result = 0;
  // Success means only that the call went through; the value the host puts in result is not passed
  // on.
  return SUCCEEDED(recognizer->RemovePatternInstance(patternId, memberId, flag, &result));
}

}  // namespace Weldment
