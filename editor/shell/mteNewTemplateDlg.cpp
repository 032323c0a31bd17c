// The new-template dialog.
#include "mteNewTemplateDlg.h"

#include "mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

// Asks for the kind of a new template and writes it through the caller's pointer. LoadLayout
// supplies the controls, OnInitDialog preselects multibody, and OnCommand leads OK or a
// double-click to iChoose, which stores the kind and ends the dialog. The caller's int must
// outlive the dialog, since only its address is held.
mteNewTemplateDlg::mteNewTemplateDlg(CWnd* pParent, HINSTANCE languageModule, HINSTANCE /*libraryModule*/,
                                     int* kind)
    : CDialog(kDialogId, pParent), m_languageModule(languageModule), m_kind(kind) {}

std::optional<mrv::res::DialogLayout> mteNewTemplateDlg::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout: the three kinds, titled with their names, and the three
  // buttons (in dialog units).
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  layout.cx = 200;
  layout.cy = 64;
  auto add = [&](UINT id, DWORD style, const CString& title, short x, short y, short cx, short cy) {
    mrv::res::DialogItem item;
    item.className = u"Button";
    item.id = id;
    item.title = title;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    layout.items.push_back(item);
  };
  // WS_GROUP here and on the OK button marks the ends of the radio group, so checking one kind
  // clears just the other two.
  add(kMultibodyButton, BS_AUTORADIOBUTTON | WS_GROUP, mvuLoadString(m_languageModule, 4314), 6, 8, 60, 12);
  add(kSheetMetalButton, BS_AUTORADIOBUTTON, mvuLoadString(m_languageModule, 4315), 70, 8, 60, 12);
  add(kMachiningButton, BS_AUTORADIOBUTTON, mvuLoadString(m_languageModule, 4316), 134, 8, 60, 12);
  add(kOkButton, BS_DEFPUSHBUTTON | WS_GROUP, u"OK", 34, 40, 50, 14);
  add(kCancelButton, BS_PUSHBUTTON, u"Cancel", 90, 40, 50, 14);
  add(kHelpButton, BS_PUSHBUTTON, u"Help", 146, 40, 50, 14);
  return layout;
}

int mteNewTemplateDlg::KindOfButton(UINT id) {
  switch (id) {
    case kMultibodyButton: return 3;
    case kSheetMetalButton: return 1;
    case kMachiningButton: return 2;
    default: return 0;
  }
}

BOOL mteNewTemplateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(kMultibodyButton, BST_CHECKED);
  return TRUE;
}

void mteNewTemplateDlg::iChoose(int kind) {
  // The dialog ends with IDOK even when the kind is 0, so a caller must judge by the stored value
  // and not by the result of DoModal.
  if (kind != 0 && m_kind) *m_kind = kind;
  EndDialog(IDOK);
}

BOOL mteNewTemplateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Handled before the switch, because a single click on the same button must go on to the base
  // class. A double-click on kSheetMetalButton stores 1 and closes the dialog at once.
  if (KindOfButton(id) != 0 && code == BN_DOUBLECLICKED) {
    iChoose(KindOfButton(id));
    return TRUE;
  }
  switch (id) {
    case kOkButton: {
      int kind = 0;
      for (UINT button : {kMultibodyButton, kSheetMetalButton, kMachiningButton})
        if (IsDlgButtonChecked(button) == BST_CHECKED) kind = KindOfButton(button);
      iChoose(kind);
      return TRUE;
    }
    case kCancelButton:
    // Escape and the caption's close box arrive as IDCANCEL, so they share the Cancel button's
    // path and leave the caller's kind untouched.
    case IDCANCEL: EndDialog(IDCANCEL); return TRUE;
    case kHelpButton:
      // Help leaves the dialog open, and without a bridge the click does nothing.
      if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowHelp(158088);
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

}  // namespace Weldment
