// The window of one template document.
#include "mteCostingDocument.h"

#include <map>
#include <mutex>

#include "mvuTextHelpers.h"
#include "pages/mteTabBase.h"

#include "GetUiFaceName.h"
#include "mvcDPIScaling.h"

#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

// The tree width the next document starts with; the splitter never goes left of it.
int g_treeWidth = 100;

// Held for registration and lookup, but not while a constructor runs.
std::mutex g_constructorsMutex;
// The map is built on first use, so a registration made during static initialisation finds it
// ready.
std::map<int, mteDocumentConstructor>& Constructors() {
  static std::map<int, mteDocumentConstructor> constructors;
  return constructors;
}

}  // namespace

// The splitter position is provisional until iCreateCommandTree has measured this document's own
// tree.
mteCostingDocument::mteCostingDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent)
    : CDialog(kDialogId, pParent),
      m_languageModule(languageModule),
      m_libraryModule(libraryModule),
      m_splitterPosition(g_treeWidth),
      m_commandTree(languageModule, libraryModule) {
  m_commandTree.FillRequested += std::make_pair(this, &mteCostingDocument::iOnFill);
}

int mteCostingDocument::GetProcessTreeWidth() { return g_treeWidth; }

// The fill handler is removed first because it points to this object. The window is destroyed
// while the page objects still exist, and only then are the pages, which the document owns,
// deleted.
mteCostingDocument::~mteCostingDocument() {
  m_commandTree.FillRequested -= std::make_pair(this, &mteCostingDocument::iOnFill);
  DestroyDocumentWindow();
  for (mteTabBase* page : m_pages) delete page;
}

void mteCostingDocument::SetMainWindow(TabControl* tabs, HINSTANCE, HINSTANCE) { m_tabs = tabs; }

std::optional<mrv::res::DialogLayout> mteCostingDocument::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = 600;
  layout.cy = 400;
  return layout;
}

// The order matters: the pages must exist before their windows are made, and the tree must be
// filled and measured before iLayout can place anything. On failure the pages stay in m_pages and
// the destructor frees them.
BOOL mteCostingDocument::CreateDocumentWindow(CWnd* parent) {
  CreatePages();
  if (parent) {
    if (!Create(kDialogId, parent)) return FALSE;
  } else {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP;
    layout.cx = 600;
    layout.cy = 400;
    if (!CreateIndirect(layout)) return FALSE;
  }
  for (mteTabBase* page : m_pages)
    if (page && !page->m_hWnd) page->Create(page->GetDialogId(), this);
  // With no page excepted, all are hidden until SwitchToPage shows one.
  HidePagesExcept(m_pages.begin(), m_pages.end(), nullptr);
  iCreateCommandTree();
  iLayout();
  return TRUE;
}

void mteCostingDocument::iCreateCommandTree() {
  if (!m_commandTree.m_hWnd) {
    // A layout that brings its own tree control has it subclassed; otherwise, as with the bare
    // fallback layout, the tree is created here, hidden until it is filled.
    if (::GetDlgItem(m_hWnd, kCommandTreeId)) {
      if (!m_commandTree.SubclassDlgItem(kCommandTreeId, this)) return;
    } else {
      RECT rect{0, 0, m_splitterPosition, 100};
      if (!m_commandTree.Create(WS_CHILD | WS_TABSTOP | TVS_SHOWSELALWAYS, rect, this, kCommandTreeId)) return;
    }
  }
  HFONT font = ::CreateFontW(mvcScaleX(15), mvcScaleX(6), 0, 90, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
  // The tree takes ownership of the font. Font, fill and measurement must stay in this order,
  // because the preferred width comes from the filled items' text in that font.
  m_commandTree.SetFont(font);
  m_commandTree.RaiseFill();
  m_naturalTreeWidth = m_commandTree.GetPreferredWidth();
  m_splitterPosition = m_naturalTreeWidth;
  g_treeWidth = m_naturalTreeWidth;
  m_commandTree.ShowWindow(SW_SHOW);
}

// A WM_SIZE can arrive during creation, before there is a tree, hence the checks.
void mteCostingDocument::iLayout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (m_commandTree.m_hWnd && ::IsWindow(m_commandTree.m_hWnd))
    m_commandTree.MoveWindow(0, 0, m_splitterPosition, client.bottom - client.top);
  MovePagesTo(m_pages.begin(), m_pages.end(), iPageArea());
}

// The kind stored as item data drives the tree's drawing and selection rules. Text id 0 gives an
// empty label, and a null parent puts the item at top level, after those already there.
HTREEITEM mteCostingDocument::InsertCommandItem(UINT textId, int kind, HTREEITEM parent) {
  const CString text = textId == 0 ? CString() : mvuLoadString(m_languageModule, textId);
  HTREEITEM item = m_commandTree.InsertItem(text, parent ? parent : TVI_ROOT, TVI_LAST);
  if (item) m_commandTree.SetItemData(item, static_cast<DWORD_PTR>(kind));
  return item;
}

HTREEITEM mteCostingDocument::AddGroupItems(HTREEITEM parent, std::initializer_list<UINT> textIds) {
  for (UINT id : textIds) InsertCommandItem(id, 4, parent);
  return parent;
}

HTREEITEM mteCostingDocument::AddExpandableGroup(UINT headingId, std::initializer_list<UINT> textIds) {
  HTREEITEM heading = InsertCommandItem(headingId, 1, nullptr);
  for (UINT id : textIds) InsertCommandItem(id, 2, heading);
  return heading;
}

