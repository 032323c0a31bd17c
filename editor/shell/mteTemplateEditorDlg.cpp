// The editor's main window.
#include "mteTemplateEditorDlg.h"

#include <algorithm>

#include "mteCostingDocument.h"
#include "mteEditorTexts.h"
#include "mteModuleIcon.h"
#include "mvuPathHelpers.h"
#include "mvuRegistry.h"
#include "mvuTextHelpers.h"

#include "GetUiFaceName.h"
#include "ResourceManagerInterface.h"
#include "controls/mteEditorServices.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"

#include "com/Stream.h"
#include "ui/ShellDrop.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/WinUser.h"
#include "ui/ctl/Menus.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace Weldment {

namespace {

// Draws and runs a borderless editor window whose caption, tool bars and frame are its own
// painting, with the documents held by a tab control below the caption. Caption clicks,
// accelerator keys and the save menu meet in OnCommand, which raises events for creating, opening
// and saving instead of doing that work here. The selected document's access level and origin set
// the tool bar mode and command states, and RefreshToolBarMode must run again when the selection
// changes, since button, panel and menu logic read them. OnInitDialog subscribes to the tabs and
// builds the bars before the first layout; WM_DESTROY unsubscribes and stores the size.
constexpr UINT kCommandMinimize = 4036;
constexpr UINT kCommandToggleMaximized = 4037;
constexpr UINT kCommandClose = 4038;
constexpr UINT kTextReadOnlySave = 4111;
constexpr UINT_PTR kTitleTimer = 0x7E17;
constexpr UINT kSaveText = 4069;
constexpr UINT kSaveAsText = 4070;
constexpr UINT kLimitedCopyText = 32918;
constexpr UINT kAccelerators = 4017;
constexpr UINT kWindowIcon = 106;
constexpr UINT kBackgroundPicture = 124;

}  // namespace

// Creates no window: the parts that need a handle are built in OnInitDialog. Both module handles
// are only borrowed, as the destructor frees neither; the language module supplies texts,
// accelerators and icon, the library module the background picture.
mteTemplateEditorDlg::mteTemplateEditorDlg(CWnd* pParent, const CString& filePath, HINSTANCE languageModule,
                                           HINSTANCE libraryModule)
    : CDialog(kDialogId, pParent),
      m_tabs(languageModule, libraryModule),
      m_filePath(filePath),
      m_languageModule(languageModule),
      m_libraryModule(libraryModule) {}

// The window goes first, while this object is still whole: destroying it brings WM_DESTROY to
// WindowProc, which unsubscribes from m_tabs and stores the size. Left to the base class
// destructor, that override would no longer be reached and m_tabs would already be gone. The icon
// and accelerator table follow once no window uses them.
mteTemplateEditorDlg::~mteTemplateEditorDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  m_tabs.CloseAllDocuments();
  m_saveMenu.reset();
  m_panel.reset();
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
  if (m_icon) ::DestroyIcon(m_icon);
}

// The fallback lets the dialog be created even when the base class finds no layout. Its style has
// no system caption or border because iPaint draws both.
std::optional<mrv::res::DialogLayout> mteTemplateEditorDlg::LoadLayout() const {
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout the window is the borderless frame alone.
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE;
  layout.cx = kMinWidth;
  layout.cy = kMinHeight;
  return layout;
}

// The window size, the maximized flag and the material spreadsheet path share this key. It depends
// on m_hostRevision, so the revision has to be set before the window opens for the right values to
// be read.
CString mteTemplateEditorDlg::iRegistryKey() const { return mvuGetHostRegistryRoot(m_hostRevision) + u"ExtReferences"; }

