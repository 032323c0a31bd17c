// Filter bar: combo registration, layout over the grid's columns and the change notification.
#include "grid/mteFilterBar.h"

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteFiltersGrid.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Keeps a strip of drop-down combos lined up with the columns of a grid and passes on which one
// the user changed. Combos enter through AddFilterCombo into a map keyed by filter id; the map
// owns them, and the id doubles as the grid column number. Once the window exists, the grid's
// ColumnsLaidOut event drives LayoutCombos, while a combo's change event runs through
// OnComboChanged to FilterChanged. The grid must be set before the window is made and must outlive
// the subscription.
IMPLEMENT_DYNAMIC(mteFilterBar, CDialog)

BEGIN_MESSAGE_MAP(mteFilterBar, CDialog)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

mteFilterBar::mteFilterBar(CWnd* pParent, TemplateInterface* pTemplateData, HINSTANCE hLanguageResources)
    : CDialog(kDialogId, pParent),
      m_pTemplateData(pTemplateData),
      m_hLanguageResources(hLanguageResources),
      m_brush(RGB(200, 200, 200)) {}

mteFilterBar::~mteFilterBar() {
  // Destroying the window here runs OnDestroy while the object is still whole. The two calls below
  // serve a bar that has no window; after OnDestroy they find the flag cleared and the map empty
  // and do nothing.
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
  ReleaseCombos();
}

void mteFilterBar::SetContext(TemplateInterface* pTemplateData, HINSTANCE hLanguageResources) {
  m_pTemplateData = pTemplateData;
  m_hLanguageResources = hLanguageResources;
}

BOOL mteFilterBar::Create(CWnd* pParent) {
  mvuResourceScope scope(m_hLanguageResources);
  return CDialog::Create(kDialogId, pParent);
}

BOOL mteFilterBar::OnInitDialog() {
  CDialog::OnInitDialog();
  // The flag keeps a single subscription, so Unsubscribe has exactly one handler to remove.
  // Without a grid the bar works but is not laid out.
  if (m_pGrid && !m_subscribed) {
    m_pGrid->ColumnsLaidOut += std::make_pair(this, &mteFilterBar::LayoutCombos);
    m_subscribed = true;
  }
  return TRUE;
}

void mteFilterBar::Unsubscribe() {
  if (m_pGrid && m_subscribed) m_pGrid->ColumnsLaidOut -= std::make_pair(this, &mteFilterBar::LayoutCombos);
  m_subscribed = false;
}

void mteFilterBar::ReleaseCombos() {
  for (auto& [id, combo] : m_combos) {
    // The handler goes first, so a change raised while the combo's window is torn down no longer
    // reaches the page.
    combo->GetChangeEvent() -= std::make_pair(this, &mteFilterBar::OnComboChanged);
    if (combo->m_hWnd) combo->DestroyWindow();
    delete combo;
  }
  m_combos.clear();
}

void mteFilterBar::OnDestroy() {
  Unsubscribe();
  Default();
  ReleaseCombos();
}

BOOL mteFilterBar::AddFilterCombo(unsigned filterId, mteFilterCombobox* pCombo) {
  if (!pCombo) return FALSE;
  auto it = m_combos.find(filterId);
  // Another combo under the same id is unhooked and deleted, so pointers to it die here. Passing
  // the combo already registered must not delete it, hence the pointer comparison.
  if (it != m_combos.end() && it->second != pCombo) {
    it->second->GetChangeEvent() -= std::make_pair(this, &mteFilterBar::OnComboChanged);
    if (it->second->m_hWnd) it->second->DestroyWindow();
    delete it->second;
  }
  m_combos[filterId] = pCombo;
  pCombo->GetChangeEvent() += std::make_pair(this, &mteFilterBar::OnComboChanged);
  return TRUE;
}

mteFilterCombobox* mteFilterBar::GetFilterCombo(unsigned filterId) const {
  auto it = m_combos.find(filterId);
  return it == m_combos.end() ? nullptr : it->second;
}

