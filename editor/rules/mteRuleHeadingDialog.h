// The heading strips above and below the rule grid: a grey panel with a one-pixel black border and one
// bold heading text from the language module.
#pragma once

#include "ui/ctl/CStatic.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteRuleHeadingDialog : public CDialog {
  DECLARE_DYNAMIC(mteRuleHeadingDialog)

 public:
  static constexpr UINT kDialogId = 4511;
  static constexpr UINT kHeadingId = 4512;
  static constexpr UINT kUpperHeadingText = 4412;
  static constexpr UINT kLowerHeadingText = 4428;
  static constexpr COLORREF kPanelColor = RGB(200, 200, 200);

  // secondModule is kept only to be passed on.
  mteRuleHeadingDialog(CWnd* pOwnerPage, HINSTANCE hLanguageResources, HINSTANCE secondModule);
  ~mteRuleHeadingDialog() override;

  // Creates the strip from template 4511 of the language module as a child of the owner page.
  BOOL CreateStrip();
  // 0: text 4412, 1: text 4428; any other kind changes nothing.
  void SetHeadingKind(int kind);
  HINSTANCE GetSecondModule() const { return m_secondModule; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // A weight-700 copy of the dialog's font, made once.
  CFont* BoldFont();

  CWnd* m_pOwnerPage;
  HINSTANCE m_hLanguageResources;
  HINSTANCE m_secondModule;
  CStatic m_heading;
  CBrush m_panelBrush;
  CFont m_boldFont;
};

}  // namespace Weldment
