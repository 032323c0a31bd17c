// A plug-in that sees every message of its grid's window before the grid does. A derived plug-in handles
// messages in HandleMessage (or its message map) and marks them handled; a handled message goes no
// further and its result is the window's answer.
#pragma once

#include "grid/GridDefs.h"
#include "ui/mfc/CWnd.h"

class CGXGridWnd;

class PLATFORM_API CGXMouseWheelPlugin : public CWnd {
  DECLARE_DYNAMIC(CGXMouseWheelPlugin)

 public:
  CGXMouseWheelPlugin();
  ~CGXMouseWheelPlugin() override;

  // Offers the grid's messages to this plug-in from now on (a grid has at most one).
  void PlugIn(CGXGridWnd* pGrid);
  void UnPlug();
  CGXGridWnd* GetPluggedGrid() const { return m_pGrid; }

  // Called first for every message of the grid; answers whether it handled it (then *pResult is the
  // answer). By default the plug-in's message map decides.
  virtual BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CGXGridWnd* m_pGrid = nullptr;
};
