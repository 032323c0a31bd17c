// The engine behind the block and plate stock previews: the body's axis-aligned box from its display
// tessellation, the stock offsets on the six sides, a translucent temporary box body in the host's
// graphics, and six drag handles ("Right", "Left", "Top", "Bottom", "Front", "Rear") through which the
// user drags the offsets. Lengths in metres. Host user-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PreviewHostCalls.h"
#include "StockBodyManagerInterface.h"
#include "costingDelegateDefine.h"
#include "mvuPersistentID.h"
#include "mvuVec3d.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

class PartDocInterface;

class PreviewBodyManager : private PreviewHostLink {
 public:
  PreviewBodyManager();
  ~PreviewBodyManager();
  PreviewBodyManager(const PreviewBodyManager&) = delete;
  PreviewBodyManager& operator=(const PreviewBodyManager&) = delete;

  // While one lives on this thread, managers built on the same host body measure its tessellation once:
  // a body's block and plate previews are made one after the other, nothing changing the body between.
  class SharedExtent {
   public:
    SharedExtent();
    ~SharedExtent();
    SharedExtent(const SharedExtent&) = delete;
    SharedExtent& operator=(const SharedExtent&) = delete;

   private:
    friend class PreviewBodyManager;
    struct Measured {
      CComPtr<Morvhost::IBody> body;
      bool found = false;
      mvuVec3d minCorner, maxCorner;
    };
    SharedExtent* m_previous = nullptr;
    std::vector<Measured> m_measured;
  };

  // Raised after each processed drag value and on the handler's notification without argument.
  costingDelegateDefine::delegate<void()> changedEvent;
  // Raised with the side whose drag a fixed-size stock refused.
  costingDelegateDefine::delegate<void(Weldment::ResizeErrorEnum)> resizeErrorEvent;

  void Attach(PartDocInterface* sink, Morvhost::IMorvApp* app, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);
  void Create();
  void Clear();
  void Reset(bool zeroOffsets);
  // The host body again from its persistent id (after the document reloaded it).
  void ResolveBody();
  void BuildBody();
  void CreateHandles();
  void CreateHandle(const CString& name, const mvuVec3d& direction, const mvuVec3d& position);
  void UpdateHandles();
  void Show(bool shown);
  // plateAxis 0 keeps "Front"/"Rear" as they are, 1 "Top"/"Bottom", 2 "Left"/"Right"; any other value sets all.
  void ShowHandles(bool visible, int32_t plateAxis);
  void GetBodySize(mvuVec3d& size) const;
  void GetStockSize(mvuVec3d& size) const;
  void SetHandleValue(const CString& name, double value);
  void RaiseResizeError(Weldment::ResizeErrorEnum side);

  bool IsBuilt() const { return m_built; }
  bool IsShown() const { return m_shown; }
  bool IsNoDisplay() const { return m_noDisplay; }
  bool IsFixedSize() const { return m_fixedSize; }
  void SetFixedSize(bool fixedSize) { m_fixedSize = fixedSize; }
  const mvuVec3d& GetMinusOffsets() const { return m_minusOffsets; }
  const mvuVec3d& GetPlusOffsets() const { return m_plusOffsets; }
  void SetMinusOffsets(const mvuVec3d& offsets) { m_minusOffsets = offsets; }
  void SetPlusOffsets(const mvuVec3d& offsets) { m_plusOffsets = offsets; }
  const mvuVec3d& GetMinCorner() const { return m_minCorner; }
  const mvuVec3d& GetMaxCorner() const { return m_maxCorner; }
  Morvhost::IBody* GetTemporaryBody() const { return m_temporaryBody; }
  const Weldment::PreviewDragHandles& GetHandles() const { return m_handles; }

  // The handler's notifications.
  void OnHandleToggled(IUnknown* object);
  void OnHandleValueChanged(IUnknown* object, double value);
  void OnHandleNotify();

 private:
  bool ComputeBoundingBox();
  void Subscribe(bool on);
  double* Offset(const CString& name, double*& opposite, Weldment::ResizeErrorEnum& side);

  CComPtr<Morvhost::IBody> m_temporaryBody;
  bool m_built = false;
  bool m_shown = false;
  bool m_fixedSize = false;
  Weldment::PreviewDragHandles m_handles;
  mvuVec3d m_minCorner;
  mvuVec3d m_maxCorner;
  mvuVec3d m_minusOffsets;
  mvuVec3d m_plusOffsets;
};
