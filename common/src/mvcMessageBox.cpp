// The self-sizing message box: texts measured with GDI+, broken into lines, a button row placed from the
// right in the bottom bar, and the check box state kept for the caller after the window is gone.
#include "mvcMessageBox.h"

#include <algorithm>

#include "mvcDPIScaling.h"
#include "mvcMessageBox2.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/ModuleState.h"

// Shows a modal box that sizes itself to its texts and buttons. The caller fills it with
// SetContent, AddButton and SetCheckBoxText before DoModal; OnInitDialog then measures everything,
// breaks the texts into m_headingLines and m_bodyLines, sizes the window and has iCreateControls
// place the buttons. iDraw paints from those stored lines and never breaks text itself. A click
// ends the dialog with the result kept in that button's record. mvcMessageBox2 replaces the
// measuring and breaking steps, and the functions at the end wrap the whole sequence for common
// questions.
BEGIN_MESSAGE_MAP(mvcMessageBox, CDialog)
ON_MESSAGE(WM_PAINT, &mvcMessageBox::OnPaintMsg)
ON_MESSAGE(WM_PRINTCLIENT, &mvcMessageBox::OnPrintClient)
ON_MESSAGE(WM_DESTROY, &mvcMessageBox::OnDestroyMsg)
END_MESSAGE_MAP()

namespace {

constexpr UINT kTemplateId = 3057;
constexpr UINT kTitleString = 4017;
constexpr Gdiplus::ARGB kTextColor = 0xFF191919;
constexpr Gdiplus::ARGB kBarColor = 0xFFD1D1D1;

// Parts of `text` between line feeds, empty ones included.
std::vector<CString> SplitLines(const CString& text) {
  // Two feeds in a row give an empty part between them, and an empty text gives one empty part, so
  // the result is never empty.
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    const int feed = text.Find(u'\n', start);
    if (feed < 0) {
      parts.push_back(text.Mid(start));
      return parts;
    }
    parts.push_back(text.Mid(start, feed - start));
    start = feed + 1;
  }
}

