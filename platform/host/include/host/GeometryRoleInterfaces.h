// Further roles of the host's geometry objects, reached by interface query: a face's second role (the
// feature object that owns it, and attribute marks), an edge's curve parameters, the modeller's offsets,
// and what the machining recogniser tells of pattern instances.
#pragma once

#include "host/GeometryInterfaces.h"

namespace Morvhost {

// The face's second role.
struct PLATFORM_API IFace3 : public IDispatch {
  MRV_INTERFACE_ID("5B0C7E2A-9D41-4F38-A6E2-71C4D8B35F10");
  // The feature object that owns the face (a feature inside a library feature or a form tool); S_FALSE
  // and null when the model names none.
  virtual HRESULT GetOwningFeature(IFeature** feature) = 0;
  // Attribute marks by the name of a defined attribute (IAddinServices::DefineAttribute). A face holds
  // each name once; the count is the number of names it holds. Marks live while the document is open
  // and are not saved.
  virtual HRESULT GetAttributeCount(long* count) = 0;
  virtual HRESULT AddAttribute(BSTR name) = 0;
  // S_FALSE when the face does not hold the name.
  virtual HRESULT RemoveAttribute(BSTR name) = 0;
  // The boolean face query: true for a sheet-metal body's reference face, the planar face of largest
  // area (each of several equal ones); false for every other face and for faces of other bodies.
  virtual HRESULT IsReferenceFace(VARIANT_BOOL* yes) = 0;

 protected:
  ~IFace3() = default;
};

// The edge's curve parameters. The parameter is the arc length from the edge's start point, so an
// edge runs from 0 to its length.
struct PLATFORM_API IEdge2 : public IDispatch {
  MRV_INTERFACE_ID("C3A19E64-2B7D-4E85-9F06-5D8A2C41B7E3");
  // closed: VARIANT_TRUE for full circles.
  virtual HRESULT GetEndParameters(double* start, double* end, VARIANT_BOOL* closed) = 0;
  // The length of the edge between two parameters (clamped to the edge, order does not matter).
  virtual HRESULT GetLengthBetween(double first, double second, double* length) = 0;
  // The point at a parameter (clamped to the edge).
  virtual HRESULT Evaluate(double parameter, double* xyz /*3*/) = 0;
  // The edge's related object: a temporary body (IBody by a second query) that holds a copy of this edge
  // only: its first edge has the same curve, ends and length; no faces, volume or area.
  virtual HRESULT GetRelatedObject(IDispatch** object) = 0;

