// The system's own modal message box: icon, heading and body in "Segoe UI", a row of custom buttons in a
// bottom bar and an optional check box read after the box closes. It sizes itself to its texts and buttons.
// The ready-made boxes (yes/no, yes/no/cancel, warning, information) are built on it.
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"
#include "ui/ctl/CButton.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

class mvcMessageBox : public CDialog {
 public:
  explicit mvcMessageBox(CWnd* pParent = nullptr);
  ~mvcMessageBox() override;

  // iIcon: 0 information, 1 warning, 2 question, 3 error, another value none. iButtonSizing: 0 all buttons
  // the widest one's size, 1 each its own.
  void SetContent(const CString& strTitle, const CString& strHeading, const CString& strBody, int iIcon,
                  int iButtonSizing);
  void AddButton(const CString& strCaption, int iResult);
  // Kinds 0-5: OK, Yes, No and the three further standard captions of the resource module.
  void AddStandardButton(int iKind, int iResult);
  void SetCheckBoxText(const CString& strText);
  bool IsChecked() const { return m_bChecked != 0; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  virtual int MeasureMinTextWidth(const CString& strText, Gdiplus::Font* pFont);
  virtual void BreakLines(const CString& strText, Gdiplus::Font* pFont, std::vector<CString>& lines);

  // Layout read-outs.
  int GetTextWidth() const { return m_iTextWidth; }
  const std::vector<CString>& GetHeadingLines() const { return m_headingLines; }
  const std::vector<CString>& GetBodyLines() const { return m_bodyLines; }

 protected:
  // Width and height of `strText` in `pFont`, or in the dialog's own font without one.
  Gdiplus::SizeF MeasureText(const CString& strText, Gdiplus::Font* pFont);
  int TextWidth(const CString& strText, Gdiplus::Font* pFont);

  LRESULT OnPaintMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroyMsg(WPARAM wParam, LPARAM lParam);

  struct ButtonRecord {
    std::unique_ptr<CButton> pButton;
    CString strCaption;
    int iResult = 0;
    int iWidth = 0;
    int iHeight = 0;
  };

  int m_iMaxButtonWidth = 75;
  int m_iMaxButtonHeight = 22;
  int m_iMinButtonWidth = 75;
  int m_iMinButtonHeight = 22;
  int m_iButtonPadding = 5;
  int m_iButtonSizing = 0;
  int m_iButtonGap = 7;
  int m_iBarHeight = 40;
  int m_iTextLeft = 60;
  int m_iTextWidth = 300;
  int m_iTopMargin = 10;
  int m_iRightMargin = 10;
  int m_iBottomSpace = 30;
  int m_iTextGap = 10;
  int m_iLineSpacing = 5;
  int m_iCheckBoxSpace = 10;
  int m_iIcon = 0;
  CString m_strTitle;
  CString m_strHeading;
  CString m_strBody;
  std::vector<CString> m_headingLines;
  std::vector<CString> m_bodyLines;
  std::unique_ptr<Gdiplus::Font> m_fontHeading;
  std::unique_ptr<Gdiplus::Font> m_fontBody;
  std::vector<ButtonRecord> m_buttons;
  std::unique_ptr<CButton> m_pCheckBox;
  CString m_strCheckBox;
  BYTE m_bChecked = 0;
  int m_iCheckBoxWidth = 0;
  int m_iCheckBoxHeight = 0;
  int m_iCheckBoxLeft = 10;

 private:
  int iButtonRowWidth() const;
  void iCreateControls();
  void iDraw(HDC hdc);

  DECLARE_MESSAGE_MAP()
};

// The ready-made boxes. While each runs, `hResource` is the current resource module. bLinesOnly: break the
// message only at line feeds.
bool mvcAskYesNo(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly);
int mvcAskYesNoCancel(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly);
void mvcShowWarning(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly);
void mvcShowInformation(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, const CString& strCaption);