BOOL mteTemplateEditorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The tabs are subscribed to before anything can open a document, so that the layout and command
  // state changes of the first template already reach this window. WM_DESTROY removes the same
  // four pairs.
  m_tabs.SetParentWindow(this);
  m_tabs.LayoutChanged += std::make_pair(this, &mteTemplateEditorDlg::iOnLayoutChanged);
  m_tabs.CommandStateChanged += std::make_pair(this, &mteTemplateEditorDlg::iOnCommandStateChanged);
  m_tabs.SheetMetalDocumentReplacing += std::make_pair(this, &mteTemplateEditorDlg::iOnSheetMetalReplacing);
  m_tabs.MachiningDocumentReplacing += std::make_pair(this, &mteTemplateEditorDlg::iOnMachiningReplacing);
  ::DragAcceptFiles(m_hWnd, TRUE);
  // The panel exists before RefreshToolBarMode runs below, because iUpdatePanelButtons returns
  // without doing anything when there is no panel.
  m_panel = std::make_unique<mteCommandPanel>(this, m_languageModule, nullptr);
  if (m_panel->Create(mteCommandPanel::kDialogId, this)) m_panel->ShowWindow(SW_SHOW);
  iLoadBackground();
  // The null checks here and for the icon keep a second run of the dialog from loading handles
  // over those the destructor is to free.
  if (!m_accelerators) m_accelerators = ::LoadAcceleratorsW(m_languageModule, MAKEINTRESOURCEW(kAccelerators));
  if (!m_icon) m_icon = mteLoadModuleIcon(m_languageModule, kWindowIcon);
  if (m_icon) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  }
  m_windowToolBar.SetWindow(this);
  m_windowToolBar.CreateButtons();
  m_toolBar.SetWindow(this);
  m_toolBar.CreateButtons();
  if (m_toolTip.Create(this, TTS_BALLOON | TTS_NOFADE)) {
    // The tool covers the whole window under id 1 with an empty text. iUpdateToolTips later
    // replaces the text under the same id, and GetToolTipText reads it back, so the three ids must
    // agree.
    m_toolTip.AddTool(this, u"", nullptr, 1);
    m_toolTip.Activate(TRUE);
  }
  if (m_windowToolTip.Create(this, TTS_NOFADE)) {
    m_windowToolTip.AddTool(this, u"", nullptr, 1);
    m_windowToolTip.Activate(TRUE);
  }
  // The order matters: the mode needs the buttons created above, and the layout needs the size
  // that iRestoreSize has just set.
  RefreshToolBarMode();
  iRestoreSize();
  iLayout();
  bool raised = false;
  mteCostingDocument* selected = GetSelectedDocument();
  // A document that is already selected and has a file name wins over the path given to the
  // constructor. With neither, no open request is raised and the tab control is not shown here.
  if (selected && !selected->GetFileName().IsEmpty()) {
    OpenTemplatePathRequested(selected->GetFileName());
    raised = true;
  } else if (!m_filePath.IsEmpty()) {
    OpenTemplatePathRequested(m_filePath);
    raised = true;
  }
  if (raised) ShowTabControl(true);
  SetWindowText(GetTitleText());
  // Starts the half-second check of the title; WM_TIMER passes it to iRefreshTitle.
  SetTimer(kTitleTimer, 500, nullptr);
  return TRUE;
}

// Runs before the first layout. Only a stored value of exactly 1 means maximized; that case sets
// the flag, the tool bar and the window together and leaves the stored width and height unused.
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
    m_windowToolBar.SetMaximized();
    ShowWindow(SW_SHOWMAXIMIZED);
    return;
  }
  // A stored size may come from another screen or a damaged value: never below the minimum, and inside
  // the work area where it is large enough to hold the minimum.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  // The inner max keeps the upper limit from falling below the minimum. On a work area 1920 wide,
  // with a smaller kMinWidth, a stored 5000 becomes 1920 and a stored 0 becomes kMinWidth; on a
  // work area narrower than kMinWidth the result is kMinWidth.
  width = std::max(kMinWidth, std::min(width, std::max(workWidth, kMinWidth)));
  height = std::max(kMinHeight, std::min(height, std::max(workHeight, kMinHeight)));
  MoveWindow(work.left, work.top, width, height);
}

// Called from WM_DESTROY, while the window handle can still answer GetWindowRect.
void mteTemplateEditorDlg::iSaveSize() {
  const CString key = iRegistryKey();
  RECT rect{};
  GetWindowRect(&rect);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Width", static_cast<DWORD>(rect.right - rect.left), key);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Height", static_cast<DWORD>(rect.bottom - rect.top), key);
  mvuWriteRegistryDword(u"CostingTemplateEditorSize_Maximized", static_cast<DWORD>(m_maximized), key);
  // GetMaterialXlsPath falls back to the stored path when none was set in this session, so closing
  // the window writes the old path back instead of blanking it.
  mvuWriteRegistryString(u"CostingMaterialXlsPath", GetMaterialXlsPath(), key);
}

// A path set in this session comes first; otherwise the registry is read anew on each call, and an
// empty result means that neither holds one.
CString mteTemplateEditorDlg::GetMaterialXlsPath() const {
  if (!m_materialXlsPath.IsEmpty()) return m_materialXlsPath;
  CString stored;
  mvuReadRegistryString(u"CostingMaterialXlsPath", iRegistryKey(), stored);
  return stored;
}

void mteTemplateEditorDlg::CloseAllDocuments() { m_tabs.CloseAllDocuments(); }

void mteTemplateEditorDlg::ShowTabControl(bool show) { m_tabs.SetVisible(show); }

// Takes ownership of the document and hands it on to the tabs. The layout follows because the new
// document needs its place in the tab area.
void mteTemplateEditorDlg::AddDocument(std::unique_ptr<mteCostingDocument> document) {
  m_tabs.AddDocument(std::move(document));
  iLayout();
}

