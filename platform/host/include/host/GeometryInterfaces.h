// The host's geometry interfaces: feature manager and features, bodies and their faces, loops, edges,
// vertices, surfaces and curves, and the modeller that makes temporary bodies. Every returned object
// carries one reference the caller releases; counts and fixed-size number arrays are plain C++ values;
// lists come as VT_ARRAY|VT_DISPATCH variants (each element one reference, VT_EMPTY when none).
// Lengths are metres. A call on an object whose document closed or was disconnected answers
// RPC_E_DISCONNECTED.
#pragma once

#include "base/Platform.h"
#include "com/Dispatch.h"
#include "com/Stream.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IBody;
struct IFace2;
struct ILoop2;
struct IEdge;
struct IVertex;
struct ISurface;
struct ICurve;
struct IFeature;
struct IComponent;

// Boolean operation codes of IBody::Operations2.
enum BodyOperation : long { swBodyIntersect = 15901, swBodyCut = 15902, swBodyAdd = 15903 };
// Errors Operations2 reports: 0 none; the rest are faults a check-and-repair may mend.
enum BodyOperationError : long {
  swBodyOperationNoError = 0,
  swBodyOperationFailed = 3,
  swBodyOperationNonManifold = 4,
  swBodyOperationFaultyTool = 547,
  swBodyOperationFaultyTarget = 1058
};

// Bodies one per step until none.
struct PLATFORM_API IEnumBodies : public IUnknown {
  MRV_INTERFACE_ID("8F301ADF-502D-45B7-A3B0-6BE8AA6A6C83");
  // S_OK when `count` came, S_FALSE when fewer (then *fetched tells how many).
  virtual HRESULT Next(ULONG count, IBody** bodies, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumBodies** out) = 0;
  virtual HRESULT GetCount(long* count) = 0;

 protected:
  ~IEnumBodies() = default;
};

struct PLATFORM_API IVertex : public IDispatch {
  MRV_INTERFACE_ID("EB26425B-D918-4A2D-A527-099BFF9DEE21");
  virtual HRESULT GetPoint(double* xyz /*3*/) = 0;

 protected:
  ~IVertex() = default;
};

