// The engine behind the stock preview of a structural member: the member body's box from its display
// tessellation and the member's raw stock as a translucent temporary body. No drag handles; the offsets
// stay zero, so the stock size is the body size. Lengths in metres. Host user-interface thread only.
#pragma once

#include "HostModelCalls.h"
#include "PreviewHostCalls.h"
#include "StockBodyManagerInterface.h"
#include "costingDelegateDefine.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {
class BaseModelInterface;
class PartDoc;

// The first of the recorded raw pieces of a member that the member body accounts for: nothing is left of
// it once the member is cut away, or it splits into several offcuts around a member of the same volume.
// A copy of it, or null. A candidate the host cannot cut is passed over.
CComPtr<Morvhost::IBody> PickMemberStockCandidate(Morvhost::IBody* member, const HostObjectList& candidates);
}

class PreviewBodyWeldmentManager {
 public:
  PreviewBodyWeldmentManager();
  ~PreviewBodyWeldmentManager();
  PreviewBodyWeldmentManager(const PreviewBodyWeldmentManager&) = delete;
  PreviewBodyWeldmentManager& operator=(const PreviewBodyWeldmentManager&) = delete;

  // Never raised here; kept so the member preview reads like the others.
  costingDelegateDefine::delegate<void()> changedEvent;
  costingDelegateDefine::delegate<void(Weldment::ResizeErrorEnum)> resizeErrorEvent;

  void Attach(Weldment::BaseModelInterface* wrapper, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, IUnknown* memberContext);
  void Create();
  void Clear();
  void Reset();
  void Show(bool shown);
  void BuildBody();

  void GetBodySize(mvuVec3d& size) const;
  void GetStockSize(mvuVec3d& size) const;
  bool IsBuilt() const { return m_built; }
  bool IsShown() const { return m_shown; }
  const mvuVec3d& GetMinusOffsets() const { return m_minusOffsets; }
  const mvuVec3d& GetPlusOffsets() const { return m_plusOffsets; }
  Morvhost::IBody* GetTemporaryBody() const { return m_temporaryBody; }
  Weldment::PartDoc* GetPartDocument() const { return m_partDocument; }

 private:
  bool ComputeBoundingBox();
  // The member's raw piece among the bodies the structural-member pass recorded for its feature.
  CComPtr<Morvhost::IBody> PickRecordedMemberStock(Morvhost::IFeature* member) const;
  // The member's profile swept along the member over the body's extent; null when any of it is missing
  // or not a finite value.
  CComPtr<Morvhost::IBody> SweepMemberProfile(Morvhost::IFeature* member) const;
  void ReleaseTemporaryBodies();

  CComPtr<Morvhost::IMorvApp> m_app;
  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IModelDocDisplay> m_displayModel;
  CComPtr<Morvhost::IBody> m_temporaryBody;
  CComPtr<Morvhost::IBody> m_hostBody;
  CComPtr<IUnknown> m_memberContext;
  mvuPersistentID m_bodyId;
  bool m_built = false;
  bool m_shown = false;
  Weldment::PartDoc* m_partDocument = nullptr;
  mvuVec3d m_minCorner;
  mvuVec3d m_maxCorner;
  mvuVec3d m_minusOffsets;
  mvuVec3d m_plusOffsets;
};