// Places the tabs, the command panel and both tool bars from the current client size. It may be
// called before the window exists and then does nothing.
void mteTemplateEditorDlg::iLayout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The tab strip fills the space below the caption bar and above the command panel; it places the
  // documents below its tabs.
  const int width = client.right - client.left - 6;
  // With mvcScaleX returning its argument unchanged, a client area of 1000 by 700 gives the tabs x
  // 3 to 997 and y 27 to 681. The panel then starts at 681 and is 16 high, which leaves the 3
  // pixel frame free at the bottom.
  const int height = client.bottom - client.top - GetCaptionHeight() - mvcScaleX(19);
  const int top = client.top + GetCaptionHeight();
  // Width and height are held at zero or more, so a very small or minimized window never yields an
  // inverted rectangle.
  m_tabs.SetArea(RECT{client.left + 3, top, client.left + 3 + std::max(width, 0), top + std::max(height, 0)});
  if (m_panel && m_panel->m_hWnd)
    m_panel->MoveWindow(client.left + 3, client.bottom - mvcScaleX(19), std::max(width, 0), mvcScaleX(16));
  // Centres a button 22 pixels high in the caption: a caption of 27 gives an offset of 2. The
  // window buttons are placed from the right edge, the template buttons after the logo and title.
  const int buttonTop = client.top + (GetCaptionHeight() - 22) / 2;
  m_windowToolBar.Layout(client.right - m_windowToolBar.GetWidth() - mvcScaleX(7), buttonTop);
  m_toolBar.Layout(iLogoWidth() + iTitleWidth() + client.left + mvcScaleX(25), buttonTop);
}

int mteTemplateEditorDlg::GetCaptionHeight() const { return mvcScaleX(27); }

// Answers null when the resource manager, the picture or a usable bitmap is missing. Callers then
// count the logo as zero wide and draw none.
std::shared_ptr<Gdiplus::Bitmap> mteTemplateEditorDlg::iLogo() const {
  std::shared_ptr<ResourceManagerInterface> resources = GetResourceManager();
  if (!resources) return nullptr;
  auto image = std::dynamic_pointer_cast<ResourceImageInterface>(resources->GetResource(u"mvcube"));
  if (!image) return nullptr;
  std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
  return bitmap && bitmap->GetLastStatus() == Gdiplus::Ok ? bitmap : nullptr;
}

int mteTemplateEditorDlg::iLogoWidth() const {
  std::shared_ptr<Gdiplus::Bitmap> logo = iLogo();
  return logo ? static_cast<int>(logo->GetWidth()) : 0;
}

// The caller owns the font and must delete it. Measuring in iTitleWidth and drawing in iPaint both
// use this one font, so the space reserved for the title matches the text drawn.
HFONT mteTemplateEditorDlg::iCreateTitleFont() const {
  return ::CreateFontW(mvcScaleX(20), mvcScaleX(6), 0, 90, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
}

// Measures the title text alone, without the template name, and adds 5 pixels of room. The old
// font is selected back before the delete, because a font still selected into a device context
// must not be deleted.
int mteTemplateEditorDlg::iTitleWidth() const {
  if (!m_hWnd) return 0;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return 0;
  HFONT font = iCreateTitleFont();
  HGDIOBJ previous = ::SelectObject(dc, font);
  const CString title = mvuLoadString(m_languageModule, 4039);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, title, title.GetLength(), &extent);
  ::SelectObject(dc, previous);
  ::DeleteObject(font);
  ::ReleaseDC(m_hWnd, dc);
  return extent.cx + 5;
}

// Derives the tool bar from the selected document. Access level 0, or no document, gives mode 0;
// level 2 gives mode 1, where the save button stands for Save As; other levels give mode 2, where
// it saves in place.
void mteTemplateEditorDlg::RefreshToolBarMode() {
  mteCostingDocument* selected = GetSelectedDocument();
  const int access = selected ? selected->GetAccessLevel() : 0;
  m_toolBarMode = access == 0 ? 0 : access == 2 ? 1 : 2;
  // States left by the previously selected document must not carry over. A command without an
  // entry counts as state 0, and state 4 is the disabled one.
  m_commandStates.clear();
  const int origin = selected ? selected->GetTemplateOrigin() : 0;
  if (m_toolBarMode == 0 && (origin != 2 || access == 4)) m_commandStates[kCommandSave] = 4;
  if (origin == 2 && m_toolBarMode == 1) {
    m_commandStates[kCommandSaveAs] = 0;
    m_commandStates[kCommandLimitedCopy] = 0;
  }
  // The save button is switched only on a real mode change. Its state is set afterwards, because
  // iUpdateSaveButtonState picks the command to look up from the new mode.
  if (m_toolBar.GetMode() != m_toolBarMode) {
    m_toolBar.SetMode(m_toolBarMode);
    m_toolBar.SwitchSaveButton();
  }
  iUpdateSaveButtonState();
  iUpdatePanelButtons();
  if (m_hWnd) iLayout();
}

void mteTemplateEditorDlg::iUpdatePanelButtons() {
  if (!m_panel) return;
  // The panel's buttons answer as the same commands do: Save only where saving is possible now, Save As
  // and the Limited Access Copy only with a document.
  m_panel->SetCommandEnabled(kCommandSave, m_toolBarMode == 2 && GetCommandState(kCommandSave) != 4);
  const bool document = GetSelectedDocument() != nullptr;
  m_panel->SetCommandEnabled(kCommandSaveAs, document && GetCommandState(kCommandSaveAs) != 4);
  m_panel->SetCommandEnabled(kCommandLimitedCopy, document && GetCommandState(kCommandLimitedCopy) != 4);
}