struct PLATFORM_API ICurve : public IDispatch {
  MRV_INTERFACE_ID("C09F55BF-6F9C-4923-A4B1-F7CACCFA360B");
  virtual HRESULT IsLine(VARIANT_BOOL* yes) = 0;
  // Circles and circular arcs.
  virtual HRESULT IsCircle(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsEllipse(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsClosed(VARIANT_BOOL* yes) = 0;
  // centre x, y, z, axis x, y, z, radius; fails when the curve is no circle.
  virtual HRESULT GetCircleParams(double* values /*7*/) = 0;
  // start x, y, z, end x, y, z.
  virtual HRESULT GetEndPoints(double* values /*6*/) = 0;
  virtual HRESULT GetLength(double* length) = 0;

 protected:
  ~ICurve() = default;
};

struct PLATFORM_API IEdge : public IDispatch {
  MRV_INTERFACE_ID("8C9E3CCD-2884-4CF5-816B-30ACC9DB261F");
  virtual HRESULT GetCurve(ICurve** curve) = 0;
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT GetStartVertex(IVertex** vertex) = 0;  // null for closed curves
  virtual HRESULT GetEndVertex(IVertex** vertex) = 0;
  // The faces whose loops use this edge (null when fewer).
  virtual HRESULT GetTwoAdjacentFaces(IFace2** first, IFace2** second) = 0;
  virtual HRESULT GetBody(IBody** body) = 0;
  virtual HRESULT GetId(long* id) = 0;

 protected:
  ~IEdge() = default;
};

struct PLATFORM_API ILoop2 : public IDispatch {
  MRV_INTERFACE_ID("170DEA2D-44D7-43F8-BEB7-8F2D5AFE3BA9");
  virtual HRESULT IsOuter(VARIANT_BOOL* outer) = 0;
  virtual HRESULT GetNext(ILoop2** next) = 0;
  virtual HRESULT GetEdgeCount(long* count) = 0;
  virtual HRESULT GetEdges(VARIANT* edges) = 0;
  virtual HRESULT GetFace(IFace2** face) = 0;

 protected:
  ~ILoop2() = default;
};

struct PLATFORM_API ISurface : public IDispatch {
  MRV_INTERFACE_ID("2B7FD9B2-5B33-4D88-A548-E7C3C55A2C08");
  virtual HRESULT IsPlane(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsCylinder(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsCone(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsSphere(VARIANT_BOOL* yes) = 0;
  virtual HRESULT IsTorus(VARIANT_BOOL* yes) = 0;
  // normal x, y, z, point x, y, z (values 4-6 are the point).
  virtual HRESULT GetPlaneParams(double* values /*6*/) = 0;
  // origin x, y, z, axis x, y, z, radius.
  virtual HRESULT GetCylinderParams(double* values /*7*/) = 0;
  // origin x, y, z, axis x, y, z, radius, half angle.
  virtual HRESULT GetConeParams(double* values /*8*/) = 0;
  // centre x, y, z, radius.
  virtual HRESULT GetSphereParams(double* values /*4*/) = 0;
  // centre x, y, z, axis x, y, z, major radius, minor radius.
  virtual HRESULT GetTorusParams(double* values /*8*/) = 0;

 protected:
  ~ISurface() = default;
};

struct PLATFORM_API IFace2 : public IDispatch {
  MRV_INTERFACE_ID("6D1286EF-6148-4220-A00E-111EB7B3154D");
  virtual HRESULT GetBody(IBody** body) = 0;
  virtual HRESULT GetFeatureCount(long* count) = 0;
  virtual HRESULT GetFeatures(VARIANT* features) = 0;
  virtual HRESULT GetLoopCount(long* count) = 0;
  virtual HRESULT GetLoops(VARIANT* loops) = 0;
  virtual HRESULT GetFirstLoop(ILoop2** loop) = 0;
  virtual HRESULT GetEdgeCount(long* count) = 0;
  virtual HRESULT GetEdges(VARIANT* edges) = 0;
  virtual HRESULT GetNextFace(IFace2** next) = 0;
  virtual HRESULT GetArea(double* area) = 0;
  // Planes: the outward normal; surfaces of revolution: the axis.
  virtual HRESULT Normal(double* xyz /*3*/) = 0;
  virtual HRESULT GetSurface(ISurface** surface) = 0;
  // min x, y, z, max x, y, z of the face's edges.
  virtual HRESULT GetBox(double* box /*6*/) = 0;
  // The host's face type: 2 a planar face, 1 any other surface.
  virtual HRESULT GetFaceKind(long* kind) = 0;
  virtual HRESULT IsSame(IFace2* other, VARIANT_BOOL* same) = 0;
  virtual HRESULT GetId(long* id) = 0;
  // Triangles covering the face: VT_ARRAY|VT_R4, nine values (three corners) per triangle. Planar faces
  // bounded by straight edges and cylinders between two circles are tessellated; other faces give
  // VT_EMPTY and S_FALSE.
  virtual HRESULT GetTessTriangles(VARIANT* triangles) = 0;
  // The distance between this face and another, judged by their boxes (0 when they touch or overlap),
  // with a closest point on each (x, y, z). `status` 0, or -1 when it cannot be told.
  virtual HRESULT GetMinimumDistance(IFace2* other, double* distance, double* pointHere /*3*/,
                                     double* pointThere /*3*/, long* status) = 0;

 protected:
  ~IFace2() = default;
};

struct PLATFORM_API IBody : public IDispatch {
  MRV_INTERFACE_ID("A8859B5F-344D-4570-AFC2-08B53BC92D32");
  virtual HRESULT GetName(BSTR* name) = 0;
  // 0 solid, 1 sheet.
  virtual HRESULT GetType(long* type) = 0;
  // 0 none, 1 sheet metal, 2 structural member, 3 other.
  virtual HRESULT GetBodyKind(long* kind) = 0;
  virtual HRESULT IsSheetMetal(VARIANT_BOOL* yes) = 0;
  // Copies, modeller bodies and Boolean results live outside the document.
  virtual HRESULT IsTemporaryBody(VARIANT_BOOL* yes) = 0;
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(VARIANT* faces) = 0;
  virtual HRESULT GetFirstFace(IFace2** face) = 0;
  virtual HRESULT GetEdgeCount(long* count) = 0;
  virtual HRESULT GetEdges(VARIANT* edges) = 0;
  virtual HRESULT GetVertices(VARIANT* vertices) = 0;
  // Features that made or changed the body; failure answers a failed HRESULT.
  virtual HRESULT GetFeatureCount(long* count) = 0;
  virtual HRESULT GetFeatures(VARIANT* features) = 0;
  // density 0 = the body's own. Values: centre of mass x, y, z, volume, surface area, mass, then six
  // moments. E_FAIL with all zeros when unavailable. A sheet answers its box centre and its faces' area
  // only (volume, mass and moments 0).
  virtual HRESULT GetMassProperties(double density, double* values /*12*/) = 0;
  // min x, y, z, max x, y, z.
  virtual HRESULT GetBodyBox(double* box /*6*/) = 0;
  virtual HRESULT Copy(IBody** copy) = 0;
  // operation: swBodyIntersect / swBodyCut / swBodyAdd, with `tool`. The results come as an enumerator (null
  // when there is none) and `error` tells the host's error code.
  virtual HRESULT Operations2(long operation, IBody* tool, long* error, IEnumBodies** results) = 0;
  // Mends the faults a Boolean reported; answers 0 when the body is sound afterwards.
  virtual HRESULT CheckAndRepair(long* result) = 0;
  virtual HRESULT GetUpdateStamp(long* stamp) = 0;
  virtual HRESULT GetVisible(VARIANT_BOOL* visible) = 0;
  virtual HRESULT HideBody(VARIANT_BOOL hide) = 0;
  // Shows a temporary body in a model (option 150 = highlighted, semi-transparent) and hides it again.
  virtual HRESULT Display3(IDispatch* model, long colour, long option) = 0;
  virtual HRESULT Hide(IDispatch* model) = 0;
  virtual HRESULT IsDisplayed(VARIANT_BOOL* shown) = 0;
  // Material values (nine for a preview; any count up to 16 is kept).
  virtual HRESULT SetMaterialPropertyValues(const double* values, long count) = 0;
  virtual HRESULT GetMaterialPropertyValues(double* values /*16*/, long* count) = 0;
  // The body's material override for a configuration ("" = the active); empty texts when none.
  virtual HRESULT GetMaterialPropertyName(const OLECHAR* configuration, BSTR* database, BSTR* name) = 0;
  virtual HRESULT SetMaterialPropertyName(const OLECHAR* configuration, const OLECHAR* database,
                                          const OLECHAR* name) = 0;
  // Saves the body (its measures and topology) to a stream; the modeller restores it.
  virtual HRESULT Save(IStream* stream) = 0;

 protected:
  ~IBody() = default;
};

// The body's second role: its member type code (1 or 4 structural member, 5 weld bead, 0 other) and
// its 16-bit flag (1 for a solid body).
struct PLATFORM_API IBody2 : public IDispatch {
  MRV_INTERFACE_ID("0C6A7A1E-4F53-4E0B-9B7D-2E61C8D5A4F9");
  virtual HRESULT GetMemberTypeCode(long* code) = 0;
  virtual HRESULT GetBodyFlag(short* flag) = 0;

 protected:
  ~IBody2() = default;
};

// What bodies, faces and edges share: the assembly component they were reached through (S_FALSE and
// null in a part's own context), and the entities they are made of as VT_ARRAY|VT_DISPATCH (option 0: a
// body's faces, a face's edges; an edge itself).
struct PLATFORM_API IEntity : public IDispatch {
  MRV_INTERFACE_ID("7E9B4C21-93A8-4D6F-8C15-5B0E2F7D1A36");
  virtual HRESULT GetComponent(IComponent** component) = 0;
  virtual HRESULT GetEntityList(long option, VARIANT* entities) = 0;

 protected:
  ~IEntity() = default;
};

// Selecting a feature or a document body: added to the document's selection with `mark` (append false
// clears the selection first). A temporary body cannot be selected (E_FAIL).
struct PLATFORM_API ISelectable : public IDispatch {
  MRV_INTERFACE_ID("E3F4A5B6-7C8D-4E9F-A0B1-C2D3E4F5A6B7");
  virtual HRESULT Select(VARIANT_BOOL append, long mark, VARIANT_BOOL* done) = 0;

 protected:
  ~ISelectable() = default;
};

struct PLATFORM_API IFeature : public IDispatch {
  MRV_INTERFACE_ID("84F9283B-F126-4BDA-A3DD-7E6DFDC82517");
  virtual HRESULT GetTypeName2(BSTR* typeName) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetID(long* id) = 0;
  virtual HRESULT GetNextFeature(IFeature** next) = 0;
  virtual HRESULT GetFirstSubFeature(IFeature** sub) = 0;
  virtual HRESULT GetNextSubFeature(IFeature** next) = 0;
  virtual HRESULT GetOwnerFeature(IFeature** owner) = 0;
  virtual HRESULT GetParentCount(long* count) = 0;
  virtual HRESULT GetParents(VARIANT* parents) = 0;
  // The feature's definition data and its specific object (a body folder, sheet-metal data, ...);
  // null when the type has none.
  virtual HRESULT GetDefinition(IDispatch** definition) = 0;
  virtual HRESULT GetSpecificFeature2(IDispatch** specific) = 0;
  // The three state queries; all 0 = usable.
  virtual HRESULT IsFrozen(VARIANT_BOOL* frozen) = 0;
  virtual HRESULT IsRolledBack(VARIANT_BOOL* rolledBack) = 0;
  virtual HRESULT GetErrorCode(long* code) = 0;
  virtual HRESULT IsSuppressed(VARIANT_BOOL* suppressed) = 0;
  // state 0 suppress, 1 or 2 unsuppress. The document's change notifications are raised inside the call.
  virtual HRESULT SetSuppression(long state, VARIANT_BOOL* done) = 0;
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(VARIANT* faces) = 0;
  virtual HRESULT GetBodies(VARIANT* bodies) = 0;
  // A feature custom property ("LENGTH", ...); S_FALSE with an empty text when missing.
  virtual HRESULT GetCustomProperty(const OLECHAR* name, BSTR* value) = 0;

 protected:
  ~IFeature() = default;
};

struct PLATFORM_API IFeatureManager : public IDispatch {
  MRV_INTERFACE_ID("29D04052-671E-4378-980A-C9E6B031B7D7");
  // topLevelOnly VARIANT_FALSE counts sub-features too, in tree order.
  virtual HRESULT GetFeatureCount(VARIANT_BOOL topLevelOnly, long* count) = 0;
  virtual HRESULT GetFeatures(VARIANT_BOOL topLevelOnly, VARIANT* features) = 0;
  virtual HRESULT FirstFeature(IFeature** feature) = 0;
  virtual HRESULT FeatureById(long id, IFeature** feature) = 0;
  virtual HRESULT FeatureByName(const OLECHAR* name, IFeature** feature) = 0;
  virtual HRESULT UpdateFeatureTree(VARIANT_BOOL* done) = 0;

 protected:
  ~IFeatureManager() = default;
};

// Specific objects of features, by the feature's type.
struct PLATFORM_API ISheetMetalFeatureData : public IDispatch {
  MRV_INTERFACE_ID("8DD8C688-2BDF-49F5-BC12-9F44FE491D44");
  virtual HRESULT GetThickness(double* thickness) = 0;
  virtual HRESULT GetBendRadius(double* radius) = 0;
  // length and width of the flat pattern.
  virtual HRESULT GetFlatPatternSize(double* length, double* width) = 0;
  virtual HRESULT GetBendCount(long* count) = 0;
  // angle, radius, length of bend `index` (0-based).
  virtual HRESULT GetBend(long index, double* values /*3*/) = 0;

 protected:
  ~ISheetMetalFeatureData() = default;
};

struct PLATFORM_API IBodyFolder : public IDispatch {
  MRV_INTERFACE_ID("CF3496E3-50D3-46AE-B718-DB283A210073");
  virtual HRESULT GetBodyCount(long* count) = 0;
  virtual HRESULT GetBodies(VARIANT* bodies) = 0;
  // Cut lists: 1 solid bodies, 2 sheet metal, 3 structural members; 0 for other folders.
  virtual HRESULT GetCutListType(long* type) = 0;
  // The folder's 16-bit update flag; setting it (-1) answers non-zero when the host took it; the update
  // call brings the folder's bodies up to date.
  virtual HRESULT GetUpdateFlag(short* flag) = 0;
  virtual HRESULT SetUpdateFlag(long value, short* taken) = 0;
  virtual HRESULT UpdateFolder(VARIANT_BOOL* done) = 0;

 protected:
  ~IBodyFolder() = default;
};

struct PLATFORM_API IStructuralMemberFeatureData : public IDispatch {
  MRV_INTERFACE_ID("5A916EE7-B86F-4BF8-8142-EF875CD443AD");
  virtual HRESULT GetProfilePath(BSTR* path) = 0;
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT GetDirection(double* xyz /*3*/) = 0;

 protected:
  ~IStructuralMemberFeatureData() = default;
};

struct PLATFORM_API IWeldBead : public IDispatch {
  MRV_INTERFACE_ID("9F57B9B2-C45A-4519-AD0D-2B91D393CA53");
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT GetSize(double* size) = 0;
  virtual HRESULT GetBeadType(long* type) = 0;
  virtual HRESULT GetBodies(VARIANT* bodies) = 0;

 protected:
  ~IWeldBead() = default;
};

// Library features and form tools: the file they place and how many instances.
struct PLATFORM_API ILibraryFeatureData : public IDispatch {
  MRV_INTERFACE_ID("EBE272B9-587D-4B9A-AFAA-7617504AD113");
  virtual HRESULT GetPath(BSTR* path) = 0;
  virtual HRESULT GetInstanceCount(long* count) = 0;

 protected:
  ~ILibraryFeatureData() = default;
};

// The modeller: temporary bodies, not added to any document.
struct PLATFORM_API IModeller : public IDispatch {
  MRV_INTERFACE_ID("4E27C527-B64D-4AC9-9039-33243692C054");
  // base centre x, y, z, axis x, y, z, width, length, height; null when an extent is below 1e-6.
  virtual HRESULT CreateBodyFromBox(const double* values /*9*/, IBody** body) = 0;
  // base centre x, y, z, axis x, y, z, radius, height; null when radius or height is below 1e-6.
  virtual HRESULT CreateBodyFromCyl(const double* values /*8*/, IBody** body) = 0;
  // A body with the given measures (volume, area, box) and no faces; for tests and stand-in stock.
  virtual HRESULT CreateBodyFromMeasures(double volume, double area, const double* box /*6*/, IBody** body) = 0;
  // A sheet body of copies of the faces (option 1 or 2); null when none are given.
  virtual HRESULT CreateBodyFromFaces(long count, IFace2* const* faces, long option, IBody** body) = 0;
  virtual HRESULT RestoreBody(IStream* stream, IBody** body) = 0;
  // A solid from a sheet body thickened by `thickness`: side 1 along the faces' normal, 2 against it,
  // 0 half each way. E_INVALIDARG for a solid or a thickness below 1e-9.
  virtual HRESULT ThickenSheet(IBody* sheet, double thickness, long side, IBody** solid) = 0;

 protected:
  ~IModeller() = default;
};

// Measures of selected entities: edges give lengths, faces areas.
struct PLATFORM_API IMeasure : public IDispatch {
  MRV_INTERFACE_ID("22C53477-1867-4FED-A81E-CAC8AD48B397");
  // entities: VT_DISPATCH of one entity or VT_ARRAY|VT_DISPATCH of several. success VARIANT_FALSE when
  // nothing measurable was given.
  virtual HRESULT Calculate(VARIANT entities, VARIANT_BOOL* success) = 0;
  // The last calculation's readings; 0 when there is none.
  virtual HRESULT GetLength(double* length) = 0;       // a single edge
  virtual HRESULT GetTotalLength(double* length) = 0;  // all edges
  virtual HRESULT GetArea(double* area) = 0;           // a single face
  virtual HRESULT GetTotalArea(double* area) = 0;      // all faces
  // The measure's one value: the total length when edges were measured, else the total area. S_FALSE
  // and `value` untouched when the last calculation measured nothing.
  virtual HRESULT GetValue(double* value) = 0;

 protected:
  ~IMeasure() = default;
};

struct IMathTransform;

struct PLATFORM_API IMathVector : public IDispatch {
  MRV_INTERFACE_ID("25544C3B-2D5C-4079-A3AF-E8167023AEF5");
  virtual HRESULT GetArrayData(double* xyz /*3*/) = 0;
  virtual HRESULT GetLength(double* length) = 0;
  virtual HRESULT Dot(IMathVector* other, double* value) = 0;
  virtual HRESULT Cross(IMathVector* other, IMathVector** result) = 0;
  virtual HRESULT Normalise(IMathVector** result) = 0;
  // Rotated (not moved) by the transform.
  virtual HRESULT MultiplyTransform(IMathTransform* transform, IMathVector** result) = 0;

 protected:
  ~IMathVector() = default;
};

struct PLATFORM_API IMathPoint : public IDispatch {
  MRV_INTERFACE_ID("3198651B-A5C0-40C7-B27D-7DB4FEDF1C56");
  virtual HRESULT GetArrayData(double* xyz /*3*/) = 0;
  virtual HRESULT MultiplyTransform(IMathTransform* transform, IMathPoint** result) = 0;

 protected:
  ~IMathPoint() = default;
};

// Rotation (nine values, row by row), translation (three), scale (one), three unused: sixteen values.
struct PLATFORM_API IMathTransform : public IDispatch {
  MRV_INTERFACE_ID("6331D53C-03D6-41B3-B82B-50B93D644CC2");
  virtual HRESULT GetArrayData(double* values /*16*/) = 0;
  virtual HRESULT Multiply(IMathTransform* other, IMathTransform** result) = 0;  // this, then other
  virtual HRESULT Inverse(IMathTransform** result) = 0;

 protected:
  ~IMathTransform() = default;
};

struct PLATFORM_API IMathUtility : public IDispatch {
  MRV_INTERFACE_ID("ADBD4A55-9EC2-4E69-86DD-92A341F3B211");
  virtual HRESULT CreateVector(const double* xyz /*3*/, IMathVector** vector) = 0;
  virtual HRESULT CreatePoint(const double* xyz /*3*/, IMathPoint** point) = 0;
  virtual HRESULT CreateTransform(const double* values /*16*/, IMathTransform** transform) = 0;

 protected:
  ~IMathUtility() = default;
};

}  // namespace Morvhost
