// The cell styles of the editor's grids and the column widths: every grid writes its cells through these
// operations, so all tables look alike. Program writes lift the kit's read-only lock and put it back, and
// restyling keeps a cell's record id (attribute 141) and a highlighted (0xFACE87) interior.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "grid/CGXComboBoxWnd.h"
#include "grid/CGXControl.h"
#include "mteCellAttributes.h"
#include "mteGridBase.h"
#include "mteGridServices.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

namespace {

// Builds small styles and merges them into grid cells, then sizes the columns from the text shown.
// A setter fills a fresh CGXStyle with just the attributes it means to change and hands it to
// WriteCellStyle, where unlocking, storing, relocking and redrawing happen. The restyling methods
// first read the cell's stored style through OwnCellStyle, because the old interior decides
// whether a new one is set. Widths take two calls in order: FitColumnWidths fills m_columnWidths
// and m_columnWidthSum, and StretchColumns then spreads the spare room and sets the widths on the
// grid.
CGXFont Italic(BOOL italic) { return CGXFont().SetItalic(italic); }

// Text widths in pixels at 100 percent (96 DPI) in the given fonts. One measure of the grid's columns
// asks a few fonts for every shown cell: each font is made once, on one device context, and stays
// selected until another is asked for.
class TextMeasure {
 public:
  TextMeasure() : m_dc(::CreateCompatibleDC(nullptr)) {}
  ~TextMeasure() {
    // GDI does not delete a font properly while it is selected into a device context, so the
    // original font goes back in before the loop deletes the cached ones.
    if (m_selected) ::SelectObject(m_dc, m_original);
    for (const auto& [key, handle] : m_fonts) ::DeleteObject(handle);
    ::DeleteDC(m_dc);
  }
  // A copy would hold the same GDI handles and delete them a second time.
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  int Width(const CGXFont& font, const CString& text) {
    if (text.IsEmpty()) return 0;
    // A font that leaves its size unset is measured at 8 points, and one without a weight at
    // normal weight.
    const double points = font.GetIncludeSize() ? font.GetSize() : 8.0;
    // Points become pixels at 96 DPI, rounded: 8 points give 10.67, plus 0.5 and truncated 11,
    // stored as -11. The minus sign makes CreateFontW take it as character height instead of cell
    // height.
    const Key key{-static_cast<int>(points * 96.0 / 72.0 + 0.5), font.GetIncludeWeight() ? font.GetWeight() : FW_NORMAL,
                  font.GetItalic() != FALSE, std::u16string(font.GetFaceName().GetString())};
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
      HFONT handle = ::CreateFontW(key.height, 0, 0, 0, key.weight, key.italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                                   0, key.face.c_str());
      found = m_fonts.emplace(key, handle).first;
    }
    if (m_selected != found->second) {
      HGDIOBJ previous = ::SelectObject(m_dc, found->second);
      // Only the first selection hands back the context's own font; later ones return a font from
      // the cache, which must not overwrite m_original.
      if (!m_selected) m_original = previous;
      m_selected = found->second;
    }
    // Starts at zero, so a measurement that fails counts as width 0.
    SIZE size{};
    ::GetTextExtentPoint32W(m_dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
  }

 private:
  // Holds the font properties that are passed to CreateFontW with varying values. Another property
  // that should affect the width must be added here and to the comparison, or two different fonts
  // would share one handle.
  struct Key {
    int height;
    int weight;
    bool italic;
    std::u16string face;
    bool operator<(const Key& o) const {
      return std::tie(height, weight, italic, face) < std::tie(o.height, o.weight, o.italic, o.face);
    }
  };
  HDC m_dc;
  std::map<Key, HFONT> m_fonts;
  HFONT m_selected = nullptr;
  HGDIOBJ m_original = nullptr;
};

}  // namespace

// --- Helpers ---

void mteGridBase::SetTextCellLook(CGXStyle& style) {
  style.SetWrapText(FALSE);
  style.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
}

// Sets the new interior only when the cell has an interior of its own that is not the highlight.
// Otherwise `style` stays without one, and merging it leaves the cell's background as it is: a
// white cell takes `color`, while a highlighted cell or one that inherits its background does not
// change.
void mteGridBase::KeepHighlight(const CGXStyle& old, CGXStyle& style, COLORREF color) {
  if (!old.GetIncludeInterior() || old.GetInterior() == kHighlightInterior) return;
  style.SetInterior(color);
}