// Loads the picture from the library module's PNG resource. A failure at any step leaves
// m_background empty, and iPaint then shows the plain gradient.
void mteTemplateEditorDlg::iLoadBackground() {
  m_background.reset();
  if (!m_libraryModule) return;
  HRSRC found = ::FindResourceW(m_libraryModule, MAKEINTRESOURCEW(kBackgroundPicture), u"PNG");
  if (!found) return;
  HGLOBAL loaded = ::LoadResource(m_libraryModule, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(m_libraryModule, found);
  if (!bytes || size == 0) return;
  IStream* stream = nullptr;
  if (FAILED(CreateMemoryStream(bytes, size, &stream)) || !stream) return;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  // Our reference to the stream is given up before the image is checked, so a failed decode does
  // not leak it.
  stream->Release();
  if (image && image->GetLastStatus() == Gdiplus::Ok) m_background = std::move(image);
}

// The title's unsaved mark follows the template. The pages store their edits on their own (a field commits
// as the focus leaves it, a grid as a cell is left) and tell the window nothing: it looks twice a second.
void mteTemplateEditorDlg::iRefreshTitle() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  const CString title = GetTitleText();
  CString shown;
  GetWindowText(shown);
  // Without this test the caption would be repainted twice a second even when nothing has changed.
  if (shown == title) return;
  SetWindowText(title);
  // The caption is the window's own drawing.
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Key messages are offered to the accelerator table alone and do not reach the base class, so its
// dialog key handling does not apply here. A key that is no accelerator answers FALSE and goes on
// to the focused control.
BOOL mteTemplateEditorDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return CDialog::PreTranslateMessage(pMsg);
  return m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, pMsg) ? TRUE : FALSE;
}

// Starts a drag only for a window that is not maximized and a point that lies on the caption but
// on no button. A true answer makes WindowProc end the handling of the press there.
bool mteTemplateEditorDlg::iStartCaptionMove(POINT point) {
  if (m_maximized || !iInCaptionMoveArea(point)) return false;
  if (m_windowToolBar.HitTest(point) >= 0 || m_toolBar.HitTest(point) >= 0) return false;
  // The window system's move loop is not there to take it over: the window follows the captured mouse.
  m_moving = true;
  m_moveStart = point;
  ::ClientToScreen(m_hWnd, &m_moveStart);
  // The mouse and window positions at the start are kept, and iTrackCaptionMove measures from
  // them. Adding small steps to the current position instead would let errors build up.
  GetWindowRect(&m_moveWindow);
  ::SetCapture(m_hWnd);
  return true;
}

