// The engine behind the turned-stock preview: a turning axis parallel to X, Y or Z (from the body's
// largest rotational face, else its longest extent), the smallest cylinder around it that holds the body
// (found with the host's Booleans), a radial offset and length extensions at both ends, a translucent
// temporary cylinder in the host's graphics and three drag handles ("Radius", "PlusLength",
// "MinusLength"). Lengths in metres. Host user-interface thread only.
#pragma once

#include <cstdint>

#include "PreviewHostCalls.h"
#include "costingDelegateDefine.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

class PartDocInterface;

class PreviewBodyCylinderManager : private PreviewHostLink {
 public:
  // At most this many bisection steps per enclosing radius.
  static constexpr int kMaximumBisectionSteps = 50;

  PreviewBodyCylinderManager();
  ~PreviewBodyCylinderManager();
  PreviewBodyCylinderManager(const PreviewBodyCylinderManager&) = delete;
  PreviewBodyCylinderManager& operator=(const PreviewBodyCylinderManager&) = delete;

  costingDelegateDefine::delegate<void()> changedEvent;

  void Attach(PartDocInterface* sink, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);
  void Clear();
  void Create();
  // `refit` measures axis and radius again; drags only rebuild the stock around them.
  void BuildBody(bool refit);
  void Show(bool shown);
  void ShowHandles(bool visible);
  void UpdateHandles();
  void GetAxisDirection(mvuVec3d& direction) const;
  // x stock radius, y stock length; z as it was.
  void GetStockDimensions(mvuVec3d& dimensions) const;
  void SetHandleValue(const CString& name, double value);
  // Only a fixed-length stock takes a new overall length, centred on the body.
  void SetStockLength(double length);

  // The smallest radius in [lo, hi] whose cylinder from `start` along the axis holds the body, by volume.
  double EnclosingRadius(const mvuVec3d& start, double length, double hi, double lo);
  // The largest distance of a tessellation corner from the axis through `point`; `outside` tells whether a
  // planar face not across the axis reaches beyond `radius`.
  double TessellatedRadius(const mvuVec3d& point, double radius, bool& outside);

  bool IsBuilt() const { return m_built; }
  bool IsShown() const { return m_shown; }
  bool IsFixedLength() const { return m_fixedLength; }
  void SetFixedLength(bool fixedLength) { m_fixedLength = fixedLength; }
  int32_t GetAxis() const { return m_axis; }
  const mvuVec3d& GetAxisPoint() const { return m_axisPoint; }
  double GetBodyRadius() const { return m_bodyRadius; }
  double GetBodyLength() const { return m_bodyLength; }
  double GetLargestFaceRadius() const { return m_largestFaceRadius; }
  bool IsFaceAxisFound() const { return m_faceAxisFound; }
  double GetRadialOffset() const { return m_radialOffset; }
  double GetPlusLength() const { return m_plusLength; }
  double GetMinusLength() const { return m_minusLength; }
  void SetRadialOffset(double value) { m_radialOffset = value; }
  void SetPlusLength(double value) { m_plusLength = value; }
  void SetMinusLength(double value) { m_minusLength = value; }
  Morvhost::IBody* GetTemporaryBody() const { return m_temporaryBody; }
  // Booleans asked since construction (the bisections' cost).
  long GetBooleanCount() const { return m_booleans; }

  void OnHandleToggled(IUnknown* object);
  void OnHandleValueChanged(IUnknown* object, double value);
  void OnHandleNotify();

 private:
  bool ComputeBoundingBox();
  void FitAxis();
  void MeasureAlongAxis();
  void ComputeStock(bool refit, double (&values)[8]);
  void CreateHandles();
  void Subscribe(bool on);
  // The volume the body shares with a cylinder; false when the Boolean gives nothing.
  bool IntersectionVolume(const mvuVec3d& start, double length, double radius, double& volume);

  CComPtr<Morvhost::IBody> m_temporaryBody;
  bool m_built = false;
  bool m_shown = false;
  bool m_fixedLength = false;
  Weldment::PreviewDragHandles m_handles;
  mvuVec3d m_minCorner;
  mvuVec3d m_maxCorner;
  mvuVec3d m_axisPoint;
  mvuVec3d m_stockStart;
  mvuVec3d m_axisDirection;
  mvuVec3d m_stockStartShifted;
  double m_radialOffset = 0.0;
  double m_plusLength = 0.0;
  double m_minusLength = 0.0;
  bool m_faceAxisFound = false;
  double m_bodyRadius = 0.0;
  double m_bodyLength = 0.0;
  double m_largestFaceRadius = 0.0;
  int32_t m_axis = 0;
  long m_booleans = 0;
};