// Returns a separate style object, which the caller may change or keep across writes, unlike the
// reference from OwnCellStyle.
CGXStyle mteGridBase::ReadCellStyle(ROWCOL row, ROWCOL column) const {
  CGXStyle style;
  GetStyleRowCol(row, column, style, gxCopy);
  return style;
}

// Answers a shared empty style when the cell stores none, so callers can query it without a null
// check. The reference may point at the grid's own style, so finish reading it before writing to
// the same cell.
const CGXStyle& mteGridBase::OwnCellStyle(ROWCOL row, ROWCOL column) const {
  static const CGXStyle none;
  const CGXStyle* own = PeekStyleRowCol(row, column);
  return own ? *own : none;
}

// The read-only lock is put back after every write (two operations once left it lifted for the grid).
void mteGridBase::WriteCellStyle(ROWCOL row, ROWCOL column, const CGXStyle& style, GXModifyType mode) {
  const BOOL wasLocked = UnlockReadOnly();
  SetStyleRange(CGXRange(row, column), style, mode);
  // Relocks only if the lock was set on entry, so a caller that lifted it around a series of
  // writes keeps it lifted.
  if (wasLocked) LockReadOnly();
  RedrawRowCol(row, column);
}

// Overload for styles built on the spot: the style is moved into the grid call, so the caller must
// not use it afterwards.
void mteGridBase::WriteCellStyle(ROWCOL row, ROWCOL column, CGXStyle&& style, GXModifyType mode) {
  const BOOL wasLocked = UnlockReadOnly();
  SetStyleRange(CGXRange(row, column), std::move(style), mode);
  if (wasLocked) LockReadOnly();
  RedrawRowCol(row, column);
}

// --- Number cells ---

void mteGridBase::SetNumberCell(ROWCOL row, ROWCOL column, const CString& text, int decimals) {
  // Four decimals take the text through PastedNumberText; other counts are formatted by Display
  // with the grid's decimal separator. No interior is passed, so the cell keeps its background.
  WriteShownNumber(row, column,
                   decimals == 4 ? PastedNumberText(text) : mvuDecimalText::Display(text, m_decimalSeparator, decimals),
                   std::nullopt);
}

void mteGridBase::SetNumberCell4(ROWCOL row, ROWCOL column, const CString& text) { SetNumberCell(row, column, text, 4); }

void mteGridBase::SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color) {
  WriteShownNumber(row, column, mvuDecimalText::Display(text, m_decimalSeparator, decimals), color);
}

// Shared by the number cells: editable and right-aligned. Without an `interior` the background
// attribute stays unset, which differs from setting a default colour.
void mteGridBase::ShownNumberLook(CGXStyle& style, std::optional<COLORREF> interior) {
  style.SetReadOnly(FALSE).SetAllowEnter(FALSE).SetHorizontalAlignment(DT_RIGHT);
  if (interior) style.SetInterior(*interior);
  SetTextCellLook(style);
}

CGXStyle mteGridBase::ShownNumberStyle(CString shown, std::optional<COLORREF> interior) {
  CGXStyle style;
  style.SetValue(std::move(shown));
  ShownNumberLook(style, interior);
  return style;
}

void mteGridBase::WriteShownNumber(ROWCOL row, ROWCOL column, CString shown, std::optional<COLORREF> interior) {
  WriteCellStyle(row, column, ShownNumberStyle(std::move(shown), interior));
}

// --- Text and control cells ---

void mteGridBase::SetEditCell(ROWCOL row, ROWCOL column, const CString& text) {
  CGXStyle style;
  style.SetControl(kCtrlEdit).SetValue(text);
  SetTextCellLook(style);
  WriteCellStyle(row, column, std::move(style));
}

// Only fills the style passed in; nothing reaches the grid until the caller writes it. Unlike
// SetEditCell, it also fixes white background and black text.
void mteGridBase::SetEditCellStyle(CGXStyle& style) {
  style.SetControl(kCtrlEdit).SetInterior(kWhite).SetTextColor(kBlack);
  SetTextCellLook(style);
}

void mteGridBase::SetHintCell(ROWCOL row, ROWCOL column) {
  auto it = m_hintTexts.find(kTextEntryHint);
  // A text in m_hintTexts wins over the string table. A loaded text is not added to the map, so it
  // is loaded again on the next call.
  const CString hint = it != m_hintTexts.end() ? it->second : mvuLoadString(m_languageModule, kTextEntryHint);
  CGXStyle style;
  style.SetControl(kCtrlEdit).SetValue(hint).SetTextColor(kHintTextColor).SetFont(Italic(TRUE)).SetInterior(kWhite);
  SetTextCellLook(style);
  WriteCellStyle(row, column, std::move(style));
}