// Works in screen coordinates, because client coordinates shift along with the window being moved.
// A drag begun at screen point 500,20 with the window at 400,10 puts the window at 430,35 once the
// mouse reaches 530,45.
void mteTemplateEditorDlg::iTrackCaptionMove(POINT point) {
  ::ClientToScreen(m_hWnd, &point);
  const int dx = point.x - m_moveStart.x;
  const int dy = point.y - m_moveStart.y;
  ::SetWindowPos(m_hWnd, nullptr, m_moveWindow.left + dx, m_moveWindow.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// In mode 1 the button runs Save As, so it follows that command's state and not the state of Save.
// Only 4 is passed on; other states show as normal.
void mteTemplateEditorDlg::iUpdateSaveButtonState() {
  mteFrameSplitButton* save = m_toolBar.GetSaveButton();
  if (!save) return;
  const UINT command = m_toolBarMode == 1 ? kCommandSaveAs : kCommandSave;
  save->SetState(GetCommandState(command) == 4 ? 4 : 0);
}

int mteTemplateEditorDlg::GetCommandState(UINT command) const {
  auto it = m_commandStates.find(command);
  return it == m_commandStates.end() ? 0 : it->second;
}

// Raised by the tabs. The mode is worked out before the title and repaint, so that the caption is
// drawn with the buttons of the current document.
void mteTemplateEditorDlg::iOnLayoutChanged() {
  RefreshToolBarMode();
  if (m_hWnd) {
    SetWindowText(GetTitleText());
    Invalidate();
  }
}

// The state is stored as well as shown, because OnCommand and the save button check read it from
// the map. The forced update paints the change at once instead of waiting for the message queue to
// empty.
void mteTemplateEditorDlg::iOnCommandStateChanged(int command, int state) {
  m_commandStates[static_cast<UINT>(command)] = state;
  m_toolBar.SetButtonState(static_cast<UINT>(command), state);
  if (m_hWnd) {
    iRefreshTitle();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
  }
}

// Replaces the menu of the previous call, so a pointer from an earlier call is no longer valid.
// The menu stays in m_saveMenu because the measure and draw messages are answered through it. A
// null answer means that the popup could not be created.
mteOwnerDrawMenu* mteTemplateEditorDlg::BuildSaveMenu() {
  m_saveMenu = std::make_unique<mteOwnerDrawMenu>(this);
  if (!m_saveMenu->CreatePopupMenu()) return nullptr;
  mteCostingDocument* selected = GetSelectedDocument();
  // A template that was never saved carries the placeholder name <temporary>, compared here
  // without regard to case; GetTitleText uses the same test.
  const bool unsaved = selected && mvuGetFileTitle(selected->GetFileName(), false, false, false)
                                           .CompareNoCase(u"<temporary>") == 0;
  struct Entry {
    UINT command;
    UINT text;
    const char16_t* picture;
  };
  const Entry entries[] = {{kCommandSave, kSaveText, u"SaveDocNormal.png"},
                           {kCommandSaveAs, kSaveAsText, u"SaveAsDocNormal.png"},
                           {kCommandLimitedCopy, kLimitedCopyText, u"SaveAsDocNormal.png"}};
  for (const Entry& entry : entries) {
    // Read only: the template can only be saved under another name. Never saved: there is nothing to
    // copy yet.
    if (entry.command == kCommandSave && m_toolBarMode == 1) continue;
    if (entry.command == kCommandLimitedCopy && unsaved) continue;
    const CString text = mvuLoadString(m_languageModule, entry.text);
    HFONT font = ::CreateFontW(mvcScaleX(12), mvcScaleX(5), 0, 90, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
    auto* item = new mteOwnerDrawMenuItemdata(text, font, mteLoadEditorImage(entry.picture).release());
    m_saveMenu->AddItem(item);
    m_saveMenu->AppendMenu(MF_OWNERDRAW, entry.command, reinterpret_cast<LPCWSTR>(item));
  }
  // Measuring comes after the loop, when the menu holds its full set of entries.
  m_saveMenu->Measure();
  return m_saveMenu.get();
}

// Opens the menu at the lower left corner of the save button.
void mteTemplateEditorDlg::iShowSaveMenu() {
  mteOwnerDrawMenu* menu = BuildSaveMenu();
  mteFrameSplitButton* save = m_toolBar.GetSaveButton();
  if (!menu || !save) return;
  POINT at{save->GetLeft(), save->GetTop() + save->GetHeight()};
  ::ClientToScreen(m_hWnd, &at);
  // TPM_RETURNCMD makes the call answer the chosen command instead of sending it, so it is passed
  // to OnCommand by hand. Zero means that the menu was dismissed without a choice.
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenu(menu->m_hMenu, TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr));
  if (command != 0) OnCommand(MAKEWPARAM(command, 0), 0);
}

// Two bands count as caption text: one as wide as the title from x 3, and one for the template
// name. With a title width of 150, a logo of 24 and a client width of 1000, they cover x 3 to 152
// and 279 to 899. A double click in either toggles the maximized state.
bool mteTemplateEditorDlg::iInCaptionTextArea(POINT point) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int title = iTitleWidth();
  const int logo = iLogoWidth();
  const int caption = GetCaptionHeight();
  const bool inLogo = point.x >= client.left + 3 && point.x < client.left + 3 + title && point.y >= client.top + 3 &&
                      point.y < client.top + caption;
  const bool inName = point.x >= client.left + title + logo + 105 && point.x < client.right - 100 &&
                      point.y >= client.top && point.y < caption;
  return inLogo || inName;
}

bool mteTemplateEditorDlg::iInCaptionMoveArea(POINT point) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int title = iTitleWidth();
  const int logo = iLogoWidth();
  const int caption = GetCaptionHeight();
  const bool inLogo = point.x >= client.left + 3 && point.x < client.left + 3 + title && point.y >= client.top + 3 &&
                      point.y < client.top + caption;
  // The name's band ends at the caption: below it lie the tab strip and the documents.
  const bool inName = point.x >= client.left + title + logo + 105 && point.x < client.right - 100 &&
                      point.y >= client.top && point.y < client.top + caption;
  return inLogo || inName;
}

CString mteTemplateEditorDlg::GetToolTipText(bool windowToolBar) const {
  CString text;
  const CToolTipCtrl& tip = windowToolBar ? m_windowToolTip : m_toolTip;
  // The const_cast is needed because GetText takes the tool's window as a non-const pointer, here
  // this window under id 1.
  if (tip.m_hWnd) tip.GetText(text, const_cast<mteTemplateEditorDlg*>(this), 1);
  return text;
}

