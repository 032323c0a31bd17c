#include "mteTemplateEditorDlg.h"

#include <algorithm>

#include "mteCostingDocument.h"
#include "mteEditorTexts.h"
#include "mvuPathHelpers.h"
#include "mvuRegistry.h"
#include "mvuTextHelpers.h"

#include "ui/ShellDrop.h"
#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

constexpr UINT kTabControlId = 4117;
constexpr UINT kCommandSave = 32873;
constexpr UINT kCommandSaveAs = 32874;
constexpr UINT kCommandLimitedCopy = 32917;
constexpr UINT kCommandNew = 32888;
constexpr UINT kCommandOpen = 32889;
constexpr UINT kCommandMinimize = 4036;
constexpr UINT kCommandToggleMaximized = 4037;
constexpr UINT kCommandClose = 4038;

}  // namespace

mteTemplateEditorDlg::mteTemplateEditorDlg(CWnd* pParent, const CString& filePath, HINSTANCE languageModule,
                                           HINSTANCE libraryModule)
    : CDialog(kDialogId, pParent),
      m_tabs(languageModule, libraryModule),
      m_filePath(filePath),
      m_languageModule(languageModule),
      m_libraryModule(libraryModule) {}

mteTemplateEditorDlg::~mteTemplateEditorDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  m_tabs.CloseAllDocuments();
}

std::optional<mrv::res::DialogLayout> mteTemplateEditorDlg::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout the window is the borderless frame alone.
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE;
  layout.cx = kMinWidth;
  layout.cy = kMinHeight;
  return layout;
}

CString mteTemplateEditorDlg::iRegistryKey() const { return mvuGetHostRegistryRoot(m_hostRevision) + u"ExtReferences"; }

BOOL mteTemplateEditorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tabs.SetParentWindow(this);
  m_tabs.LayoutChanged += std::make_pair(this, &mteTemplateEditorDlg::iOnLayoutChanged);
  m_tabs.CommandStateChanged += std::make_pair(this, &mteTemplateEditorDlg::iOnCommandStateChanged);
  m_tabs.SheetMetalDocumentReplacing += std::make_pair(this, &mteTemplateEditorDlg::iOnSheetMetalReplacing);
  m_tabs.MachiningDocumentReplacing += std::make_pair(this, &mteTemplateEditorDlg::iOnMachiningReplacing);
  ::DragAcceptFiles(m_hWnd, TRUE);
  RefreshToolBarMode();
  iRestoreSize();
  iLayout();
  bool raised = false;
  mteCostingDocument* selected = GetSelectedDocument();
  if (selected && !selected->GetFileName().IsEmpty()) {
    OpenTemplatePathRequested(selected->GetFileName());
    raised = true;
  } else if (!m_filePath.IsEmpty()) {
    OpenTemplatePathRequested(m_filePath);
    raised = true;
  }
  if (raised) ShowTabControl(true);
  SetWindowText(GetTitleText());
  return TRUE;
}

void mteTemplateEditorDlg::iRestoreSize() {
  const CString key = iRegistryKey();
  int width = kMinWidth;
  int height = kMinHeight;
  int maximized = m_maximized;
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Width", width, key);
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Height", height, key);
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Maximized", maximized, key);
  if (maximized == 1) {
    m_maximized = 1;
    ShowWindow(SW_SHOWMAXIMIZED);
    return;
  }
  // A stored size may come from another screen or a damaged value: never below the minimum, and inside
  // the work area where it is large enough to hold the minimum.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  width = std::max(kMinWidth, std::min(width, std::max(workWidth, kMinWidth)));
  height = std::max(kMinHeight, std::min(height, std::max(workHeight, kMinHeight)));
  MoveWindow(work.left, work.top, width, height);
}

void mteTemplateEditorDlg::iSaveSize() {
  const CString key = iRegistryKey();
  RECT rect{};
  GetWindowRect(&rect);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Width", static_cast<DWORD>(rect.right - rect.left), key);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Height", static_cast<DWORD>(rect.bottom - rect.top), key);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Maximized", static_cast<DWORD>(m_maximized), key);
  mvuWriteRegistryString(u"CostingMaterialXlsPath", GetMaterialXlsPath(), key);
}

CString mteTemplateEditorDlg::GetMaterialXlsPath() const {
  if (!m_materialXlsPath.IsEmpty()) return m_materialXlsPath;
  CString stored;
  mvuReadRegistryString(u"CostingMaterialXlsPath", iRegistryKey(), stored);
  return stored;
}

void mteTemplateEditorDlg::CloseAllDocuments() { m_tabs.CloseAllDocuments(); }

void mteTemplateEditorDlg::ShowTabControl(bool show) { m_tabs.SetVisible(show); }

void mteTemplateEditorDlg::AddDocument(std::unique_ptr<mteCostingDocument> document) {
  m_tabs.AddDocument(std::move(document));
  iLayout();
}

void mteTemplateEditorDlg::iLayout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The documents fill the strip's page area: below the caption bar, above the command panel.
  const int width = client.right - client.left - 6;
  const int height = client.bottom - client.top - 46;
  for (int i = 0; i < m_tabs.GetDocumentCount(); ++i)
    if (mteCostingDocument* document = m_tabs.GetDocumentAt(i))
      document->MoveWindow(client.left + 3, client.top + 27, std::max(width, 0), std::max(height, 0));
}

