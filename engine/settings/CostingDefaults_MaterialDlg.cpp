// The defaults page of the materials.
#include "CostingDefaults_MaterialDlg.h"

#include <algorithm>

#include "CostingDefaultsChecks.h"
#include "CostingDefaultsPageSupport.h"
#include "EngineAccessors.h"
#include "MaterialManagerInterface.h"
#include "mvuTextHelpers.h"

#include "ui/draw/CClientDC.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

namespace {

// String ids of the class and material first selected, indexed by group; both tables must follow
// the order of the Group values.
constexpr UINT kDefaultClass[CostingDefaults_MaterialDlg::GroupCount] = {3423, 3423, 3423, 3410, 3426, 3410};
constexpr UINT kDefaultMaterial[CostingDefaults_MaterialDlg::GroupCount] = {3424, 3424, 3424, 3425, 3427, 3425};

void FillNames(CComboBox& list, MaterialClassInterface* materialClass) {
  // Emptied before the null test, so a null class leaves an empty list rather than the previous
  // class's materials.
  list.ResetContent();
  if (!materialClass) return;
  for (MaterialInterface* material : materialClass->GetMaterials())
    if (material) list.AddString(material->GetName().GetString());
}

CString ShownText(const CComboBox& list) {
  CString text;
  const int at = list.GetCurSel();
  if (at >= 0) list.GetLBText(at, text);
  return text;
}

// The materials of a class as its list shows them (null entries are not shown).
MaterialInterface* MaterialAt(MaterialClassInterface* materialClass, int position) {
  if (!materialClass || position < 0) return nullptr;
  // Counts just the entries FillNames adds. With materials A, null, B, position 1 gives B,
  // although B is at index 2 of the class's list.
  int shown = 0;
  for (MaterialInterface* material : materialClass->GetMaterials()) {
    if (!material) continue;
    if (shown++ == position) return material;
  }
  return nullptr;
}

}  // namespace

// The range covers twelve ids, a class list and a material list for each of six groups, and one
// handler sorts them out.
BEGIN_MESSAGE_MAP(CostingDefaults_MaterialDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_CONTROL_RANGE(CBN_SELCHANGE, 3157, 3168, &CostingDefaults_MaterialDlg::OnListChanged)
END_MESSAGE_MAP()

CostingDefaults_MaterialDlg::CostingDefaults_MaterialDlg(HINSTANCE resources)
    : CPropertyPage(kTemplateId), m_resources(resources) {}

void CostingDefaults_MaterialDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int group = 0; group < GroupCount; ++group) {
    DDX_Control(pDX, kClassLists[group], m_classLists[group]);
    DDX_Control(pDX, kMaterialLists[group], m_materialLists[group]);
  }
}

// Stores the values without touching a list, so it works before the page has a window.
// OnInitDialog later replaces them for groups whose default class it finds, so stored settings
// have to be shown after the page is created.
void CostingDefaults_MaterialDlg::SetMaterial(Group group, const CString& className, int id, const CString& name) {
  m_classes[group] = className;
  m_ids[group] = id;
  m_names[group] = name;
}

BOOL CostingDefaults_MaterialDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the list members to their controls; the
  // lists cannot be filled before it.
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  if (!GetCostingAppBridge()) return TRUE;
  // Fetched once, so the six groups are filled and searched from the same list of classes.
  const std::vector<MaterialClassInterface*> classes = ListDefaultMaterialClasses();
  for (int g = 0; g < GroupCount; ++g) {
    const Group group = static_cast<Group>(g);
    FillClassList(group, classes);
    // The first class and material of the default names, so that the selection and the values agree.
    const CString className = mvuLoadString(m_resources, kDefaultClass[g]);
    const CString materialName = mvuLoadString(m_resources, kDefaultMaterial[g]);
    MaterialClassInterface* materialClass = FindDefaultMaterialClass(classes, className);
    // The group keeps its filled class list, but without a selection, and its values stay as they
    // were.
    if (!materialClass) continue;
    m_classLists[g].SetCurSel(FindDefaultsText(m_classLists[g], materialClass->GetName()));
    m_classes[g] = materialClass->GetName();
    FillNames(m_materialLists[g], materialClass);
    if (MaterialInterface* material = FindDefaultMaterial(materialClass, materialName)) {
      m_materialLists[g].SetCurSel(FindDefaultsText(m_materialLists[g], material->GetName()));
      m_names[g] = material->GetName();
      m_ids[g] = DefaultMaterialId(material->GetId());
    }
  }
  // Done last, because the width is measured from the entries the lists now hold.
  for (CComboBox& list : m_materialLists) FitDroppedWidth(list);
  return TRUE;
}

