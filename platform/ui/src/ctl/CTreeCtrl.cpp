// CTreeCtrl: the tree view messages.
#include "ui/ctl/CTreeCtrl.h"

#include "ui/draw/CImageList.h"

// Drives a tree view by TVM_ messages; the items live in the control and are named here by
// HTREEITEM handles. The convenience InsertItem overloads gather their arguments into one
// structure for the overload that sends it. Text, data, image and state accessors each fill a
// TVITEMW whose mask says which fields count, then go through GetItem or SetItem. Navigation goes
// through GetNextItem and selection through Select, with a TVGN_ code choosing the relation. A
// handle is of no use once its item has been deleted.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {
LPARAM ItemParam(HTREEITEM h) { return reinterpret_cast<LPARAM>(h); }
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTW lpInsertStruct) {
  // Returns null when the insertion fails, so callers can test the handle before using it as a
  // parent.
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCWSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = hParent;
  ins.hInsertAfter = hInsertAfter;
  // Only fields named in nMask are read by the control, so the shorter overloads can pass zeros
  // for the rest.
  ins.item.mask = nMask;
  // The cast only satisfies the structure's type, which also serves for reading; the control does
  // not write to the string here.
  ins.item.pszText = const_cast<LPWSTR>(lpszItem);
  ins.item.iImage = nImage;
  ins.item.iSelectedImage = nSelectedImage;
  ins.item.state = nState;
  ins.item.stateMask = nStateMask;
  ins.item.lParam = lParam;
  return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // With TVIF_TEXT alone the item gets no image, state or data of its own; those can be set later
  // through the item setters.
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  // Both image bits are needed, since the control keeps separate pictures for the normal and the
  // selected item.
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, ItemParam(hItem))); }
// Deleting the TVI_ROOT pseudo-item removes the whole tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, ItemParam(hItem)));
}

BOOL CTreeCtrl::GetItem(TVITEMW* pItem) const {
  // pItem must arrive with mask and hItem set; the control fills in only the fields that the mask
  // asks for.
  return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEMW* pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem))); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  // Grows the buffer until the text fits, so long labels come back whole.
  for (int size = 256;; size *= 4) {
    std::u16string buffer(static_cast<size_t>(size), u'\0');
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = hItem;
    it.pszText = buffer.data();
    // The count includes the terminating NUL, so at most size - 1 units of text come back.
    it.cchTextMax = size;
    // A failed read, as for a bad handle, looks the same to the caller as an empty label.
    if (!GetItem(&it)) return CString();
    CString text(buffer.c_str());
    // A text of exactly size - 1 units may have been cut, so it is read again: 255 units in a
    // buffer of 256 leads to a try with 1024. The sizes grow up to 1048576, where the text is
    // returned as it is and the loop ends.
    if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
  }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCWSTR lpszItem) {
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = hItem;
  it.pszText = const_cast<LPWSTR>(lpszItem);
  return SetItem(&it);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = hItem;
  // A result of 0 can mean a failed read or a stored 0, so callers that must tell them apart need
  // GetItem.
  return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = hItem;
  it.lParam = static_cast<LPARAM>(dwData);
  return SetItem(&it);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEMW it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = hItem;
  // On failure the two output arguments keep their old values.
  if (!GetItem(&it)) return FALSE;
  nImage = it.iImage;
  nSelectedImage = it.iSelectedImage;
  return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TVITEMW it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = hItem;
  it.iImage = nImage;
  it.iSelectedImage = nSelectedImage;
  // Both indexes are written, so to change one the caller must pass the current value of the
  // other.
  return SetItem(&it);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TVITEMW it{};
  it.mask = TVIF_STATE;
  it.hItem = hItem;
  it.state = nState;
  // Only bits set in nStateMask change, so a state can be cleared by naming it in the mask and
  // leaving it out of nState.
  it.stateMask = nStateMask;
  return SetItem(&it);
}
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
  // The check box is a state image whose index sits in bits 12 to 15: 1 is unchecked, 2 is
  // checked. 0x2000 gives 2 - 1 = 1, hence TRUE. Index 0, no box, wraps to a large unsigned number
  // and gives FALSE.
  return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1 ? TRUE : FALSE;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
  // Writes the index that GetCheck reads: 2 becomes 0x2000 and 1 becomes 0x1000. The mask leaves
  // the other state bits, such as selection and expansion, untouched.
  return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEMW it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = hItem;
  // The control reports its own child flag, so this does not walk the tree.
  return GetItem(&it) && it.cChildren != 0 ? TRUE : FALSE;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  // Returns null when no such item exists, which is how a walk over siblings or children ends.
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, ItemParam(hItem)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
// The root, caret, first visible, last visible and drop target lookups concern the whole tree, so
// they pass no starting item.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
  // nCode decides what selecting means: the caret item, the drop highlight or the item scrolled to
  // the top. A null item with TVGN_CARET clears the selection.
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, ItemParam(hItem)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, ItemParam(hItem))); }
CWnd* CTreeCtrl::EditLabel(HTREEITEM hItem) {
  // The edit control belongs to the tree view and goes away when editing ends, so the returned
  // wrapper is only for use during the edit.
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELW, 0, ItemParam(hItem))));
}
CWnd* CTreeCtrl::GetEditControl() const {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
  // TRUE drops the typed text, FALSE keeps it.
  return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, ItemParam(hItem))); }
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort) {
  return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  // The rectangle also carries the request, so it cannot be left out: the item handle is stored
  // over its first bytes, where TVM_GETITEMRECT looks for it, and the answer then overwrites it.
  if (!lpRect) return FALSE;
  *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO hti{pt, 0, nullptr};
  HTREEITEM h = HitTest(&hti);
  // The flags are filled in even when no item is hit, and tell where the point lies, for example
  // below the last item.
  if (pFlags) *pFlags = hti.flags;
  return h;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
SHORT CTreeCtrl::SetItemHeight(SHORT cyHeight) {
  return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(static_cast<WORD>(cyHeight))));
}
SHORT CTreeCtrl::GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
COLORREF CTreeCtrl::SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr))); }
COLORREF CTreeCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
COLORREF CTreeCtrl::SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr))); }
COLORREF CTreeCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
HIMAGELIST CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  // A null pImageList removes the list of that type. The previous list is returned, and the tree
  // view does not destroy it.
  return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                  reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr)));
}
HIMAGELIST CTreeCtrl::GetImageList(int nImageListType) const {
  return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType)));
}
