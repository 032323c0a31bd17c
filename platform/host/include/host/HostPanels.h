// The host's panels: task-pane views (application level) and feature-tree tabs (per document), each
// hosting one control created by ProgID through COM activation, and the document's display state (marked
// faces, highlights, erased bodies, redraws). The object model runs without windows; when the host runs
// with them, a PanelWindows gives each panel a window sized to it (platform/host/ui has the one over
// platform/ui).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/ConnectionPoint.h"
#include "com/SmartPtr.h"
#include "host/HostObject.h"
#include "host/UiInterfaces.h"

namespace Morvhost {

class HostDocument;
class HostApplication;

// The host's window side, when it runs with windows (HostApplication::SetPanelWindows): windows for panels,
// and the drawing of its owner-draw service's items into a caller's device context.
class PLATFORM_API PanelWindows {
 public:
  virtual ~PanelWindows() = default;
  // A window for a panel of this size (handle as a number); 0 when none could be made.
  virtual LONG_PTR CreatePanel(const CString& caption, long width, long height) = 0;
  virtual void SizePanel(LONG_PTR panel, long width, long height) = 0;
  virtual void DestroyPanel(LONG_PTR panel) = 0;
  // The owner-draw service's second item, a tree row's expand glyph (expanded or not), and its third, a
  // tree row's selection background (selected state bits), in the host's style.
  virtual void DrawExpandGlyph(LONG_PTR hdc, long left, long top, long right, long bottom, bool expanded) = 0;
  virtual void DrawSelection(LONG_PTR hdc, long left, long top, long right, long bottom, long state) = 0;
};

// What every panel shares: its control, its window and size, and its events.
class PLATFORM_API HostPanel {
 public:
  const CString& Caption() const { return m_caption; }
  const CString& ImagePath() const { return m_imagePath; }
  IUnknown* Control() const { return m_control; }
  LONG_PTR Window() const { return m_window; }
  long Width() const { return m_width; }
  long Height() const { return m_height; }
  bool IsShown() const { return m_shown; }
  bool IsDeleted() const { return m_deleted; }
  size_t SinkCount() const { return m_events.GetConnectionCount(); }
  // Test driver, the user resizing the panel: its window and its control follow.
  void Resize(long width, long height);

 protected:
  HostPanel(IUnknown* owner, REFIID events, PanelWindows* windows, CString caption, CString imagePath);
  ~HostPanel();
  HRESULT CreateControl(BSTR progId, BSTR license);
  HRESULT Raise(DISPID dispid);
  // Raises 2 when shown, then 3; drops the sinks, detaches and releases the control, destroys the window.
  void Delete();

  com::ConnectionPoint m_events;
  PanelWindows* m_windows;
  CString m_caption, m_imagePath;
  CComPtr<IUnknown> m_control;
  LONG_PTR m_window = 0;
  long m_width = 300, m_height = 600;
  bool m_shown = false;
  bool m_deleted = false;
};

class PLATFORM_API HostTaskpaneView final : public HostObject<ITaskpaneView, IConnectionPointContainer>,
                                            public HostPanel {
 public:
  HostTaskpaneView(HostApplication* app, CString iconPath, CString caption);

  // Test driver, the user collapsing the pane: raises 2 when it was shown.
  void UserHide();

  HRESULT AddControl(BSTR progId, BSTR license, IUnknown** control) override;
  HRESULT ShowView(VARIANT_BOOL* done) override;
  HRESULT DeleteView(VARIANT_BOOL* done) override;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

 private:
  ~HostTaskpaneView() override;
  HostApplication* m_app;  // not counted; the application deletes its views before it goes
};

class PLATFORM_API HostFeatureTreeView final : public HostObject<IFeatureTreeView, IConnectionPointContainer>,
                                               public HostPanel {
 public:
  HostFeatureTreeView(HostDocument* document, PanelWindows* windows, CString bitmapPath, CString caption,
                      long option);
  long Option() const { return m_option; }
  HRESULT Create(BSTR progId, BSTR license) { return CreateControl(progId, license); }
  // The document closing: the tab goes as if deleted.
  void Close() { Delete(); }

  HRESULT GetControl(IUnknown** control) override;
  HRESULT Activate(VARIANT_BOOL* done) override;
  HRESULT Deactivate(VARIANT_BOOL* done) override;
  HRESULT DeleteView(VARIANT_BOOL* done) override;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

 private:
  ~HostFeatureTreeView() override;
  long m_option;
};

// A face marked through the display role.
struct MarkedFace {
  std::string key;  // the face's entity key
  long mark = 0, option = 0;
  std::vector<double> material;
};

// The document's user-interface state: its tabs, its split, and what its display role was told.
struct DocumentUi {
  double splitFraction = 0.0;
  std::vector<CComPtr<HostFeatureTreeView>> tabs;  // in creation order, deleted ones included
  HostFeatureTreeView* active = nullptr;           // the tab shown; null = the host's own tree
  std::vector<MarkedFace> markedFaces;
  std::vector<std::string> highlighted;  // entity keys
  // "Erase <option>", "Mark <key>", "Unmark <key>", "Highlight <key> 1|0", "Redraw", in call order.
  std::vector<std::string> calls;
};

// The tab shown in the document's feature-tree area (null when the host's own tree is shown).
PLATFORM_API HostFeatureTreeView* ActiveTab(HostDocument* document);

}  // namespace Morvhost