// Shows the tip for the button under the mouse and hides the other one. The window buttons are
// tested first; only when none is hit are the template buttons tried.
void mteTemplateEditorDlg::iUpdateToolTips(POINT point, const MSG& message) {
  if (m_skipNextToolTipMove) {
    // Updating a tool tip brings one more mouse move; it says nothing new.
    m_skipNextToolTipMove = false;
    return;
  }
  UINT title = 0;
  UINT text = 0;
  CToolTipCtrl* tip = nullptr;
  switch (m_windowToolBar.HitTest(point)) {
    case 0: text = 4300; break;
    case 1: text = 4303; break;
    case 2:
    case 3: text = m_windowToolBar.IsMaximized() ? 4301 : 4302; break;
    case 4:
    case 5: text = 4299; break;
    default: break;
  }
  if (text) {
    tip = &m_windowToolTip;
  } else {
    switch (m_toolBar.HitTest(point)) {
      case 0:
      case 1: title = 4291; text = 4292; break;
      case 2:
      case 3: title = 4293; text = 4294; break;
      case 4:
      case 5:
        // The save button does different work in mode 1, so its title and text change with it:
        // 4297 and 4298 in place of 4295 and 4296.
        title = m_toolBarMode == 1 ? 4297 : 4295;
        text = m_toolBarMode == 1 ? 4298 : 4296;
        break;
      default: break;
    }
    if (text) tip = &m_toolTip;
  }
  // Off the buttons both tips are taken down, otherwise the last one would stay over the caption.
  if (!tip || !tip->m_hWnd) {
    if (m_toolTip.m_hWnd) m_toolTip.Pop();
    if (m_windowToolTip.m_hWnd) m_windowToolTip.Pop();
    return;
  }
  CToolTipCtrl* other = tip == &m_toolTip ? &m_windowToolTip : &m_toolTip;
  if (other->m_hWnd) other->Pop();
  if (title) tip->SetTitle(0, mvuLoadString(m_languageModule, title));
  tip->UpdateTipText(mvuLoadString(m_languageModule, text), this, 1);
  // RelayEvent takes a non-const pointer, so it gets a copy of the caller's message.
  MSG relayed = message;
  tip->RelayEvent(&relayed);
  tip->Update();
  m_skipNextToolTipMove = true;
}

// Buttons act on release, not on press. The hits are read before ReleaseAt changes the buttons,
// and a window button ends the handling before the template buttons are looked at.
void mteTemplateEditorDlg::iOnCaptionButtonUp(POINT point) {
  const int windowHit = m_windowToolBar.HitTest(point);
  const int hit = m_toolBar.HitTest(point);
  m_windowToolBar.ReleaseAt(point);
  m_toolBar.ReleaseAt(point);
  switch (windowHit) {
    // Closing goes through the system command, which default handling turns into WM_CLOSE, so
    // iClose runs and can still be stopped.
    case 0: SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case 1: OnCommand(kCommandMinimize, 0); return;
    case 2:
    case 3: OnCommand(kCommandToggleMaximized, 0); return;
    case 4: HelpRequested(GetHelpTopic()); return;
    default: break;
  }
  mteFrameSplitButton* save = m_toolBar.GetSaveButton();
  // The two halves of the save button are checked separately: the main part carries out the
  // command, the arrow part opens the menu, and a state of 4 blocks only the half that has it.
  const bool saveEnabled = save && save->GetMainPart()->GetState() != 4;
  switch (hit) {
    case 0: OnCommand(kCommandNew, 0); break;
    case 2: OnCommand(kCommandOpen, 0); break;
    case 4:
      if (saveEnabled) OnCommand(m_toolBarMode == 1 ? kCommandSaveAs : kCommandSave, 0);
      break;
    case 5:
      if (save && save->GetArrowPart() && save->GetArrowPart()->GetState() != 4) iShowSaveMenu();
      break;
    default: break;
  }
}

void mteTemplateEditorDlg::iOnSheetMetalReplacing() { SheetMetalDocumentReplacing(); }
void mteTemplateEditorDlg::iOnMachiningReplacing() { MachiningDocumentReplacing(); }

// Builds the program title and, for a document with an access level other than 0, a dash and the
// template name. An edited read-only template reads as title, " - ", "part.mrvcts*", a blank and
// text 4175. iPaint splits the result at the dash, so the separator must stay the same in both
// places.
CString mteTemplateEditorDlg::GetTitleText() const {
  CString title = mvuLoadString(m_languageModule, 4039);
  mteCostingDocument* selected = GetSelectedDocument();
  if (!selected || selected->GetAccessLevel() == 0) return title;
  CString name = mvuGetFileTitle(selected->GetFileName(), false, false, false);
  if (name.CompareNoCase(u"<temporary>") == 0) {
    // A never saved template shows a default name for its kind plus that kind's extension, so the
    // placeholder is not seen by the user.
    const int kind = selected->GetTemplateKind();
    const UINT defaultName = kind == 1 ? 4310 : kind == 2 ? 4311 : 4352;
    name = mvuLoadString(m_languageModule, defaultName) + u"." + mteEditorTexts::ExtensionOfKind(kind);
  }
  // Unsaved edits show in the title, as a star after the name, until the template is saved.
  if (selected->GetSaveState() == 0) name += u"*";
  const int access = selected->GetAccessLevel();
  if (access == 2 || access == 4) name += CString(u" ") + mvuLoadString(m_languageModule, 4175);
  return title + u" - " + name;
}

// Having no document counts as kind 0 and leads to the general topic, as does an unknown kind.
UINT mteTemplateEditorDlg::GetHelpTopic() const {
  mteCostingDocument* selected = GetSelectedDocument();
  switch (selected ? selected->GetTemplateKind() : 0) {
    case 1: return 152815;
    case 2: return 152813;
    case 3: return 152814;
    default: return 120541;
  }
}

