// The costing tree control: node ownership, painting, hit tests, in-place editing, expanded-state memory,
// the multi-selection, the rubber band, context menus, drag and drop and tooltips.
#include "mvcTreeView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "EstimateTreeServices.h"
#include "mvcTreeViewEdit.h"
#include "mvcTreeViewEditTime.h"

#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CClientDC.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CFont.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"
#include "ui/draw/Gdiplus.h"
#include "ui/res/ModuleState.h"

namespace {

constexpr int kItemHeight = 24;
constexpr int kValueMargin = 5;
constexpr int kIconGap = 3;
constexpr UINT kRowTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// One band at a time across every tree of the process.
CPoint g_bandStart;
CPoint g_bandEnd;

COLORREF GdiColor(uint32_t argb) { return mvcColorRefFromArgb(argb); }

CRect NormalisedBand() {
  CRect band(std::min(g_bandStart.x, g_bandEnd.x), std::min(g_bandStart.y, g_bandEnd.y),
             std::max(g_bandStart.x, g_bandEnd.x), std::max(g_bandStart.y, g_bandEnd.y));
  return band;
}

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The last painting's buffer, kept for the next painting of a tree of the thread at the same size: a buffer
// made for each painting was a client area of pixels filled black before the rows filled it again.
struct BackBuffer {
  std::unique_ptr<CBitmap> bitmap;
  int width = 0;
  int height = 0;
};

BackBuffer& SpareBackBuffer() {
  thread_local BackBuffer spare;
  return spare;
}

// Trees live and die on the thread that made them, so the pool needs no lock. The maps' bucket arrays of a
// tree of thousands of rows are kept too: each tree took them from the heap again and gave them back at its
// end, where a free that large made the heap sweep its free lists.
std::pmr::memory_resource* RowRecordPool() {
  thread_local std::pmr::unsynchronized_pool_resource pool(std::pmr::pool_options{0, size_t(1) << 18});
  return &pool;
}

}  // namespace

BEGIN_MESSAGE_MAP(mvcTreeView, CTreeCtrl)
  // First: a script's walk sends it for every row.
  ON_MESSAGE(kCostingTreeRowRequestMessage, &mvcTreeView::OnRowRequest)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_PRINTCLIENT, &mvcTreeView::OnPrintClient)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_CONTEXTMENU()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_MESSAGE(kTreeValueCommitMessage, &mvcTreeView::OnValueCommit)
  ON_MESSAGE(kTreeNameCommitMessage, &mvcTreeView::OnNameCommit)
  ON_MESSAGE(kTreeTimeCommitMessage, &mvcTreeView::OnTimeCommit)
  ON_NOTIFY_REFLECT(TVN_SELCHANGINGW, &mvcTreeView::OnSelChanging)
  ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, &mvcTreeView::OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_KEYDOWN, &mvcTreeView::OnKeyDownNotify)
  ON_NOTIFY_REFLECT(TVN_BEGINDRAGW, &mvcTreeView::OnBeginDrag)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDW, &mvcTreeView::OnItemExpanded)
END_MESSAGE_MAP()

mvcTreeView::mvcTreeView() : m_recordPool(RowRecordPool()) {}

mvcTreeView::~mvcTreeView() {
  // A control whose window never existed (or was never destroyed) still owns its nodes and editors.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  m_nodes.ForEach([](TreeViewNode* node, HTREEITEM) { delete node; });
  m_nodes.Clear();
  ForgetRecentRows();
  m_stamps.clear();
  delete m_valueEdit;
  delete m_timeEdit;
}

void mvcTreeView::Initialize() {
  SetItemHeight(kItemHeight);
  CFont* font = GetFont();
  if (!m_valueEdit) {
    m_valueEdit = new mvcTreeViewEdit;
    m_valueEdit->Create(0x508010C4, CRect(0, 0, 0, 0), this, 0);
    m_valueEdit->ShowWindow(SW_HIDE);
    if (font) m_valueEdit->SetFont(font);
  }
  if (!m_timeEdit) {
    m_timeEdit = new mvcTreeViewEditTime;
    m_timeEdit->Create(0x5000000D, CRect(0, 0, 0, 0), this, 0);
    m_timeEdit->SetFormat(u"HH:mm:ss");
    m_timeEdit->ShowWindow(SW_HIDE);
    if (font) m_timeEdit->SetFont(font);
  }
  if (m_imageProvider) {
    m_expandedGlyph = m_imageProvider(u"ExpandedPlus");
    m_collapsedGlyph = m_imageProvider(u"CollapsedPlus");
  }
  if (!m_toolTip.m_hWnd) {
    m_toolTip.Create(this, 0x20);
    m_toolTip.AddTool(this, LPSTR_TEXTCALLBACKW);
    m_toolTip.Activate(TRUE);
  }
  ModifyStyle(0, WS_CLIPSIBLINGS);
}

void mvcTreeView::SetImageProvider(mvcTreeViewImageProvider provider) { m_imageProvider = std::move(provider); }

void mvcTreeView::SetDragCursor(int kind, UINT cursorId) { m_dragCursors.emplace(kind, cursorId); }

// ---- nodes ----

void mvcTreeView::RecordItem(TreeViewNode* node, HTREEITEM item, HTREEITEM parent, HTREEITEM after,
                             TreeViewNode* parentNode) {
  static uint64_t lastStamp = 0;
  m_nodes.Set(node, item);
  // A handle the control gives again after a delete the view did not see keeps nothing of its earlier row.
  if (const RowIndex stale = m_rows.Find(item); stale != TreeViewRowTable::kNone) {
    m_rows.Forget(stale);
    ForgetRecentRows();
  }
  RowIndex parentRow = TreeViewRowTable::kNone;
  if (parent) {
    const RecentRow* recent = RecentRowOf(parentNode);
    if (recent && recent->item == parent) parentRow = recent->row;
    if (parentRow == TreeViewRowTable::kNone) parentRow = m_rows.Find(parent);
  }
  const RowStamp stamp{node, ++lastStamp};
  RowIndex row = TreeViewRowTable::kNone;
  // A row under a parent inserted past the view is not linked: its stamp is kept apart.
  if (!parent || parentRow != TreeViewRowTable::kNone) {
    row = m_rows.Link(item, parentRow, after ? m_rows.Find(after) : TreeViewRowTable::kNone);
    TreeViewRowTable::Row& links = m_rows.At(row);
    links.node = stamp.node;
    links.stamp = stamp.stamp;
    if (!m_stamps.empty()) m_stamps.erase(item);
  } else {
    m_stamps[item] = stamp;
  }
  // A node inserted again has only its new row.
  if (m_lastParent.node == node) m_lastParent = RecentRow{};
  if (parentNode && parent) m_lastParent = RecentRow{parentNode, parent, parentRow};
  m_lastInserted = RecentRow{node, item, row};
}

