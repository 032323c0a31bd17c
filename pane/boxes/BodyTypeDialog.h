// The body box of the multiple-selection page: the bodies of a multibody part with their kinds, exclusion,
// and the body type, with the type the page recorded for each body.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "WeldmentFactoryKeys.h"
#include "boxes/ChoiceItems.h"
#include "boxes/TaskListBox.h"
#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcGroupBox.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"

namespace Weldment {

class BodyTypeDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(BodyTypeDialog)

 public:
  static constexpr UINT kTemplateId = 3183;
  static constexpr int kBodyList = 3181;
  static constexpr int kTypeCombo = 3185;

  costingDelegateDefine::delegate<void(bool)> SelectionChanged;  // (byUser)
  costingDelegateDefine::delegate<void(bool)> ExclusionRequested;
  costingDelegateDefine::delegate<void(BodyTypeEnum, bool)> BodyTypeChosen;  // (type, byUser)

  explicit BodyTypeDialog(HINSTANCE resources);
  ~BodyTypeDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetBodies(const std::vector<BodyItem>& bodies);
  void RefreshList();
  std::vector<BodyInterface*> GetSelectedBodies() const;
  void SetTypeChoices(const std::vector<std::pair<CString, int>>& choices);
  void SelectType(int type, int groupType);
  int GetStoredType(BodyInterface* body) const;
  void SetStoredType(BodyInterface* body, int type);
  bool HasMixedTypes(const std::vector<BodyInterface*>& bodies) const;
  void SelectBodiesByName(const std::vector<CString>& names);
  bool HasCategoryThreeBody() const;
  bool HasIncompleteBody() const;
  void CollectSheetMetalTemplatePaths(std::vector<CString>& paths) const;
  void CollectMachiningTemplatePaths(std::vector<CString>& paths) const;
  void UpdateLayout();
  // The multiple-selection page's controls of the box.
  // Replaces the records shown (same bodies, new states) and refills the list; the recorded types stay.
  void RefreshBodies(std::vector<BodyItem> bodies);
  void EnableInclusion(bool include, bool exclude);
  void EnableTypeChoice(bool on);
  void EnableList(bool on);
  // Empties the list and forgets the bodies.
  void ClearBodies();
  const std::vector<BodyItem>& GetBodies() const { return m_bodies; }

  TaskListBox& GetList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iListSelectionChanged();
  void iCollectPaths(int bodyType, std::vector<CString>& paths) const;

  std::vector<BodyItem> m_bodies;
  std::map<BodyInterface*, int> m_types;
  HINSTANCE m_hResources;

  TaskListBox m_list;
  mvcPictureView m_picture;
  mvcBaseButton m_exclude;
  mvcBaseButton m_include;
  mvcStatic m_typeCaption;
  mvcBaseComboBox m_typeCombo;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
