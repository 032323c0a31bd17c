// What the pane's boxes share: numbers through the unit system, texts of the pane's language module,
// balloon tips, host colours, text measuring and a page base with the stock pages' colouring and
// placement helpers.
#pragma once

#include "mvuTypedNumber.h"

#include "base/CString.h"
#include "base/Geometry.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

class mvcGroupBox;

namespace Weldment {

// Private messages of the shared controls.
constexpr UINT kMsgValueCommitted = WM_USER + 100;  // 1124: Enter, or a spin's value (wParam: double*)
constexpr UINT kMsgCharRefused = WM_USER + 104;     // 1128: an edit refused a character (lParam: the edit)
constexpr UINT kMsgButtonHover = WM_USER + 105;     // 1129: the mouse moves over a bitmap button
constexpr UINT kMsgButtonLeave = WM_USER + 106;     // 1130: the mouse left a bitmap button

// The edit a value-committed message is about: a spin passes its target window object along with the
// value, an edit its own handle.
HWND CommittedEdit(WPARAM wParam, LPARAM lParam);

// A box or control whose window has been created.
inline bool IsMade(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }

// Tip colours of the pane (COLORREF).
constexpr COLORREF kStockTipColour = 0xDEDAD7;
constexpr COLORREF kResetTipColour = 0xEAF01B;
constexpr COLORREF kButtonBack = 0xF7F7F7;

CString PaneText(HINSTANCE module, UINT id);

// Numbers as the user sees them; without a unit system a plain number with `decimals`.
CString FormatNumber(int kind, double value, int decimals);
double ParseNumber(const CString& text);
// Percentages a box takes: a share from 0 to 100 %, a markup (or, below 0, a discount) of at most 100 %.
constexpr mvuNumberRange kPercentRange{0.0, 100.0};
constexpr mvuNumberRange kMarkupPercentRange{-100.0, 100.0};
// What a box's getter answers for a refused number: the pages take a negative value as rejected input.
constexpr double kRefusedBoxNumber = -1.0;
// What the pane shows in place of the figure of a part its template could not cost.
constexpr UINT kNotCostedText = 3952;
// The pages' stock notices of a material the template has no price for: in the chosen stock (machining),
// at the sheet's thickness (sheet metal).
constexpr UINT kStockNotPricedText = 3950;
constexpr UINT kSheetNotPricedText = 3951;
// The number typed into a box's edit, through the one checked reading (mvuReadTypedNumber): its text
// without a "%" and without `unit`, the unit text the box writes after its numbers. A text that is no
// number of `range` is told beside the edit, naming the field (FieldNameOf) and the form a number takes,
// and reads as `refused`: the pages then store nothing and show the stored value again.
double ReadBoxNumber(const CWnd* edit, const mvuNumberRange& range, const CString& unit = CString(),
                     double refused = kRefusedBoxNumber);
// The same for a text read elsewhere (the edit's text before the box changed it).
double ReadBoxNumberText(const CString& text, const CWnd* edit, const mvuNumberRange& range,
                         const CString& unit = CString(), double refused = kRefusedBoxNumber);
// Tells beside the edit that what was typed there is no number of `range` (ReadBoxNumber's message).
void TellRefusedNumber(const CWnd* edit, const mvuNumberRange& range);
// Tells beside the edit that what was typed there is no whole number of `range` (a quantity, a lot size).
void TellRefusedWholeNumber(const CWnd* edit, const mvuNumberRange& range);
// The same reading without telling: true and the number when the text is one.
bool ReadsAsBoxNumber(const CString& text, const mvuNumberRange& range, const CString& unit, double& value);
// The unit text the unit system writes after a number of format kind `kind` (" mm"); empty for none.
CString ShownUnitOf(int kind);
// The field an edit is, as the user reads it: the label just before it ("+X", "Mold cost"), else the
// caption of the nearest box holding it ("Shop rate"); no closing colon.
CString FieldNameOf(const CWnd* edit);
CString UnitSymbol(int kind);
// A length in full for a tooltip: "%.9f", a blank and the length unit.
CString LengthTipText(double value);

// The text without its "%" signs.
CString WithoutPercent(const CString& text);

// The balloon tip of a refused character: empty title, no icon.
void ShowRefusedBalloon(HWND edit, HINSTANCE module, UINT textId);

// Host colours as COLORREF; the dialog face and the window text without the owner-draw object.
COLORREF HostBackColour();
COLORREF HostTextColour();

// The width of a label's whole text (a shared static may show it shortened), else of its window text.
int TextWidthOf(const CWnd* wnd);

// Width and height of the window's text in its font.
CSize MeasureWindowText(const CWnd* wnd);
CSize MeasureText(const CWnd* wnd, const CString& text);

// Shows a notification of the engine at `screen`, kind 2 and mode 0.
void ShowPaneNotification(POINT screen, const CString& text, const CString& second);

// The top-left screen point of a window; (0, 0) without one.
POINT ScreenTopLeft(const CWnd* wnd);

// Places a child by id in client coordinates of `parent`; nothing when it does not exist.
void PlaceItem(const CWnd* parent, int id, int x, int y, int cx, int cy);
// A child's rectangle in client coordinates of `parent`; empty when it does not exist.
CRect ItemRect(const CWnd* parent, int id);
void ShowItem(const CWnd* parent, int id, bool shown);
void EnableItem(const CWnd* parent, int id, bool enabled);

// A child dialog page of the pane made from a template of the pane's language module, painted in the
// host's colours: statics and buttons transparent in the host text colour, edits in the default colours,
// everything else on the page brush.
class PanePage : public CDialog {
  DECLARE_DYNAMIC(PanePage)

 public:
  explicit PanePage(HINSTANCE resources) : m_hResources(resources) {}
  // Creates the page from `templateId` of the language module as a child of `parent`.
  BOOL CreatePage(UINT templateId, CWnd* parent);
  void SetBackgroundColor(COLORREF colour);
  HINSTANCE GetResourceModule() const { return m_hResources; }
  COLORREF GetBackgroundColor() const { return m_crBack; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  CString Text(UINT id) const { return PaneText(m_hResources, id); }
  void Balloon(LPARAM edit, UINT textId) const;

  HINSTANCE m_hResources;
  COLORREF m_crBack = 0xFFFFFF;
  CBrush m_brush;

  DECLARE_MESSAGE_MAP()
};

// Creates a group box from a template of the language module; 1 on success.
BOOL CreateBoxFromModule(mvcGroupBox& box, HINSTANCE resources, UINT templateId, CWnd* parent);

}  // namespace Weldment