const mvcTreeView::RecentRow* mvcTreeView::RecentRowOf(TreeViewNode* node) const {
  if (!node) return nullptr;
  if (m_lastInserted.node == node) return &m_lastInserted;
  if (m_lastParent.node == node) return &m_lastParent;
  return nullptr;
}

mvcTreeView::RowStamp mvcTreeView::StampOf(HTREEITEM item) const {
  if (!item) return {};
  if (!m_stamps.empty()) {
    auto unlinked = m_stamps.find(item);
    if (unlinked != m_stamps.end()) return unlinked->second;
  }
  const RowIndex row = m_rows.Find(item);
  if (row == TreeViewRowTable::kNone) return {};
  const TreeViewRowTable::Row& links = m_rows.At(row);
  return RowStamp{links.node, links.stamp};
}

HTREEITEM mvcTreeView::GetNodeItem(TreeViewNode* node) const {
  return m_nodes.Find(node);
}

TreeViewNode* mvcTreeView::GetItemNode(HTREEITEM item) const {
  return item ? reinterpret_cast<TreeViewNode*>(GetItemData(item)) : nullptr;
}

void mvcTreeView::InsertRootNode(TreeViewNode* node) {
  if (!node) return;
  CString name;
  node->GetName(name);
  HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, name, 0, 1, 0, 0,
                              reinterpret_cast<LPARAM>(node), TVI_ROOT, TVI_LAST);
  if (!item) return;
  RecordItem(node, item, nullptr, nullptr);
}

void mvcTreeView::InsertRootNodeAfter(TreeViewNode* node, TreeViewNode* after) {
  HTREEITEM afterItem = GetNodeItem(after);
  if (!node || !afterItem) return;
  CString name;
  node->GetName(name);
  HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_PARAM, name, 0, 0, 0, 0, reinterpret_cast<LPARAM>(node), TVI_ROOT,
                              afterItem);
  if (!item) return;
  RecordItem(node, item, nullptr, afterItem);
}

void mvcTreeView::InsertNode(TreeViewNode* node, TreeViewNode* parent) {
  if (!node) return;
  const RecentRow* recent = RecentRowOf(parent);
  HTREEITEM parentItem = recent ? recent->item : GetNodeItem(parent);
  node->SetTimeMode(m_timeMode);
  // The name is read into the last row's buffer, which a name no longer than it fills without asking the
  // heap; the control copies the text, so the buffer is free again once the row is in. Taken, not shared,
  // in case a node's name reaches back into the view.
  CString name = std::move(m_nameBuffer);
  name.Empty();  // a name may be built onto what it is given, which was empty before
  node->GetName(name);
  HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_PARAM, name, 0, 0, 0, 0, reinterpret_cast<LPARAM>(node),
                              parentItem ? parentItem : TVI_ROOT, TVI_LAST);
  m_nameBuffer = std::move(name);
  if (!item) return;
  RecordItem(node, item, parentItem, nullptr, parent);
  if (const uintptr_t key = node->GetKey()) {
    // A row seen for the first time is remembered closed, so that its expansions are remembered too.
    auto [found, first] = m_expandedStates.try_emplace(key, false);
    if (!first && found->second) {
      // The parent row opens with it, so that the row is seen where it was left.
      if (parentItem) Expand(parentItem, TVE_EXPAND);
      SetItemState(item, TVIS_EXPANDED, TVIS_EXPANDED);
    }
  }
  if (parent) parent->AddChild(node);
  node->SetParent(parent);
}

HTREEITEM mvcTreeView::NextShownRow(HTREEITEM item) const {
  RowIndex row = m_rows.Find(item);
  if (row == TreeViewRowTable::kNone) return GetNextVisibleItem(item);
  const RowIndex first = m_rows.At(row).first;
  if (first != TreeViewRowTable::kNone && (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED))
    return m_rows.At(first).item;
  for (; row != TreeViewRowTable::kNone; row = m_rows.At(row).parent) {
    const RowIndex next = m_rows.At(row).next;
    if (next != TreeViewRowTable::kNone) return m_rows.At(next).item;
  }
  return nullptr;
}

int mvcTreeView::RowDepth(HTREEITEM item) const {
  int depth = 0;
  RowIndex row = m_rows.Find(item);
  if (row == TreeViewRowTable::kNone) return 0;
  for (row = m_rows.At(row).parent; row != TreeViewRowTable::kNone; row = m_rows.At(row).parent) ++depth;
  return depth;
}

void mvcTreeView::DropFromSelection(HTREEITEM item) {
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), item), m_selection.end());
  if (m_shiftAnchor == item) m_shiftAnchor = nullptr;
  if (m_dragSource == item || m_dropTarget == item) {
    m_dragSource = m_dropTarget = nullptr;
    m_dragging = false;
  }
}

void mvcTreeView::ForgetSubtree(HTREEITEM item, RowIndex row, bool withItem) {
  // The rows are the full record of the subtree (a leaf class may keep no child list): the links made as
  // they were inserted, or the control's own rows for a row inserted past them.
  if (!m_rows.Holds(row, item)) row = m_rows.Find(item);
  const size_t base = m_forgetting.size();
  if (row != TreeViewRowTable::kNone) {
    for (RowIndex child = m_rows.At(row).first; child != TreeViewRowTable::kNone; child = m_rows.At(child).next)
      m_forgetting.emplace_back(m_rows.At(child).item, child);
  } else {
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
      m_forgetting.emplace_back(child, TreeViewRowTable::kNone);
  }
  // Last first: each row then leaves the end of its parent's list. A row's number is checked before it is
  // used: deleting a node may have reached back into the view.
  const bool hadChildren = m_forgetting.size() > base;
  while (m_forgetting.size() > base) {
    const auto [child, childRow] = m_forgetting.back();
    m_forgetting.pop_back();
    // The next row's node and its entry in the node table are asked for now, to be in the cache when that
    // row's turn comes: in a tree of thousands both are long out of it, and each delete waited for them.
    if (m_forgetting.size() > base) {
      const auto [next, nextRow] = m_forgetting.back();
      if (m_rows.Holds(nextRow, next)) {
        const TreeViewNode* nextNode = m_rows.At(nextRow).node;
        __builtin_prefetch(nextNode);
        m_nodes.Prefetch(nextNode);
      }
    }
    ForgetSubtree(child, childRow, true);
  }
  if (!withItem) return;
  if (hadChildren && !m_rows.Holds(row, item)) row = m_rows.Find(item);
  // The node the row was inserted with (rows' data is never set again), without asking the control: an
  // unlinked row's stamp first, as StampOf reads them.
  TreeViewNode* node = nullptr;
  bool known = false;
  if (!m_stamps.empty()) {
    auto unlinked = m_stamps.find(item);
    if (unlinked != m_stamps.end()) {
      node = unlinked->second.node;
      known = true;
      m_stamps.erase(unlinked);
    }
  }
  if (row != TreeViewRowTable::kNone) {
    if (!known) node = m_rows.At(row).node;
    known = known || node;
    ForgetRecentRows();
    m_rows.Forget(row);
  }
  if (!known) node = GetItemNode(item);
  DropFromSelection(item);
  if (!m_glyphs.empty()) m_glyphs.remove_if([item](const Glyph& glyph) { return glyph.item == item; });
  if (node) {
    if (m_nodes.Erase(node, item)) {
      ForgetRecentRows();
      delete node;
    }
  }
}

