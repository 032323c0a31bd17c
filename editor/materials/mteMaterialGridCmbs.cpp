// The material combo cells: placeholder clearing, the dependent opening rule and the class entry text.
#include "mteMaterialGridCmbs.h"

#include <algorithm>

#include "grid/CGXFont.h"
#include "grid/CGXGridCore.h"
#include "grid/CGXStyle.h"
#include "grid/GridDefs.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {

// The class cell a dependent combo steers the user to is scrolled into view.
constexpr UINT kSteerToClassFlags = GX_SCROLLINVIEW | GX_SMART;

// A null control or one of another type fails the dynamic_cast, and a combo object without an
// existing window fails too. mteOpenDependentMaterialList relies on this answer before it
// static_casts a control to mteGridCmb.
BOOL IsLiveCombo(CGXControl* control) {
  auto* combo = dynamic_cast<mteGridCmb*>(control);
  return combo && combo->m_hWnd && ::IsWindow(combo->m_hWnd);
}

}  // namespace

// --- class combo -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(mteMaterialListGridCmb, mteGridCmb)

mteMaterialListGridCmb::mteMaterialListGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources,
                                               HINSTANCE hLibraryResources)
    : mteGridCmb(pGrid, hLanguageResources, hLibraryResources, 1) {}

// Raises ListOpening with the combo itself, so that the handler knows which list to fill.
// mteOpenDependentMaterialList calls this directly to have a list refilled before a click goes on.
BOOL mteMaterialListGridCmb::NotifySelectionChanged() {
  ListOpening(this);
  return FALSE;
}

BOOL mteMaterialListGridCmb::OnLeftCell(ROWCOL, ROWCOL) {
  // Reports the combo's own cell, the one being left; the new cell passed in is ignored.
  CellLeft(static_cast<unsigned>(m_nRow), static_cast<unsigned>(m_nCol));
  return TRUE;
}

IMPLEMENT_DYNAMIC(mteMaterialGeneralGridCmb, mteMaterialListGridCmb)

BEGIN_MESSAGE_MAP(mteMaterialGeneralGridCmb, mteMaterialListGridCmb)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void mteMaterialGeneralGridCmb::ClearPlaceholderStyle() {
  if (!m_pGrid) return;
  // The cell's present style is read first and written back whole, so that only the italics and
  // the text colour change. When no style can be read, the cell stays as it is.
  CGXStyle style;
  if (!m_pGrid->GetStyleRowCol(m_nRow, m_nCol, style)) return;
  void* itemData = style.GetItemDataPtr();
  style.SetFont(CGXFont().SetItalic(FALSE));
  style.SetTextColor(RGB(0, 0, 0));
  style.SetItemDataPtr(itemData);
  m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol), style);
}

void mteMaterialGeneralGridCmb::OnLButtonDown(UINT, CPoint) {
  // The style is changed before Default() passes the same mouse message on to the window's own
  // processing.
  ClearPlaceholderStyle();
  Default();
}

BOOL mteMaterialGeneralGridCmb::LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) {
  if (!m_pGrid || IsMultiCellSelection()) return FALSE;
  ClearPlaceholderStyle();
  return mteGridCmb::LButtonUp(nFlags, pt, nHitState);
}

// --- dependent combos --------------------------------------------------------------------------------

