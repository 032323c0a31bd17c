// The host's machining feature recognition: the recogniser reached from a part document by interface
// query, the items it lists per kind, and the recognised feature objects. Lengths metres, volumes m³.
// Every call zeroes its outputs first; a failed call leaves them zero (the caller keeps its default).
#pragma once

#include "host/GeometryInterfaces.h"

namespace MVInternalLib {

// One listed item: a feature (or pattern) id, -1 when none.
struct PLATFORM_API IRecognizedItem : public IDispatch {
  MRV_INTERFACE_ID("F2C7FCF4-8E27-4E2F-ADF9-AAFD7B1A151A");
  virtual HRESULT GetId(long* id) = 0;
  // Chamfer-and-fillet items: VARIANT_TRUE for a chamfer, VARIANT_FALSE for a fillet.
  virtual HRESULT IsChamfer(VARIANT_BOOL* chamfer) = 0;
  // Hole-pattern items: the member items (each answers GetId).
  virtual HRESULT GetMemberCount(long* count) = 0;
  virtual HRESULT GetMembers(long count, IRecognizedItem** members) = 0;

 protected:
  ~IRecognizedItem() = default;
};

struct PLATFORM_API IMachiningFeatureChamfer : public IDispatch {
  MRV_INTERFACE_ID("1602546F-44D1-4D52-B720-63B9FA1FEBE9");
  virtual HRESULT GetRemovalBodyId(long* id) = 0;
  virtual HRESULT GetApproachDirection(double* x, double* y, double* z) = 0;
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(long count, Morvhost::IFace2** faces) = 0;

 protected:
  ~IMachiningFeatureChamfer() = default;
};

struct PLATFORM_API IMachiningTurningFeature : public IDispatch {
  MRV_INTERFACE_ID("C9E8AEEC-F32B-4BED-8B8E-9424EC3B3345");
  virtual HRESULT GetRemovalBodyId(long* id) = 0;
  virtual HRESULT GetSecondBodyId(long* id) = 0;  // -1 = none
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(long count, Morvhost::IFace2** faces) = 0;
  virtual HRESULT GetOuterRadius(double* radius) = 0;
  // 1 groove, 4 or 5 end profile.
  virtual HRESULT GetTurningKind(long* kind) = 0;
  virtual HRESULT GetTurningType(long* type) = 0;
  virtual HRESULT GetNestedHoleId(long* id) = 0;  // -1 = none
  virtual HRESULT GetGrooveLength(double* length) = 0;
  virtual HRESULT GetGrooveInteger(long* value) = 0;

 protected:
  ~IMachiningTurningFeature() = default;
};

struct PLATFORM_API IMachiningFeatureHole : public IDispatch {
  MRV_INTERFACE_ID("2ABB5F97-8377-4ACE-A0D4-369EBA4E6BA1");
  virtual HRESULT GetVolumeId(long* id) = 0;
  virtual HRESULT GetAxis(double* x, double* y, double* z) = 0;
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(long count, Morvhost::IFace2** faces) = 0;
  // 1 counterbore, 2 countersink, other plain.
  virtual HRESULT GetHoleType(long* type) = 0;
  virtual HRESULT GetCounterDiameter(double* diameter) = 0;
  virtual HRESULT GetCounterDepth(double* depth) = 0;
  virtual HRESULT GetDiameter(double* diameter) = 0;
  virtual HRESULT GetDepth(double* depth) = 0;
  virtual HRESULT GetNoProfileCut(VARIANT_BOOL* flag) = 0;
  virtual HRESULT IsTapped(VARIANT_BOOL* tapped) = 0;
  virtual HRESULT GetThreadDiameter(double* diameter) = 0;
  virtual HRESULT IsCompound(VARIANT_BOOL* compound) = 0;
  virtual HRESULT GetSubFeatureCount(long* count) = 0;
  virtual HRESULT GetSubFeatures(long count, IMachiningFeatureHole** holes) = 0;

