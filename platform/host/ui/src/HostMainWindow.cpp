// The main window is rebuilt whole on each Refresh: the document's state is small and the picture is the
// point, so keeping child windows in step one edit at a time would buy nothing.
#include "host/HostMainWindow.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "host/HostPanels.h"
#include "ui/WinUser.h"
#include "ui/ctl/CommCtrl.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/TabControl.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Morvhost {

namespace {
constexpr const char16_t* kMainFrameClass = u"MorvaneMainFrame";
constexpr const char16_t* kModelAreaClass = u"MorvaneModelArea";
constexpr int kTreeWidth = 240, kPaneWidth = 280;

// The layer's frame painting has no menu bar: the frame draws its menus' titles into the strip itself.
LRESULT CALLBACK MainFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
  HMENU menu = GetMenu(hwnd);
  if (message != WM_NCPAINT || !menu) return result;
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const int left = origin.x - window.left, bottom = origin.y - window.top;
  RECT bar{left, bottom - GetSystemMetrics(SM_CYMENU), left + client.right, bottom};
  if (HDC dc = GetWindowDC(hwnd)) {
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    RECT item = bar;
    item.left += 6;
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
      char16_t text[256] = {};
      const int length = GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      RECT measure = item;
      DrawTextW(dc, text, length, &measure, DT_SINGLELINE | DT_CALCRECT);
      DrawTextW(dc, text, length, &item, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      item.left += (measure.right - measure.left) + 16;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
  }
  return result;
}

// The model area shows the bitmap kept in its user data, at its top-left corner.
LRESULT CALLBACK ModelAreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  auto picture = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (dc && picture) {
    BITMAP info{};
    GetObjectW(picture, sizeof(info), &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  EndPaint(hwnd, &paint);
  return 0;
}

void RegisterMainWindowClass(const char16_t* name, WNDPROC procedure, int background) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  RegisterClassW(&wc);
}

// The 24-bit BMP SaveBMP writes, as a 32-bit top-down bitmap; null for anything else.
HBITMAP LoadSavedBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word32 = [&](size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
  };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  const int32_t offset = word32(10), width = word32(18), height = word32(22);
  const int bits = static_cast<uint8_t>(bytes[28]) | static_cast<uint8_t>(bytes[29]) << 8;
  if (bits != 24 || width < 1 || height == 0 || width > 8192 || height > 8192 || height < -8192) return nullptr;
  const int rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  if (offset < 54 || bytes.size() < static_cast<size_t>(offset) + stride * rows) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    const size_t source = static_cast<size_t>(offset) + stride * static_cast<size_t>(height > 0 ? rows - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + source + static_cast<size_t>(x) * 3);
      pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
  }
  return CreateBitmap(width, rows, 1, 32, pixels.data());
}

std::vector<std::string> TabTexts(HWND tabs) {
  std::vector<std::string> texts;
  if (!tabs) return texts;
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(CString(text).ToUtf8());
  }
  return texts;
}

HWND MakeTabs(HWND frame, RECT area, const std::vector<CString>& captions, int selected) {
  HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, frame, nullptr, nullptr, nullptr);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  for (size_t i = 0; i < captions.size(); ++i) {
    CString text = captions[i];
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text.GetString());
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  if (selected >= 0) SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return tabs;
}

// The inside of a tab control, in the frame's client coordinates.
RECT TabInside(HWND tabs, RECT area) {
  RECT inside{0, 0, area.right - area.left, area.bottom - area.top};
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inside));
  OffsetRect(&inside, area.left, area.top);
  return inside;
}

void AddFeatures(HWND tree, HTREEITEM parent, const std::vector<host::GeomFeature>& features) {
  for (const auto& feature : features) {
    CString text = CString::FromUtf8(feature.name);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    AddFeatures(tree, item, feature.subFeatures);
  }
}
}  // namespace

