// Panel windows over platform/ui: the host's frame window (hidden until shown) holds one child window per
// task-pane view or feature-tree tab, sized to its panel; the hosted control puts its own window into it.
// The owner-draw service's tree items are drawn with GDI into the caller's device context.
#pragma once

#include "host/HostPanels.h"
#include "ui/WinUserTypes.h"

namespace Morvhost {

class PLATFORM_API PanelWindowsUi final : public PanelWindows {
 public:
  PanelWindowsUi();
  ~PanelWindowsUi() override;
  PanelWindowsUi(const PanelWindowsUi&) = delete;
  PanelWindowsUi& operator=(const PanelWindowsUi&) = delete;

  HWND Frame() const { return m_frame; }
  LONG_PTR CreatePanel(const CString& caption, long width, long height) override;
  void SizePanel(LONG_PTR panel, long width, long height) override;
  void DestroyPanel(LONG_PTR panel) override;
  void DrawExpandGlyph(LONG_PTR hdc, long left, long top, long right, long bottom, bool expanded) override;
  void DrawSelection(LONG_PTR hdc, long left, long top, long right, long bottom, long state) override;

 private:
  HWND m_frame = nullptr;
};

}  // namespace Morvhost