void CostingDefaults_MaterialDlg::FillClassList(Group group, const std::vector<MaterialClassInterface*>& classes) {
  CComboBox& list = m_classLists[group];
  list.ResetContent();
  // A null class still gets an empty row, so that a row number equals the index in `classes`;
  // SelectedClass depends on this.
  for (MaterialClassInterface* materialClass : classes)
    list.AddString(materialClass ? materialClass->GetName().GetString() : u"");
}

void CostingDefaults_MaterialDlg::FillMaterialList(const CString& className, CComboBox& list) {
  if (MaterialClassInterface* materialClass = FindDefaultMaterialClass(ListDefaultMaterialClasses(), className))
    FillNames(list, materialClass);
}

void CostingDefaults_MaterialDlg::ShowMaterial(Group group, const CString& className, int id, const CString& name) {
  // Comes before the window test, so the values are kept even when there is no list to show them
  // in.
  SetMaterial(group, className, id, name);
  CComboBox& classList = m_classLists[group];
  CComboBox& materialList = m_materialLists[group];
  if (!classList.GetSafeHwnd()) return;
  const int classAt = FindDefaultsText(classList, className);
  // An unknown class gives -1, which clears the selection instead of leaving another class shown.
  classList.SetCurSel(classAt);
  if (classAt < 0) {
    materialList.SetCurSel(-1);
    return;
  }
  MaterialClassInterface* materialClass = FindDefaultMaterialClass(ListDefaultMaterialClasses(), className);
  FillNames(materialList, materialClass);
  materialList.SetCurSel(FindDefaultsText(materialList, name));
  FitDroppedWidth(materialList);
  // The stored id may be older than the database (a first start stores 0): the material shown gives it.
  if (MaterialInterface* material = FindDefaultMaterial(materialClass, name))
    m_ids[group] = DefaultMaterialId(material->GetId());
}

// Returns the class behind the selected row, or null after refilling the list, in which case both
// change handlers leave the group's values alone.
MaterialClassInterface* CostingDefaults_MaterialDlg::SelectedClass(Group group) {
  const std::vector<MaterialClassInterface*> classes = ListDefaultMaterialClasses();
  const int at = m_classLists[group].GetCurSel();
  if (at >= 0 && static_cast<size_t>(at) < classes.size() && classes[static_cast<size_t>(at)]) {
    // The entry must still be the class it shows; a database changed under the page is shown again.
    CString shown;
    m_classLists[group].GetLBText(at, shown);
    if (classes[static_cast<size_t>(at)]->GetName() == shown) return classes[static_cast<size_t>(at)];
  }
  FillClassList(group, classes);
  // Selects the class last stored for the group again, since the user's pick referred to the old
  // list.
  m_classLists[group].SetCurSel(FindDefaultsText(m_classLists[group], m_classes[group]));
  return nullptr;
}

void CostingDefaults_MaterialDlg::OnClassChanged(Group group) {
  MaterialClassInterface* materialClass = SelectedClass(group);
  if (!materialClass) return;
  CComboBox& materials = m_materialLists[group];
  FillNames(materials, materialClass);
  materials.SetCurSel(0);
  // Selecting from code sends no CBN_SELCHANGE, so OnMaterialChanged does not run for the new
  // first material and its name and id are taken over here.
  m_classes[group] = ShownText(m_classLists[group]);
  m_names[group] = ShownText(materials);
  // The id of the entry picked: with two classes of one name, the second one's material when it was chosen.
  if (MaterialInterface* material = MaterialAt(materialClass, 0)) m_ids[group] = DefaultMaterialId(material->GetId());
}