// Blank-separated words; runs of blanks separate no empty words.
std::vector<CString> SplitWords(const CString& text) {
  std::vector<CString> words;
  int start = 0;
  while (start <= text.GetLength()) {
    int blank = text.Find(u' ', start);
    if (blank < 0) blank = text.GetLength();
    if (blank > start) words.push_back(text.Mid(start, blank - start));
    start = blank + 1;
  }
  return words;
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

mvcMessageBox::mvcMessageBox(CWnd* pParent) : CDialog(kTemplateId, pParent) { m_strTitle.LoadString(kTitleString); }

mvcMessageBox::~mvcMessageBox() = default;

void mvcMessageBox::SetContent(const CString& strTitle, const CString& strHeading, const CString& strBody, int iIcon,
                               int iButtonSizing) {
  m_strTitle = strTitle;
  m_strHeading = strHeading;
  m_strBody = strBody;
  m_iIcon = iIcon;
  m_iButtonSizing = iButtonSizing;
}

// Buttons stand from left to right in the order added, and the first gets the focus. Records added
// after OnInitDialog get no window.
void mvcMessageBox::AddButton(const CString& strCaption, int iResult) {
  ButtonRecord record;
  record.strCaption = strCaption;
  record.iResult = iResult;
  m_buttons.push_back(std::move(record));
}

void mvcMessageBox::AddStandardButton(int iKind, int iResult) {
  static constexpr UINT kStrings[] = {3068, 3063, 3062, 4048, 4049, 4050};
  CString caption;
  if (iKind >= 0 && iKind < static_cast<int>(std::size(kStrings))) caption = LoadText(kStrings[iKind]);
  AddButton(caption, iResult);
}

void mvcMessageBox::SetCheckBoxText(const CString& strText) {
  m_strCheckBox = strText;
  // The control object alone marks the box as having a check box: the layout tests m_pCheckBox,
  // not the text. Its window comes later, in iCreateControls.
  if (!m_pCheckBox) m_pCheckBox = std::make_unique<CButton>();
}

// Needs the window when pFont is null, because the dialog's own font is then asked for, with the
// stock GUI font as fallback. A failed measurement gives 0 by 0.
Gdiplus::SizeF mvcMessageBox::MeasureText(const CString& strText, Gdiplus::Font* pFont) {
  Gdiplus::SizeF size(0, 0);
  HDC hdc = ::GetDC(m_hWnd);
  {
    Gdiplus::Graphics graphics(hdc);
    std::unique_ptr<Gdiplus::Font> own;
    if (!pFont) {
      HFONT windowFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
      if (!windowFont) windowFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
      own = std::make_unique<Gdiplus::Font>(hdc, windowFont);
      pFont = own.get();
    }
    Gdiplus::RectF box;
    if (graphics.MeasureString(strText.GetString(), strText.GetLength(), pFont, Gdiplus::PointF(0, 0), &box) ==
        Gdiplus::Ok)
      size = Gdiplus::SizeF(box.Width, box.Height);
  }
  ::ReleaseDC(m_hWnd, hdc);
  return size;
}

int mvcMessageBox::TextWidth(const CString& strText, Gdiplus::Font* pFont) {
  return static_cast<int>(MeasureText(strText, pFont).Width);
}

int mvcMessageBox::MeasureMinTextWidth(const CString& strText, Gdiplus::Font* pFont) {
  int widest = 0;
  for (const CString& word : SplitWords(strText)) widest = std::max(widest, TextWidth(word, pFont));
  return widest;
}

void mvcMessageBox::BreakLines(const CString& strText, Gdiplus::Font* pFont, std::vector<CString>& lines) {
  lines.clear();
  if (strText.IsEmpty()) return;
  // A text with line feeds is never one line: drawn whole it would run past the height laid out for it.
  if (strText.Find(u'\n') < 0 && TextWidth(strText, pFont) < m_iTextWidth) {
    // Kept as it is, runs of blanks included; the word path below joins words with one blank.
    lines.push_back(strText);
    return;
  }
  for (const CString& paragraph : SplitLines(strText)) {
    CString line;
    for (const CString& word : SplitWords(paragraph)) {
      const CString candidate = line.IsEmpty() ? word : line + u" " + word;
      // With a width of 300, a line of 180 that would reach 320 with the next word is stored as it
      // stands and the word starts a new line. A candidate of exactly 300 breaks as well.
      if (TextWidth(candidate, pFont) < m_iTextWidth) {
        line = candidate;
      } else if (line.IsEmpty()) {
        lines.push_back(word);  // too wide alone
      } else {
        CString done = line;
        lines.push_back(done.Trim());
        line = word;
      }
    }
    // A paragraph without words stores an empty line, which keeps blank lines in the text.
    lines.push_back(line.Trim());
  }
}

// Each button counts with one gap: two of 75 with a gap of 7 take 164. Sizing 0 gives all buttons
// the widest width, other values each its own. OnInitDialog must have set the widths first.
int mvcMessageBox::iButtonRowWidth() const {
  int width = 0;
  for (const ButtonRecord& record : m_buttons)
    width += m_iButtonGap + (m_iButtonSizing == 0 ? m_iMaxButtonWidth : record.iWidth);
  if (m_pCheckBox) width += m_iCheckBoxLeft + m_iButtonGap + m_iCheckBoxWidth + m_iCheckBoxSpace;
  return width;
}

BOOL mvcMessageBox::OnInitDialog() {
  CDialog::OnInitDialog();

  // The layout is designed in 96-DPI pixels and scaled to the DPI in use, fonts included, so that the box,
  // its texts and its buttons keep one scale (the buttons and the check box take the dialog's font, which
  // already follows the DPI).
  m_iMaxButtonWidth = mvcScaleX(75);
  m_iMaxButtonHeight = mvcScaleX(22);
  m_iMinButtonWidth = mvcScaleX(75);
  m_iMinButtonHeight = mvcScaleX(22);
  m_iButtonPadding = mvcScaleX(5);
  m_iButtonGap = mvcScaleX(7);
  m_iBarHeight = mvcScaleX(40);
  m_iTextLeft = mvcScaleX(60);
  m_iTextWidth = mvcScaleX(300);
  m_iTopMargin = mvcScaleX(10);
  m_iRightMargin = mvcScaleX(10);
  m_iBottomSpace = mvcScaleX(30);
  m_iTextGap = mvcScaleX(10);
  m_iLineSpacing = mvcScaleX(5);
  m_iCheckBoxSpace = mvcScaleX(10);
  m_iCheckBoxLeft = mvcScaleX(10);
  m_fontHeading = std::make_unique<Gdiplus::Font>(u"Segoe UI", static_cast<float>(mvcScaleX(16)),
                                                  Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  m_fontBody = std::make_unique<Gdiplus::Font>(u"Segoe UI", static_cast<float>(mvcScaleX(12)),
                                               Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);

  // Collects both sizes, the common maximum and each button's own. At 96 DPI a caption of 90 gives
  // 95: under sizing 0 all buttons become at least 95 wide, otherwise only this one, and one with
  // a caption of 40 stays at 75.
  for (ButtonRecord& record : m_buttons) {
    const Gdiplus::SizeF size = MeasureText(record.strCaption, nullptr);
    const int width = static_cast<int>(size.Width) + m_iButtonPadding;
    const int height = static_cast<int>(size.Height) + m_iButtonPadding;
    m_iMaxButtonWidth = std::max(m_iMaxButtonWidth, width);
    m_iMaxButtonHeight = std::max(m_iMaxButtonHeight, height);
    record.iWidth = std::max(m_iMinButtonWidth, width);
    record.iHeight = std::max(m_iMinButtonHeight, height);
  }
  if (m_pCheckBox) {
    const Gdiplus::SizeF size = MeasureText(m_strCheckBox, nullptr);
    m_iCheckBoxWidth = static_cast<int>(size.Width) + m_iCheckBoxLeft + m_iCheckBoxSpace;
    m_iCheckBoxHeight = std::max(static_cast<int>(size.Height), mvcScaleX(20));
  }
  const int row = iButtonRowWidth();

  m_iTextWidth = std::max(mvcScaleX(300), MeasureMinTextWidth(m_strHeading, m_fontHeading.get()));
  const int body = MeasureMinTextWidth(m_strBody, m_fontBody.get());
  // The extra 10 matters because BreakLines wants a line strictly narrower than the column.
  if (body > m_iTextWidth) m_iTextWidth = body + 10;
  // A wide button row stretches the column: a row of 500 with 60 on the left and 10 on the right
  // makes it 430.
  if (m_iTextWidth + m_iTextLeft + m_iRightMargin < row) m_iTextWidth = row - m_iTextLeft - m_iRightMargin;

  // Only now is m_iTextWidth final, and BreakLines compares against it.
  BreakLines(m_strHeading, m_fontHeading.get(), m_headingLines);
  BreakLines(m_strBody, m_fontBody.get(), m_bodyLines);
  int textHeight = 0;
  if (!m_headingLines.empty())
    textHeight += static_cast<int>(m_headingLines.size()) *
                  (static_cast<int>(MeasureText(m_headingLines[0], m_fontHeading.get()).Height) + m_iLineSpacing);
  if (!m_bodyLines.empty())
    textHeight += static_cast<int>(m_bodyLines.size()) *
                  (static_cast<int>(MeasureText(m_bodyLines[0], m_fontBody.get()).Height) + m_iLineSpacing);

  int width = m_iRightMargin + m_iTextLeft + m_iTextWidth;
  // Applies when the column was stretched to the row: 10 + 60 + 430 equals 500, so the box becomes
  // 500 + 14 wide.
  if (width <= row) width = row + 2 * m_iButtonGap;
  const int height = textHeight + m_iTopMargin + m_iBottomSpace + m_iTextGap + m_iBarHeight;

  // The size must be set before iCreateControls, which places everything by the client area.
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  SetWindowText(m_strTitle);
  iCreateControls();
  SetWindowPos(nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
  return FALSE;  // the first button has the focus
}

void mvcMessageBox::iCreateControls() {
  CRect client;
  GetClientRect(&client);
  const int count = static_cast<int>(m_buttons.size());
  const int rowWidth = m_iButtonSizing == 0 ? (m_iButtonGap + m_iMaxButtonWidth) * count + m_iButtonGap
                                            : iButtonRowWidth();
  // Two buttons of 75 take 82 * 2 + 7 = 171 in sizing 0, so in a client width of 370 they start at
  // 199 and 281 and end 14 before the right edge.
  int x = client.Width() - rowWidth;
  const int barMiddle = client.Height() - m_iBarHeight / 2;
  for (ButtonRecord& record : m_buttons) {
    const int width = m_iButtonSizing == 0 ? m_iMaxButtonWidth : record.iWidth;
    const int height = m_iButtonSizing == 0 ? m_iMaxButtonHeight : record.iHeight;
    const int y = barMiddle - height / 2;
    record.pButton = std::make_unique<CButton>();
    // The buttons and the check box share the ID 0, so OnCommand has to tell them apart by window
    // handle.
    record.pButton->Create(record.strCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                           CRect(x, y, x + width, y + height), this, 0);
    record.pButton->SetFont(GetFont());
    x += width + m_iButtonGap;
  }
  if (!m_buttons.empty()) m_buttons.front().pButton->SetFocus();
  if (m_pCheckBox) {
    const int y = barMiddle - m_iCheckBoxHeight / 2;
    m_pCheckBox->Create(m_strCheckBox, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                        CRect(m_iCheckBoxLeft, y, m_iCheckBoxLeft + m_iCheckBoxWidth, y + m_iCheckBoxHeight), this, 0);
    m_pCheckBox->SetFont(GetFont());
    m_pCheckBox->SetCheck(m_bChecked ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Clicks on the check box match no record and go on to CDialog with all other commands. EndDialog
// only marks the dialog as finished, so the records stay valid during the loop.
BOOL mvcMessageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && lParam) {
    const HWND from = reinterpret_cast<HWND>(lParam);
    for (const ButtonRecord& record : m_buttons) {
      if (record.pButton && record.pButton->m_hWnd == from) {
        EndDialog(record.iResult);
        return TRUE;
      }
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT mvcMessageBox::OnPaintMsg(WPARAM, LPARAM) {
  CPaintDC dc(this);
  iDraw(dc.m_hDC);
  return 0;
}

// Printing the client area (snapshots, tests) draws as the screen does.
LRESULT mvcMessageBox::OnPrintClient(WPARAM wParam, LPARAM) {
  if (wParam) iDraw(reinterpret_cast<HDC>(wParam));
  return 0;
}

void mvcMessageBox::iDraw(HDC hdc) {
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int height = client.Height();
  {
    // This Graphics ends before the icon is drawn, since GDI+ and plain GDI should not use one DC
    // at the same time.
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    graphics.FillRectangle(&white, 0, 0, width, height - m_iBarHeight + m_iButtonPadding);
    Gdiplus::Pen bar(Gdiplus::Color(kBarColor), 1.0f);
    // The outline starts at the end of the white area and is as tall as the bar, so its lower edge
    // falls below the client area by the padding.
    graphics.DrawRectangle(&bar, 0, height - m_iBarHeight + m_iButtonPadding, width, m_iBarHeight);
  }
  static const LPCWSTR kIcons[] = {IDI_INFORMATION, IDI_WARNING, IDI_QUESTION, IDI_ERROR};
  // 0 is information, 1 warning, 2 question and 3 error; other values draw no icon.
  if (m_iIcon >= 0 && m_iIcon < 4) {
    if (HICON icon = ::LoadIconW(nullptr, kIcons[m_iIcon]))
      ::DrawIconEx(hdc, mvcScaleX(16), mvcScaleX(20), icon, ::GetSystemMetrics(SM_CXICON),
                   ::GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
  }
  // The fonts exist only from OnInitDialog to WM_DESTROY; outside that time just the background
  // and the icon are drawn.
  if (!m_fontHeading || !m_fontBody) return;
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::SolidBrush text{Gdiplus::Color(kTextColor)};
  float headingLine = 0;
  if (!m_headingLines.empty()) headingLine = MeasureText(m_headingLines[0], m_fontHeading.get()).Height;
  float y = static_cast<float>(m_iTopMargin);
  for (const CString& line : m_headingLines) {
    graphics.DrawString(line.GetString(), line.GetLength(), m_fontHeading.get(),
                        Gdiplus::PointF(static_cast<float>(m_iTextLeft), y), &text);
    y += headingLine;
  }
  float bodyLine = 0;
  if (!m_bodyLines.empty()) bodyLine = MeasureText(m_bodyLines[0], m_fontBody.get()).Height;
  // The gap is added even without a heading: the body then starts at 10 + 0 + 10 = 20 at 96 DPI,
  // and the height in OnInitDialog includes the same gap.
  y = static_cast<float>(m_iTopMargin) + headingLine * static_cast<float>(m_headingLines.size()) +
      static_cast<float>(m_iTextGap);
  for (const CString& line : m_bodyLines) {
    graphics.DrawString(line.GetString(), line.GetLength(), m_fontBody.get(),
                        Gdiplus::PointF(static_cast<float>(m_iTextLeft), y), &text);
    y += bodyLine;
  }
}

LRESULT mvcMessageBox::OnDestroyMsg(WPARAM, LPARAM) {
  for (ButtonRecord& record : m_buttons) record.pButton.reset();
  if (m_pCheckBox && m_pCheckBox->m_hWnd) {
    // WM_DESTROY reaches the dialog before its children are destroyed, so the check state can
    // still be read here; m_bChecked keeps it for the caller and for a next showing.
    m_bChecked = m_pCheckBox->GetCheck() == BST_CHECKED ? 1 : 0;
    m_pCheckBox->DestroyWindow();
  }
  m_fontHeading.reset();
  m_fontBody.reset();
  return Default();
}

namespace {

int RunBox(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly, int iIcon,
           std::initializer_list<std::pair<UINT, int>> buttons) {
  // Must outlive the box: the strings and the dialog template are loaded while it is in force.
  mvuResourceScope scope(hResource);
  std::unique_ptr<mvcMessageBox> box =
      bLinesOnly ? std::make_unique<mvcMessageBox2>(pParent) : std::make_unique<mvcMessageBox>(pParent);
  box->SetContent(CString(), CString(), strMessage, iIcon, 0);
  for (const auto& [stringId, result] : buttons) box->AddButton(LoadText(stringId), result);
  return static_cast<int>(box->DoModal());
}

}  // namespace

bool mvcAskYesNo(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly) {
  // Any other end, such as Escape, counts as no.
  return RunBox(hResource, strMessage, pParent, bLinesOnly, 2, {{3063, IDYES}, {3062, IDNO}}) == IDYES;
}

int mvcAskYesNoCancel(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly) {
  return RunBox(hResource, strMessage, pParent, bLinesOnly, 1, {{3063, IDYES}, {3062, IDNO}, {4050, IDCANCEL}});
}

void mvcShowWarning(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, bool bLinesOnly) {
  RunBox(hResource, strMessage, pParent, bLinesOnly, 1, {{3068, IDOK}});
}

// Built here rather than through RunBox, because it passes a title; the text is always wrapped by
// words.
void mvcShowInformation(HINSTANCE hResource, const CString& strMessage, CWnd* pParent, const CString& strCaption) {
  mvuResourceScope scope(hResource);
  mvcMessageBox box(pParent);
  box.SetContent(strCaption, CString(), strMessage, 0, 0);
  box.AddButton(LoadText(3068), IDOK);
  box.DoModal();
}