void mvcTreeView::RemoveNode(TreeViewNode* node) {
  HTREEITEM item = GetNodeItem(node);
  if (!item) return;
  ForgetSubtree(item, TreeViewRowTable::kNone, true);
  DeleteItem(item);
}

void mvcTreeView::DeleteChildNodes(TreeViewNode* parent) {
  HTREEITEM parentItem = GetNodeItem(parent);
  // Sized once: grown by doubling, a folder of thousands of rows asked the heap for ever larger blocks,
  // each of which made it sweep the small blocks the rows' deletion had just freed.
  const size_t expected = parent ? static_cast<size_t>(std::max(parent->GetChildCount(), 0)) : 0;
  if (parent) parent->ClearChildren();
  if (parentItem) {
    std::vector<HTREEITEM> children;
    children.reserve(expected);
    for (HTREEITEM child = GetChildItem(parentItem); child; child = GetNextSiblingItem(child)) children.push_back(child);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      ForgetSubtree(*child, TreeViewRowTable::kNone, true);
      DeleteItem(*child);
    }
  }
  m_selection.clear();
}

bool mvcTreeView::IsNodeExpanded(TreeViewNode* node) {
  HTREEITEM item = node ? GetNodeItem(node) : nullptr;
  return item && (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
}

void mvcTreeView::ExpandNode(TreeViewNode* node, bool expand) {
  HTREEITEM item = GetNodeItem(node);
  if (!item) return;
  Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  if (!node->HasChildren()) return;
  std::list<TreeViewNode*> children;
  node->GetChildren(children);
  for (TreeViewNode* child : children)
    if (child) ExpandNode(child, expand);
}

void mvcTreeView::SelectNodes(std::list<TreeViewNode*> nodes) {
  ClearSelection();
  // Rows of one folder come together: its expansion is looked at once, and each row listed once without
  // searching the growing list.
  std::unordered_set<HTREEITEM> listed;
  HTREEITEM expanded = nullptr;
  for (TreeViewNode* node : nodes) {
    HTREEITEM item = GetNodeItem(node);
    if (!item) continue;
    HTREEITEM parentItem = GetParentItem(item);
    if (!parentItem) continue;
    if (parentItem != expanded) {
      if (!(GetItemState(parentItem, TVIS_EXPANDED) & TVIS_EXPANDED)) Expand(parentItem, TVE_EXPAND);
      expanded = parentItem;
    }
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    if (listed.insert(item).second) m_selection.push_back(item);
  }
}

int mvcTreeView::GetScrollPosition() const {
  HTREEITEM first = GetFirstVisibleItem();
  int index = 0;
  for (HTREEITEM item = GetRootItem(); item && item != first; item = GetNextVisibleItem(item)) ++index;
  return first ? index : 0;
}

void mvcTreeView::SetRedrawSuspended(bool suspend) {
  if (suspend) {
    m_savedScroll = GetScrollPosition();
    SetRedraw(FALSE);
    m_suspended = true;
  } else {
    m_suspended = false;
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_savedScroll), 0);
    SetRedraw(TRUE);
  }
}

void mvcTreeView::Unlock() {
  m_locked = false;
  if (m_dragging) EndDrag();
}

void mvcTreeView::ClearCaret() { SelectItem(nullptr); }

// ---- painting ----

BOOL mvcTreeView::OnEraseBkgnd(CDC*) { return TRUE; }

void mvcTreeView::OnPaint() {
  CPaintDC paint(this);
  if (m_suspended) return;
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  // Taken while in use: a painting inside this one makes its own. The rows fill all of it first.
  BackBuffer buffer = std::move(SpareBackBuffer());
  if (!buffer.bitmap || buffer.width != client.Width() || buffer.height != client.Height()) {
    buffer.bitmap = std::make_unique<CBitmap>();
    const bool made = buffer.bitmap->CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    buffer.width = made ? client.Width() : -1;
    buffer.height = client.Height();
  }
  CBitmap* old = memory.SelectObject(buffer.bitmap.get());
  DrawRows(memory);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
  SpareBackBuffer() = std::move(buffer);
}

LRESULT mvcTreeView::OnPrintClient(WPARAM wParam, LPARAM) {
  if (!wParam || m_suspended) return 0;
  CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
  DrawRows(*dc);
  return 0;
}

void mvcTreeView::DrawRows(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  CFont* font = GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  uint32_t table[9] = {};
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem()) {
    table[1] = drawItem->GetHostColor1();
    table[3] = drawItem->GetHostColor3();
  }
  COLORREF colors[9];
  for (int i = 0; i < 9; ++i) colors[i] = GdiColor(table[i]);
  dc.FillSolidRect(&client, colors[3]);
  m_glyphs.clear();
  std::vector<Glyph> topRows;
  m_rowsDrawn = 0;
  // Only rows that reach into the client area are visited: a long expanded tree paints in the time of
  // the rows it shows.
  HTREEITEM first = GetFirstVisibleItem();
  CRect firstText;
  if (first && GetItemRect(first, &firstText, TRUE)) {
    // The first shown row is the top row of the client area.
    const CRect firstRow(0, 0, client.right, GetItemHeight());
    const bool linked = m_rows.Find(first) != TreeViewRowTable::kNone;
    const int firstDepth = RowDepth(first);
    const int indent = static_cast<int>(GetIndent());
    const int height = firstRow.Height();
    int index = 0;
    for (HTREEITEM item = first; item; item = NextShownRow(item), ++index) {
      CRect row(firstRow.left, firstRow.top + index * height, firstRow.right, firstRow.bottom + index * height);
      if (row.top >= client.bottom) break;
      CRect text;
      if (linked) {
        // Rows below the first sit one row height apart, their labels one indent per level.
        const int left = firstText.left + (RowDepth(item) - firstDepth) * indent;
        text.SetRect(left, row.top + (firstText.top - firstRow.top), left + 1, row.top + (firstText.bottom - firstRow.top));
      } else if (!GetItemRect(item, &text, TRUE)) {
        break;
      }
      const RowIndex links = linked ? m_rows.Find(item) : TreeViewRowTable::kNone;
      const bool topLevel = linked ? links != TreeViewRowTable::kNone && m_rows.At(links).parent == TreeViewRowTable::kNone
                                   : !GetParentItem(item);
      if (topLevel) topRows.push_back({item, text});
      DrawItem(dc, item, text, client, colors);
      ++m_rowsDrawn;
    }
  }
  auto hasChild = [this](HTREEITEM item) {
    const RowIndex row = m_rows.Find(item);
    return row != TreeViewRowTable::kNone ? m_rows.At(row).first != TreeViewRowTable::kNone : GetChildItem(item) != nullptr;
  };
  for (const Glyph& glyph : m_glyphs)
    if (hasChild(glyph.item)) DrawGlyph(dc, glyph.item, glyph.rect);
  if (GetStyle() & TVS_HASLINES) {
    CPen dots(PS_COSMETIC | PS_ALTERNATE, 1, RGB(109, 109, 109));
    CPen* oldPen = dc.SelectObject(&dots);
    for (const Glyph& top : topRows)
      if (hasChild(top.item)) DrawGlyph(dc, top.item, top.rect);
    dc.SelectObject(oldPen);
  }
  if (oldFont) dc.SelectObject(oldFont);
}

