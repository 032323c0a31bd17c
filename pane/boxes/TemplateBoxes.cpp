// The template boxes of the pane's pages.
#include "boxes/TemplateBoxes.h"

#include <algorithm>

#include "CostingAppBridgeInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "mvuPathHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

// Fills and drives the template lists of two group boxes, one with a single list and one with
// three. A row shows a template's display name and owns a heap copy of its path as item data, so
// lists are emptied through Clear, at the latest in OnDestroy while their windows still exist. The
// owning page passes paths to the fill methods; OnCommand turns list and button notifications into
// delegates, and a list gaining focus asks the page for its content. OnInitDialog must have
// attached the controls before filling, selecting or layout has any effect.
CString TemplateDisplayName(const CString& path) { return mvuGetFileTitle(path, true, false, false); }

// ---- TemplateComboBox ----

TemplateComboBox::~TemplateComboBox() = default;

// The items go before their paths: no item is left pointing at a freed path.
void TemplateComboBox::Clear() {
  // The paths can be reached through the list window alone, so Clear has to run before that window
  // is destroyed.
  if (!m_hWnd) return;
  // GetCount answers -1 on failure; clamping it avoids a huge vector size.
  std::vector<CString*> paths(static_cast<size_t>(std::max(0, GetCount())));
  for (size_t i = 0; i < paths.size(); ++i) paths[i] = static_cast<CString*>(GetItemDataPtr(static_cast<int>(i)));
  ResetContent();
  for (CString* path : paths) delete path;
}

int TemplateComboBox::AddTemplate(const CString& shown, const CString& path) {
  const int index = AddString(shown.GetString());
  // The copy goes to the index AddString answered, which in a sorted list need not be the last
  // row. When adding fails, nothing is allocated.
  if (index >= 0) SetItemDataPtr(index, new CString(path));
  return index;
}

void TemplateComboBox::DeleteTemplate(int index) {
  // On an empty list index 0 is already out of range, so a request to remove the first row does
  // nothing.
  if (!m_hWnd || index < 0 || index >= GetCount()) return;
  delete static_cast<CString*>(GetItemDataPtr(index));
  DeleteString(static_cast<UINT>(index));
}

CString TemplateComboBox::GetPath(int index) const {
  // An index of -1, meaning no selection, gives an empty path, as does a row without item data.
  if (!m_hWnd || index < 0 || index >= GetCount()) return CString();
  const auto* path = static_cast<const CString*>(GetItemDataPtr(index));
  return path ? *path : CString();
}

// Compares the stored full paths ignoring case, so files of the same name in different folders
// stay distinct, unlike in the searches by shown name.
int TemplateComboBox::FindPath(const CString& path) const {
  if (!m_hWnd) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (GetPath(i).CompareNoCase(path) == 0) return i;
  return -1;
}

// ---- MachiningTemplateDialog ----

