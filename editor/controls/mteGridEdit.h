// The editor's text cell (control 165): the kit's edit cell with copy and paste on the usual keys and
// the editor's accelerator table 4017 offered every key, so that the main window's shortcuts work while
// a cell is being typed into.
#pragma once

#include "grid/CGXEditControl.h"
#include "ui/ctl/Accelerators.h"

namespace Weldment {

class mteGridEdit : public CGXEditControl {
  DECLARE_DYNAMIC(mteGridEdit)

 public:
  static constexpr UINT kAcceleratorTable = 4017;

  mteGridEdit(CGXGridCore* pGrid, UINT nID, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteGridEdit() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HACCEL GetAccelerators() const { return m_hAccelerators; }

 private:
  HINSTANCE m_hLanguageResources;
  HACCEL m_hAccelerators = nullptr;
};

}  // namespace Weldment
