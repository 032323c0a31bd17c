// The command strip above a material page's filter bar: two push buttons for the spreadsheet commands, a
// bold title and a legend of the two row colours the material grids use (light green: cost updated,
// light blue: row added). Made as a child of its page from layout 4064.
#pragma once

#include "costingDelegateDefine.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteExportOrUpdateMaterialNewDlg : public CDialog {
 public:
  static constexpr UINT kDialogId = 4064;
  static constexpr UINT kFirstButton = 4166;
  static constexpr UINT kSecondButton = 4167;
  static constexpr UINT kGreenSwatch = 4169;
  static constexpr UINT kBlueSwatch = 4170;
  static constexpr UINT kGreenCaption = 4172;
  static constexpr UINT kBlueCaption = 4174;
  static constexpr UINT kTitle = 4380;
  static constexpr COLORREF kGreenColor = 0x90EE90;
  static constexpr COLORREF kBlueColor = 0xFACE87;
  static constexpr COLORREF kPanelColor = 0xC8C8C8;
  static constexpr COLORREF kCaptionTextColor = 0x404040;  // dark grey: readable on the panel grey

  // mode: the material pages pass -1.
  mteExportOrUpdateMaterialNewDlg(CWnd* page, HINSTANCE resourceModule, void* templateData, int mode);

  costingDelegateDefine::delegate<void()> FirstButtonClicked;
  costingDelegateDefine::delegate<void()> SecondButtonClicked;
  // No control of the panel raises it; a page may offer a cost-only update through it.
  costingDelegateDefine::delegate<void()> ThirdEvent;

  // Made from layout 4064 of the resource module as a child of the page.
  BOOL CreateStrip(CWnd* page);
  // The first button's caption by kind: 0 text 33040, 1 33041, 2 33039; any other kind leaves it.
  void SetFirstButtonCaption(int type);
  void EnableSecondButton(BOOL enable);
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The buttons at the right edge, the legend to their left, the title at the top left.
  void LayOut(int width, int height);

  HINSTANCE m_resourceModule;
  int m_mode;
  CBrush m_greenBrush, m_blueBrush, m_panelBrush;
  CFont m_boldFont;
};

}  // namespace Weldment
