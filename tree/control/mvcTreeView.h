// The owner-drawn tree of every costing tree. The native tree view keeps the items, layout, scrolling,
// keyboard navigation and expand/collapse; this control draws every row itself (icon, label, the value
// right-aligned), keeps its own multi-selection, edits names, values and times in place, drags nodes onto
// others, remembers expanded rows across rebuilds and reports all of it through events. Each item's data is
// its TreeViewNode, which the control owns.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CostingTreeRowRequest.h"
#include "TreeViewNode.h"
#include "TreeViewNodeTable.h"
#include "TreeViewRowTable.h"
#include "costingDelegateDefine.h"

#include "ui/ctl/CToolTipCtrl.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/mfc/MessageMap.h"

namespace Gdiplus {
class Bitmap;
}

class CDC;
class mvcTreeViewEdit;
class mvcTreeViewEditTime;

using mvcTreeViewImageProvider = std::function<std::shared_ptr<Gdiplus::Bitmap>(const CString& name)>;

class mvcTreeView : public CTreeCtrl {
 public:
  using NodeList = std::vector<TreeViewNode*>;

  costingDelegateDefine::delegate<void(TreeViewNode*, bool)> NodeToggled;
  costingDelegateDefine::delegate<void(TreeViewNode*, bool)> SelectionChanged;
  costingDelegateDefine::delegate<void(TreeViewNode*)> NodeDoubleClicked;
  costingDelegateDefine::delegate<void(TreeViewNode*, CString)> ValueEdited;
  costingDelegateDefine::delegate<void(TreeViewNode*, double)> TimeEdited;
  costingDelegateDefine::delegate<void(TreeViewNode*, TreeViewNode*)> NodeDropped;
  costingDelegateDefine::delegate<void()> RenameRejected;
  costingDelegateDefine::delegate<void()> LockedClick;
  costingDelegateDefine::delegate<void(NodeList, mvcTreeView*, CPoint)> MultiContextMenu;
  costingDelegateDefine::delegate<void(NodeList, CString)> MultiValueEdited;

  mvcTreeView();
  ~mvcTreeView() override;

  void Initialize();
  void SetImageProvider(mvcTreeViewImageProvider provider);
  void SetDragCursor(int kind, UINT cursorId);

  void InsertRootNode(TreeViewNode* node);
  void InsertRootNodeAfter(TreeViewNode* node, TreeViewNode* after);
  void InsertNode(TreeViewNode* node, TreeViewNode* parent);
  // Deletes the node's row and every row below it, with their nodes.
  void RemoveNode(TreeViewNode* node);
  // Deletes every row below the node, with their nodes; the node itself stays.
  void DeleteChildNodes(TreeViewNode* parent);
  bool IsNodeExpanded(TreeViewNode* node);
  void ExpandNode(TreeViewNode* node, bool expand);
  void SelectNodes(std::list<TreeViewNode*> nodes);
  void SetRedrawSuspended(bool suspend);
  bool IsRedrawSuspended() const { return m_suspended; }
  void SetShowValues(bool show) { m_showValues = show; }
  bool GetShowValues() const { return m_showValues; }
  void SetTimeMode(bool timeMode) { m_timeMode = timeMode; }
  bool GetTimeMode() const { return m_timeMode; }
  void Lock() { m_locked = true; }
  void Unlock();
  bool IsLocked() const { return m_locked; }
  void BeginValueEditAt(CPoint* screenPoint);
  void BeginTimeEditAt(CPoint* screenPoint);
  void ClearCaret();
  void ClearSelection();
  void SelectRange(HTREEITEM anchor, HTREEITEM item);
  void SetRubberBandEnabled(bool enabled) { m_bandEnabled = enabled; }

  // Row part under x for tooltips: 0 none, 1 icon, 2 name, 3 value.
  int HitPart(HTREEITEM item, CPoint point);
  // mode 0 on the label, 1 on icon or label, 2 on the icon.
  bool HitNodeText(HTREEITEM item, CPoint point, int mode);

