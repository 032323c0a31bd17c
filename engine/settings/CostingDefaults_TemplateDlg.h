// The defaults page of the costing templates new work starts with: machining, sheet metal, multibody
// parts and assemblies, each chosen from the project's template files of its kind. It keeps its own copy
// of the four paths; the defaults page fills and reads it.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/ctl/CComboBox.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class CostingDefaults_TemplateDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3134;
  enum Kind { Machining, SheetMetal, MultiBody, Assembly, KindCount };
  static constexpr int kLists[KindCount] = {3205, 3206, 3207, 3502};
  static constexpr const char16_t* kExtensions[KindCount] = {u"mrvctm", u"mrvcts", u"mrvctc", u"mrvctc"};

  explicit CostingDefaults_TemplateDlg(HINSTANCE resources);

  CString GetSheetMetalTemplate() const { return m_sheetMetalTemplate; }
  CString& ValueOf(Kind kind);
  // The owner's stored default: kept as the value, and the entry of that very file selected. A file the
  // list does not hold leaves no entry selected, so the list never shows another template than the value.
  void SelectTemplate(Kind kind, const CString& path);

  CString m_machiningTemplate;
  CString m_sheetMetalTemplate;
  CString m_multiBodyTemplate;
  CString m_assemblyTemplate;
  CComboBox m_lists[KindCount];

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnListChanged(UINT id);

 private:
  HINSTANCE m_resources;
  CBrush m_white;
  // The full path of each entry; an entry's item data is its index here.
  std::vector<CString> m_paths[KindCount];

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