void mvcTreeView::DrawGlyph(CDC& dc, HTREEITEM item, const CRect& textRect) {
  std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem();
  if (!drawItem) return;
  const int top = textRect.top + textRect.Height() / 2 - 11;
  CRect box(textRect.left - 21, top, textRect.left - 1, top + 20);
  const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  drawItem->DrawItem2(dc.GetSafeHdc(), box, expanded ? 1 : 0, 0);
}

std::shared_ptr<Gdiplus::Bitmap> mvcTreeView::ImageOf(TreeViewNode* node) const {
  if (!node || !m_imageProvider) return nullptr;
  const CString name = node->GetImageName();
  if (name.IsEmpty()) return nullptr;
  return m_imageProvider(name);
}

int mvcTreeView::IconWidth(TreeViewNode* node) const {
  std::shared_ptr<Gdiplus::Bitmap> icon = ImageOf(node);
  return icon ? static_cast<int>(icon->GetWidth()) : 0;
}

void mvcTreeView::DrawItem(CDC& dc, HTREEITEM item, const CRect& textRect, const CRect& client,
                           const COLORREF colors[9]) {
  TreeViewNode* node = GetItemNode(item);
  if (!node) return;
  std::shared_ptr<Gdiplus::Bitmap> icon = ImageOf(node);
  CString label;
  node->GetDisplayName(label);
  std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem();
  const UINT state = GetItemState(item, TVIS_SELECTED | TVIS_EXPANDED);
  if ((state & TVIS_SELECTED) && drawItem) {
    CRect selection(textRect.left - 2, textRect.top, client.right - 2, textRect.bottom);
    drawItem->DrawItem3(dc.GetSafeHdc(), selection, 0, static_cast<short>(state & TVIS_SELECTED));
  }
  CRect labelRect = textRect;
  if (icon) {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(icon.get(), textRect.left, textRect.top, static_cast<INT>(icon->GetWidth()),
                       static_cast<INT>(icon->GetHeight()));
    labelRect.left += static_cast<int>(icon->GetWidth()) + kIconGap;
  }
  labelRect.right = client.right;
  const bool expanded = (state & TVIS_EXPANDED) != 0;
  if (!(expanded && node->HidesValueWhenExpanded())) {
    CString value;
    node->GetValueText(value);
    const int width = dc.GetTextExtent(value).cx;
    CRect valueRect(client.right - width - kValueMargin, textRect.top, client.right - kValueMargin, textRect.bottom);
    if (!node->IsEnabled()) {
      ExpandNode(node, false);
    } else if (m_showValues || node->GetShowValue()) {
      dc.SetTextColor(colors[1]);
      dc.DrawText(value, &valueRect, kRowTextFormat);
    }
    labelRect.right = client.right - width - kValueMargin;
  }
  const bool italic = !node->IsEnabled() || node->IsValueOverridden() || node->ShowsNameItalic() ||
                      node->IsMarked() || node->IsNoCost();
  CFont italicFont;
  CFont* oldFont = nullptr;
  if (italic) {
    LOGFONTW logFont{};
    CFont* current = dc.GetCurrentFont();
    if (current && current->GetLogFont(&logFont)) {
      logFont.lfItalic = TRUE;
      italicFont.CreateFontIndirect(&logFont);
      oldFont = dc.SelectObject(&italicFont);
    }
  }
  dc.SetTextColor(node->IsEnabled() ? colors[1] : ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  dc.DrawText(label, &labelRect, kRowTextFormat);
  if (oldFont) dc.SelectObject(oldFont);
  if (node->HasChildren()) m_glyphs.push_back({item, textRect});
}

template <class F>
void mvcTreeView::WithRedrawOff(F defaultHandling) {
  SetRedraw(FALSE);
  defaultHandling();
  SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
}

void mvcTreeView::OnSize(UINT nType, int cx, int cy) {
  WithRedrawOff([&] { CTreeCtrl::OnSize(nType, cx, cy); });
}

void mvcTreeView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  WithRedrawOff([&] { CTreeCtrl::OnHScroll(nSBCode, nPos, pScrollBar); });
}

BOOL mvcTreeView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  BOOL result = FALSE;
  WithRedrawOff([&] { result = CTreeCtrl::OnMouseWheel(nFlags, zDelta, pt); });
  return result;
}

// ---- hit tests ----

int mvcTreeView::TextWidth(const CString& text) const {
  if (text.IsEmpty() || !m_hWnd) return 0;
  CClientDC dc(const_cast<mvcTreeView*>(this));
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int width = dc.GetTextExtent(text).cx;
  if (old) dc.SelectObject(old);
  return width;
}

int mvcTreeView::HitPart(HTREEITEM item, CPoint point) {
  TreeViewNode* node = GetItemNode(item);
  CRect text;
  if (!node || !GetItemRect(item, &text, TRUE)) return 0;
  CRect client;
  GetClientRect(&client);
  const int icon = IconWidth(node);
  CString label, hit;
  node->GetDisplayName(label);
  node->GetValueHitText(hit);
  const int name = TextWidth(label);
  const int value = TextWidth(hit);
  if (point.x < text.left + icon) return 1;
  if (point.x > client.Width() - value) return 3;
  if (point.x > text.left + icon && point.x < text.left + icon + name) return 2;
  return 0;
}

