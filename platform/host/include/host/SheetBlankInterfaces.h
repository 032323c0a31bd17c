// What a sheet-metal blank is measured from: the flat-pattern feature's direction, reversal flag, plane
// and blank faces, and a body's offset along a vector (the blank grown or shrunk in the plane across it).
#pragma once

#include "host/GeometryInterfaces.h"

namespace Morvhost {

// A role of every body. The blank across a direction: the rectangle the body's box spans on the two axes
// other than the direction's main axis (the axis of its largest component), each side moved out by
// `distance` when the direction points along that axis and in when it points against it (a negative
// distance the other way): a temporary sheet of one planar face, lying at the box's low side along the
// main axis, its normal the direction's. Mode 1 answers sheets of planar faces only (E_FAIL otherwise);
// mode 2 any body. S_FALSE and null when a side would come to 1e-6 m or less. E_INVALIDARG for no or a
// zero direction, another mode or a distance that is not finite.
struct PLATFORM_API IBodyOffsetAlong : public IDispatch {
  MRV_INTERFACE_ID("7C1E4B92-3A58-4D06-9E2F-B4A61D8C05E7");
  virtual HRESULT OffsetAlong(double distance, IMathVector* direction, long mode, IBody** result) = 0;

 protected:
  ~IBodyOffsetAlong() = default;
};

// The specific role of a "FlatPattern" feature (besides ISheetMetalFeatureData). Its body is the first
// sheet-metal body the feature names; its reference face that body's planar face of largest area (the
// first of several equal ones). E_FAIL when there is no such body or face.
struct PLATFORM_API IFlatPatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("E2A7C519-64B0-4F3D-8A1C-9D5E27B40F68");
  // The direction the pattern is laid out across: the reference face's normal (x, y, z).
  virtual HRESULT GetFixedDirection(double* xyz /*3*/) = 0;
  // Whether the pattern is flipped: the feature property "reversed" is "1".
  virtual HRESULT GetReversed(VARIANT_BOOL* reversed) = 0;
  // The pattern's plane: the reference face's surface (ISurface; GetPlaneParams gives the normal, then a
  // point of the plane).
  virtual HRESULT GetPlane(ISurface** plane) = 0;
  // The faces of the flattened blank (VT_ARRAY|VT_DISPATCH of IFace2): one planar rectangle in the
  // reference face's plane, the sheet-metal data's flat length along the longer side of the face's box and
  // its flat width along the other, from the box's low corner; a face of a temporary sheet.
  virtual HRESULT GetFaces(VARIANT* faces) = 0;

 protected:
  ~IFlatPatternFeatureData() = default;
};

}  // namespace Morvhost
