#include "mteCostingDocument.h"

#include <map>
#include <mutex>

#include "pages/mteTabBase.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

// The tree width the next document starts with; the splitter never goes left of it.
int g_treeWidth = 100;

std::mutex g_constructorsMutex;
std::map<int, mteDocumentConstructor>& Constructors() {
  static std::map<int, mteDocumentConstructor> constructors;
  return constructors;
}

}  // namespace

mteCostingDocument::mteCostingDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent)
    : CDialog(kDialogId, pParent),
      m_languageModule(languageModule),
      m_libraryModule(libraryModule),
      m_splitterPosition(g_treeWidth) {}

mteCostingDocument::~mteCostingDocument() {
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
  HidePagesExcept(m_pages.begin(), m_pages.end(), nullptr);
  MovePagesTo(m_pages.begin(), m_pages.end(), iPageArea());
  return TRUE;
}

void mteCostingDocument::DestroyDocumentWindow() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

RECT mteCostingDocument::iPageArea() const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  client.left = std::min<LONG>(client.right, m_splitterPosition + 2);
  return client;
}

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

LRESULT mteCostingDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) MovePagesTo(m_pages.begin(), m_pages.end(), iPageArea());
  return result;
}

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
    constructor = it->second;
  }
  return constructor(languageModule, libraryModule);
}

}  // namespace Weldment
