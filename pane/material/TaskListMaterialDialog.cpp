// The multi-selection page's material box.
#include "material/TaskListMaterialDialog.h"

#include "PaneControls.h"
#include "material/MachiningMaterialDialog.h"
#include "ui/ctl/ComboBoxControl.h"

namespace Weldment {

namespace {
constexpr int kTaskListClassList = 3208;
constexpr int kTaskListMaterialList = 3209;
// This box keeps its layout in fixed, unscaled pixels.
constexpr int kInset = 9;

// Window rectangles are in screen coordinates, but a height is the same in client coordinates, so
// no conversion is needed.
int HeightOf(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r.Height();
}
}  // namespace

IMPLEMENT_DYNAMIC(TaskListMaterialDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(TaskListMaterialDialog, mvcGroupBox)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TaskListMaterialDialog::TaskListMaterialDialog() = default;

TaskListMaterialDialog::~TaskListMaterialDialog() = default;

BOOL TaskListMaterialDialog::CreateBox(HINSTANCE resources, CWnd* parent) {
  return CreateBoxFromModule(*this, resources, kTemplateId, parent);
}

// The four controls must be attached before ArrangeControls, which does nothing until m_materials
// has a window. Placement comes before FitToChildren so that the controls already stand in their
// final rows.
BOOL TaskListMaterialDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_classLabel.SubclassDlgItem(3207, this);
  m_classes.SubclassDlgItem(kTaskListClassList, this);
  m_materialLabel.SubclassDlgItem(3210, this);
  m_materials.SubclassDlgItem(kTaskListMaterialList, this);
  for (mvcStatic* label : {&m_classLabel, &m_materialLabel}) {
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
  }
  for (CWnd* control : std::initializer_list<CWnd*>{&m_classLabel, &m_classes, &m_materialLabel, &m_materials})
    AddControl(control);
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

// The entries hold raw pointers into `ids`, so they are set to null before the vector deletes the
// integers. With no window left, only the vector is cleared.
void TaskListMaterialDialog::iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids) {
  if (list.GetSafeHwnd())
    for (int i = 0; i < list.GetCount(); ++i) list.SetItemDataPtr(i, nullptr);
  ids.clear();
}

// Replaces the whole list. The old pointers go first, then the entries, then each new record gets
// its translated name and its own heap integer. Without a window nothing is stored, so records
// passed in before the box exists are dropped.
void TaskListMaterialDialog::iFill(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids,
                                   const Records& entries, bool classes) {
  if (!list.GetSafeHwnd()) return;
  iFreeItemData(list, ids);
  list.ResetContent();
  for (const auto& [id, name] : entries) {
    const CString shown = classes ? GetMaterialClassDisplayName(name) : GetMaterialDisplayName(name);
    // The index AddString returns is used rather than a running counter, because a sorted list may
    // insert the entry anywhere.
    const int index = list.AddString(shown.GetString());
    // Each id has its own allocation, so its address stays valid when the vector grows and moves
    // its unique_ptrs.
    ids.push_back(std::make_unique<int>(id));
    list.SetItemDataPtr(index, ids.back().get());
  }
  // An empty list is disabled. A refill also overrides what EnableClassChoice or
  // EnableMaterialChoice set before, so call those afterwards.
  list.EnableWindow(!entries.empty());
}

void TaskListMaterialDialog::SetMaterialClasses(const Records& classes) { iFill(m_classes, m_classIds, classes, true); }

void TaskListMaterialDialog::SetMaterials(const Records& materials) {
  iFill(m_materials, m_materialIds, materials, false);
}

// Compares the ids behind the entries, not their translated texts. With an unknown id it returns
// false and leaves the current selection as it was.
bool TaskListMaterialDialog::iSelectById(mvcBaseComboBox& list, int id) {
  if (!list.GetSafeHwnd()) return false;
  for (int i = 0; i < list.GetCount(); ++i) {
    const int* data = static_cast<const int*>(list.GetItemDataPtr(i));
    if (data && *data == id) {
      list.SetCurSel(i);
      return true;
    }
  }
  return false;
}

bool TaskListMaterialDialog::SelectMaterialClassById(int id) { return iSelectById(m_classes, id); }

bool TaskListMaterialDialog::SelectMaterialById(int id) { return iSelectById(m_materials, id); }

// GetCurSel gives a negative index when nothing is selected; that case, a missing window and an
// entry without data all come back as -1.
int TaskListMaterialDialog::iSelectedId(const mvcBaseComboBox& list) {
  if (!list.GetSafeHwnd()) return -1;
  const int selected = list.GetCurSel();
  const int* data = selected < 0 ? nullptr : static_cast<const int*>(list.GetItemDataPtr(selected));
  return data ? *data : -1;
}

int TaskListMaterialDialog::GetSelectedMaterialClassId() const { return iSelectedId(m_classes); }

int TaskListMaterialDialog::GetSelectedMaterialId() const { return iSelectedId(m_materials); }

void TaskListMaterialDialog::EnableClassChoice(bool on) {
  if (m_classes.GetSafeHwnd()) m_classes.EnableWindow(on ? TRUE : FALSE);
}

void TaskListMaterialDialog::EnableMaterialChoice(bool on) {
  if (m_materials.GetSafeHwnd()) m_materials.EnableWindow(on ? TRUE : FALSE);
}

bool TaskListMaterialDialog::IsMaterialChoiceEnabled() const {
  return m_materials.GetSafeHwnd() && m_materials.IsWindowEnabled();
}

// Both lists report through the parent's WM_COMMAND. Windows sends CBN_SELCHANGE for a choice by
// the user, not for a selection set by message, so the select methods do not depend on these
// events being raised.
BOOL TaskListMaterialDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == kTaskListClassList) {
    MaterialClassChanged();
    return TRUE;
  }
  if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == kTaskListMaterialList) {
    MaterialChanged();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

void TaskListMaterialDialog::ArrangeControls() {
  // WM_SIZE can arrive before OnInitDialog has attached the controls. m_materials is attached
  // last, which makes it the one to test.
  if (!m_materials.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // One inset is kept on each side: a client width of 200 leaves 200 - 2 * 9 = 182 for every
  // control.
  const int width = client.Width() - 2 * kInset;
  int y = GetHeaderHeight() + kInset;
  m_classLabel.SetWindowPos(nullptr, kInset, y, width, HeightOf(m_classLabel), SWP_NOZORDER | SWP_NOACTIVATE);
  y += HeightOf(m_classLabel) + kInset;
  m_classes.SetWindowPos(nullptr, kInset, y, width, HeightOf(m_classes), SWP_NOZORDER | SWP_NOACTIVATE);
  y += HeightOf(m_classes) + kInset;
  m_materialLabel.SetWindowPos(nullptr, kInset, y, width, HeightOf(m_materialLabel), SWP_NOZORDER | SWP_NOACTIVATE);
  y += HeightOf(m_materialLabel);
  m_materials.SetWindowPos(nullptr, kInset, y, width, HeightOf(m_materials), SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void TaskListMaterialDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

// Runs while the lists still have their windows, so iFreeItemData can clear the entry pointers
// before the ids are deleted.
void TaskListMaterialDialog::OnDestroy() {
  iFreeItemData(m_classes, m_classIds);
  iFreeItemData(m_materials, m_materialIds);
  mvcGroupBox::OnDestroy();
}

}  // namespace Weldment