 protected:
  ~IEdge2() = default;
};

// The modeller's second role.
struct PLATFORM_API IModeller2 : public IDispatch {
  MRV_INTERFACE_ID("8E6F2B19-47C3-4D0A-B5E8-2F91A6C7D3B4");
  // A temporary body offset outward by `distance` (inward when negative). Mode 1 offsets exactly and
  // answers only boxes, cylinders and sheets of planar faces (E_FAIL otherwise); mode 2 also takes bodies
  // given by their measures, whose volume changes by area x distance, and other sheets, which keep their
  // area. A sheet moves along its faces' normals; its box grows by the distance. Null (S_FALSE) when the
  // body vanishes.
  virtual HRESULT OffsetBody(IBody* body, double distance, long mode, IBody** result) = 0;
  // A plane surface (answering ISurface and IPlaneSurface) through a point with a normal: point x, y, z,
  // then normal x, y, z. E_INVALIDARG for a zero normal.
  virtual HRESULT CreatePlaneSurface(const double* values /*6*/, ISurface** surface) = 0;
  // The outline of bodies (VT_DISPATCH or VT_ARRAY|VT_DISPATCH) seen along `direction`: the loops of each
  // body's planar face that faces along the direction and lies farthest along it, then the rims of the
  // faces that run through the body along the direction (a through hole's wall) as further inner loops.
  // Edges shorter than `tolerance` are left out. `edges`: VT_ARRAY|VT_DISPATCH of IEdge; `loops`:
  // VT_ARRAY|VT_I4, the loop number of each edge (from 0); `outer`: VT_ARRAY|VT_I4, 1 for an edge of an
  // outer loop; `count`: the number of edges. status 0 when answered, 1 when no body has such a face.
  virtual HRESULT GetOutline(VARIANT bodies, const double* direction /*3*/, double tolerance, long* status,
                             VARIANT* edges, VARIANT* loops, VARIANT* outer, long* count) = 0;
  // A curve (of an edge or a projection) laid onto a plane surface along a direction: lines by their end
  // points; circles keep their radius and take the plane's normal as axis. E_INVALIDARG when the
  // direction runs along the plane.
  virtual HRESULT ProjectCurve(ICurve* curve, ISurface* plane, const double* direction /*3*/,
                               ICurve** projected) = 0;
  // The mass-property calculation run on a document (`model`) for assembly components (VT_DISPATCH or
  // VT_ARRAY|VT_DISPATCH of IComponent): the mass of their bodies in kilograms. E_INVALIDARG when no
  // model or no component is given (the calculation cannot be set up), E_FAIL when a component gives no
  // bodies (suppressed, or its document cannot be read).
  virtual HRESULT GetComponentsMass(IDispatch* model, VARIANT components, double* mass) = 0;
  // The planar faces of bodies (VT_DISPATCH or VT_ARRAY|VT_DISPATCH) that a ray (point x, y, z, then
  // direction x, y, z) meets ahead of its point, nearest first: a face is met when the ray crosses its
  // plane within `radius` of the face's box (holes in a face are not told apart). `faces`:
  // VT_ARRAY|VT_DISPATCH of IFace2; `points`: VT_ARRAY|VT_R8, x, y, z of each hit. E_INVALIDARG for a
  // zero direction or a negative radius.
  virtual HRESULT IntersectRay(VARIANT bodies, const double* ray /*6*/, double radius, long* hits, VARIANT* faces,
                               VARIANT* points) = 0;

 protected:
  ~IModeller2() = default;
};

// The modeller's profile-region extrusion: a planar region (a sheet body of planar faces sharing one
// normal, e.g. a trimmed sheet) swept along `direction` (3 doubles) over `extent` gives a temporary solid.
// A rectangle whose sides run along the axes, swept along its normal and an axis, is a box; a circle
// swept along its normal is a cylinder; any other region is a prism of its loops whose volume is the
// region's area times the height swept (extent times the cosine between direction and normal).
// E_INVALIDARG for a body that is no planar region, a zero direction, one lying in the region's plane or
// an extent below 1e-6.
struct IRay;

struct PLATFORM_API IModeller3 : public IDispatch {
  MRV_INTERFACE_ID("C3E81A5D-7F24-4B96-A0D2-58E9B1F4C607");
  virtual HRESULT ExtrudeRegion(IBody* region, const double* direction /*3*/, double extent, IBody** solid) = 0;
  // A ray from a direction and a point (direction first). E_INVALIDARG for a zero or endless direction.
  virtual HRESULT CreateRayFrom(const double* direction /*3*/, const double* point /*3*/, IRay** ray) = 0;
  // The edges of bodies (VT_DISPATCH or VT_ARRAY|VT_DISPATCH) that the ray passes within `radius` of,
  // ahead of its point, nearest first: lines by their closest approach, circles where the ray crosses
  // their plane (or, running in it, their rim). `entities`: VT_ARRAY|VT_DISPATCH of edges (IEdge and
  // IEntity); VT_EMPTY with no hit. E_INVALIDARG for no ray or a negative radius.
  virtual HRESULT IntersectRayObject(VARIANT bodies, IRay* ray, double radius, long* hits, VARIANT* entities) = 0;
  // A curve (line or circle) cut back to the part ahead of the first ray's point along the second ray's
  // direction: lines are clipped there, circles kept whole or dropped by their centre. S_FALSE and null
  // when nothing is left; E_INVALIDARG for an unreadable curve or a missing ray.
  virtual HRESULT TrimCurveByRays(ICurve* curve, IRay* first, IRay* second, ICurve** trimmed) = 0;

