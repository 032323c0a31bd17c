// The blank size box's pages.
#include "sheetmetal/BlankSizePages.h"

#include <limits>

#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

// Picks one of two symbol ids by the current unit system: 0 takes the first, 1 the second. With no
// unit service, or any other system value, the result is an empty string, so callers must cope
// with a measure that has no unit.
CString SymbolBySystem(int imperialSymbol, int metricSymbol) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  if (system == 0) return UnitSymbol(imperialSymbol);
  if (system == 1) return UnitSymbol(metricSymbol);
  return CString();
}

// The text is the number, one space and the unit symbol. When SymbolBySystem finds no unit the
// space stays at the end.
CString FormatBlankMeasure(double value, int imperialSymbol, int metricSymbol) {
  return mvuFormatDouble(value, 4, true, -100000.0, 100000.0) + u" " + SymbolBySystem(imperialSymbol, metricSymbol);
}

namespace {

// Gives an empty string for a control that has no window yet, so it can be called before the
// dialog exists.
CString EditText(const CWnd& edit) {
  CString text;
  if (edit.GetSafeHwnd()) edit.GetWindowText(text);
  return text;
}

// GetWindowRect answers in screen coordinates, but a height is the same in any of them, so no
// conversion is needed.
int PagesHeightOf(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r.Height();
}

}  // namespace

// ---- offset pages ----

IMPLEMENT_DYNAMIC(BSizeOffsetPage, PanePage)

BEGIN_MESSAGE_MAP(BSizeOffsetPage, PanePage)
ON_MESSAGE(WM_USER + 100, &BSizeOffsetPage::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &BSizeOffsetPage::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

BSizeOffsetPage::BSizeOffsetPage(HINSTANCE resources, UINT templateId, int labelId, int editId, int spinId,
                                 UINT refusedText)
    : PanePage(resources),
      m_templateId(templateId),
      m_labelId(labelId),
      m_editId(editId),
      m_spinId(spinId),
      m_refusedText(refusedText) {}

// The two offset pages differ only in template, control ids (label, edit, spin) and the text shown
// for a refused key; all behaviour sits in the base class.
BSizeBoundingBoxDialog::BSizeBoundingBoxDialog(HINSTANCE resources)
    : BSizeOffsetPage(resources, kTemplateId, 3059, 3060, 3061, 3050) {}

BSizeFlatePatternDialog::BSizeFlatePatternDialog(HINSTANCE resources)
    : BSizeOffsetPage(resources, kTemplateId, 3063, 3064, 3065, 3081) {}

// The controls must be subclassed before anything else here touches them, and the spin needs its
// edit attached before the first step.
BOOL BSizeOffsetPage::OnInitDialog() {
  PanePage::OnInitDialog();
  m_label.SubclassDlgItem(m_labelId, this);
  m_edit.SubclassDlgItem(m_editId, this);
  m_spin.SubclassDlgItem(m_spinId, this);
  CString text;
  m_label.GetWindowText(text);
  m_label.SetText(text);
  m_edit.SetNumberMode(true, false);
  m_edit.SetValidate(true);
  m_spin.SetTarget(&m_edit);
  m_spin.SetBuddy(&m_edit);
  m_spin.m_dMin = 0.0;
  m_spin.m_dMax = std::numeric_limits<double>::max();
  m_spin.m_dValue = 0.0;
  ArrangeControls();
  return TRUE;
}

// Writes the field and the spin together so that the next step starts from the shown value. Call
// it after OnInitDialog, which sets the spin back to 0; without a window the text is not kept.
void BSizeOffsetPage::SetValue(double value) {
  if (m_edit.GetSafeHwnd()) m_edit.SetWindowText(FormatNumber(0, value, 2));
  m_spin.m_dValue = value;
}

// The caller chooses the accepted range here, while iCommit checks the text against
// kTypedAmountRange for the spin.
double BSizeOffsetPage::GetValue(const mvuNumberRange& range) const {
  return ReadBoxNumber(&m_edit, range, ShownUnitOf(0));
}

// Reached both when the field loses focus and when a value is committed by message. The flag also
// covers a handler that opens a message box: that takes the focus away, and the resulting
// EN_KILLFOCUS would otherwise raise ValueChanged again from inside itself.
void BSizeOffsetPage::iCommit() {
  // The page's handler may write the value back, which must not commit again.
  if (m_bCommitting) return;
  m_bCommitting = true;
  ValueChanged();
  // The spin steps on from what the field shows now; a refused text was told by the handler already.
  double shown = 0.0;
  // Read after ValueChanged so that a text the handler wrote back is the one picked up. If the
  // field then reads 2.5, the spin goes on from 2.5; if it cannot be read, the spin keeps its
  // former value.
  if (ReadsAsBoxNumber(EditText(m_edit), kTypedAmountRange, ShownUnitOf(0), shown)) m_spin.m_dValue = shown;
  m_bCommitting = false;
}

BOOL BSizeOffsetPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_KILLFOCUS && LOWORD(wParam) == m_editId) {
    iCommit();
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

// A non-null wParam points to a double, which is read at once and not kept. It has to be in the
// field before iCommit, because handlers get the value by reading the field. With a null wParam
// the text already there is committed.
LRESULT BSizeOffsetPage::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (CommittedEdit(wParam, lParam) != m_edit.GetSafeHwnd()) return 0;
  if (wParam) m_edit.SetWindowText(FormatNumber(0, *reinterpret_cast<const double*>(wParam), 2));
  iCommit();
  return 0;
}