bool mvcTreeView::HitNodeText(HTREEITEM item, CPoint point, int mode) {
  TreeViewNode* node = GetItemNode(item);
  CRect text;
  if (!node || !GetItemRect(item, &text, TRUE)) return false;
  const int icon = IconWidth(node);
  CString label;
  node->GetDisplayName(label);
  const int name = TextWidth(label);
  switch (mode) {
    case 0: return text.left + icon <= point.x && point.x <= text.left + icon + name;
    case 1: return text.left <= point.x && point.x <= text.left + name + icon;
    case 2: return icon > 0 && text.left <= point.x && point.x <= text.left + icon;
    default: return false;
  }
}

// ---- in-place editing ----

void mvcTreeView::StartValueEditor(HTREEITEM item, TreeViewNode* node, int left, int right) {
  if (!m_valueEdit) return;
  CRect row;
  GetItemRect(item, &row, FALSE);
  CString text;
  node->GetEditText(text);
  if (CFont* font = GetFont()) m_valueEdit->SetFont(font, FALSE);
  m_valueEdit->MoveWindow(left, row.top, right - left, row.Height());
  m_valueEdit->SetWindowText(text);
  m_valueEdit->Begin(item, 0);
  m_valueEdit->ShowWindow(SW_SHOW);
}

void mvcTreeView::StartNameEditor(HTREEITEM item, TreeViewNode* node, int valueWidth) {
  if (!m_valueEdit) return;
  CRect text, client;
  GetItemRect(item, &text, TRUE);
  GetClientRect(&client);
  const int left = text.left + IconWidth(node);
  const int right = client.right - valueWidth - client.left - 10;
  CString name;
  node->GetName(name);
  if (CFont* font = GetFont()) m_valueEdit->SetFont(font, FALSE);
  m_valueEdit->MoveWindow(left, text.top, std::max(0, right - left), text.Height());
  m_valueEdit->SetWindowText(name);
  m_valueEdit->Begin(item, 1);
  m_valueEdit->ShowWindow(SW_SHOW);
}

void mvcTreeView::StartTimeEditor(HTREEITEM item, TreeViewNode* node) {
  if (!m_timeEdit) return;
  CString value;
  node->GetValueText(value);
  int valueWidth = TextWidth(value);
  int star = 0;
  CString time = value;
  if (time.Left(1) == u"[") time = time.Mid(1);
  const int starAt = time.Find(u'*');
  if (starAt >= 0) {
    star = TextWidth(u"*");
    valueWidth -= star;
    time.Remove(u'*');
  }
  if (time.Right(1) == u"]") time = time.Left(time.GetLength() - 1);
  const int width = valueWidth + TextWidth(u"[");
  CRect row;
  GetItemRect(item, &row, FALSE);
  const int left = row.right - 5 - width - 10 + (16 - star);
  // The editor's visible part is (1, 1) - (width - 10, row height - 1) of the placed window: the window
  // layer has no window regions, so the editor is placed over just that part, which keeps its spin area
  // and right edge out of sight as the region would.
  if (CFont* font = GetFont()) m_timeEdit->SetFont(font, FALSE);
  m_timeEdit->MoveWindow(left + 1, row.top + 1, std::max(0, width - 11), std::max(0, row.Height() - 2));
  m_timeEdit->SetTimeText(time);
  m_timeEdit->Begin(item, 2);
  m_timeEdit->ShowWindow(SW_SHOW);
}

void mvcTreeView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_locked) {
    LockedClick();
    return;
  }
  HTREEITEM item = HitTest(point);
  TreeViewNode* node = GetItemNode(item);
  if (!node) return;
  if (!HitNodeText(item, point, 2)) {
    CRect client, row;
    GetClientRect(&client);
    GetItemRect(item, &row, FALSE);
    CString value;
    node->GetValueText(value);
    const int valueWidth = TextWidth(value);
    if (point.x >= client.Width() - valueWidth - 10) {
      if (!m_timeMode && node->IsValueEditable() && (m_showValues || node->GetShowValue())) {
        const int space = value.ReverseFind(u' ');
        const int tail = space >= 0 ? TextWidth(value.Mid(space)) : 0;
        StartValueEditor(item, node, row.right - 9 - valueWidth, row.right - 3 - tail);
        return;
      }
      if (m_timeMode && node->IsTimeEditable() && node->IsChanged()) {
        StartTimeEditor(item, node);
        return;
      }
    } else if (node->CanRename() && HitNodeText(item, point, 0)) {
      StartNameEditor(item, node, valueWidth);
      return;
    }
  }
  // As the native tree does, a double-click that starts no edit opens or closes a folder (the owner hears
  // of it as NodeToggled); the owner then hears of the double-click, on the node the row still holds.
  HWND self = m_hWnd;
  CTreeCtrl::OnLButtonDblClk(nFlags, point);
  if (!::IsWindow(self)) return;
  if (TreeViewNode* still = GetItemNode(item)) NodeDoubleClicked(still);
}

void mvcTreeView::BeginValueEditAt(CPoint* screenPoint) {
  if (!screenPoint) return;
  CPoint point = *screenPoint;
  ScreenToClient(&point);
  HTREEITEM item = HitTest(point);
  TreeViewNode* node = GetItemNode(item);
  if (!node || m_timeMode || !node->IsValueEditable()) return;
  CRect row;
  GetItemRect(item, &row, FALSE);
  CString value;
  node->GetValueText(value);
  const int valueWidth = TextWidth(value);
  const int space = value.ReverseFind(u' ');
  const int tail = space >= 0 ? TextWidth(value.Mid(space)) : 0;
  StartValueEditor(item, node, row.right - 9 - (valueWidth - TextWidth(u"[")), row.right - 3 - tail);
}

void mvcTreeView::BeginTimeEditAt(CPoint* screenPoint) {
  if (!screenPoint) return;
  CPoint point = *screenPoint;
  ScreenToClient(&point);
  HTREEITEM item = HitTest(point);
  if (TreeViewNode* node = GetItemNode(item)) StartTimeEditor(item, node);
}

LRESULT mvcTreeView::OnValueCommit(WPARAM wParam, LPARAM) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(wParam);
  if (m_destroying) return 0;  // an editor open while the tree goes loses its focus: no edit
  if (!item || !GetParentItem(item) || !m_valueEdit) return 0;
  TreeViewNode* node = GetItemNode(item);
  if (!node) return 0;
  CString text;
  m_valueEdit->GetWindowText(text);
  if (text.IsEmpty()) return 0;
  if (m_selection.empty()) {
    ValueEdited(node, text);
    return 0;
  }
  // Each node once: the edited row is usually one of the selected ones.
  NodeList nodes{node};
  for (HTREEITEM selected : m_selection)
    if (TreeViewNode* other = GetItemNode(selected); other && std::find(nodes.begin(), nodes.end(), other) == nodes.end())
      nodes.push_back(other);
  MultiValueEdited(nodes, text);
  return 0;
}