  // What the control holds, for its owner and for checks.
  HTREEITEM GetNodeItem(TreeViewNode* node) const;
  TreeViewNode* GetItemNode(HTREEITEM item) const;
  size_t GetNodeCount() const { return m_nodes.Size(); }
  const std::vector<HTREEITEM>& GetSelectionList() const { return m_selection; }
  NodeList GetSelectedNodes() const;
  mvcTreeViewEdit* GetValueEditor() const { return m_valueEdit; }
  mvcTreeViewEditTime* GetTimeEditor() const { return m_timeEdit; }
  // First visible row's index among the visible rows.
  int GetScrollPosition() const;
  // Draws the rows that fit the client area into `dc` (the painting's own work, without the copy).
  void DrawRows(CDC& dc);
  // Rows drawn by the last painting.
  int GetRowsDrawn() const { return m_rowsDrawn; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDblClk(UINT nFlags, CPoint point);
  void OnContextMenu(CWnd* pWnd, CPoint pos);
  void OnKillFocus(CWnd* pNewWnd);
  void OnDestroy();
  LRESULT OnValueCommit(WPARAM wParam, LPARAM lParam);
  LRESULT OnNameCommit(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimeCommit(WPARAM wParam, LPARAM lParam);
  // Another library's question about one row (CostingTreeRowRequest).
  LRESULT OnRowRequest(WPARAM wParam, LPARAM lParam);
  void OnSelChanging(NMHDR* header, LRESULT* result);
  void OnSelChanged(NMHDR* header, LRESULT* result);
  void OnKeyDownNotify(NMHDR* header, LRESULT* result);
  void OnBeginDrag(NMHDR* header, LRESULT* result);
  void OnItemExpanded(NMHDR* header, LRESULT* result);

 private:
  // Each row's node and the stamp it got as it was inserted (stamps are never given twice in the process);
  // no node when the view holds no such row.
  struct RowStamp {
    TreeViewNode* node = nullptr;
    uint64_t stamp = 0;
  };
  using RowIndex = TreeViewRowTable::Index;

  struct Glyph {
    HTREEITEM item;
    CRect rect;
  };

  // A row InsertNode looked up last: the next row's insert asks for it again (the rows of a folder, an
  // operation row under the feature row just inserted). Forgotten whenever a row record is erased.
  struct RecentRow {
    TreeViewNode* node = nullptr;
    HTREEITEM item = nullptr;
    RowIndex row = TreeViewRowTable::kNone;  // kNone when the row is not linked
  };

  void DrawItem(CDC& dc, HTREEITEM item, const CRect& textRect, const CRect& client, const COLORREF colors[9]);
  void DrawGlyph(CDC& dc, HTREEITEM item, const CRect& textRect);
  // `parentNode` is the node of `parent` when InsertNode knows it.
  void RecordItem(TreeViewNode* node, HTREEITEM item, HTREEITEM parent, HTREEITEM after,
                  TreeViewNode* parentNode = nullptr);
  const RecentRow* RecentRowOf(TreeViewNode* node) const;
  void ForgetRecentRows() { m_lastInserted = m_lastParent = RecentRow{}; }
  RowStamp StampOf(HTREEITEM item) const;
  // The next row shown below `item` (expanded rows show their children); null after the last.
  HTREEITEM NextShownRow(HTREEITEM item) const;
  int RowDepth(HTREEITEM item) const;
  // Forgets and deletes the nodes of the item's subtree (the item itself when `withItem`). `row` is the item's
  // record when the caller knows it, else kNone.
  void ForgetSubtree(HTREEITEM item, RowIndex row, bool withItem);
  void DropFromSelection(HTREEITEM item);
  void AppendToSelection(HTREEITEM item);
  bool IsItemSelected(HTREEITEM item) const;
  void ToggleWithCtrl(HTREEITEM item);
  void ReportSelection(HTREEITEM item);
  void StartValueEditor(HTREEITEM item, TreeViewNode* node, int left, int right);
  void StartNameEditor(HTREEITEM item, TreeViewNode* node, int valueWidth);
  void StartTimeEditor(HTREEITEM item, TreeViewNode* node);
  int TextWidth(const CString& text) const;
  std::shared_ptr<Gdiplus::Bitmap> ImageOf(TreeViewNode* node) const;
  int IconWidth(TreeViewNode* node) const;
  bool IsAncestor(HTREEITEM ancestor, HTREEITEM item) const;
  void UpdateDropTarget(HTREEITEM item);
  bool CanDropSelection();
  void DropSelection(HTREEITEM source, HTREEITEM target, bool allowed);
  void EndDrag();
  void DrawRubberBand();
  void FinishRubberBand(CPoint point);
  void NotifyParentSelection(HTREEITEM item, CPoint point);
  void UpdateToolTip(HTREEITEM item, CPoint point, UINT flags);
  template <class F>
  void WithRedrawOff(F defaultHandling);

  bool m_suspended = false;
  mvcTreeViewEdit* m_valueEdit = nullptr;
  mvcTreeViewEditTime* m_timeEdit = nullptr;
  std::shared_ptr<Gdiplus::Bitmap> m_expandedGlyph;
  std::shared_ptr<Gdiplus::Bitmap> m_collapsedGlyph;
  bool m_timeMode = false;
  int m_savedScroll = 0;
  // The blocks of the row records and the expanded-state memory below: a rebuild frees thousands of entries
  // and asks for as many again, which the pool hands back from its own lists instead of the heap's. One pool
  // serves every tree of the thread and keeps its blocks: a pool of each tree's own took its first blocks
  // from the heap with every new tree and gave them all back at its end, which made the heap sweep its
  // free lists.
  std::pmr::memory_resource* m_recordPool;
  TreeViewNodeTable m_nodes;
  // The record of the row a row request handed out last, checked against the handle before use.
  RowIndex m_answeredRow = TreeViewRowTable::kNone;
  // The stamps of rows that could not be linked; a linked row's stamp is in its links.
  std::unordered_map<HTREEITEM, RowStamp> m_stamps;
  CToolTipCtrl m_toolTip;
  bool m_toolTipPass = false;
  bool m_showValues = true;
  HTREEITEM m_dragSource = nullptr;
  HTREEITEM m_dropTarget = nullptr;
  bool m_dragging = false;
  HTREEITEM m_shiftAnchor = nullptr;
  std::vector<HTREEITEM> m_selection;
  bool m_multiSelect = false;
  bool m_dropAllowed = false;
  std::map<int, UINT> m_dragCursors;
  bool m_bandEnabled = true;
  bool m_bandActive = false;
  std::list<Glyph> m_glyphs;
  // By key, looked up once per inserted row: a folder of thousands of rows made an ordered map rebalance
  // for each of them.
  std::pmr::unordered_map<uintptr_t, bool> m_expandedStates{m_recordPool};
  bool m_locked = false;
  mvcTreeViewImageProvider m_imageProvider;
  int m_rowsDrawn = 0;
  // Reused by InsertNode for each row's name.
  CString m_nameBuffer;
  bool m_destroying = false;
  TreeViewRowTable m_rows{m_recordPool};
  // The rows ForgetSubtree has still to forget, of every subtree it is inside: one list kept, instead of one
  // made for each row with children.
  std::vector<std::pair<HTREEITEM, RowIndex>> m_forgetting;
  RecentRow m_lastInserted;
  RecentRow m_lastParent;

  DECLARE_MESSAGE_MAP()
};