BOOL mteOpenDependentMaterialList(mteGridCmb& combo, CGXGridCore* pGrid, ROWCOL row, ROWCOL col) {
  // The class cell is at col - 1, so column 0 has to be turned away before the subtraction.
  if (!pGrid || col < 1) return FALSE;
  CGXControl* registered = pGrid->GetRegisteredControl(kMaterialGeneralCmbId);
  if (!IsLiveCombo(registered)) return FALSE;
  auto* classCombo = static_cast<mteGridCmb*>(registered);
  const ROWCOL classCol = col - 1;
  const CString chosen = pGrid->GetValueRowCol(row, classCol);
  // The prompt is stored as ordinary cell text, so a class counts as chosen only if the text is
  // neither empty nor the class combo's key text. Case is ignored: with the key text "Pick one", a
  // cell holding "PICK ONE" still counts as no choice.
  if (!chosen.IsEmpty() && chosen.CompareNoCase(classCombo->GetKeyText().GetString()) != 0) {
    combo.NotifySelectionChanged();
    return TRUE;
  }
  // No class yet: the user is taken to the class cell, with its list refilled and its first entry picked.
  pGrid->SetCurrentCell(row, classCol, kSteerToClassFlags);
  // The control is fetched again for this particular cell and checked anew, since the check above
  // covered only the control registered under the id.
  CGXControl* classControl = pGrid->GetControl(row, classCol);
  if (IsLiveCombo(classControl)) {
    auto* cell = static_cast<mteGridCmb*>(classControl);
    // The refill has to come before CB_SETCURSEL, which picks index 0 of whatever the list then
    // holds.
    cell->NotifySelectionChanged();
    cell->SetActive(TRUE);
    cell->SendMessage(CB_SETCURSEL, 0, 0);
    cell->Refresh();
  }
  // FALSE makes the calling LButtonUp stop, so the dependent combo's click never reaches
  // mteGridCmb.
  return FALSE;
}

IMPLEMENT_DYNAMIC(mteMaterialSpecificGridCmb, mteMaterialListGridCmb)

BOOL mteMaterialSpecificGridCmb::LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) {
  if (!m_pGrid || IsMultiCellSelection()) return FALSE;
  // On success this has already raised ListOpening, so the list is refilled before the base class
  // handles the click.
  if (!mteOpenDependentMaterialList(*this, m_pGrid, m_nRow, m_nCol)) return FALSE;
  return mteGridCmb::LButtonUp(nFlags, pt, nHitState);
}

IMPLEMENT_DYNAMIC(mteMaterialUserNameGridCmb, mteGridCmb)

BEGIN_MESSAGE_MAP(mteMaterialUserNameGridCmb, mteGridCmb)
ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

mteMaterialUserNameGridCmb::mteMaterialUserNameGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources,
                                                       HINSTANCE hLibraryResources)
    : mteGridCmb(pGrid, hLanguageResources, hLibraryResources, 1) {}

BOOL mteMaterialUserNameGridCmb::NotifySelectionChanged() {
  // The second argument stays null until SetSource has been called.
  ListOpening(this, m_pSource);
  return FALSE;
}

BOOL mteMaterialUserNameGridCmb::LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) {
  if (!m_pGrid || IsMultiCellSelection()) return FALSE;
  if (!mteOpenDependentMaterialList(*this, m_pGrid, m_nRow, m_nCol)) return FALSE;
  return mteGridCmb::LButtonUp(nFlags, pt, nHitState);
}

void mteMaterialUserNameGridCmb::OnSysKeyDown(UINT, UINT, UINT) { Default(); }

// --- class entry text --------------------------------------------------------------------------------

// The brackets go from the pattern only: a name keeps every character, "<" and ">" included.
CString mteGeneralMaterialUIData::GetDisplayText() const {
  if (!m_hResources) return CString();
  const CString pattern = mvuLoadString(m_hResources, kMaterialClassDisplayTextId);
  const int length = pattern.GetLength();
  const int first = pattern.Find(u'<');
  if (first < 0 || first + 1 >= length) return CString();
  // The search resumes past the bracket and one placeholder character. That character is never
  // read, so the database name goes into the first placeholder whatever it says, and a longer
  // placeholder would leave its remaining characters in the text.
  const int second = pattern.Find(u'<', first + 2);
  if (second < 0 || second + 1 >= length) return CString();
  auto plain = [&pattern](int from, int to) {
    CString piece = pattern.Mid(from, std::max(0, to - from));
    piece.Remove(u'<');
    piece.Remove(u'>');
    return piece;
  };
  // For example, "<a> - <b>" gives first = 0 and second = 6: the pieces are "", "> - " and ">",
  // which lose their brackets, and the result is the database name, " - " and the class name.
  return plain(0, first) + m_databaseName + plain(first + 2, second) + m_className + plain(second + 2, length);
}

}  // namespace Weldment