// The single entry for commands from keys, caption buttons and the save menu. The checks on Save
// are repeated here because an accelerator arrives without passing a button that could be
// disabled. The document handed to the save events is null when none is selected.
BOOL mteTemplateEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  mteCostingDocument* selected = GetSelectedDocument();
  switch (command) {
    case kCommandNew: NewTemplateRequested(); break;
    case kCommandOpen: OpenTemplateRequested(); break;
    case kCommandSave:
      if (m_toolBarMode == 2 && GetCommandState(kCommandSave) != 4) {
        SaveTemplateRequested(selected);
      } else if (m_toolBarMode == 1) {
        // A read-only template is not saved in place: the key says so rather than doing nothing.
        mvcShowInformation(GetBridgeResourceHandle(), mvuLoadString(m_languageModule, kTextReadOnlySave), this,
                           CString());
      }
      break;
    case kCommandSaveAs: SaveTemplateAsRequested(selected); break;
    case kCommandLimitedCopy: SaveLimitedAccessCopyRequested(selected); break;
    case kCommandMinimize:
      m_maximized = 0;
      ShowWindow(SW_MINIMIZE);
      m_windowToolBar.SetMinimized();
      return TRUE;
    case kCommandToggleMaximized:
      m_maximized = m_maximized ? 0 : 1;
      // The flag, the window and the tool bar change together: the flag also stops caption
      // dragging in iStartCaptionMove and is what iSaveSize stores.
      ShowWindow(m_maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
      if (m_maximized)
        m_windowToolBar.SetMaximized();
      else
        m_windowToolBar.SetRestored();
      iLayout();
      if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return TRUE;
    case kCommandClose: EndDialog(IDCANCEL); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
  // A handler of the events above may have closed the window, hence the test before the title is
  // set.
  if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(GetTitleText());
  return TRUE;
}

// The pages are deactivated before EditorClosing is raised, so its subscribers find the document
// already out of editing. An m_closeAnswer of 2 keeps the window open and is set back to 1, so
// that the next attempt is not stopped by the old answer.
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
  // Exactly one dropped file is opened; a drop of several is ignored. DragFinish runs in both
  // cases, since the drop memory has to be released either way.
  if (::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0) == 1) {
    // The whole path, however long: a cut path would open another file or none.
    const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
    // The length given by DragQueryFileW leaves out the terminating null. A path of 11 characters
    // therefore gets a buffer of 12 and is cut back to 11 after the copy.
    std::u16string path(length + 1, u'\0');
    ::DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    OpenTemplatePathRequested(CString(path.c_str()));
    if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(GetTitleText());
  }
  ::DragFinish(drop);
}

