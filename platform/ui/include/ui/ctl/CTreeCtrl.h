// The class layer's wrapper of the tree view control.
#pragma once

#include "ui/ctl/TreeViewControl.h"
#include "ui/mfc/CWnd.h"

// Presents a tree view as a CWnd with typed members to build, walk, select, edit and measure its
// items. InsertItem returns the HTREEITEM that the other members take, and that handle is dead
// once its item or an ancestor is deleted. Walking starts from GetRootItem and goes on through the
// child and sibling getters, with null marking the end. Image lists are passed only by pointer, so
// this declaration is enough here.
class CImageList;

class PLATFORM_API CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  HTREEITEM InsertItem(LPTVINSERTSTRUCTW lpInsertStruct);
  // nMask says which of the image, state and lParam arguments count; a value whose TVIF_ bit is
  // missing is ignored.
  HTREEITEM InsertItem(UINT nMask, LPCWSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCWSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  // Takes the whole subtree with it, so fetch the next sibling before deleting while walking.
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM hItem, UINT nCode);

  BOOL GetItem(TVITEMW* pItem) const;
  BOOL SetItem(TVITEMW* pItem);
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCWSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  // Only the bits in nStateMask change: state 0 with mask TVIS_BOLD clears bold and leaves the
  // rest alone.
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  // A check box is a state image held in bits 12 to 15 of the item state: image 1 (0x1000) is
  // unchecked and image 2 (0x2000) is checked, so it needs a tree with TVS_CHECKBOXES.
  BOOL GetCheck(HTREEITEM hItem) const;
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
  BOOL ItemHasChildren(HTREEITEM hItem) const;

  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetFirstVisibleItem() const;
  // Follows the order of the expanded rows, so it may step to a child, a sibling or an ancestor's
  // sibling.
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetLastVisibleItem() const;
  HTREEITEM GetDropHilightItem() const;

  BOOL Select(HTREEITEM hItem, UINT nCode);
  BOOL SelectItem(HTREEITEM hItem);
  BOOL SelectDropTarget(HTREEITEM hItem);
  BOOL SelectSetFirstVisible(HTREEITEM hItem);
  BOOL EnsureVisible(HTREEITEM hItem);
  CWnd* EditLabel(HTREEITEM hItem);
  CWnd* GetEditControl() const;
  // TRUE drops the typed text, FALSE keeps it.
  BOOL EndEditLabelNow(BOOL fCancelWithoutSave);
  BOOL SortChildren(HTREEITEM hItem);
  // Sorts one level only, the children of the parent named in pSort, and the callback is given the
  // lParam values of the two items, not their handles.
  BOOL SortChildrenCB(LPTVSORTCB pSort);

  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
  // The point is in client coordinates; a null result means no item is there, and pFlags may be
  // left null when the part hit does not matter.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
  UINT GetCount() const;
  UINT GetVisibleCount() const;
  UINT GetIndent() const;
  void SetIndent(UINT nIndent);
  SHORT SetItemHeight(SHORT cyHeight);
  SHORT GetItemHeight() const;
  COLORREF SetBkColor(COLORREF clr);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF clr);
  COLORREF GetTextColor() const;
  // The list behind the handle: the class library would hand back a wrapper object, this layer has none to
  // give, so the previous list comes back as a handle only.
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType);
  HIMAGELIST GetImageList(int nImageListType) const;
};