 protected:
  ~IMachiningFeatureHole() = default;
};

struct PLATFORM_API IMachiningMillingFeature : public IDispatch {
  MRV_INTERFACE_ID("4ECF91DA-27AD-4EDA-A913-1F3376A2DBC8");
  virtual HRESULT GetId(long* id) = 0;
  virtual HRESULT GetDirection(double* x, double* y, double* z) = 0;
  virtual HRESULT GetFaceCount(long* count) = 0;
  virtual HRESULT GetFaces(long count, Morvhost::IFace2** faces) = 0;
  virtual HRESULT GetDepth(double* depth) = 0;
  virtual HRESULT GetCornerRadius(double* radius) = 0;
  virtual HRESULT GetFloorRadius(double* radius) = 0;
  virtual HRESULT IsOpen(VARIANT_BOOL* open) = 0;
  // 1 pocket, 2 slot, 3 volume.
  virtual HRESULT GetMillingType(long* type) = 0;
  virtual HRESULT GetSecondRadius(double* radius) = 0;

 protected:
  ~IMachiningMillingFeature() = default;
};

struct PLATFORM_API IWeldmentEndCutFeature : public IDispatch {
  MRV_INTERFACE_ID("3E79E582-A1E2-4DA7-BD0B-913BE166CF6C");
  virtual HRESULT GetCutLength(double* length) = 0;
  virtual HRESULT GetCutArea(double* area) = 0;

 protected:
  ~IWeldmentEndCutFeature() = default;
};

// Recognition modes of Recognize.
enum RecognitionMode : long { mvRecognizeMachined = 0, mvRecognizeTurned = 1, mvRecognizeStructural = 2 };

struct PLATFORM_API IMachiningFeatureRecognizer : public IDispatch {
  MRV_INTERFACE_ID("439E53B8-EE1A-4278-B41C-22ABEB39B4FE");
  // Recognises the features of `body` (a document body or a copy of one); a and b are direction vectors,
  // `value` a tolerance; the lists below then answer for this body until the next call.
  virtual HRESULT Recognize(Morvhost::IBody* body, const double* a /*3*/, const double* b /*3*/, double value,
                            long mode, IDispatch* app) = 0;

  // Per kind: the count, then the items (the caller's array of `count` entries, each filled with one
  // reference or null).
  virtual HRESULT GetTurningCount(long* count) = 0;
  virtual HRESULT GetTurningItems(long count, IRecognizedItem** items) = 0;
  virtual HRESULT GetHoleCount(long* count) = 0;
  virtual HRESULT GetHoleItems(long count, IRecognizedItem** items) = 0;
  virtual HRESULT GetHolePatternCount(long* count) = 0;
  virtual HRESULT GetHolePatternItems(long count, IRecognizedItem** items) = 0;
  virtual HRESULT GetChamferCount(long* count) = 0;  // chamfers and fillets
  virtual HRESULT GetChamferItems(long count, IRecognizedItem** items) = 0;
  virtual HRESULT GetMillingCount(long* count) = 0;
  virtual HRESULT GetMillingItems(long count, IRecognizedItem** items) = 0;
  virtual HRESULT GetEndCutCount(long* count) = 0;
  virtual HRESULT GetEndCutItems(long count, IRecognizedItem** items) = 0;

  // Takes a hole out of a pattern; `result` 0 when done.
  virtual HRESULT RemovePatternInstance(long patternId, long memberId, long flag, long* result) = 0;
  // The feature object of an id (it answers its kind's interface); `status` 0 = delivered.
  virtual HRESULT GetFeatureById(long id, IDispatch** feature, long* status) = 0;
  // Volume of a hole and its depth.
  virtual HRESULT GetHoleVolume(long id, long flag, double* volume, double* value) = 0;
  // Volume of a layer `offset` thick on the feature's faces; `status` 0 = computed.
  virtual HRESULT GetFeatureOffsetVolume(long id, long flag, double offset, double* volume, long* status) = 0;
  // Volume of a layer `thickness` thick on the faces (mode 1); `value` the faces' total area.
  virtual HRESULT GetFacesOffsetVolume(Morvhost::IFace2* const* faces, long count, double thickness, long mode,
                                       double* volume, double* value) = 0;
  // Temporary bodies of the removed material, by volume id.
  virtual HRESULT GetTurningRemovalBody(long id, Morvhost::IBody** body) = 0;
  virtual HRESULT GetHoleRemovalBody(long id, Morvhost::IBody** body) = 0;
  virtual HRESULT GetMillingRemovalBody(long id, Morvhost::IBody** body) = 0;
  virtual HRESULT GetChamferRemovalBody(long id, Morvhost::IBody** body) = 0;
  // Stops a running recognition (any thread).
  virtual HRESULT Cancel() = 0;

 protected:
  ~IMachiningFeatureRecognizer() = default;
};

}  // namespace MVInternalLib
