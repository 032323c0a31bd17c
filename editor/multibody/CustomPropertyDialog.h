// The strip across the top of the purchased components page that holds the template's custom property
// names in one edit, ";"-separated. It only announces that an edit is finished (Enter, leaving the edit, a
// typed ";", the editor closing); the page checks and stores the list.
#pragma once

#include "costingDelegateDefine.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class CustomPropertyDialog : public CDialog {
 public:
  static constexpr UINT kDialogId = 4068;
  static constexpr UINT kEditId = 33032;
  static constexpr UINT kTitleId = 33030;
  static constexpr UINT kDescriptionId = 33031;
  static constexpr UINT kNoteId = 33033;

  CustomPropertyDialog(CWnd* pParent, HINSTANCE resourceModule, HINSTANCE ownModule);

  costingDelegateDefine::delegate<void()> PropertiesChanged;

  BOOL CreateStrip(CWnd* page);
  // The edit control of the list (null before the window exists).
  CWnd* GetEdit() const;
  void NotifyChanged();
  // An edit in progress is handed over (the editor is closing): 1 when the edit had the focus.
  int FlushIfFocused();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void iLayOut();

  HINSTANCE m_resourceModule;
  CBrush m_background;
  CFont m_titleFont;
};

}  // namespace Weldment