// Paints the whole client area from back to front: gradient, caption, frame, picture and logo,
// then the texts, and last the tabs and tool bars, which would otherwise be covered.
void mteTemplateEditorDlg::iPaint(HDC hdc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  {
    // The inner block ends the Graphics object before plain GDI calls use the same device context,
    // as GDI+ may still hold drawing that has not been flushed.
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::LinearGradientBrush background(Gdiplus::Rect(0, 0, width, std::max(height, 1)),
                                            Gdiplus::Color(255, 55, 69, 88), Gdiplus::Color(255, 98, 109, 125),
                                            Gdiplus::LinearGradientModeVertical);
    graphics.FillRectangle(&background, 0, 0, width, height);
    const int caption = GetCaptionHeight();
    Gdiplus::SolidBrush captionBrush(Gdiplus::Color(255, 247, 247, 247));
    graphics.FillRectangle(&captionBrush, 0, 0, width, caption);
    Gdiplus::SolidBrush frame(Gdiplus::Color(255, 179, 185, 204));
    graphics.FillRectangle(&frame, 0, caption, 3, height - caption);
    graphics.FillRectangle(&frame, width - 3, caption, 3, height - caption);
    graphics.FillRectangle(&frame, 0, height - 3, width, 3);
    if (m_background) {
      const INT w = static_cast<INT>(m_background->GetWidth());
      const INT h = static_cast<INT>(m_background->GetHeight());
      graphics.DrawImage(m_background.get(), width / 2 - w / 2, height / 2 - h / 2, w, h);
    }
    if (std::shared_ptr<Gdiplus::Bitmap> logo = iLogo())
      graphics.DrawImage(logo.get(), 3, 3, static_cast<INT>(logo->GetWidth()), static_cast<INT>(logo->GetHeight()));
  }
  const int logoWidth = iLogoWidth();
  const CString face = GetUiFaceName();
  HFONT titleFont = iCreateTitleFont();
  HFONT textFont = ::CreateFontW(-mvcScaleX(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, RGB(0, 0, 0));
  HGDIOBJ previous = ::SelectObject(hdc, titleFont);
  const CString title = mvuLoadString(m_languageModule, 4039);
  SIZE extent{};
  ::GetTextExtentPoint32W(hdc, title, title.GetLength(), &extent);
  const int titleWidth = extent.cx + 5;
  ::TextOutW(hdc, logoWidth + mvcScaleX(8), mvcScaleX(3), title, title.GetLength());
  ::SelectObject(hdc, textFont);
  const CString full = GetTitleText();
  // The name is what follows the first separator: "Editor - part.mrvcts" has it at 6, and the name
  // starts at 9. A name that itself contains " - " stays whole, because the search stops at the
  // first one. Without a separator the name is empty.
  const int dash = full.Find(u" - ");
  CString name = dash < 0 ? CString() : full.Mid(dash + 3);
  RECT nameRect{logoWidth + titleWidth + mvcScaleX(105), mvcScaleX(8), width - mvcScaleX(100), GetCaptionHeight()};
  ::DrawTextW(hdc, name, name.GetLength(), &nameRect, DT_CENTER | DT_VCENTER);
  ::SelectObject(hdc, previous);
  ::DeleteObject(titleFont);
  ::DeleteObject(textFont);
  m_tabs.Paint(hdc);
  m_toolBar.Draw(hdc);
  m_windowToolBar.Draw(hdc);
}

LRESULT mteTemplateEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC hdc = ::BeginPaint(m_hWnd, &paint);
      iPaint(hdc);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    // Draws the same picture into a device context supplied by the caller, without BeginPaint,
    // which belongs to WM_PAINT alone.
    case WM_PRINTCLIENT: iPaint(reinterpret_cast<HDC>(wParam)); return 0;
    // Reports the background as erased, because iPaint fills the whole client area itself; erasing
    // first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: iClose(); return 0;
    case WM_TIMER:
      if (wParam == kTitleTimer) {
        iRefreshTitle();
        return 0;
      }
      break;
    case WM_DROPFILES: iOnDropFiles(wParam); return 0;
    case WM_LBUTTONDOWN: {
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Both bars see the press before a drag is considered, so their pressed state is right
      // whether or not the window starts to move.
      m_windowToolBar.PressAt(point);
      m_toolBar.PressAt(point);
      if (iStartCaptionMove(point)) return 0;
      break;
    }
    case WM_LBUTTONUP:
      // The release that ends a drag is not passed on as a button click. The flag is cleared
      // before the capture is released, since that call itself sends WM_CAPTURECHANGED.
      if (m_moving) {
        m_moving = false;
        ::ReleaseCapture();
        return 0;
      }
      iOnCaptionButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    // Another window can take the mouse away in the middle of a drag; without this the window
    // would go on following the pointer after the button was let go.
    case WM_CAPTURECHANGED: m_moving = false; break;
    case WM_LBUTTONDBLCLK:
      if (iInCaptionTextArea(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        OnCommand(kCommandToggleMaximized, 0);
        return 0;
      }
      break;
    case WM_MOUSEMOVE: {
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (m_moving) {
        iTrackCaptionMove(point);
        return 0;
      }
      m_windowToolBar.TrackMouse(point);
      m_toolBar.TrackMouse(point);
      iUpdateToolTips(point, MSG{m_hWnd, message, wParam, lParam, 0, {}});
      // A leave request serves once only, so it is made on the first move and again only after
      // WM_MOUSELEAVE has cleared the flag. A failed request leaves the flag clear and is tried
      // again on the next move.
      if (!m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
      }
      break;
    }
    case WM_MOUSELEAVE:
      m_trackingLeave = false;
      // The extra move that a tip update was expected to bring may not come after the mouse has
      // left. Keeping the flag would swallow the first real move on return.
      m_skipNextToolTipMove = false;
      if (m_toolTip.m_hWnd) m_toolTip.Pop();
      if (m_windowToolTip.m_hWnd) m_windowToolTip.Pop();
      // The point -1,-1 lies outside the client area, so no button stays highlighted.
      m_windowToolBar.TrackMouse(POINT{-1, -1});
      m_toolBar.TrackMouse(POINT{-1, -1});
      break;
    // The save menu is owned by this window, so Windows asks here for the size of its entries, and
    // through WM_DRAWITEM for their drawing. Requests from other controls go on to the base class.
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      if (measure && measure->CtlType == ODT_MENU && m_saveMenu) {
        m_saveMenu->MeasureItem(measure);
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      if (draw && draw->CtlType == ODT_MENU && m_saveMenu) {
        m_saveMenu->DrawItem(draw);
        return TRUE;
      }
      break;
    }
    case WM_GETMINMAXINFO: {
      // Keeps the user from dragging the window below the same minimum that iRestoreSize applies.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info) {
        info->ptMinTrackSize.x = kMinWidth;
        info->ptMinTrackSize.y = kMinHeight;
      }
      return 0;
    }
    // Unsubscribes with the pairs used in OnInitDialog, so that closing the documents later does
    // not call back into a window that is gone.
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
  // The layout waits until the base class has handled the new size. WM_SIZE can arrive while the
  // dialog is still being created, which is why iLayout tests the panel before moving it.
  if (message == WM_SIZE) iLayout();
  return result;
}

}  // namespace Weldment
