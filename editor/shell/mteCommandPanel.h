// The strip of five command buttons along the bottom of the editor's main window, on a vertical gradient.
// Its buttons (4030-4034) stay right-aligned, in that order from left to right, whatever its width. Each
// button sends its document command (new, open, save, save as, limited access copy) to the main window,
// which handles it as it handles the same command from its tool bar or the keyboard.
#pragma once

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteCommandPanel : public CDialog {
 public:
  static constexpr UINT kDialogId = 4029;
  static constexpr UINT kFirstButton = 4030;
  static constexpr UINT kLastButton = 4034;

  mteCommandPanel(CWnd* parent, HINSTANCE languageModule, HINSTANCE secondModule);

  // The main window's command a button sends (0 for an id that is not a panel button).
  static UINT CommandOfButton(UINT buttonId);
  // Enables or disables the button that sends `command`; a command without a button changes nothing.
  void SetCommandEnabled(UINT command, bool enabled);

  void OnOK() override {}
  void OnCancel() override {}

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iLayout();
  void iPaint(HDC dc);
  void iDrawButton(const DRAWITEMSTRUCT& item);
};

}  // namespace Weldment