LRESULT mvcTreeView::OnNameCommit(WPARAM wParam, LPARAM) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(wParam);
  if (m_destroying) return 0;  // an editor open while the tree goes loses its focus: no edit
  if (!item || !GetParentItem(item) || !m_valueEdit) return 0;
  TreeViewNode* node = GetItemNode(item);
  if (!node) return 0;
  CString text;
  m_valueEdit->GetWindowText(text);
  if (text.IsEmpty()) return 0;
  if (!node->SetName(text)) RenameRejected();
  return 0;
}

LRESULT mvcTreeView::OnTimeCommit(WPARAM wParam, LPARAM) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(wParam);
  if (m_destroying) return 0;  // an editor open while the tree goes loses its focus: no edit
  if (!item || !GetParentItem(item) || !m_timeEdit) return 0;
  TreeViewNode* node = GetItemNode(item);
  if (!node) return 0;
  const int seconds = m_timeEdit->GetTimeSeconds();
  if (seconds < 0) return 0;  // no valid time: nothing is handed on
  const double minutes = static_cast<double>(seconds / 60) + static_cast<double>(seconds % 60) / 60.0;
  TimeEdited(node, minutes);
  return 0;
}

LRESULT mvcTreeView::OnRowRequest(WPARAM, LPARAM lParam) {
  auto* request = reinterpret_cast<CostingTreeRowRequest*>(lParam);
  if (!request || m_destroying) return FALSE;
  using Operation = CostingTreeRowOperation;
  auto rowOf = [this](HTREEITEM other) {
    const RowStamp row = StampOf(other);
    return row.node ? CostingTreeRow{row.node, other, row.stamp} : CostingTreeRow{};
  };
  if (request->operation == Operation::Identify) {
    // The node is looked up by its address alone; it is used only once the control knows it as its own.
    auto* node = static_cast<TreeViewNode*>(request->row.node);
    HTREEITEM mapped = m_nodes.Find(node);
    if (!mapped) return FALSE;
    request->found = rowOf(mapped);
    if (request->found.node == node) return TRUE;
    request->found = {};
    return FALSE;
  }
  HTREEITEM item = static_cast<HTREEITEM>(request->row.item);
  // A script walking the tree asks next about the row it was handed last: its record is taken from there
  // without a lookup in the handle table, whose probes and lines grew with the tree.
  const RowIndex row = m_rows.Holds(m_answeredRow, item) ? m_answeredRow : m_rows.Find(item);
  const RowStamp held =
      row != TreeViewRowTable::kNone ? RowStamp{m_rows.At(row).node, m_rows.At(row).stamp} : StampOf(item);
  if (!held.node || held.stamp != request->row.stamp || held.node != request->row.node) return FALSE;
  TreeViewNode* node = held.node;
  // The row of a record, handed out: the next request likely names it.
  auto rowAt = [this](RowIndex at) {
    if (at == TreeViewRowTable::kNone || !m_rows.At(at).node) return CostingTreeRow{};
    m_answeredRow = at;
    const TreeViewRowTable::Row& links = m_rows.At(at);
    return CostingTreeRow{links.node, links.item, links.stamp};
  };
  switch (request->operation) {
    case Operation::Identify: break;
    // The control's own record of the rows answers without asking the native control (a script's walk
    // of a large tree asks this for every row); a row missing from it is asked for natively.
    case Operation::NextSibling:
      request->found = row == TreeViewRowTable::kNone ? rowOf(GetNextSiblingItem(item)) : rowAt(m_rows.At(row).next);
      break;
    case Operation::FirstChild:
      if (row == TreeViewRowTable::kNone) {
        request->found = ItemHasChildren(item) ? rowOf(GetChildItem(item)) : CostingTreeRow{};
      } else {
        request->found = rowAt(m_rows.At(row).first);
      }
      break;
    case Operation::Kind: request->number = node->GetNodeKind(); break;
    case Operation::GetCost: request->number = node->GetValue(); break;
    case Operation::PutCost:
      if (!node->IsValueEditable()) break;
      node->SetValue(request->number);
      Invalidate();
      break;
    case Operation::GetTime: {
      // A row that writes no time reads as none.
      double minutes = -60.0;
      node->GetTime(minutes);
      request->number = minutes / 60.0;
      break;
    }
    case Operation::PutTime:
      if (!node->IsTimeEditable()) break;
      node->SetTime(request->number * 60.0);
      Invalidate();
      break;
    case Operation::GetName: node->GetDisplayName(request->text); break;
    case Operation::PutName:
      request->flag = node->CanRename() && node->SetName(request->text);
      if (request->flag) Invalidate();
      break;
    case Operation::GetDescription:
      // The row's own tip over its name, else the name.
      request->text = node->GetToolTip(2);
      if (request->text.IsEmpty()) node->GetDisplayName(request->text);
      break;
    case Operation::IsOverridden: request->flag = node->IsValueOverridden() || node->IsTimeOverridden(); break;
    case Operation::RemoveOverride:
      if (!(node->IsValueOverridden() || node->IsTimeOverridden())) break;
      node->SetValue(-1.0);
      Invalidate();
      break;
    case Operation::SelectFaces:
      node->SelectInModel();
      // Selecting in the model may have changed the tree.
      if (GetNodeItem(node) == item) SelectItem(item);
      break;
  }
  return TRUE;
}

