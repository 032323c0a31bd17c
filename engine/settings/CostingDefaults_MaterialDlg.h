// The defaults page of the material each costing method starts with: a material class and a material of
// the application's material database for machining, sheet metal, structural members, plastic, casting
// and additive manufacturing. It keeps its own copy of the six materials; the defaults page fills and
// reads it. The class list is fetched afresh on every use, since the database may change while the page is
// open.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class MaterialClassInterface;

class CostingDefaults_MaterialDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3135;
  enum Group { Machining, SheetMetal, StructuralMember, Plastic, Casting, Additive, GroupCount };
  static constexpr int kTitles[GroupCount] = {3154, 3155, 3147, 3175, 3178, 3181};
  static constexpr int kClassLabels[GroupCount] = {3169, 3171, 3173, 3176, 3179, 3182};
  static constexpr int kClassLists[GroupCount] = {3157, 3159, 3161, 3163, 3165, 3167};
  static constexpr int kMaterialLabels[GroupCount] = {3170, 3172, 3174, 3177, 3180, 3183};
  static constexpr int kMaterialLists[GroupCount] = {3158, 3160, 3162, 3164, 3166, 3168};

  explicit CostingDefaults_MaterialDlg(HINSTANCE resources);

  CString GetMaterialClass(Group group) const { return m_classes[group]; }
  CString GetMaterialName(Group group) const { return m_names[group]; }
  int GetMaterialId(Group group) const { return m_ids[group]; }
  void SetMaterial(Group group, const CString& className, int id, const CString& name);
  // The owner's stored material: kept as the group's values, with the class and the material of those
  // exact names (ignoring case) selected. A name the lists do not hold leaves its list without a selection,
  // so a list never shows another entry than the value.
  void ShowMaterial(Group group, const CString& className, int id, const CString& name);
  // Refills `list` with the materials of the first class named `className` (ignoring case); a name the
  // database does not hold leaves the list unchanged.
  void FillMaterialList(const CString& className, CComboBox& list);

  CComboBox m_classLists[GroupCount];
  CComboBox m_materialLists[GroupCount];

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnListChanged(UINT id);

 private:
  void OnClassChanged(Group group);
  void OnMaterialChanged(Group group);
  // The class at the class list's selected position of a fresh class list; null (and the class list
  // filled again from the fresh list) when the database no longer has that position.
  MaterialClassInterface* SelectedClass(Group group);
  void FillClassList(Group group, const std::vector<MaterialClassInterface*>& classes);
  void FitDroppedWidth(CComboBox& list);

  HINSTANCE m_resources;
  CBrush m_white;
  CString m_classes[GroupCount];
  CString m_names[GroupCount];
  int m_ids[GroupCount] = {0, 0, 0, 0, 0, 0};

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
