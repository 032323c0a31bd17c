// The strip of five command buttons along the bottom of the editor's main window, on a vertical gradient.
// Its buttons (4030-4034) stay right-aligned, in that order from left to right, whatever its width.
#pragma once

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteCommandPanel : public CDialog {
 public:
  static constexpr UINT kDialogId = 4029;
  static constexpr UINT kFirstButton = 4030;
  static constexpr UINT kLastButton = 4034;

  mteCommandPanel(CWnd* parent, HINSTANCE languageModule, HINSTANCE secondModule);

  void OnOK() override {}
  void OnCancel() override {}

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iLayout();
  void iPaint(HDC dc);

};

}  // namespace Weldment