CGXStyle mteGridBase::ControlCellStyle(WORD control, CString text, BOOL hint) {
  // Must be worked out before `text` is moved into the style below. An empty text is never shown
  // as a hint, even with `hint` set.
  const bool grey = !text.IsEmpty() && hint;
  CGXStyle style;
  style.SetControl(control).SetInterior(kGreyInterior).SetValue(std::move(text));
  // The upright font is set explicitly, because an unset italic attribute would leave a former
  // hint cell slanted after the merge.
  style.SetTextColor(grey ? kHintTextColor : kBlack).SetFont(Italic(grey ? TRUE : FALSE));
  SetTextCellLook(style);
  return style;
}

void mteGridBase::SetControlCell(ROWCOL row, ROWCOL column, WORD control, CString text, BOOL hint) {
  WriteCellStyle(row, column, ControlCellStyle(control, std::move(text), hint));
}

CGXStyle mteGridBase::StaticCellStyle(CString text, bool readOnly) {
  CGXStyle style;
  style.SetControl(kCtrlStatic).SetInterior(kGreyInterior).SetValue(std::move(text));
  // With `readOnly` false the attribute is left out, not set to FALSE, so a cell that is already
  // read-only stays so. SetStaticCell relies on this, while SetStaticCellText locks the cell.
  if (readOnly) style.SetReadOnly(TRUE);
  SetTextCellLook(style);
  return style;
}

void mteGridBase::SetStaticCell(ROWCOL row, ROWCOL column, const CString& text) {
  WriteCellStyle(row, column, StaticCellStyle(text, false));
}

void mteGridBase::SetStaticCellText(ROWCOL row, ROWCOL column, const CString& text) {
  WriteCellStyle(row, column, StaticCellStyle(text, true));
}

