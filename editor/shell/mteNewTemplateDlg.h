// The new-template dialog: multibody, sheet metal or machining, chosen by OK or by a double-click on the
// kind's button; Cancel chooses none.
#pragma once

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteNewTemplateDlg : public CDialog {
 public:
  static constexpr UINT kDialogId = 4019;
  static constexpr UINT kMultibodyButton = 4318;
  static constexpr UINT kSheetMetalButton = 4027;
  static constexpr UINT kMachiningButton = 4028;
  static constexpr UINT kOkButton = 4065;
  static constexpr UINT kCancelButton = 4066;
  static constexpr UINT kHelpButton = 4067;

  // `kind` receives 3, 1 or 2; it is left as it is when no kind is chosen.
  mteNewTemplateDlg(CWnd* pParent, HINSTANCE languageModule, HINSTANCE libraryModule, int* kind);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The kind of a radio button (0 for another control).
  static int KindOfButton(UINT id);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;

 private:
  void iChoose(int kind);

  HINSTANCE m_languageModule;
  int* m_kind;
};

}  // namespace Weldment
