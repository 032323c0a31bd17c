// What features read of the host's recognition: the values of a recognised feature object through its
// kind's interface (IMachiningFeatureHole, IMachiningMillingFeature, IMachiningTurningFeature,
// IMachiningFeatureChamfer, IWeldmentEndCutFeature), and the geometry service the recogniser offers them.
// A failed call, an object that does not answer the interface, or no recogniser at all gives "no value"
// (an empty optional): the caller keeps its default and, where it prices from it, reports its cost missing.
#pragma once

#include <optional>
#include <vector>

#include "com/SmartPtr.h"
#include "host/MachiningInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

class mvmGeometricWrapper;

// One value of a recognised feature: ReadFeatureValue(feature, &IMachiningFeatureHole::GetDiameter).
template <class Interface, class T>
std::optional<T> ReadFeatureValue(IDispatch* feature, HRESULT (Interface::*getter)(T*)) {
  CComQIPtr<Interface> typed(feature);
  if (!typed) return std::nullopt;
  T value{};
  if (FAILED((typed.p->*getter)(&value))) return std::nullopt;
  return value;
}

// A direction or axis of a recognised feature.
template <class Interface>
std::optional<mvuVec3d> ReadFeatureVector(IDispatch* feature, HRESULT (Interface::*getter)(double*, double*, double*)) {
  CComQIPtr<Interface> typed(feature);
  if (!typed) return std::nullopt;
  double x = 0, y = 0, z = 0;
  if (FAILED((typed.p->*getter)(&x, &y, &z))) return std::nullopt;
  return mvuVec3d(x, y, z);
}

// The faces of a recognised feature of any kind that lists faces (count, then the caller's array); empty
// for no value. Every reference is the caller's.
std::vector<CComPtr<Morvhost::IFace2>> ReadFeatureFaces(IDispatch* feature);
// The sub-holes of a compound hole; empty for no value.
std::vector<CComPtr<MVInternalLib::IMachiningFeatureHole>> ReadSubHoles(IDispatch* hole);

struct RecognizedVolume {
  double volume = 0;
  double value = 0;  // the hole's depth, or the faces' total area
};
struct OffsetLayerVolume {
  double volume = 0;
  long value = 0;  // passes of a turning feature, a status of a milling feature
};

// The geometry service, through the wrapper's recogniser.
std::optional<OffsetLayerVolume> GetFeatureOffsetVolume(const mvmGeometricWrapper* wrapper, long id, long flag,
                                                        double offset);
std::optional<RecognizedVolume> GetHoleVolume(const mvmGeometricWrapper* wrapper, long id, long flag);
// The layer `thickness` thick on the faces (mode 1).
std::optional<RecognizedVolume> GetFacesOffsetVolume(const mvmGeometricWrapper* wrapper,
                                                     const std::vector<CComPtr<Morvhost::IFace2>>& faces,
                                                     double thickness);
// Takes a member out of a host hole pattern; false when there was no recogniser or the call failed.
bool RemovePatternInstance(const mvmGeometricWrapper* wrapper, long patternId, long memberId, long flag);

}  // namespace Weldment