LRESULT BSizeOffsetPage::OnCharRefused(WPARAM, LPARAM lParam) {
  Balloon(lParam, m_refusedText);
  return 0;
}

// The edit and spin share one row without a gap. With g = 5 and a client width of 200, the edit
// runs from 5 to 180 and the spin from 180 to 195, leaving a margin of 5 on each side.
void BSizeOffsetPage::ArrangeControls() {
  // WM_SIZE can arrive before OnInitDialog has attached the controls. The spin is attached last,
  // so its window means the label and edit are ready too.
  if (!m_spin.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  int y = 0;
  const int labelHeight = PagesHeightOf(m_label);
  m_label.SetWindowPos(nullptr, g, y, width - 2 * g, labelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  y += labelHeight + g;
  const int editHeight = PagesHeightOf(m_edit);
  m_edit.SetWindowPos(nullptr, g, y, width - 2 * g - 3 * g, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_spin.SetWindowPos(nullptr, width - g - 3 * g, y, 3 * g, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The size in the message is ignored because ArrangeControls reads the client area itself.
void BSizeOffsetPage::OnSize(UINT, int, int) { ArrangeControls(); }

// ---- custom sheet ----

IMPLEMENT_DYNAMIC(BSizeCustomSheetDialog, PanePage)

BEGIN_MESSAGE_MAP(BSizeCustomSheetDialog, PanePage)
ON_MESSAGE(WM_USER + 100, &BSizeCustomSheetDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &BSizeCustomSheetDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL BSizeCustomSheetDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  m_label.SubclassDlgItem(3067, this);
  m_width.SubclassDlgItem(3068, this);
  m_separator.SubclassDlgItem(3069, this);
  m_length.SubclassDlgItem(3070, this);
  CString text;
  m_label.GetWindowText(text);
  m_label.SetText(text);
  for (mvcBaseEdit* edit : {&m_width, &m_length}) {
    edit->SetNumberMode(true, true);
    edit->SetValidate(true);
  }
  ArrangeControls();
  return TRUE;
}

// A text written by the page replaces whatever the user typed, so an earlier refused key no longer
// counts.
void BSizeCustomSheetDialog::SetWidth(double width) {
  m_widthRefused = false;
  if (m_width.GetSafeHwnd()) m_width.SetWindowText(FormatBlankMeasure(width, 20, 23));
}

void BSizeCustomSheetDialog::SetLength(double length) {
  m_lengthRefused = false;
  if (m_length.GetSafeHwnd()) m_length.SetWindowText(FormatBlankMeasure(length, 20, 23));
}

namespace {

// A field whose keystroke was refused holds no text the user meant: it is refused as a whole, and told.
double ReadSheetMeasure(const CWnd& edit, bool keyRefused, int imperialSymbol, int metricSymbol) {
  // NaN compares unequal to everything, itself included, so callers must test the result with
  // std::isnan and not with ==.
  const double refused = std::numeric_limits<double>::quiet_NaN();
  // Tested before the text is read, since what remains in the field after a refused key may still
  // parse as a number.
  if (keyRefused) {
    TellRefusedNumber(&edit, kTypedAmountRange);
    return refused;
  }
  return ReadBoxNumber(&edit, kTypedAmountRange, SymbolBySystem(imperialSymbol, metricSymbol), refused);
}

}  // namespace

// Reading is not silent: a refused field is reported to the user on each call, so read once per
// change and keep the result.
double BSizeCustomSheetDialog::GetWidth() const { return ReadSheetMeasure(m_width, m_widthRefused, 20, 23); }

double BSizeCustomSheetDialog::GetLength() const { return ReadSheetMeasure(m_length, m_lengthRefused, 20, 23); }

void BSizeCustomSheetDialog::iCommit(int id) {
  if (id == 3068) WidthChanged();
  if (id == 3070) LengthChanged();
}

BOOL BSizeCustomSheetDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The refused mark outlives the loss of focus, so that a WidthChanged handler calling GetWidth
  // still gets NaN. It ends when the user enters the field again or the page writes a value. These
  // two lines do not return, so the base class still sees the notification.
  if (HIWORD(wParam) == EN_SETFOCUS && LOWORD(wParam) == 3068) m_widthRefused = false;
  if (HIWORD(wParam) == EN_SETFOCUS && LOWORD(wParam) == 3070) m_lengthRefused = false;
  if (HIWORD(wParam) == EN_KILLFOCUS && (LOWORD(wParam) == 3068 || LOWORD(wParam) == 3070)) {
    iCommit(LOWORD(wParam));
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

LRESULT BSizeCustomSheetDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (HWND edit = CommittedEdit(wParam, lParam)) iCommit(::GetDlgCtrlID(edit));
  return 0;
}

LRESULT BSizeCustomSheetDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  // The null test matters because a field without a window also has a null handle and would
  // otherwise match.
  const HWND edit = reinterpret_cast<HWND>(lParam);
  if (edit && edit == m_width.GetSafeHwnd()) m_widthRefused = true;
  if (edit && edit == m_length.GetSafeHwnd()) m_lengthRefused = true;
  Balloon(lParam, 3081);
  return 0;
}

// The width field, separator and length field fill one row. With g = 5 and a client width of 210,
// the width field runs from 5 to 95, the separator to 105 and the length field to 205. The length
// field takes the remainder, so an odd pixel is not lost.
void BSizeCustomSheetDialog::ArrangeControls() {
  if (!m_length.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = 0;
  const int labelHeight = PagesHeightOf(m_label);
  m_label.SetWindowPos(nullptr, g, y, width, labelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  y += labelHeight + g;
  const int editHeight = PagesHeightOf(m_width);
  const int half = width / 2 - 2 * g;
  m_width.SetWindowPos(nullptr, g, y, half, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_separator.SetWindowPos(nullptr, g + half, y, 2 * g, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_length.SetWindowPos(nullptr, g + half + 2 * g, y, width - half - 2 * g, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void BSizeCustomSheetDialog::OnSize(UINT, int, int) { ArrangeControls(); }

// ---- custom area ----

IMPLEMENT_DYNAMIC(BSizeCustomAreaDialog, PanePage)

BEGIN_MESSAGE_MAP(BSizeCustomAreaDialog, PanePage)
ON_MESSAGE(WM_USER + 100, &BSizeCustomAreaDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &BSizeCustomAreaDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL BSizeCustomAreaDialog::OnInitDialog() {
  PanePage::OnInitDialog();
  m_label.SubclassDlgItem(3072, this);
  m_area.SubclassDlgItem(3073, this);
  CString text;
  m_label.GetWindowText(text);
  m_label.SetText(text);
  m_area.SetNumberMode(true, true);
  m_area.SetValidate(true);
  ArrangeControls();
  return TRUE;
}

void BSizeCustomAreaDialog::SetArea(double area) {
  m_refused = false;
  if (m_area.GetSafeHwnd()) m_area.SetWindowText(FormatBlankMeasure(area, 21, 24));
}

// Uses the same reading as the sheet fields, with the area symbols: NaN and a message to the user
// after a refused key.
double BSizeCustomAreaDialog::GetValue() const { return ReadSheetMeasure(m_area, m_refused, 21, 24); }

BOOL BSizeCustomAreaDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_SETFOCUS && LOWORD(wParam) == 3073) m_refused = false;
  // AreaChanged is raised on every loss of focus, even if the text is unchanged, so handlers must
  // accept a repeated value.
  if (HIWORD(wParam) == EN_KILLFOCUS && LOWORD(wParam) == 3073) {
    AreaChanged();
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

LRESULT BSizeCustomAreaDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (CommittedEdit(wParam, lParam) == m_area.GetSafeHwnd()) AreaChanged();
  return 0;
}

LRESULT BSizeCustomAreaDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  // The mark is set here and used later by GetValue; the balloon alone would not stop the
  // remaining text from being read.
  if (reinterpret_cast<HWND>(lParam) == m_area.GetSafeHwnd()) m_refused = true;
  Balloon(lParam, 3081);
  return 0;
}

// Both controls take the full width between the margins. With g = 5 and a label 12 high, the field
// starts at 17.
void BSizeCustomAreaDialog::ArrangeControls() {
  if (!m_area.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  const int labelHeight = PagesHeightOf(m_label);
  m_label.SetWindowPos(nullptr, g, 0, width, labelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_area.SetWindowPos(nullptr, g, labelHeight + g, width, PagesHeightOf(m_area), SWP_NOZORDER | SWP_NOACTIVATE);
}

void BSizeCustomAreaDialog::OnSize(UINT, int, int) { ArrangeControls(); }

}  // namespace Weldment
