// The material box of the multi-selection page: material class and material, which that page applies to
// every selected body.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcBaseComboBox.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"

namespace Weldment {

class TaskListMaterialDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(TaskListMaterialDialog)

 public:
  using Records = std::vector<std::pair<int, CString>>;
  costingDelegateDefine::delegate<void()> MaterialClassChanged;
  costingDelegateDefine::delegate<void()> MaterialChanged;

  static constexpr UINT kTemplateId = 3186;

  TaskListMaterialDialog();
  ~TaskListMaterialDialog() override;

  // Creates the box from the language module `resources` as a child of `parent`.
  BOOL CreateBox(HINSTANCE resources, CWnd* parent);

  void SetMaterialClasses(const Records& classes);
  void SetMaterials(const Records& materials);
  bool SelectMaterialClassById(int id);
  bool SelectMaterialById(int id);
  // The record id of the selected entry; -1 with none.
  int GetSelectedMaterialClassId() const;
  int GetSelectedMaterialId() const;
  void EnableClassChoice(bool on);
  void EnableMaterialChoice(bool on);
  bool IsMaterialChoiceEnabled() const;
  void ArrangeControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iFill(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids, const Records& entries, bool classes);
  void iFreeItemData(mvcBaseComboBox& list, std::vector<std::unique_ptr<int>>& ids);
  bool iSelectById(mvcBaseComboBox& list, int id);
  static int iSelectedId(const mvcBaseComboBox& list);

  mvcStatic m_classLabel;
  mvcBaseComboBox m_classes;
  mvcStatic m_materialLabel;
  mvcBaseComboBox m_materials;
  // The record ids the list entries point to; freed on every refill and with the box.
  std::vector<std::unique_ptr<int>> m_classIds;
  std::vector<std::unique_ptr<int>> m_materialIds;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