void mteTemplateEditorDlg::RefreshToolBarMode() {
  mteCostingDocument* selected = GetSelectedDocument();
  const int access = selected ? selected->GetAccessLevel() : 0;
  m_toolBarMode = access == 0 ? 0 : access == 2 ? 1 : 2;
  m_commandStates.clear();
  const int origin = selected ? selected->GetTemplateOrigin() : 0;
  if (m_toolBarMode == 0 && (origin != 2 || access == 4)) m_commandStates[kCommandSave] = 4;
  if (origin == 2 && m_toolBarMode == 1) {
    m_commandStates[kCommandSaveAs] = 0;
    m_commandStates[kCommandLimitedCopy] = 0;
  }
}

int mteTemplateEditorDlg::GetCommandState(UINT command) const {
  auto it = m_commandStates.find(command);
  return it == m_commandStates.end() ? 0 : it->second;
}

void mteTemplateEditorDlg::iOnLayoutChanged() {
  RefreshToolBarMode();
  if (m_hWnd) {
    SetWindowText(GetTitleText());
    Invalidate();
  }
}

void mteTemplateEditorDlg::iOnCommandStateChanged(int command, int state) {
  m_commandStates[static_cast<UINT>(command)] = state;
}

void mteTemplateEditorDlg::iOnSheetMetalReplacing() { SheetMetalDocumentReplacing(); }
void mteTemplateEditorDlg::iOnMachiningReplacing() { MachiningDocumentReplacing(); }

CString mteTemplateEditorDlg::GetTitleText() const {
  CString title = mvuLoadString(m_languageModule, 4039);
  mteCostingDocument* selected = GetSelectedDocument();
  if (!selected || selected->GetAccessLevel() == 0) return title;
  CString name = mvuGetFileTitle(selected->GetFileName(), false, false, false);
  if (name.CompareNoCase(u"<temporary>") == 0) {
    const int kind = selected->GetTemplateKind();
    const UINT defaultName = kind == 1 ? 4310 : kind == 2 ? 4311 : 4352;
    name = mvuLoadString(m_languageModule, defaultName) + u"." + mteEditorTexts::ExtensionOfKind(kind);
  }
  const int access = selected->GetAccessLevel();
  if (access == 2 || access == 4) name += CString(u" ") + mvuLoadString(m_languageModule, 4175);
  return title + u" - " + name;
}

UINT mteTemplateEditorDlg::GetHelpTopic() const {
  mteCostingDocument* selected = GetSelectedDocument();
  switch (selected ? selected->GetTemplateKind() : 0) {
    case 1: return 152815;
    case 2: return 152813;
    case 3: return 152814;
    default: return 120541;
  }
}

BOOL mteTemplateEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  mteCostingDocument* selected = GetSelectedDocument();
  switch (command) {
    case kCommandNew: NewTemplateRequested(); break;
    case kCommandOpen: OpenTemplateRequested(); break;
    case kCommandSave:
      if (m_toolBarMode == 2 && GetCommandState(kCommandSave) != 4) SaveTemplateRequested(selected);
      break;
    case kCommandSaveAs: SaveTemplateAsRequested(selected); break;
    case kCommandLimitedCopy: SaveLimitedAccessCopyRequested(selected); break;
    case kCommandMinimize:
      m_maximized = 0;
      ShowWindow(SW_MINIMIZE);
      return TRUE;
    case kCommandToggleMaximized:
      m_maximized = m_maximized ? 0 : 1;
      ShowWindow(m_maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
      return TRUE;
    case kCommandClose: EndDialog(IDCANCEL); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
  if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(GetTitleText());
  return TRUE;
}

void mteTemplateEditorDlg::iClose() {
  if (mteCostingDocument* selected = GetSelectedDocument()) selected->DeactivatePages();
  EditorClosing();
  if (m_closeAnswer == 2) {
    m_closeAnswer = 1;
    return;
  }
  EndDialog(IDCANCEL);
}

void mteTemplateEditorDlg::iOnDropFiles(WPARAM wParam) {
  HDROP drop = reinterpret_cast<HDROP>(wParam);
  if (::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0) == 1) {
    // The whole path, however long: a cut path would open another file or none.
    const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
    std::u16string path(length + 1, u'\0');
    ::DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    OpenTemplatePathRequested(CString(path.c_str()));
    if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(GetTitleText());
  }
  ::DragFinish(drop);
}

LRESULT mteTemplateEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: iClose(); return 0;
    case WM_DROPFILES: iOnDropFiles(wParam); return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info) {
        info->ptMinTrackSize.x = kMinWidth;
        info->ptMinTrackSize.y = kMinHeight;
      }
      return 0;
    }
    case WM_DESTROY:
      m_tabs.LayoutChanged -= std::make_pair(this, &mteTemplateEditorDlg::iOnLayoutChanged);
      m_tabs.CommandStateChanged -= std::make_pair(this, &mteTemplateEditorDlg::iOnCommandStateChanged);
      m_tabs.SheetMetalDocumentReplacing -= std::make_pair(this, &mteTemplateEditorDlg::iOnSheetMetalReplacing);
      m_tabs.MachiningDocumentReplacing -= std::make_pair(this, &mteTemplateEditorDlg::iOnMachiningReplacing);
      iSaveSize();
      break;
    default: break;
  }
  LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) iLayout();
  return result;
}

}  // namespace Weldment