mteFilterCombobox* mteFilterBar::CreateFilterCombo(unsigned filterId, HINSTANCE hLanguageResources,
                                                   HINSTANCE hLibraryResources, CFont* font) {
  auto* combo = new mteFilterCombobox(hLanguageResources, hLibraryResources, static_cast<int>(filterId));
  // The empty rectangle is only a start: LayoutCombos gives the position and width. The control id
  // is 0, as combos are told apart by filter id.
  combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(), this, 0);
  if (font) combo->SetFont(font, TRUE);
  AddFilterCombo(filterId, combo);
  return combo;
}

mteFilterCombobox* mteFilterBar::GetLiveFilterCombo(unsigned filterId) const {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  // A combo object can stay in the map after its window has gone, so the window handle is tested,
  // not just the pointer.
  return combo && ::IsWindow(combo->m_hWnd) ? combo : nullptr;
}

void mteFilterBar::RekeyFilterCombo(unsigned filterId) {
  auto it = m_combos.find(filterId);
  if (it == m_combos.end()) return;
  mteFilterCombobox* combo = it->second;
  m_combos.erase(it);
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  const int system = units ? units->GetUnitSystem() : -1;
  // Id 5 becomes 4 under unit system 1 and 6 under system 0. Without a unit system it becomes -1,
  // stored under the largest unsigned key, which GetFilterCombo finds again when given -1
  // converted the same way.
  const int newId = system == 1 ? static_cast<int>(filterId) - 1 : system == 0 ? static_cast<int>(filterId) + 1 : -1;
  combo->SetFilterId(newId);
  auto taken = m_combos.find(static_cast<unsigned>(newId));
  if (taken != m_combos.end()) {
    // Two combos under one id cannot both be kept; the one already there goes as a re-registration would.
    taken->second->GetChangeEvent() -= std::make_pair(this, &mteFilterBar::OnComboChanged);
    if (taken->second->m_hWnd) taken->second->DestroyWindow();
    delete taken->second;
  }
  // Only the key changes: the change handler stays attached from the first registration, so it
  // must not be added again here.
  m_combos[static_cast<unsigned>(newId)] = combo;
}

void mteFilterBar::LayoutCombos() {
  if (!m_pGrid || !m_pGrid->m_hWnd || !m_hWnd) return;
  // The combos sit 3 pixels below the bar's client top; the same for every bar of the process.
  static const int offset = [this] {
    CRect client;
    GetClientRect(&client);
    return client.top + 3;
  }();
  const ROWCOL columns = m_pGrid->GetColCount();
  for (ROWCOL col = 1; col <= columns; ++col) {
    // Combos whose id is no current column, such as one rekeyed to -1, are not visited and keep
    // their last place.
    auto it = m_combos.find(col);
    if (it == m_combos.end() || !::IsWindow(it->second->m_hWnd)) continue;
    const CRect header = m_pGrid->CalcRectFromRowCol(0, col);
    // Columns are in the grid's client coordinates, the combos are the bar's children: only x is mapped
    // (the bar lies above the grid).
    POINT edges[2] = {{header.left, 0}, {header.right, 0}};
    ::MapWindowPoints(m_pGrid->m_hWnd, m_hWnd, edges, 2);
    // The height is read back and kept; only the position and width follow the column. A header
    // from x 100 to 180, in a grid 10 pixels right of the bar, gives x 110 and width 80.
    CRect current;
    it->second->GetWindowRect(&current);
    it->second->MoveWindow(edges[0].x, header.top + offset, edges[1].x - edges[0].x, current.Height());
  }
}

// The id comes from the combo, not from the map key, so RekeyFilterCombo has to tell the combo its
// new id as well.
void mteFilterBar::OnComboChanged(mteFilterCombobox* pCombo) { FilterChanged(pCombo->GetFilterId()); }

HBRUSH mteFilterBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The bar keeps ownership of the brush; the handle returned must live as long as the window
  // paints with it.
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  if (nCtlColor == CTLCOLOR_STATIC) {
    if (pDC) pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

}  // namespace Weldment