 protected:
  ~IModeller3() = default;
};

// A ray of the host: a point and a unit direction.
struct PLATFORM_API IRay : public IDispatch {
  MRV_INTERFACE_ID("6E2F9B47-1C8A-4D35-B7E0-93A4C5D81F26");
  // point x, y, z, then the unit direction x, y, z.
  virtual HRESULT GetRecord(double* values /*6*/) = 0;
  // The ray the host tries next: from the same point the other way.
  virtual HRESULT Derive(IRay** next) = 0;
  // The result object built from curves: chains one after another, each ended by a null entry. A
  // temporary body whose edges are the curves in order (no faces); S_FALSE and null without a curve,
  // E_INVALIDARG for an entry that is no line or circle.
  virtual HRESULT BuildResult(long count, ICurve* const* curves, IDispatch** result) = 0;

 protected:
  ~IRay() = default;
};

// The application's geometry service (a role of its math utility): rays from a six-double record.
struct PLATFORM_API IRayService : public IDispatch {
  MRV_INTERFACE_ID("A47D3C18-5E92-4F6B-8C01-D2E67B9A4F53");
  // point x, y, z, then direction x, y, z (any length but zero). E_INVALIDARG otherwise.
  virtual HRESULT CreateRay(const double* record /*6*/, IRay** ray) = 0;

 protected:
  ~IRayService() = default;
};

struct PLATFORM_API IAreaObject : public IDispatch {
  MRV_INTERFACE_ID("9D3B6F18-2E7A-4C51-8B09-A4F6E1C27D85");
  virtual HRESULT GetProperties(double factor, double* values /*12*/) = 0;

 protected:
  ~IAreaObject() = default;
};

// A plane surface the modeller made: a copy of it, and a sheet body bounded by curves on it. The sheet
// spends the surface: later calls on it answer E_UNEXPECTED (take a copy first).
struct PLATFORM_API IPlaneSurface : public IDispatch {
  MRV_INTERFACE_ID("4A9C2E71-6B3D-4F8E-91A5-C7D20E6B84F3");
  virtual HRESULT Copy(ISurface** copy) = 0;
  // Curves chain into loops by their end points (closed curves are loops of their own); the loop of the
  // largest area is the outer loop. option 0. E_INVALIDARG when a curve is missing or a chain does not
  // close.
  virtual HRESULT CreateTrimmedSheet(long count, ICurve* const* curves, long option, IBody** sheet) = 0;
  // An area object over faces (IFace2) measured on this plane: its property query gives twelve values,
  // index 3 the faces' total area times `factor`, 0-2 the centre of their box.
  virtual HRESULT CreateAreaObject(long count, IDispatch* const* faces, IAreaObject** area) = 0;

 protected:
  ~IPlaneSurface() = default;
};

struct ICustomPropertyManager;

// A feature's own custom properties; a cut-list folder's are those of its cut-list item ("LENGTH", the
// cost text of a costed body, ...): the same properties `IFeature::GetCustomProperty` reads. Names
// compare without case. A change is an edit of the model: in a part, Set and Delete raise 34 and 65
// inside the call.
struct PLATFORM_API IFeatureProperties : public IDispatch {
  MRV_INTERFACE_ID("2FFFB21A-F64E-428D-AED0-C7FD33E19F4F");
  virtual HRESULT CustomPropertyManager(ICustomPropertyManager** manager) = 0;

 protected:
  ~IFeatureProperties() = default;
};

}  // namespace Morvhost

namespace MVInternalLib {

// Hole-pattern members: whether the host skips the instance (the user left it out, or the recogniser
// was told to remove it from its pattern).
struct PLATFORM_API IRecognizedInstance : public IDispatch {
  MRV_INTERFACE_ID("2D7F4A93-C6E1-4B58-8A3F-E9B0154C62D7");
  virtual HRESULT IsSkipped(VARIANT_BOOL* skipped) = 0;

 protected:
  ~IRecognizedInstance() = default;
};

}  // namespace MVInternalLib