void CostingDefaults_MaterialDlg::OnMaterialChanged(Group group) {
  MaterialClassInterface* materialClass = SelectedClass(group);
  if (!materialClass) return;
  m_names[group] = ShownText(m_materialLists[group]);
  // Looked up by position, not by name, so that of two materials with the same name the one picked
  // supplies the id.
  if (MaterialInterface* material = MaterialAt(materialClass, m_materialLists[group].GetCurSel()))
    m_ids[group] = DefaultMaterialId(material->GetId());
}

void CostingDefaults_MaterialDlg::OnListChanged(UINT id) {
  // Class and material lists alternate. If the first class list is 3157, id 3160 has offset 3:
  // half of it is group 1, and the odd remainder means its material list.
  const int offset = static_cast<int>(id) - kClassLists[0];
  if (offset < 0 || offset >= 2 * GroupCount) return;
  const Group group = static_cast<Group>(offset / 2);
  if (offset % 2 == 0)
    OnClassChanged(group);
  else
    OnMaterialChanged(group);
}

void CostingDefaults_MaterialDlg::FitDroppedWidth(CComboBox& list) {
  if (!list.GetSafeHwnd()) return;
  CClientDC dc(&list);
  // A new device context starts with the system font; the list's own font is needed for the
  // measured widths to match what is drawn.
  CFont* old = dc.SelectObject(list.GetFont());
  int widest = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetLBText(i, text);
    widest = std::max<int>(widest, dc.GetTextExtent(text).cx);
  }
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  // The earlier font goes back before `dc` is destroyed, so the list's font is not left selected
  // in it.
  if (old) dc.SelectObject(old);
  // Adds room for one average character, a scroll bar and both borders: 120 + 6 + 17 + 2 * 2 gives
  // 147 pixels.
  list.SetDroppedWidth(static_cast<UINT>(widest + metrics.tmAveCharWidth + ::GetSystemMetrics(SM_CXVSCROLL) +
                                         2 * ::GetSystemMetrics(SM_CXEDGE)));
}

void CostingDefaults_MaterialDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int right = client.right;
  int y = client.top + DefaultsPixels(5);
  auto place = [this](int id, int x, int top, int width, int height) {
    // Size messages can arrive while the dialog is still being built, so a control that does not
    // exist yet is skipped.
    if (CWnd* item = GetDlgItem(id)) item->MoveWindow(x, top, std::max(0, width), height);
  };
  // At 96 DPI a group takes 24 pixels for its title, 29 for the class row and 34 for the material
  // row, 87 together: the first title is at 5, the second at 92.
  for (int g = 0; g < GroupCount; ++g) {
    place(kTitles[g], DefaultsPixels(10), y, right - DefaultsPixels(40), DefaultsPixels(15));
    y += DefaultsPixels(15 + 9);
    const int listLeft = right - DefaultsPixels(235);
    for (int row = 0; row < 2; ++row) {
      const int label = row == 0 ? kClassLabels[g] : kMaterialLabels[g];
      const int list = row == 0 ? kClassLists[g] : kMaterialLists[g];
      place(label, DefaultsPixels(40), y + DefaultsPixels(3), listLeft - DefaultsPixels(45), DefaultsPixels(16));
      // The list is 225 pixels wide at 96 DPI, from 235 to 10 pixels before the right edge, and
      // the label stops 5 pixels short of it.
      place(list, listLeft, y, right - DefaultsPixels(10) - listLeft, DefaultsPixels(20));
      y += DefaultsPixels(20 + (row == 0 ? 9 : 14));
    }
  }
}

HBRUSH CostingDefaults_MaterialDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

}  // namespace Weldment