IMPLEMENT_DYNAMIC(MachiningTemplateDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(MachiningTemplateDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

MachiningTemplateDialog::MachiningTemplateDialog(HINSTANCE resources) : m_hResources(resources) {}

MachiningTemplateDialog::~MachiningTemplateDialog() = default;

BOOL MachiningTemplateDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

BOOL MachiningTemplateDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_edit.SubclassDlgItem(kEdit, this);
  SetWindowText(PaneText(m_hResources, 3180));
  m_edit.SetText(PaneText(m_hResources, 3181));
  AddControl(&m_list);
  AddControl(&m_edit);
  // Places the button behind the list in the Z order, which is also the tab order; the flags leave
  // position and size alone.
  m_edit.SetWindowPos(&m_list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateLayout();
  // Comes after UpdateLayout, so the box is fitted to the children's final places.
  FitToChildren();
  return TRUE;
}

void MachiningTemplateDialog::FillTemplateList(const std::vector<CString>& paths, bool selectFirst) {
  if (!m_list.m_hWnd) return;
  // Read before Clear, which frees the stored paths and drops the selection.
  const CString remembered = m_list.GetSelectedPath();
  m_list.Clear();
  for (const CString& path : paths) m_list.AddTemplate(TemplateDisplayName(path), path);
  // With selectFirst the remembered path is ignored; otherwise a path missing from the new list
  // leaves nothing selected. SetCurSel sends no CBN_SELCHANGE, so a refill does not raise
  // TemplateChanged.
  if (selectFirst)
    m_list.SetCurSel(0);
  else if (const int index = m_list.FindPath(remembered); index >= 0)
    m_list.SetCurSel(index);
}

CString MachiningTemplateDialog::GetSelectedTemplate() const { return m_list.GetSelectedPath(); }

void MachiningTemplateDialog::SelectTemplate(const CString& path) {
  if (!m_list.m_hWnd) return;
  // An empty path stands for the first row.
  if (path.IsEmpty())
    m_list.SetCurSel(0);
  else
    TrySelectTemplate(path);
}

bool MachiningTemplateDialog::TrySelectTemplate(const CString& path) {
  if (path.IsEmpty() || !m_list.m_hWnd) return false;
  // Searches by shown name, not by path: of two templates with the same name in different folders,
  // the first row found is taken.
  const int index = m_list.FindStringExact(-1, TemplateDisplayName(path).GetString());
  if (index < 0) return true;
  return m_list.SetCurSel(index) != CB_ERR;
}

BOOL MachiningTemplateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kEdit && code == BN_CLICKED) {
    EditTemplateClicked();
    return TRUE;
  }
  if (id == kList && code == CBN_SELCHANGE) {
    TemplateChanged();
    return TRUE;
  }
  // Focus arrives before the user can open the list, so the page can still refill it in time.
  if (id == kList && code == CBN_SETFOCUS) {
    TemplateListNeeded(false);
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

void MachiningTemplateDialog::UpdateLayout() {
  // The button is attached after the list, so its handle shows that both exist; sizing messages
  // that come earlier are ignored.
  if (!m_edit.m_hWnd) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  // The right margin is twice the left one: with a client width of 200 and g = 5, r is 190, the
  // list starts at 5, is 185 wide and ends at 190.
  const int r = client.Width() - 2 * g;
  const int y = GetHeaderHeight() + g;
  // The list keeps its present height; just its place and width follow the box.
  const int listHeight = ItemRect(this, kList).Height();
  m_list.SetWindowPos(nullptr, g, y, r - g, listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_edit.GetWindowRect(&m_anchor);
  m_edit.SetWindowPos(nullptr, g, y + listHeight + g, r - g, ItemRect(this, kEdit).Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void MachiningTemplateDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

void MachiningTemplateDialog::OnDestroy() {
  // WM_DESTROY reaches the box while its child windows still exist, the last moment at which Clear
  // can read the paths and free them.
  m_list.Clear();
  mvcGroupBox::OnDestroy();
}

// ---- TaskpaneTemplateDialog ----

IMPLEMENT_DYNAMIC(TaskpaneTemplateDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(TaskpaneTemplateDialog, mvcGroupBox)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TaskpaneTemplateDialog::TaskpaneTemplateDialog(HINSTANCE resources) : m_hResources(resources) {}

TaskpaneTemplateDialog::~TaskpaneTemplateDialog() = default;

BOOL TaskpaneTemplateDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

TemplateComboBox& TaskpaneTemplateDialog::GetList(int id) {
  // An id other than the sheet metal or machining one gives the multibody list, so the caller has
  // to pass a valid id.
  return id == kSheetMetalList ? m_sheetMetal : id == kMachiningList ? m_machining : m_multibody;
}

BOOL TaskpaneTemplateDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_multibody.SubclassDlgItem(kMultibodyList, this);
  m_sheetMetal.SubclassDlgItem(kSheetMetalList, this);
  m_machining.SubclassDlgItem(kMachiningList, this);
  m_edit.SubclassDlgItem(kEdit, this);
  m_sheetMetalPicture.SubclassDlgItem(kSheetMetalPicture, this);
  m_machiningPicture.SubclassDlgItem(kMachiningPicture, this);
  m_sheetMetalErrorPicture.SubclassDlgItem(kSheetMetalError, this);
  m_machiningErrorPicture.SubclassDlgItem(kMachiningError, this);
  m_heading.SubclassDlgItem(kHeading, this);
  SetWindowText(PaneText(m_hResources, 3144));
  m_heading.SetBoldFont(mvcScaleX(14));
  m_heading.SetText(PaneText(m_hResources, 3147));
  m_heading.ShowWindow(SW_SHOW);
  m_edit.SetText(PaneText(m_hResources, 3146));
  m_edit.ShowWindow(SW_SHOW);
  m_sheetMetalPicture.SetPicture(GetResourceImage(u"SheetmetalCostingPP"));
  m_machiningPicture.SetPicture(GetResourceImage(u"MachinedCostingPP"));
  m_sheetMetalErrorPicture.SetPicture(GetResourceImage(u"Error"));
  m_machiningErrorPicture.SetPicture(GetResourceImage(u"Error"));
  // iShowError returns early while its flag is unchanged, so the starting visibility is set here.
  m_sheetMetalErrorPicture.ShowWindow(SW_HIDE);
  m_machiningErrorPicture.ShowWindow(SW_HIDE);
  m_sheetMetalPicture.RedrawWindow();
  m_machiningPicture.RedrawWindow();
  for (CWnd* control : std::initializer_list<CWnd*>{&m_heading, &m_multibody, &m_sheetMetalPicture, &m_sheetMetal,
                                                    &m_machiningPicture, &m_machining, &m_sheetMetalErrorPicture,
                                                    &m_machiningErrorPicture, &m_edit})
    AddControl(control);
  // Tab order: the three lists, then the button.
  m_sheetMetal.SetWindowPos(&m_multibody, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_machining.SetWindowPos(&m_sheetMetal, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_edit.SetWindowPos(&m_machining, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

void TaskpaneTemplateDialog::FillMultibodyList(const std::vector<CString>& paths, bool selectFirst) {
  if (!m_multibody.m_hWnd) return;
  // Taken before Clear for the same reason as in the machining box: the selection is found again
  // by full path after the refill.
  const CString remembered = m_multibody.GetSelectedPath();
  m_multibody.Clear();
  for (const CString& path : paths) m_multibody.AddTemplate(TemplateDisplayName(path), path);
  if (selectFirst)
    m_multibody.SetCurSel(0);
  else if (const int index = m_multibody.FindPath(remembered); index >= 0)
    m_multibody.SetCurSel(index);
}

// Unlike the multibody fill, this keeps no earlier selection: row 0 is selected after each refill,
// and the page has to select a template again if it wants one.
void TaskpaneTemplateDialog::iFillWithPlaceholder(TemplateComboBox& list, const std::vector<CString>& paths,
                                                  bool placeholder) {
  if (!list.m_hWnd) return;
  list.Clear();
  if (placeholder) {
    const CString choose = PaneText(m_hResources, 3211);
    // The prompt is stored as its own path, so reading the selected path while it is chosen gives
    // the prompt text, not an empty string.
    list.AddTemplate(choose, choose);
  }
  for (const CString& path : paths) list.AddTemplate(TemplateDisplayName(path), path);
  list.SetCurSel(0);
}

void TaskpaneTemplateDialog::FillSheetMetalList(const std::vector<CString>& paths) {
  // The flag stays in force from refill to refill until the user picks a sheet metal template.
  iFillWithPlaceholder(m_sheetMetal, paths, m_bSheetMetalPlaceholder);
}

void TaskpaneTemplateDialog::FillMachiningList(const std::vector<CString>& paths) {
  iFillWithPlaceholder(m_machining, paths, m_bMachiningPlaceholder);
}

CString TaskpaneTemplateDialog::GetSelectedMultibodyTemplate() const { return m_multibody.GetSelectedPath(); }

// Answers the row with the path's display name, or -1 without a window or a match; the folder
// plays no part.
int TaskpaneTemplateDialog::iFindShown(const TemplateComboBox& list, const CString& path) const {
  if (!list.m_hWnd) return -1;
  CString name = TemplateDisplayName(path);
  int index = list.FindStringExact(-1, name.GetString());
  if (index < 0) index = list.FindStringExact(-1, name.MakeLower().GetString());
  return index;
}

bool TaskpaneTemplateDialog::SelectMultibodyTemplate(const CString& path) {
  if (!m_multibody.m_hWnd) return false;
  // An empty path selects the first row yet answers false: true means that the named template was
  // found.
  if (path.IsEmpty()) {
    m_multibody.SetCurSel(0);
    return false;
  }
  const int index = iFindShown(m_multibody, path);
  // An unknown template leaves the current selection as it was.
  if (index < 0) return false;
  m_multibody.SetCurSel(index);
  return true;
}

void TaskpaneTemplateDialog::SelectSheetMetalTemplate(const CString& path) {
  if (!m_sheetMetal.m_hWnd) return;
  // An empty path selects row 0, which is the prompt while the list has one in front; a name not
  // found changes nothing.
  const int index = path.IsEmpty() ? 0 : iFindShown(m_sheetMetal, path);
  if (index >= 0) m_sheetMetal.SetCurSel(index);
}

void TaskpaneTemplateDialog::SelectMachiningTemplate(const CString& path) {
  if (!m_machining.m_hWnd) return;
  const int index = path.IsEmpty() ? 0 : iFindShown(m_machining, path);
  if (index >= 0) m_machining.SetCurSel(index);
}

void TaskpaneTemplateDialog::iShowError(bool on, bool& stored, mvcPictureView& picture, mvcPictureView& error,
                                        UINT tipId) {
  // An unchanged state ends here, which spares the pictures a needless hide, show and repaint.
  if (on == stored) return;
  // Set before UpdateLayout below, which reads the flag through the member to decide which picture
  // to place.
  stored = on;
  if (!m_hWnd) return;
  mvcPictureView& shown = on ? error : picture;
  (on ? picture : error).ShowWindow(SW_HIDE);
  shown.ShowWindow(SW_SHOW);
  if (on)
    error.SetToolTipText(PaneText(m_hResources, tipId));
  else
    picture.SetToolTipText(CString());
  // Invalidate with UpdateWindow paints at once instead of waiting for the next paint message.
  shown.Invalidate(TRUE);
  shown.UpdateWindow();
  // The layout places just the picture in use, so the one now shown may still sit where an earlier
  // size of the box put it.
  UpdateLayout();
}

void TaskpaneTemplateDialog::ShowSheetMetalError(bool on) {
  iShowError(on, m_bSheetMetalError, m_sheetMetalPicture, m_sheetMetalErrorPicture, 3026);
}

void TaskpaneTemplateDialog::ShowMachiningError(bool on) {
  iShowError(on, m_bMachiningError, m_machiningPicture, m_machiningErrorPicture, 3028);
}

void TaskpaneTemplateDialog::iListFocused(TemplateComboBox& list, costingDelegateDefine::delegate<void(bool)>& needed,
                                          bool placeholder) {
  // Must come first: the refill puts the prompt at row 0, and the deletion below then removes the
  // prompt and not a template.
  needed(false);
  // The page refilled the list with the "choose" entry in front; opened, the list offers templates only.
  if (placeholder) list.DeleteTemplate(0);
}

BOOL TaskpaneTemplateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kEdit && code == BN_CLICKED) {
    // The bridge may be absent; the editor request below is raised either way.
    if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->SendUsageText(u"Template editor launched");
    EditTemplateClicked();
    return TRUE;
  }
  if (id != kMultibodyList && id != kSheetMetalList && id != kMachiningList) return mvcGroupBox::OnCommand(wParam, lParam);
  switch (code) {
    case CBN_SELCHANGE:
      if (id == kMultibodyList) {
        MultibodyTemplateChosen(m_multibody.GetSelectedPath());
      } else if (id == kSheetMetalList) {
        // Cleared before the delegate runs, so that a refill made by its handler no longer adds
        // the prompt.
        m_bSheetMetalPlaceholder = false;
        SheetMetalTemplateChosen(m_sheetMetal.GetSelectedPath());
      } else {
        // The same order as for sheet metal: flag first, then the delegate.
        m_bMachiningPlaceholder = false;
        MachiningTemplateChosen(m_machining.GetSelectedPath());
      }
      return TRUE;
    case CBN_SETFOCUS:
      if (id == kMultibodyList) MultibodyListNeeded(false);
      else if (id == kSheetMetalList) iListFocused(m_sheetMetal, SheetMetalListNeeded, m_bSheetMetalPlaceholder);
      else iListFocused(m_machining, MachiningListNeeded, m_bMachiningPlaceholder);
      return TRUE;
    // Opening took the prompt out of the list; when the user cancels, the page is asked again, and
    // a refill brings the prompt back while its flag is set. The multibody list has no prompt and
    // needs nothing.
    case CBN_SELENDCANCEL:
      if (id == kSheetMetalList) SheetMetalListNeeded(false);
      else if (id == kMachiningList) MachiningListNeeded(false);
      return TRUE;
    default: return mvcGroupBox::OnCommand(wParam, lParam);
  }
}

HBRUSH TaskpaneTemplateDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Refreshed with each colour request, so the pictures follow a change of the host colour;
  // without a draw item they keep their last background.
  if (const auto draw = GetDrawItem()) {
    // The alpha byte is forced to opaque: 0x00F0F0F0 becomes 0xFFF0F0F0.
    const Gdiplus::ARGB back = 0xFF000000u | draw->GetHostColor3();
    for (mvcPictureView* picture :
         {&m_sheetMetalPicture, &m_machiningPicture, &m_sheetMetalErrorPicture, &m_machiningErrorPicture})
      picture->SetBackground(back);
  }
  return mvcGroupBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

void TaskpaneTemplateDialog::UpdateLayout() {
  if (!m_edit.m_hWnd) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int r = client.Width() - 2 * g;
  const int H = ItemRect(this, kMultibodyList).Height();
  auto place = [](CWnd& wnd, int x, int y, int cx, int cy) {
    wnd.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  int y = GetHeaderHeight() + g;
  // The larger of text height and present height, so a heading that needs more room is not cut
  // off.
  const int headingHeight = std::max(m_heading.GetTextHeight(), ItemRect(this, kHeading).Height());
  place(m_heading, g, y, r - g, headingHeight);
  y += headingHeight + g;
  place(m_multibody, g, y, r - g, H);
  y += H + g;
  // Leaves room for the picture: with g = 5 it spans 10 to 30, and the list starts at 35, one gap
  // further. The 20 pixels are not scaled.
  const int listX = 3 * g + 20;
  // The width is reduced by listX, so these lists end at r like the wider controls above them.
  place(m_sheetMetal, listX, y, r - listX, H);
  const int sheetRow = y;
  y += H + g;
  place(m_machining, listX, y, r - listX, H);
  const int machiningRow = y;
  y += H;
  // Centres the 20 pixel picture on its row: with H = 24 it starts 2 below the row's top and ends
  // 2 above its bottom. The hidden picture of the pair is not moved.
  place(m_bSheetMetalError ? m_sheetMetalErrorPicture : m_sheetMetalPicture, 2 * g, sheetRow + H / 2 - 10, 20, 20);
  place(m_bMachiningError ? m_machiningErrorPicture : m_machiningPicture, 2 * g, machiningRow + H / 2 - 10, 20, 20);
  // y stands at the bottom of the last list with no gap added, so the button sits two gaps below
  // it.
  place(m_edit, g, y + 2 * g, r - g, ItemRect(this, kEdit).Height());
}

void TaskpaneTemplateDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

void TaskpaneTemplateDialog::OnDestroy() {
  // The three lists are emptied before the base class handles the message, while their windows can
  // still hand back the paths to free.
  m_multibody.Clear();
  m_sheetMetal.Clear();
  m_machining.Clear();
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
