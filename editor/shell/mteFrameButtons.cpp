// The caption bar's image buttons and the two tool bars made of them.
#include "mteFrameButtons.h"

#include "mvuPathHelpers.h"

#include "base/Module.h"
#include "base/Path.h"
#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

namespace Weldment {

namespace {

// The "data" folder beside the running program, or an empty string when the program's path cannot
// be had. GetModuleFileNameW returns the full buffer size when it cuts a path short, so a length
// of MAX_PATH counts as a failure too.
CString ProgramDataFolder() {
  char16_t buffer[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return CString();
  const CString program(buffer, static_cast<int>(length));
  const int separator = mrv::path::FindLastSeparator(program);
  if (separator < 0) return CString();
  return mrv::path::Combine(mrv::path::ToPosix(program.Left(separator)), u"data");
}

}  // namespace

// Asks for the picture beside RatebookEditor.dll first and builds a path under the program's data
// folder only when that answer is empty. Whether a file exists at the built path is not checked
// here; the result is empty when both ways fail.
CString mteEditorImagePath(const CString& name) {
  const CString relative = CString(u"resources\\mrvCostTemplateEditor\\") + name;
  CString path = mvuGetDataFilePath(u"RatebookEditor.dll", relative);
  if (path.IsEmpty()) {
    // The editor's objects built into a program (its tests): the program's own data folder.
    const CString folder = ProgramDataFolder();
    if (!folder.IsEmpty()) path = mrv::path::Combine(folder, mrv::path::ToPosix(relative));
  }
  return path;
}

// Never null, even for a missing file: GDI+ records the failure in the image's status. Users
// therefore have to test GetLastStatus before they rely on the picture, as ImageWidth, ImageHeight
// and Draw do.
std::unique_ptr<Gdiplus::Image> mteLoadEditorImage(const CString& name) {
  const CString path = mteEditorImagePath(name);
  return std::make_unique<Gdiplus::Image>(path.GetString());
}

namespace {

// Hands ownership to the caller, which passes the picture on to a button's SetImages. Loading one
// name twice gives two separate objects.
Gdiplus::Image* Load(const char16_t* name) { return mteLoadEditorImage(name).release(); }

// A missing or unreadable picture counts as 0 wide, so a button whose normal picture failed has an
// empty rectangle and is never hit.
UINT ImageWidth(Gdiplus::Image* image) {
  return image && image->GetLastStatus() == Gdiplus::Ok ? image->GetWidth() : 0;
}
UINT ImageHeight(Gdiplus::Image* image) {
  return image && image->GetLastStatus() == Gdiplus::Ok ? image->GetHeight() : 0;
}

}  // namespace

// --- mteFrameCommandButton ---

void mteFrameCommandButton::SetImages(Gdiplus::Image* normal, Gdiplus::Image* hot, Gdiplus::Image* overlay,
                                      Gdiplus::Image* pressed, Gdiplus::Image* disabled) {
  // The old pictures are deleted before the new ones are stored, so a picture the button already
  // holds must not be passed in again.
  ReleaseImages();
  m_normal = normal;
  m_hot = hot;
  m_overlay = overlay;
  m_pressed = pressed;
  m_disabled = disabled;
  // The normal picture alone sets the button's size, and the position falls back to (0, 0).
  // Whoever changes the pictures of a button already laid out has to call SetPosition again.
  m_rect = RECT{0, 0, static_cast<LONG>(ImageWidth(m_normal)), static_cast<LONG>(ImageHeight(m_normal))};
}

void mteFrameCommandButton::SetSecondary(mteFrameButtonAbstract* button) {
  // A command button has no arrow part; it still takes ownership as promised.
  delete button;
}

void mteFrameCommandButton::ReleaseImages() {
  // One picture may serve several states: delete each only once.
  Gdiplus::Image* images[] = {m_normal, m_hot, m_overlay, m_pressed, m_disabled};
  for (int i = 0; i < 5; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || images[j] == images[i];
    if (!seen) delete images[i];
  }
  // With the pointers cleared a second call deletes nothing and Draw paints nothing. The rectangle
  // is kept, so the button still answers to its old area.
  m_normal = m_hot = m_overlay = m_pressed = m_disabled = nullptr;
}

// Paints the picture of the current state (0 normal, 1 hot, 3 pressed, 4 disabled) at its own size
// from the button's top left corner. A state without a loaded picture paints nothing; there is no
// fallback to the normal one.
void mteFrameCommandButton::Draw(HDC dc) {
  Gdiplus::Image* image = nullptr;
  switch (m_state) {
    case 0: image = m_normal; break;
    case 1: image = m_hot; break;
    case 2: image = m_hot ? m_overlay : nullptr; break;
    case 3: image = m_pressed; break;
    case 4: image = m_disabled; break;
    default: break;
  }
  if (!dc || !image || image->GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Graphics graphics(dc);
  graphics.DrawImage(image, static_cast<INT>(m_rect.left), static_cast<INT>(m_rect.top),
                     static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

void mteFrameCommandButton::iChangeState(mvcFrameButtonState state) {
  // A disabled button ignores the mouse: hover, press and leave all come through here and cannot
  // take it out of state 4.
  if (m_state == 4) return;
  const bool changed = m_state != state;
  m_state = state;
  // Repaints only on a real change, since OnMouseMove asks for the same state again with each
  // move. The window may not exist yet or may be gone already, hence the checks.
  if (changed && m_window && m_window->m_hWnd && ::IsWindow(m_window->m_hWnd))
    ::InvalidateRect(m_window->m_hWnd, &m_rect, FALSE);
}

void mteFrameCommandButton::OnHover(POINT) { iChangeState(1); }
void mteFrameCommandButton::OnPress(POINT) { iChangeState(3); }
void mteFrameCommandButton::OnLeave(POINT) { iChangeState(0); }

// Also ends a press: the next move over a pressed button turns state 3 into 1, and a move outside
// it gives 0.
void mteFrameCommandButton::OnMouseMove(POINT point) {
  if (Contains(point))
    OnHover(point);
  else
    OnLeave(point);
}

// The right and bottom edges are outside: a button at x 10 that is 20 wide covers 10 to 29. Two
// parts set side by side thus never both claim a point.
bool mteFrameCommandButton::Contains(POINT point) const {
  return point.x >= m_rect.left && point.x < m_rect.right && point.y >= m_rect.top && point.y < m_rect.bottom;
}

// Moves the button, keeps its size and returns the new bottom edge: 24 by 24 at (100, 5) gives the
// rectangle 100, 5, 124, 29 and returns 29.
int mteFrameCommandButton::SetPosition(int x, int y) {
  const LONG width = m_rect.right - m_rect.left;
  const LONG height = m_rect.bottom - m_rect.top;
  m_rect = RECT{x, y, x + width, y + height};
  return m_rect.bottom;
}

// --- mteFrameSplitButton ---

void mteFrameSplitButton::SetImages(Gdiplus::Image* normal, Gdiplus::Image* hot, Gdiplus::Image* overlay,
                                    Gdiplus::Image* pressed, Gdiplus::Image* disabled) {
  // Only the main part changes. The arrow keeps the pictures it was given before SetSecondary.
  if (m_main) m_main->SetImages(normal, hot, overlay, pressed, disabled);
}

void mteFrameSplitButton::SetSecondary(mteFrameButtonAbstract* button) {
  auto* arrow = dynamic_cast<mteFrameCommandButton*>(button);
  // Ownership was taken with the call, so a button of another type is deleted here; an arrow set
  // earlier stays.
  if (!arrow) {
    delete button;
    return;
  }
  m_arrow.reset(arrow);
}

// Reaches only the parts present now. An arrow attached later would have no window to invalidate,
// so SetSecondary belongs before this call.
void mteFrameSplitButton::SetWindow(CWnd* window) {
  if (!m_main) return;
  m_main->SetWindow(window);
  if (m_arrow) m_arrow->SetWindow(window);
}

void mteFrameSplitButton::Draw(HDC dc) {
  if (!m_main) return;
  m_main->Draw(dc);
  if (m_arrow) m_arrow->Draw(dc);
}

void mteFrameSplitButton::SetState(mvcFrameButtonState state) {
  if (!m_main) return;
  if (m_arrow) m_arrow->SetState(state);
  m_main->SetState(state);
}

// With an arrow its state stands for the whole button. The two can differ, because OnPress changes
// only the part under the pointer.
mvcFrameButtonState mteFrameSplitButton::GetState() {
  if (!m_main) return -1;
  return m_arrow ? m_arrow->GetState() : m_main->GetState();
}

void mteFrameSplitButton::OnHover(POINT point) {
  if (!m_main) return;
  // Without an arrow the main part gets the call untested; the caller has already found the point
  // to be on the button. With one, only the part under the pointer reacts.
  if (!m_arrow || m_main->Contains(point)) m_main->OnHover(point);
  if (m_arrow && m_arrow->Contains(point)) m_arrow->OnHover(point);
}

void mteFrameSplitButton::OnPress(POINT point) {
  if (!m_main) return;
  if (!m_arrow || m_main->Contains(point)) m_main->OnPress(point);
  if (m_arrow && m_arrow->Contains(point)) m_arrow->OnPress(point);
}

void mteFrameSplitButton::OnLeave(POINT point) {
  if (!m_main) return;
  m_main->OnLeave(point);
  if (m_arrow) m_arrow->OnLeave(point);
}

void mteFrameSplitButton::OnMouseMove(POINT point) {
  if (!m_main) return;
  if (!m_arrow) {
    m_main->OnMouseMove(point);
    return;
  }
  // Both parts light up together, whichever of them the pointer is over.
  if (m_main->Contains(point)) {
    // The other part gets a made-up point inside its own columns so that its Contains test
    // succeeds. With the main part at 100 to 129 and the arrow from 130, a pointer at (110, 8)
    // reaches the arrow as (130, 8). The real y is kept, so both parts need to cover that row.
    m_main->OnMouseMove(point);
    m_arrow->OnMouseMove(POINT{m_arrow->GetLeft(), point.y});
  } else if (m_arrow->Contains(point)) {
    m_arrow->OnMouseMove(point);
    m_main->OnMouseMove(POINT{m_main->GetLeft() + 2, point.y});
  } else {
    m_main->OnLeave(point);
    m_arrow->OnLeave(point);
  }
}

int mteFrameSplitButton::SetPosition(int x, int y) {
  if (!m_main) return -1;
  const int bottom = m_main->SetPosition(x, y);
  // The arrow starts at the main part's right edge, so the main part has to be moved first. The
  // returned bottom is the main part's.
  if (m_arrow) m_arrow->SetPosition(m_main->GetLeft() + m_main->GetWidth(), m_main->GetTop());
  return bottom;
}

int mteFrameSplitButton::GetWidth() {
  if (!m_main) return -1;
  return m_main->GetWidth() + (m_arrow ? m_arrow->GetWidth() : 0);
}

// 0 for the main part, 1 for the arrow, -1 for neither. The tool bars turn these part numbers into
// their own hit codes.
int mteFrameSplitButton::HitTest(POINT point) {
  if (!m_main) return -1;
  if (m_main->Contains(point)) return 0;
  if (m_arrow && m_arrow->Contains(point)) return 1;
  return -1;
}

void mteFrameSplitButton::ReleaseImages() {
  if (!m_main) return;
  m_main->ReleaseImages();
  if (m_arrow) m_arrow->ReleaseImages();
}

// --- mteToolBarBase ---

mteFrameButtonAbstract* mteToolBarBase::iAdd(std::unique_ptr<mteFrameButtonAbstract> button) {
  button->SetWindow(m_window);
  m_buttons.push_back(std::move(button));
  return m_buttons.back().get();
}

bool mteToolBarBase::iContains(mteFrameButtonAbstract* button, POINT point) {
  const int left = button->GetLeft();
  const int top = button->GetTop();
  return point.x >= left && point.x < left + button->GetWidth() && point.y >= top && point.y < top + button->GetHeight();
}

int mteToolBarBase::GetWidth() {
  if (m_buttons.empty()) return -1;
  int width = 0;
  // The gap of 5 is counted after the last button as well: three buttons of 30 give 105.
  for (auto& button : m_buttons) width += button->GetWidth() + 5;
  return width;
}

// Each button is placed from the one before it, 5 apart and at the same top. From x 100, buttons
// 30 wide land at 100, 135 and 170. Needed after CreateButtons, as new buttons all lie at the
// origin.
void mteToolBarBase::Layout(int x, int y) {
  mteFrameButtonAbstract* previous = nullptr;
  for (auto& button : m_buttons) {
    if (previous)
      button->SetPosition(previous->GetLeft() + previous->GetWidth() + 5, previous->GetTop());
    else
      button->SetPosition(x, y);
    previous = button.get();
  }
}

void mteToolBarBase::PressAt(POINT point) {
  for (auto& button : m_buttons)
    if (iContains(button.get(), point)) {
      button->OnPress(point);
      return;
    }
}

// A release puts the button under the pointer back to normal, not to hot; the next TrackMouse
// lights it up again.
void mteToolBarBase::ReleaseAt(POINT point) {
  for (auto& button : m_buttons)
    if (iContains(button.get(), point)) {
      button->OnLeave(point);
      return;
    }
}

void mteToolBarBase::TrackMouse(POINT point) {
  // Every button is told, not just the one under the pointer, so that the one the pointer has left
  // goes back to normal.
  for (auto& button : m_buttons) button->OnMouseMove(point);
}

// --- mteUIToolBar ---

void mteUIToolBar::CreateButtons() {
  m_buttons.clear();
  // The map holds plain pointers to the buttons just destroyed, so it is emptied along with them.
  m_commands.clear();
  auto make = [](const char16_t* image) {
    auto button = std::make_unique<mteFrameSplitButton>();
    button->SetImages(Load(image), Load(image), nullptr, Load(image), nullptr);
    return button;
  };
  auto newButton = make(u"NewDocNormal.png");
  auto openButton = make(u"OpenDocNormal.png");
  auto arrow = std::make_unique<mteFrameCommandButton>();
  arrow->SetImages(Load(u"ToolBarArrowNormal.png"), Load(u"ToolBarArrowOver.png"), nullptr, Load(u"ToolBarArrowDown.png"),
                   Load(u"ToolBarArrowDisable.png"));
  auto saveButton = std::make_unique<mteFrameSplitButton>();
  // The arrow goes in before iAdd, whose SetWindow call gives the window to both parts.
  saveButton->SetSecondary(arrow.release());
  const bool saveAs = m_mode == 1;
  const char16_t* saveImage = saveAs ? u"SaveAsDocNormal.png" : u"SaveDocNormal.png";
  saveButton->SetImages(Load(saveImage), Load(saveImage), nullptr, Load(saveImage),
                        Load(saveAs ? u"SaveAsDocDisable.png" : u"SaveDocDisable.png"));
  // The order of these calls is the order on screen, left to right.
  m_new = static_cast<mteFrameSplitButton*>(iAdd(std::move(newButton)));
  m_open = static_cast<mteFrameSplitButton*>(iAdd(std::move(openButton)));
  m_save = static_cast<mteFrameSplitButton*>(iAdd(std::move(saveButton)));
  m_commands[kCommandNew] = m_new;
  m_commands[kCommandOpen] = m_open;
  if (saveAs) {
    // In mode 1 both commands share the one save button, so setting the state of either changes it
    // for both.
    m_commands[kCommandSaveAs] = m_save;
    m_commands[kCommandLimitedCopy] = m_save;
  } else {
    m_commands[kCommandSave] = m_save;
  }
}

void mteUIToolBar::Draw(HDC dc) {
  for (mteFrameSplitButton* button : {m_new, m_open, m_save})
    if (button) button->Draw(dc);
}

// Codes go in pairs, main part then arrow: 0 and 1 for new, 2 and 3 for open, 4 and 5 for save.
// The arrow of the save button thus gives 5, and a point on no button gives -1.
int mteUIToolBar::HitTest(POINT point) {
  for (auto& button : m_buttons) {
    if (!iContains(button.get(), point)) continue;
    const int part = button->HitTest(point);
    if (button.get() == m_new) return part;
    if (part < 0) return -1;
    if (button.get() == m_open) return part == 0 ? 2 : 3;
    if (button.get() == m_save) return part == 0 ? 4 : 5;
    return -1;
  }
  return -1;
}

// Brings the pictures and the command map in line with m_mode while keeping the same button
// object, its arrow and its state. Another mode than 0, 1 or 2 changes nothing.
void mteUIToolBar::SwitchSaveButton() {
  if (!m_save) return;
  if (m_mode == 1) {
    m_save->SetImages(Load(u"SaveAsDocNormal.png"), Load(u"SaveAsDocNormal.png"), nullptr, Load(u"SaveAsDocNormal.png"),
                      Load(u"SaveAsDocDisable.png"));
    m_commands.erase(kCommandSave);
    m_commands.erase(0);
    m_commands[kCommandSaveAs] = m_save;
    m_commands[kCommandLimitedCopy] = m_save;
  } else if (m_mode == 0 || m_mode == 2) {
    m_save->SetImages(Load(u"SaveDocNormal.png"), Load(u"SaveDocNormal.png"), nullptr, Load(u"SaveDocNormal.png"),
                      Load(u"SaveDocDisable.png"));
    m_commands.erase(kCommandSaveAs);
    m_commands.erase(kCommandLimitedCopy);
    m_commands[kCommandSave] = m_save;
    m_commands[0] = m_save;
  } else {
    return;
  }
  // The new pictures start at the origin: put the save button back after the open button.
  if (m_open) m_save->SetPosition(m_open->GetLeft() + m_open->GetWidth() + 5, m_open->GetTop());
}

mteFrameButtonAbstract* mteUIToolBar::GetButtonOf(UINT command) const {
  auto it = m_commands.find(command);
  return it == m_commands.end() ? nullptr : it->second;
}

mvcFrameButtonState mteUIToolBar::GetButtonState(UINT command) {
  mteFrameButtonAbstract* button = GetButtonOf(command);
  // A command without a button reads as 0, the same as a button in its normal state.
  return button ? button->GetState() : 0;
}

void mteUIToolBar::SetButtonState(UINT command, mvcFrameButtonState state) {
  if (mteFrameButtonAbstract* button = GetButtonOf(command)) button->SetState(state);
}

// --- mteWindowToolBar ---

void mteWindowToolBar::CreateButtons() {
  m_buttons.clear();
  auto command = [](const char16_t* normal, const char16_t* hot) {
    auto button = std::make_unique<mteFrameCommandButton>();
    button->SetImages(Load(normal), Load(hot), nullptr, Load(hot), nullptr);
    return button;
  };
  auto help = std::make_unique<mteFrameSplitButton>();
  help->SetImages(Load(u"FrameHelpNormal.png"), Load(u"FrameHelpOver.png"), nullptr, Load(u"FrameHelpOver.png"), nullptr);
  m_help = static_cast<mteFrameSplitButton*>(iAdd(std::move(help)));
  m_minimize = static_cast<mteFrameCommandButton*>(iAdd(command(u"MinimizeNormal.png", u"MinimizeOver.png")));
  m_maximize = static_cast<mteFrameCommandButton*>(iAdd(command(u"MaximizeNormal.png", u"MaximizeOver.png")));
  m_close = static_cast<mteFrameCommandButton*>(iAdd(command(u"CloseNormal.png", u"CloseOver.png")));
  // SetMaximized may have run before there was a button to change; the flag it left is applied
  // here.
  if (m_maximized) iSetMaximizeImages(u"RestoreNormal.png", u"RestoreOver.png");
}

void mteWindowToolBar::Draw(HDC dc) {
  if (m_close) m_close->Draw(dc);
  if (m_maximize) m_maximize->Draw(dc);
  if (m_minimize) m_minimize->Draw(dc);
  if (m_help) m_help->Draw(dc);
}

// 0 close, 1 minimize, 2 restore, 3 maximize, 4 help and 5 its arrow, -1 for none. The maximize
// button gives 2 or 3 depending on m_maximized, so the flag must follow the window's real state.
int mteWindowToolBar::HitTest(POINT point) {
  for (auto& button : m_buttons) {
    if (!iContains(button.get(), point)) continue;
    if (button.get() == m_help) {
      const int part = m_help->HitTest(point);
      return part == 0 ? 4 : part == 1 ? 5 : -1;
    }
    if (button.get() == m_minimize) return 1;
    if (button.get() == m_maximize) return m_maximized == 1 ? 2 : 3;
    if (button.get() == m_close) return 0;
  }
  return -1;
}

void mteWindowToolBar::iSetMaximizeImages(const CString& normal, const CString& hot) {
  if (!m_maximize) return;
  // SetImages sends the button back to the origin, so its place is read before and restored after.
  // The state goes to 0 so that the new picture does not start out hot or pressed.
  const int left = m_maximize->GetLeft();
  const int top = m_maximize->GetTop();
  m_maximize->SetState(0);
  m_maximize->SetImages(Load(normal.GetString()), Load(hot.GetString()), nullptr, Load(hot.GetString()), nullptr);
  m_maximize->SetPosition(left, top);
}

void mteWindowToolBar::SetMaximized() {
  m_maximized = 1;
  m_minimized = 0;
  iSetMaximizeImages(u"RestoreNormal.png", u"RestoreOver.png");
}

void mteWindowToolBar::SetRestored() {
  m_maximized = 0;
  m_minimized = 0;
  iSetMaximizeImages(u"MaximizeNormal.png", u"MaximizeOver.png");
}

void mteWindowToolBar::SetMinimized() {
  m_maximized = 0;
  m_minimized = 1;
}

}  // namespace Weldment
