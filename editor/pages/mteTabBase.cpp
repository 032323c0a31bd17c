// Page base: look, flags, row-number messages, choice texts and the material display names.
#include "pages/mteTabBase.h"

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteGridBase.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CPaintDC.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Gives the editor's pages their common look and helpers: a white background, text loaded from the
// language module, row-number messages and material display names. Derived pages build on it by
// filling the choice tables, resetting their grids and filters, and falling back to a plain layout
// when the language module has no dialog for them. All texts go through LoadText and so depend on
// the module handle given to the constructor.
IMPLEMENT_DYNAMIC(mteTabBase, CDialog)

BEGIN_MESSAGE_MAP(mteTabBase, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

mteTabBase::mteTabBase(CWnd* pParent, const CString& title, HINSTANCE hLanguageResources,
                       HINSTANCE hLibraryResources)
    : CDialog(kDialogId, pParent),
      m_hLanguageResources(hLanguageResources),
      m_hLibraryResources(hLibraryResources),
      m_backgroundBrush(RGB(255, 255, 255)),
      m_title(title) {}

mteTabBase::~mteTabBase() = default;

std::vector<mvmCutMachineCostInfo> mteTabBase::GetRecords() { return m_machineRecords; }

// The copy-as dialog calls this on OK. A page that supplies no version of its own writes nothing
// and leaves the skipped rows as they are.
void mteTabBase::ApplyCopyAs(int, std::vector<int>&, int, int) {}

// The update lock and the switched-off automatic widths are still in force on return, so code that
// refills the grid has to reckon with both.
void mteTabBase::ResetGrid(mteGridBase* pGrid) {
  if (!pGrid) return;
  pGrid->SetAutoColumnWidths(FALSE);
  pGrid->LockUpdate(TRUE);
  pGrid->ResetContents();
}

void mteTabBase::ResetFilterCombos(const std::vector<mteFilterCombobox*>& combos) {
  for (mteFilterCombobox* combo : combos) {
    if (!combo || !::IsWindow(combo->m_hWnd)) continue;
    // The remembered choice is reset along with the selection, otherwise the next refill would
    // bring the old filter back.
    combo->SetRememberedData(0);
    combo->SetCurSel(0);
  }
}

// Runs of three or more consecutive numbers are joined, shorter ones listed singly: 1, 2, 3, 5, 7,
// 8 becomes "1 - 3, 5, 7, 8 ". The rows should be in ascending order, since only neighbours in the
// list are compared.
CString mteTabBase::FormatRowNumbers(const std::vector<int>& rows) {
  CString text;
  auto item = [&text](const CString& part) {
    if (!text.IsEmpty()) text += u", ";
    text += part;
  };
  size_t i = 0;
  while (i < rows.size()) {
    size_t end = i;
    while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
    const size_t run = end - i + 1;
    if (run >= 3) {
      CString part;
      part.Format(u"%d - %d", rows[i], rows[end]);
      item(part);
    } else {
      for (size_t k = i; k <= end; ++k) {
        CString part;
        part.Format(u"%d", rows[k]);
        item(part);
      }
    }
    i = end + 1;
  }
  // The trailing blank separates the numbers from the suffix the message appends. An empty list
  // stays empty.
  if (!text.IsEmpty()) text += u" ";
  return text;
}

// Uses up its arguments: all three are emptied after the message, so the caller can collect the
// next one in the same variables.
void mteTabBase::ShowRowNumbersMessage(std::vector<int>& rows, CString& caption, CString& suffix) {
  const CString message = LoadText(33002) + FormatRowNumbers(rows) + suffix;
  mvcShowInformation(GetBridgeResourceHandle(), message, this, caption);
  rows.clear();
  caption.Empty();
  suffix.Empty();
}

void mteTabBase::InitChoiceTexts() {
  m_choiceTexts.clear();
  m_choiceTexts[0] = LoadText(33069);
  m_choiceTexts[1] = LoadText(33070);
}

// The reverse of InitChoiceTexts. Both must name the same text ids, or a text shown would not lead
// back to its value.
void mteTabBase::InitChoiceTextIds() {
  m_choiceIds.clear();
  m_choiceIds[LoadText(33069)] = 0;
  m_choiceIds[LoadText(33070)] = 1;
}

// The manager works on a copy. If it is missing or fails, the name comes back as given, whatever
// happened to the copy.
CString mteTabBase::GetMaterialClassDisplayName(const CString& name) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  CString text = name;
  if (manager && manager->GetClassDisplayName(text)) return text;
  return name;
}

CString mteTabBase::GetMaterialDisplayName(const CString& name) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  CString text = name;
  if (manager && manager->GetMaterialDisplayName(text)) return text;
  return name;
}

BOOL mteTabBase::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

// A page is part of its document's window: Enter and Escape must not end it.
void mteTabBase::OnOK() {}
void mteTabBase::OnCancel() {}

void mteTabBase::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  // Without a memory bitmap the white is painted straight to the window.
  if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    return;
  }
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(&client, RGB(255, 255, 255));
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC, being declared after it, and GDI does not delete
  // a bitmap that is still selected.
  memory.SelectObject(old);
}

// The brushes returned stay owned here or by the system, so none is created per message.
// Transparent text mode lets the white show behind static labels.
HBRUSH mteTabBase::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  switch (nCtlColor) {
    case CTLCOLOR_STATIC:
      if (pDC) pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX: return static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
    default: return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  }
}

CString mteTabBase::LoadText(UINT id) const { return mvuLoadString(m_hLanguageResources, id); }

// The language module's dialog wins. The fallback is a bare child window with one grid per id, all
// at the same place and 100 by 100, so the page has to position them itself.
std::optional<mrv::res::DialogLayout> mteTabBase::LayoutOrGridItems(std::initializer_list<UINT> gridIds, short cx,
                                                                    short cy, DWORD gridStyle) const {
  {
    mvuResourceScope scope(m_hLanguageResources);
    if (auto layout = CDialog::LoadLayout()) return layout;
  }
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = cx;
  layout.cy = cy;
  for (UINT id : gridIds) {
    mrv::res::DialogItem grid;
    grid.className = u"GXWND";
    grid.id = id;
    grid.style = gridStyle;
    grid.cx = 100;
    grid.cy = 100;
    layout.items.push_back(grid);
  }
  return layout;
}

}  // namespace Weldment