// For a first text A and the list B, C this appends separator, A, B, C, separator. It returns A,
// not the separator.
HTREEITEM mteCostingDocument::AddSeparatedItems(UINT textId, std::initializer_list<UINT> textIds) {
  InsertCommandItem(0, 3, nullptr);
  HTREEITEM first = InsertCommandItem(textId, 0, nullptr);
  for (UINT id : textIds) InsertCommandItem(id, 0, nullptr);
  InsertCommandItem(0, 3, nullptr);
  return first;
}

void mteCostingDocument::OnCommandTreeSelectionChanged(HTREEITEM item) {
  if (!item) return;
  const CString text = m_commandTree.GetItemText(item);
  // For template kind 2, selecting the item with this text leaves the shown page as it is.
  if (GetTemplateKind() == 2 && text == mvuLoadString(m_languageModule, 4012)) return;
  ShowPage(text);
}

void mteCostingDocument::DestroyDocumentWindow() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

RECT mteCostingDocument::iPageArea() const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // The 2 pixels are the splitter grip. The limit keeps the area from turning inside out: with a
  // client 300 wide and the splitter at 400, left becomes 300 and the width 0.
  client.left = std::min<LONG>(client.right, m_splitterPosition + 2);
  return client;
}

// The first page whose title matches, ignoring case, wins. An unknown title hides every page and
// clears m_currentPage, which also stops splitter drags until a page is shown again.
bool mteCostingDocument::SwitchToPage(const CString& title) {
  mteTabBase* found = nullptr;
  for (mteTabBase* page : m_pages)
    if (page && page->GetTitle().CompareNoCase(title) == 0) {
      found = page;
      break;
    }
  HidePagesExcept(m_pages.begin(), m_pages.end(), found);
  m_currentPage = found;
  if (!found) return false;
  found->SetActive(1);
  if (found->m_hWnd) found->ShowWindow(SW_SHOW);
  return true;
}

void mteCostingDocument::DeactivatePages() {
  for (mteTabBase* page : m_pages)
    if (page) page->SetActive(0);
}

// Every path returns false and WindowProc ignores the result, so the base class also sees these
// messages.
bool mteCostingDocument::iOnSplitterMessage(UINT message, LPARAM lParam) {
  // The signed macros matter: under capture the pointer can be left of or above the window, giving
  // negative coordinates.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The grip is the gap that iPageArea leaves beside the tree: at position 150 it covers x 150 and
  // 151.
  const bool overGrip = point.x >= client.left + m_splitterPosition && point.x < client.left + m_splitterPosition + 2;
  HCURSOR splitCursor = ::LoadCursorW(nullptr, IDC_SIZEWE);
  switch (message) {
    case WM_LBUTTONDOWN:
      if (overGrip) {
        ::SetCursor(splitCursor);
        m_dragging = true;
        ::SetCapture(m_hWnd);
      }
      return false;
    case WM_MOUSEMOVE: {
      if (m_pages.empty() || !m_currentPage || !m_currentPage->m_hWnd || !::IsWindow(m_currentPage->m_hWnd))
        return false;
      if (overGrip) ::SetCursor(splitCursor);
      if (!m_dragging || !m_commandTree.m_hWnd) return false;
      // Moves outside the limits are ignored, so the splitter stays at its last valid place. With
      // a tree width of 100, x 100 is refused and 101 accepted.
      if (point.x <= g_treeWidth + client.left || point.x >= client.right - mvcScaleX(kPageReserve)) return false;
      RECT tree{};
      ::GetWindowRect(m_commandTree.m_hWnd, &tree);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
      // With the tree at 0 and the pointer at 200, the tree becomes 199 wide and the page starts
      // at 201, which leaves 199 and 200 as the grip.
      m_commandTree.MoveWindow(tree.left, tree.top, point.x - tree.left - 1, tree.bottom - tree.top);
      RECT page{};
      ::GetWindowRect(m_currentPage->m_hWnd, &page);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&page), 2);
      MovePagesTo(m_pages.begin(), m_pages.end(), RECT{point.x + 1, page.top, page.right, page.bottom});
      return false;
    }
    case WM_LBUTTONUP: {
      m_dragging = false;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      if (m_commandTree.m_hWnd) {
        RECT tree{};
        ::GetWindowRect(m_commandTree.m_hWnd, &tree);
        // The position is taken over only on release, read back from the tree's real width, so
        // later layouts keep the dragged place.
        m_splitterPosition = tree.right - tree.left;
      }
      return false;
    }
    default: return false;
  }
}

LRESULT mteCostingDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP) iOnSplitterMessage(message, lParam);
  LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  // Laid out after the base class has handled the new size.
  if (message == WM_SIZE) iLayout();
  return result;
}

// A second registration for a kind replaces the first; an empty constructor removes the entry.
void RegisterDocumentConstructor(int kind, mteDocumentConstructor constructor) {
  std::lock_guard<std::mutex> lock(g_constructorsMutex);
  if (constructor)
    Constructors()[kind] = std::move(constructor);
  else
    Constructors().erase(kind);
}

std::unique_ptr<mteCostingDocument> ConstructDocument(int kind, HINSTANCE languageModule, HINSTANCE libraryModule) {
  mteDocumentConstructor constructor;
  {
    std::lock_guard<std::mutex> lock(g_constructorsMutex);
    auto it = Constructors().find(kind);
    if (it == Constructors().end()) return nullptr;
    // Copied so that it runs without the lock; a constructor that registers or constructs another
    // kind would otherwise deadlock.
    constructor = it->second;
  }
  return constructor(languageModule, libraryModule);
}

}  // namespace Weldment