void mteGridBase::SetBoldHeaderCell(ROWCOL row, ROWCOL column, const CString& text) {
  CGXStyle style;
  style.SetControl(kCtrlHeader).SetInterior(kGreyInterior).SetValue(text).SetReadOnly(TRUE);
  style.SetFont(CGXFont().SetBold(TRUE));
  SetTextCellLook(style);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::SetRadioCell(ROWCOL row, ROWCOL column, const CString& value) {
  CGXStyle style;
  // The choice list holds a single blank entry, which gives one button without a visible caption.
  style.SetControl(kCtrlRadio).SetInterior(kGreyInterior).SetChoiceList(u" ").SetValue(value);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::SetCheckCell(ROWCOL row, ROWCOL column, int state) {
  // A state other than checked or unchecked leaves the cell untouched.
  if (state != kCheckStateChecked && state != kCheckStateUnchecked) return;
  CGXStyle style;
  style.SetControl(kCtrlCheck).SetValue(state == kCheckStateChecked ? u"1" : u"0");
  WriteCellStyle(row, column, std::move(style));
}

// Sets the interior without KeepHighlight, so a highlighted cell loses its highlight here, as it
// does in SetGreyCellText. The control type is not changed.
void mteGridBase::SetCellTextAndColor(ROWCOL row, ROWCOL column, const CString& text, COLORREF color) {
  CGXStyle style;
  style.SetValue(text).SetInterior(color);
  SetTextCellLook(style);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::SetGreyCellText(ROWCOL row, ROWCOL column, const CString& text) {
  CGXStyle style;
  style.SetValue(text).SetInterior(kGreyInterior);
  SetTextCellLook(style);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::SetCellItemData(ROWCOL row, ROWCOL column, void* data) {
  CGXStyle style;
  style.SetItemDataPtr(data);
  WriteCellStyle(row, column, std::move(style));
}

// The new attribute passes to the style in SetCellAttribute, so nothing has to be deleted here.
void mteGridBase::SetCellDBId(ROWCOL row, ROWCOL column, WORD attributeId, int id) {
  SetCellAttribute(row, column, attributeId, new mteGridIdDBAttribute(id));
}

// Takes ownership of `attribute`: pass a newly allocated object and do not delete it or hand it to
// a second cell.
void mteGridBase::SetCellAttribute(ROWCOL row, ROWCOL column, WORD attributeId, CGXAbstractUserAttribute* attribute) {
  CGXStyle style;
  style.SetUserAttributePtr(attributeId, attribute);  // the style owns it; the cell keeps a clone
  WriteCellStyle(row, column, std::move(style));
}

// Looks only at the style stored for the cell itself. Without a matching attribute it answers
// FALSE and leaves `id` as the caller set it.
BOOL mteGridBase::GetCellDBId(ROWCOL row, ROWCOL column, int& id, WORD attributeId) const {
  const CGXStyle& style = OwnCellStyle(row, column);
  const auto* attribute = mteFindAttribute<mteGridIdDBAttribute>(style, attributeId);
  if (!attribute) return FALSE;
  id = attribute->GetId();
  return TRUE;
}

// --- Restyling ---

BOOL mteGridBase::SetCellControl(ROWCOL row, ROWCOL column, WORD control) {
  const CGXStyle& old = OwnCellStyle(row, column);
  CGXStyle style;
  style.SetControl(control).SetTextColor(kBlack).SetFont(Italic(FALSE));
  KeepHighlight(old, style, kGreyInterior);
  WriteCellStyle(row, column, std::move(style));
  return FALSE;
}

// SetCellControl's write merges a control, black text and an upright font, and greys an interior that is
// neither the highlight nor grey already.
bool mteGridBase::HasCellControlLook(ROWCOL row, ROWCOL column, WORD control) const {
  const CGXStyle* own = PeekStyleRowCol(row, column);
  if (!own || !own->GetIncludeControl() || own->GetControl() != control) return false;
  if (!own->GetIncludeTextColor() || own->GetTextColor() != kBlack) return false;
  if (!own->GetFont().GetIncludeItalic() || own->GetFont().GetItalic()) return false;
  return !own->GetIncludeInterior() || own->GetInterior() == kHighlightInterior || own->GetInterior() == kGreyInterior;
}

void mteGridBase::MakeCellStatic(ROWCOL row, ROWCOL column) {
  // A combo box control has a window of its own, so it is hidden before its cell turns static;
  // otherwise it could stay visible over the cell.
  if (IsCurrentCell(row, column)) {
    if (auto* combo = dynamic_cast<CGXComboBoxWnd*>(GetCurrentCellControl()))
      if (combo->m_hWnd && combo->IsWindowVisible()) combo->Hide();
  }
  const CGXStyle& old = OwnCellStyle(row, column);
  CGXStyle style;
  style.SetControl(kCtrlStatic).SetReadOnly(TRUE);
  KeepHighlight(old, style, kGreyInterior);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::MakeCellReadOnly(ROWCOL row, ROWCOL column) {
  const CGXStyle& old = OwnCellStyle(row, column);
  CGXStyle style;
  style.SetControl(kCtrlStatic).SetReadOnly(TRUE).SetHorizontalAlignment(DT_LEFT);
  KeepHighlight(old, style, kGreyInterior);
  WriteCellStyle(row, column, std::move(style));
}

// Counterpart of MakeCellReadOnly: right-aligned, unlocked and white unless highlighted. The
// control type is left alone, so a cell made static needs SetCellControl as well.
void mteGridBase::MakeCellEditable(ROWCOL row, ROWCOL column) {
  const CGXStyle& old = OwnCellStyle(row, column);
  CGXStyle style;
  style.SetReadOnly(FALSE).SetHorizontalAlignment(DT_RIGHT);
  KeepHighlight(old, style, kWhite);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::ResetCellTextColor(ROWCOL row, ROWCOL column) {
  CGXStyle style;
  style.SetTextColor(kBlack);
  WriteCellStyle(row, column, std::move(style));
}

void mteGridBase::ResetRowTextColors(int mask, ROWCOL row) {
  // The bits run against the column order, the highest standing for column 1. Mask 10 is 8 + 2 and
  // resets columns 1 and 3. Columns the grid does not have are skipped.
  const struct {
    int bit;
    ROWCOL column;
  } columns[] = {{8, 1}, {4, 2}, {2, 3}, {1, 4}};
  for (const auto& c : columns)
    if ((mask & c.bit) && c.column <= GetColCount()) ResetCellTextColor(row, c.column);
}

void mteGridBase::SetRowNumber(ROWCOL row) {
  CGXStyle style;
  // The number is stored as the value of column 0, not derived when drawn, so it has to be written
  // again when the row's position changes.
  style.SetValue(static_cast<int>(row));
  WriteCellStyle(row, 0, std::move(style));
}

void mteGridBase::SetRowNumberWithDBId(ROWCOL row, WORD attributeId, int id) {
  SetRowNumberWithAttribute(row, attributeId, new mteGridIdDBAttribute(id));
}

// Number and attribute go into one style, so the cell is written and redrawn once.
void mteGridBase::SetRowNumberWithAttribute(ROWCOL row, WORD attributeId, CGXAbstractUserAttribute* attribute) {
  CGXStyle style;
  style.SetValue(static_cast<int>(row));
  style.SetUserAttributePtr(attributeId, attribute);  // the style owns it; the cell keeps a clone
  WriteCellStyle(row, 0, std::move(style));
}

// --- Header texts with units ---

CString mteGridBase::AppendUnitSuffix(const CString& header, int kind) const {
  auto units = mteGridServices::GetUnitSystem();
  // Without a unit system the header comes back unchanged. With one, "Length" and the symbol "mm"
  // become "Length (mm)".
  if (!units) return header;
  return header + u" (" + units->GetUnitSymbol(kind) + u")";
}

CString mteGridBase::AppendRateUnitSuffix(const CString& header, int kindA, int kindB) const {
  auto units = mteGridServices::GetUnitSystem();
  if (!units) return header;
  return header + u" (" + units->GetRateUnitSymbol(kindA, kindB) + u")";
}

CString mteGridBase::AppendCostRateSuffix(const CString& header, int kind) const {
  auto units = mteGridServices::GetUnitSystem();
  if (!units) return header;
  // Same result as AppendRateUnitSuffix with 7 as the first kind.
  return header + u" (" + units->GetRateUnitSymbol(7, kind) + u")";
}

// --- Column widths ---

int mteGridBase::MinimumWidthOfKind(int kind) {
  switch (kind) {
    case 1: return 45;
    case 2:
    case 11:
    case 12: return 35;
    case 4:
    case 5:
    case 10: return 65;
    case 6: return 75;
    case 7: return 55;
    case 8: return 60;
    case 9: return 70;
    case 13: return 120;
    default: return 100;
  }
}

void mteGridBase::FitColumnWidths() {
  if (!m_autoWidths) return;
  // Subtracted as signed values, because unsigned row numbers would wrap to a huge count if the
  // bottom row lay above the top row. In that case the return below keeps the earlier widths.
  const long visible = static_cast<long>(CalcBottomRowFromRect(GetGridRect())) - static_cast<long>(GetTopRow());
  if (visible < 0) return;
  const ROWCOL lastRow = std::min<ROWCOL>(static_cast<ROWCOL>(visible), GetRowCount());
  m_columnWidths.clear();
  m_columnWidthSum = 0;
  TextMeasure measure;
  for (ROWCOL column = GetFirstDataColumn(); column <= GetColCount(); ++column) {
    int width = MinimumWidthOfKind(GetColumnKind(column));
    // Row 0 is included, so the header text also counts towards the width.
    for (ROWCOL row = 0; row <= lastRow; ++row) {
      // An empty cell measures nothing: its style is not composed.
      const CString text = GetCellText(row, column);
      if (text.IsEmpty()) continue;
      // A fresh style for each cell, so nothing composed for the previous one carries over into
      // the font.
      CGXStyle style;
      ComposeStyleRowCol(row, column, &style);
      width = std::max(width, measure.Width(style.GetFont(), text));
    }
    m_columnWidths[column] = width;
    m_columnWidthSum += width;
  }
}

// The measured widths stay as measured; the shares go only to the widths set, so stretching twice does
// not widen the columns twice.
void mteGridBase::StretchColumns() {
  if (!m_autoWidths) return;
  CRect client;
  GetClientRect(&client);
  // The 15 pixels are kept out of the room to share.
  const int free = client.Width() - (m_columnWidthSum + 15);
  // Works on a copy. If no room is free, the measured widths are set unchanged.
  std::map<ROWCOL, int> widths = m_columnWidths;
  if (free > 0 && !widths.empty()) {
    int others = 0;
    for (const auto& [column, width] : widths) {
      const int kind = GetColumnKind(column);
      if (kind != 1 && kind != 13) ++others;
    }
    // Columns of kinds 1 and 13 keep their measured width. If there are no others, nothing is
    // shared, which also avoids dividing by zero.
    if (others > 0) {
      // Both divisions drop their remainder. A client width of 800 and a sum of 485 leave 300;
      // with four sharing columns that is 75 - 11, so each gets 64.
      const int share = free / others - 45 / others;
      for (auto& [column, width] : widths) {
        const int kind = GetColumnKind(column);
        if (kind != 1 && kind != 13) width += share;
      }
    }
  }
  {
    // Holds back painting while the widths change one by one. Restoring the previous state, not
    // plain FALSE, respects a lock the caller already holds; the Redraw afterwards shows the
    // result.
    const BOOL previous = LockUpdate(TRUE);
    for (const auto& [column, width] : widths) SetColWidth(column, column, width);
    LockUpdate(previous);
  }
  Redraw();
}

}  // namespace Weldment