HostMainWindow::HostMainWindow(HostApplication* app, HostDocument* document, int width, int height)
    : m_app(app), m_document(document) {
  RegisterMainWindowClass(kMainFrameClass, MainFrameProc, COLOR_BTNFACE);
  RegisterMainWindowClass(kModelAreaClass, ModelAreaProc, COLOR_WINDOW);
  InitCommonControls();
  // The caption names the document by its file name, as the host's window does, not by its whole path.
  CComBSTR title;
  document->GetTitle(&title);
  const CString name = CString::FromUtf8(std::filesystem::path(CString(title ? static_cast<LPCWSTR>(title) : u"").ToUtf8()).filename().string());
  m_frame = CreateWindowExW(0, kMainFrameClass, name.GetString(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  Refresh();
}

HostMainWindow::~HostMainWindow() {
  Clear();
  if (m_frame && IsWindow(m_frame)) DestroyWindow(m_frame);
  if (m_menu) DestroyMenu(m_menu);
}

void HostMainWindow::Clear() {
  // Panels go back to the window they came from before their borrowed parent goes.
  for (const Lent& lent : m_lent)
    if (IsWindow(lent.window)) {
      SetParent(lent.window, lent.owner);
      SetWindowPos(lent.window, nullptr, lent.place.left, lent.place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  m_lent.clear();
  for (HWND* child : {&m_treeTabs, &m_tree, &m_model, &m_paneTabs})
    if (*child && IsWindow(*child)) DestroyWindow(std::exchange(*child, nullptr));
  if (m_picture) DeleteObject(std::exchange(m_picture, nullptr));
}

void HostMainWindow::Lend(LONG_PTR panel) {
  HWND window = reinterpret_cast<HWND>(panel);
  if (!IsWindow(window)) return;
  RECT place{};
  GetWindowRect(window, &place);
  HWND owner = GetParent(window);
  MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&place), 2);
  m_lent.push_back({window, owner, place});
  SetParent(window, m_frame);
}

void HostMainWindow::Refresh() {
  if (!m_frame) return;
  Clear();
  long type = 0;
  m_document->GetType(&type);

  // The add-ins' items under their menus, in the order the menus first appear.
  HMENU bar = CreateMenu();
  std::vector<std::pair<CString, HMENU>> popups;
  for (const auto& item : m_app->MenuItems()) {
    if (item.docType != type) continue;
    auto found = std::find_if(popups.begin(), popups.end(), [&](const auto& p) { return p.first == item.menu; });
    if (found == popups.end()) found = popups.insert(popups.end(), {item.menu, CreatePopupMenu()});
    AppendMenuW(found->second, MF_STRING, 0, item.text.GetString());
  }
  for (const auto& [menu, popup] : popups) AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), menu.GetString());
  SetMenu(m_frame, bar);
  if (m_menu) DestroyMenu(m_menu);
  m_menu = bar;

  RECT client{};
  GetClientRect(m_frame, &client);
  const RECT treeArea{0, 0, kTreeWidth, client.bottom};
  const RECT paneArea{std::max(client.right - kPaneWidth, kTreeWidth), 0, client.right, client.bottom};
  const RECT modelArea{treeArea.right, 0, paneArea.left, client.bottom};

  // Feature-tree area: the host's own tree first, then the add-ins' tabs; the active one is shown.
  std::vector<CString> treeCaptions{u"Feature tree"};
  std::vector<HostFeatureTreeView*> tabs{nullptr};
  for (const auto& tab : m_document->Ui().tabs)
    if (!tab->IsDeleted()) {
      treeCaptions.push_back(tab->Caption());
      tabs.push_back(tab.p);
    }
  HostFeatureTreeView* active = ActiveTab(m_document);
  const int treeSelected = static_cast<int>(std::find(tabs.begin(), tabs.end(), active) - tabs.begin());
  m_treeTabs = MakeTabs(m_frame, treeArea, treeCaptions, treeSelected < static_cast<int>(tabs.size()) ? treeSelected : 0);
  const RECT treeInside = TabInside(m_treeTabs, treeArea);
  if (active && active->Window()) {
    active->Resize(treeInside.right - treeInside.left, treeInside.bottom - treeInside.top);
    Lend(active->Window());
    SetWindowPos(reinterpret_cast<HWND>(active->Window()), HWND_TOP, treeInside.left, treeInside.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  } else {
    m_tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
                             treeInside.left, treeInside.top, treeInside.right - treeInside.left,
                             treeInside.bottom - treeInside.top, m_frame, nullptr, nullptr, nullptr);
    SendMessageW(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetWindowPos(m_tree, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (const ModelConfiguration* configuration = m_document->Description().ActiveConfiguration())
      AddFeatures(m_tree, TVI_ROOT, configuration->geometry.features);
  }

  // Model area: the document's own picture, made the way SaveBMP makes it.
  m_model = CreateWindowExW(0, kModelAreaClass, u"", WS_CHILD | WS_VISIBLE, modelArea.left, modelArea.top,
                            modelArea.right - modelArea.left, modelArea.bottom - modelArea.top, m_frame, nullptr, nullptr, nullptr);
  static std::atomic<int> pictureNumber{0};
  const std::filesystem::path temporary = std::filesystem::temp_directory_path() /
      ("morvane-view-" + std::to_string(getpid()) + "-" + std::to_string(++pictureNumber) + ".bmp");
  long status = 1;
  VARIANT_BOOL done = VARIANT_FALSE;
  const long modelWidth = modelArea.right - modelArea.left, modelHeight = modelArea.bottom - modelArea.top;
  if (modelWidth > 0 && modelHeight > 0 &&
      SUCCEEDED(m_document->SaveBMP(CComBSTR(CString::FromUtf8(temporary.string())), modelWidth, modelHeight, &status, &done)) &&
      status == 0) {
    m_picture = LoadSavedBmp(temporary.string());
    SetWindowLongPtrW(m_model, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_picture));
  }
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);

  // Task-pane area: a tab per view; the first view shown is in front.
  std::vector<CString> paneCaptions;
  HostTaskpaneView* shown = nullptr;
  int paneSelected = -1;
  for (const auto& view : m_app->Taskpanes())
    if (!view->IsDeleted()) {
      if (!shown && view->IsShown()) {
        shown = view.p;
        paneSelected = static_cast<int>(paneCaptions.size());
      }
      paneCaptions.push_back(view->Caption());
    }
  m_paneTabs = MakeTabs(m_frame, paneArea, paneCaptions, paneSelected);
  if (shown && shown->Window()) {
    const RECT paneInside = TabInside(m_paneTabs, paneArea);
    shown->Resize(paneInside.right - paneInside.left, paneInside.bottom - paneInside.top);
    Lend(shown->Window());
    SetWindowPos(reinterpret_cast<HWND>(shown->Window()), HWND_TOP, paneInside.left, paneInside.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  }
}

bool HostMainWindow::SavePicture(const std::string& path) {
  if (!m_frame) return false;
  ShowWindow(m_frame, SW_SHOWNOACTIVATE);
  return SaveWindowImage(m_frame, CString::FromUtf8(path).GetString()) != FALSE;
}

std::vector<std::string> HostMainWindow::MenuTitles() const {
  std::vector<std::string> titles;
  const int count = m_menu ? GetMenuItemCount(m_menu) : 0;
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(m_menu, i);
    char16_t text[256] = {};
    GetMenuStringW(m_menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    std::string title = CString(text).ToUtf8();
    const int items = popup ? GetMenuItemCount(popup) : 0;
    for (int j = 0; j < items; ++j) {
      char16_t item[256] = {};
      GetMenuStringW(popup, static_cast<UINT>(j), item, 256, MF_BYPOSITION);
      titles.push_back(title + "/" + CString(item).ToUtf8());
    }
  }
  return titles;
}

std::vector<std::string> HostMainWindow::TreeTabs() const { return TabTexts(m_treeTabs); }
std::vector<std::string> HostMainWindow::PaneTabs() const { return TabTexts(m_paneTabs); }

}  // namespace Morvhost