void mvcTreeView::OnItemExpanded(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
  TreeViewNode* node = reinterpret_cast<TreeViewNode*>(info->itemNew.lParam);
  if (!node) node = GetItemNode(info->itemNew.hItem);
  if (!node) return;
  const uintptr_t key = node->GetKey();
  if (!key) return;
  const bool expanded = (info->action & TVE_EXPAND) != 0 && (info->action & TVE_COLLAPSE) == 0
                            ? true
                            : (GetItemState(info->itemNew.hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  NodeToggled(node, !expanded);
  auto found = m_expandedStates.find(key);
  if (found != m_expandedStates.end()) found->second = expanded;
}

// ---- selection ----

bool mvcTreeView::IsItemSelected(HTREEITEM item) const {
  return item && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED);
}

void mvcTreeView::AppendToSelection(HTREEITEM item) {
  // The list holds each row once, so that handlers never act twice on a node.
  if (item && std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end())
    m_selection.push_back(item);
}

mvcTreeView::NodeList mvcTreeView::GetSelectedNodes() const {
  NodeList nodes;
  for (HTREEITEM item : m_selection)
    if (TreeViewNode* node = GetItemNode(item)) nodes.push_back(node);
  return nodes;
}

void mvcTreeView::ClearSelection() {
  // Every row this view selects is in the list; the control itself selects only its caret. So the list and
  // the caret are all there is to clear, not every row of a tree of thousands.
  for (HTREEITEM item : m_selection) SetItemState(item, 0, TVIS_SELECTED);
  m_selection.clear();
  if (HTREEITEM caret = GetSelectedItem()) SetItemState(caret, 0, TVIS_SELECTED);
}

void mvcTreeView::ReportSelection(HTREEITEM item) {
  if (m_suspended) return;
  if (!m_selection.empty()) {
    const std::vector<HTREEITEM> listed = m_selection;
    for (HTREEITEM selected : listed) SelectionChanged(GetItemNode(selected), m_multiSelect);
  } else if (IsItemSelected(item)) {
    SelectionChanged(GetItemNode(item), false);
  }
}

void mvcTreeView::ToggleWithCtrl(HTREEITEM item) {
  HTREEITEM caret = GetSelectedItem();
  if (!m_multiSelect && caret && IsItemSelected(caret)) {
    m_selection.clear();
    m_selection.push_back(caret);
  }
  m_multiSelect = true;
  if (IsItemSelected(item)) {
    SetItemState(item, 0, TVIS_SELECTED);
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), item), m_selection.end());
    SelectionChanged(nullptr, false);
    ReportSelection(item);
  } else {
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    AppendToSelection(item);
    SelectionChanged(GetItemNode(item), true);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  m_shiftAnchor = nullptr;
}

void mvcTreeView::SelectRange(HTREEITEM anchor, HTREEITEM item) {
  std::vector<HTREEITEM> visible;
  for (HTREEITEM row = GetRootItem(); row; row = GetNextVisibleItem(row)) visible.push_back(row);
  auto a = std::find(visible.begin(), visible.end(), anchor);
  auto b = std::find(visible.begin(), visible.end(), item);
  if (a == visible.end() || b == visible.end()) return;
  if (b < a) std::swap(a, b);
  m_selection.clear();
  for (auto it = visible.begin(); it != visible.end(); ++it) {
    if (it < a || it > b) {
      SetItemState(*it, 0, TVIS_SELECTED);
    } else {
      SetItemState(*it, TVIS_SELECTED, TVIS_SELECTED);
      AppendToSelection(*it);
    }
  }
}

void mvcTreeView::NotifyParentSelection(HTREEITEM item, CPoint point) {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMTREEVIEWW info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  info.hdr.code = TVN_SELCHANGEDW;
  info.action = 0;
  info.itemOld.hItem = m_shiftAnchor;
  info.itemNew.hItem = item;
  info.itemNew.lParam = static_cast<LPARAM>(GetItemData(item));
  info.ptDrag = point;
  parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void mvcTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (m_locked) {
    LockedClick();
    return;
  }
  if (m_bandEnabled && item &&
      !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON | TVHT_ONITEMSTATEICON))) {
    SetCapture();
    g_bandStart = g_bandEnd = point;
    m_bandActive = true;
    DrawRubberBand();
  }
  const bool ctrl = (nFlags & MK_CONTROL) || KeyHeld(VK_CONTROL);
  const bool shift = (nFlags & MK_SHIFT) || KeyHeld(VK_SHIFT);
  if (ctrl) {
    if (item) ToggleWithCtrl(item);
    return;
  }
  if (shift) {
    HTREEITEM caret = GetSelectedItem();
    if (!m_shiftAnchor) m_shiftAnchor = caret;
    if (caret == item) SelectItem(nullptr);
    m_multiSelect = true;
    CTreeCtrl::OnLButtonDown(nFlags, point);
    if (m_shiftAnchor && item && HitNodeText(item, point, 1)) {
      SelectRange(m_shiftAnchor, item);
      NotifyParentSelection(item, point);
    }
    return;
  }
  m_multiSelect = false;
  if (item && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) {
    if (item == GetSelectedItem()) {
      AppendToSelection(item);
    } else if (std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end()) {
      ClearSelection();
      m_shiftAnchor = nullptr;
      SelectionChanged(nullptr, false);
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
    return;
  }
  SelectionChanged(nullptr, false);
  ClearSelection();
  m_shiftAnchor = nullptr;
  CTreeCtrl::OnLButtonDown(nFlags, point);
}

void mvcTreeView::OnSelChanging(NMHDR*, LRESULT* result) { *result = 0; }

void mvcTreeView::OnSelChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
  ReportSelection(info->itemNew.hItem);
}

void mvcTreeView::OnKeyDownNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* key = reinterpret_cast<NMTVKEYDOWN*>(header);
  if (key->wVKey == VK_ESCAPE) {
    ClearSelection();
    SelectionChanged(nullptr, false);
  } else if (key->wVKey == VK_F2) {
    HTREEITEM caret = GetSelectedItem();
    TreeViewNode* node = GetItemNode(caret);
    if (node && node->CanRename()) {
      CString value;
      node->GetValueText(value);
      StartNameEditor(caret, node, TextWidth(value));
    }
  }
}

void mvcTreeView::OnKillFocus(CWnd* pNewWnd) {
  CTreeCtrl::OnKillFocus(pNewWnd);
  SelectItem(nullptr);
}

// ---- rubber band ----

