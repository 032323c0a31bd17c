// The template boxes of the pane's pages: the machining page's template list, and the multibody box with
// its multibody, sheet-metal and machining template lists.
#pragma once

#include <vector>

#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcGroupBox.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"

namespace Weldment {

// The name a template path is listed under: its file title without extension, after either separator.
CString TemplateDisplayName(const CString& path);

// A combo box whose entries carry a heap copy of their template path, freed with the entry.
class TemplateComboBox : public mvcBaseComboBox {
 public:
  ~TemplateComboBox() override;
  // Frees the paths and empties the list (also as the list is being destroyed).
  void Clear();
  int AddTemplate(const CString& shown, const CString& path);
  void DeleteTemplate(int index);
  // The path of an entry; empty for no entry.
  CString GetPath(int index) const;
  CString GetSelectedPath() const { return m_hWnd ? GetPath(GetCurSel()) : CString(); }
  // The first entry whose path equals `path` ignoring case; -1 when none.
  int FindPath(const CString& path) const;
};

class MachiningTemplateDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(MachiningTemplateDialog)

 public:
  static constexpr UINT kTemplateId = 3174;
  static constexpr int kList = 3007;
  static constexpr int kEdit = 3009;

  costingDelegateDefine::delegate<void()> EditTemplateClicked;
  costingDelegateDefine::delegate<void()> TemplateChanged;
  costingDelegateDefine::delegate<void(bool)> TemplateListNeeded;  // (selectFirst)

  explicit MachiningTemplateDialog(HINSTANCE resources);
  ~MachiningTemplateDialog() override;

  BOOL CreateBox(CWnd* parent);

  void FillTemplateList(const std::vector<CString>& paths, bool selectFirst);
  CString GetSelectedTemplate() const;
  void SelectTemplate(const CString& path);
  bool TrySelectTemplate(const CString& path);
  // Where the page shows notifications about the edit button: its screen rectangle at the last layout.
  CRect GetNotificationAnchor() const { return m_anchor; }
  void UpdateLayout();

  TemplateComboBox& GetList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  HINSTANCE m_hResources;
  TemplateComboBox m_list;
  mvcBaseButton m_edit;
  CRect m_anchor;

  DECLARE_MESSAGE_MAP()
};

class TaskpaneTemplateDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(TaskpaneTemplateDialog)

 public:
  static constexpr UINT kTemplateId = 3131;
  static constexpr int kMultibodyList = 3041;
  static constexpr int kSheetMetalList = 3044;
  static constexpr int kMachiningList = 3045;
  static constexpr int kEdit = 3046;
  static constexpr int kSheetMetalPicture = 3042;
  static constexpr int kMachiningPicture = 3043;
  static constexpr int kSheetMetalError = 3403;
  static constexpr int kMachiningError = 3404;
  static constexpr int kHeading = 3047;

  costingDelegateDefine::delegate<void()> EditTemplateClicked;
  // Each subscriber is handed its own copy of the chosen path (empty when nothing is selected).
  costingDelegateDefine::delegate<void(CString)> MultibodyTemplateChosen;
  costingDelegateDefine::delegate<void(CString)> SheetMetalTemplateChosen;
  costingDelegateDefine::delegate<void(CString)> MachiningTemplateChosen;
  costingDelegateDefine::delegate<void(bool)> MultibodyListNeeded;
  costingDelegateDefine::delegate<void(bool)> SheetMetalListNeeded;
  costingDelegateDefine::delegate<void(bool)> MachiningListNeeded;

  // Set by the page before it fills a list: the list starts with a "choose a template" entry.
  bool m_bSheetMetalPlaceholder = false;
  bool m_bMachiningPlaceholder = false;

  explicit TaskpaneTemplateDialog(HINSTANCE resources);
  ~TaskpaneTemplateDialog() override;

  BOOL CreateBox(CWnd* parent);

  void FillMultibodyList(const std::vector<CString>& paths, bool selectFirst);
  void FillSheetMetalList(const std::vector<CString>& paths);
  void FillMachiningList(const std::vector<CString>& paths);
  CString GetSelectedMultibodyTemplate() const;
  bool SelectMultibodyTemplate(const CString& path);
  void SelectSheetMetalTemplate(const CString& path);
  void SelectMachiningTemplate(const CString& path);
  void ShowSheetMetalError(bool on);
  void ShowMachiningError(bool on);
  bool IsSheetMetalErrorShown() const { return m_bSheetMetalError; }
  bool IsMachiningErrorShown() const { return m_bMachiningError; }
  void UpdateLayout();

  TemplateComboBox& GetList(int id);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iFillWithPlaceholder(TemplateComboBox& list, const std::vector<CString>& paths, bool placeholder);
  int iFindShown(const TemplateComboBox& list, const CString& path) const;
  void iShowError(bool on, bool& stored, mvcPictureView& picture, mvcPictureView& error, UINT tipId);
  void iListFocused(TemplateComboBox& list, costingDelegateDefine::delegate<void(bool)>& needed, bool placeholder);

  HINSTANCE m_hResources;
  bool m_bSheetMetalError = false;
  bool m_bMachiningError = false;
  TemplateComboBox m_multibody;
  TemplateComboBox m_sheetMetal;
  TemplateComboBox m_machining;
  mvcBaseButton m_edit;
  mvcPictureView m_sheetMetalPicture;
  mvcPictureView m_machiningPicture;
  mvcPictureView m_sheetMetalErrorPicture;
  mvcPictureView m_machiningErrorPicture;
  mvcStatic m_heading;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