void mvcTreeView::DrawRubberBand() {
  CClientDC dc(this);
  CPen pen(PS_DOT, 1, RGB(255, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
  const int oldMode = ::SetROP2(dc.GetSafeHdc(), R2_XORPEN);
  dc.Rectangle(CRect(g_bandStart, g_bandEnd));
  ::SetROP2(dc.GetSafeHdc(), oldMode);
  if (oldBrush) dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void mvcTreeView::FinishRubberBand(CPoint point) {
  DrawRubberBand();
  if (GetCapture() == this) ReleaseCapture();
  m_bandActive = false;
  Invalidate();
  UpdateWindow();
  const CRect band = NormalisedBand();
  if (band.Width() <= 0 && band.Height() <= 0) return;
  const bool shift = KeyHeld(VK_SHIFT);
  std::vector<HTREEITEM> collected;
  for (HTREEITEM item = GetRootItem(); item; item = GetNextVisibleItem(item)) {
    CRect row;
    if (!GetItemRect(item, &row, FALSE)) continue;
    if (row.top > band.bottom) break;
    CRect overlap;
    if (!overlap.IntersectRect(&row, &band)) continue;
    if (shift && IsItemSelected(item)) continue;
    collected.push_back(item);
  }
  m_selection.clear();
  for (HTREEITEM item : collected) {
    ToggleWithCtrl(item);
    AppendToSelection(item);
  }
  NotifyParentSelection(HitTest(point), point);
}

void mvcTreeView::OnLButtonUp(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonUp(nFlags, point);
  if (m_dragging) {
    HTREEITEM source = m_dragSource, target = m_dropTarget;
    const bool allowed = m_dropAllowed;
    EndDrag();
    if (source && target && source != target && !IsAncestor(source, target)) DropSelection(source, target, allowed);
    return;
  }
  if (m_bandActive) FinishRubberBand(point);
}

// ---- drag and drop ----

bool mvcTreeView::IsAncestor(HTREEITEM ancestor, HTREEITEM item) const {
  for (HTREEITEM up = item ? GetParentItem(item) : nullptr; up; up = GetParentItem(up))
    if (up == ancestor) return true;
  return false;
}

void mvcTreeView::OnBeginDrag(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
  m_dragSource = info->itemNew.hItem;
  m_dropTarget = nullptr;
  m_dropAllowed = false;
  m_dragging = m_dragSource != nullptr;
  if (m_dragging) SetCapture();
}

bool mvcTreeView::CanDropSelection() {
  TreeViewNode* dragged = GetItemNode(m_dragSource);
  TreeViewNode* target = GetItemNode(m_dropTarget);
  if (!dragged || !target || !m_showValues) return false;
  if (!dragged->CanDropOn(target)) return false;
  for (HTREEITEM item : m_selection) {
    if (item == m_dragSource) continue;
    TreeViewNode* other = GetItemNode(item);
    if (other && !other->CanDropOn(target)) return false;
  }
  return true;
}

void mvcTreeView::UpdateDropTarget(HTREEITEM item) {
  m_dropTarget = item;
  auto cursor = [this](int kind) {
    auto found = m_dragCursors.find(kind);
    const UINT id = found == m_dragCursors.end() ? 0 : found->second;
    ::SetCursor(::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)));
  };
  if (CanDropSelection()) {
    cursor(0);
    Expand(item, TVE_EXPAND);
    m_dropAllowed = true;
  } else {
    m_dropAllowed = false;
    cursor(item == m_dragSource ? 2 : 1);
  }
}

void mvcTreeView::DropSelection(HTREEITEM source, HTREEITEM target, bool allowed) {
  TreeViewNode* dragged = GetItemNode(source);
  TreeViewNode* onto = GetItemNode(target);
  if (!allowed || !dragged || !onto) return;
  bool done = dragged->DropOn(onto);
  for (HTREEITEM item : std::vector<HTREEITEM>(m_selection)) {
    if (item == source) continue;
    if (TreeViewNode* other = GetItemNode(item)) done = other->DropOn(onto) || done;
  }
  if (!done) return;
  ClearSelection();
  NodeDropped(dragged, onto);
}

void mvcTreeView::EndDrag() {
  m_dragging = false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  SelectDropTarget(nullptr);
  if (GetCapture() == this) ReleaseCapture();
  m_dragSource = m_dropTarget = nullptr;
}

// ---- context menus ----

void mvcTreeView::OnRButtonDown(UINT nFlags, CPoint point) {
  CTreeCtrl::OnRButtonDown(nFlags, point);
  if (m_locked) {
    LockedClick();
    return;
  }
  const DWORD position = ::GetMessagePos();
  SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), static_cast<LPARAM>(position));
}

// The menu came with the press; the release would ask for it a second time.
void mvcTreeView::OnRButtonUp(UINT, CPoint) {}

// A right press soon after the last one on the same spot (the row's menu answered from the keyboard, a value
// typed, the row clicked again) comes as a double-click: it is a press all the same, and opens the row's menu.
void mvcTreeView::OnRButtonDblClk(UINT nFlags, CPoint point) { OnRButtonDown(nFlags, point); }

void mvcTreeView::OnContextMenu(CWnd*, CPoint pos) {
  if (m_locked) {
    LockedClick();
    return;
  }
  CPoint client = pos;
  ScreenToClient(&client);
  UINT flags = 0;
  HTREEITEM item = HitTest(client, &flags);
  if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMRIGHT | TVHT_ONITEMSTATEICON))) return;
  if (m_selection.size() < 2) {
    if (TreeViewNode* node = GetItemNode(item)) node->ShowContextMenu(this, &pos);
    return;
  }
  MultiContextMenu(GetSelectedNodes(), this, pos);
}

// ---- mouse moves: drag feedback and tooltips ----

void mvcTreeView::UpdateToolTip(HTREEITEM item, CPoint point, UINT) {
  TreeViewNode* node = GetItemNode(item);
  if (!m_toolTip.m_hWnd) return;
  if (!node || m_dragging) {
    m_toolTip.Pop();
    return;
  }
  const CString tip = node->GetToolTip(HitPart(item, point));
  if (!(m_showValues || node->GetShowValue())) return;
  m_toolTip.SetMaxTipWidth(500);
  m_toolTip.UpdateTipText(tip, this);
  MSG message{};
  message.hwnd = m_hWnd;
  message.message = WM_MOUSEMOVE;
  message.lParam = MAKELPARAM(point.x, point.y);
  m_toolTip.RelayEvent(&message);
  m_toolTip.Update();
}

void mvcTreeView::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_locked) return;
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  TreeViewNode* node = GetItemNode(item);
  if (m_bandActive) {
    DrawRubberBand();
    g_bandEnd = point;
    DrawRubberBand();
  }
  if (node) {
    // Over rows every second move is handled: the tip is not rebuilt at the full rate of the mouse.
    m_toolTipPass = !m_toolTipPass;
    if (!m_toolTipPass) {
      CTreeCtrl::OnMouseMove(nFlags, point);
      return;
    }
  }
  if (m_dragging && item) UpdateDropTarget(item);
  UpdateToolTip(item, point, flags);
  CTreeCtrl::OnMouseMove(nFlags, point);
}

// ---- destruction ----

void mvcTreeView::OnDestroy() {
  m_destroying = true;
  if (m_valueEdit) {
    m_valueEdit->DestroyWindow();
    delete m_valueEdit;
    m_valueEdit = nullptr;
  }
  if (m_timeEdit) {
    m_timeEdit->DestroyWindow();
    delete m_timeEdit;
    m_timeEdit = nullptr;
  }
  m_suspended = true;
  DeleteAllItems();
  m_nodes.ForEach([](TreeViewNode* node, HTREEITEM) { delete node; });
  m_nodes.Clear();
  ForgetRecentRows();
  m_stamps.clear();
  m_selection.clear();
  m_glyphs.clear();
  m_rows.Clear();
  m_dragSource = m_dropTarget = m_shiftAnchor = nullptr;
  m_dragging = false;
  CTreeCtrl::OnDestroy();
}
