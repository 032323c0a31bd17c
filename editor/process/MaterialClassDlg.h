// The choice of the material classes a custom operation applies to: classes move between a list of
// available classes and a list of assigned ones. The result is the assigned class ids, each followed by
// ","; it is a text for the template, and whoever queries with it parses it to integers first.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/CString.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class MachiningTemplateInterface;
class SheetMetalTemplateInterface;

class MaterialClassDlg : public CDialog {
 public:
  static constexpr UINT kDialogId = 4077;
  static constexpr UINT kAvailableList = 4191;
  static constexpr UINT kAssignedList = 4193;
  static constexpr UINT kAssignButton = 4195;
  static constexpr UINT kRemoveButton = 4196;

  // One of the two templates is given (machining or sheet metal); the resource module and the template
  // data are not used.
  MaterialClassDlg(CWnd* parent, MachiningTemplateInterface* machining, SheetMetalTemplateInterface* sheetMetal,
                   HINSTANCE resourceModule, void* templateData, const CString& operationName);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // The class list to keep: the assigned classes after OK, the stored list unchanged after Cancel.
  CString GetResult() const { return m_result; }

  // The ids of a stored class list ("3,7,"): numbers only; a piece that is not a whole number is dropped.
  static std::vector<int32_t> ParseClassIds(const CString& list);

 private:
  // Class id to name, ordered by id; the first name seen for an id stays.
  std::map<int32_t, CString> ReadClasses() const;
  int32_t ClassIdOf(const CString& name) const;
  void Move(UINT from, UINT to);
  CString BuildResult() const;

  MachiningTemplateInterface* m_machining;
  SheetMetalTemplateInterface* m_sheetMetal;
  CString m_operationName;
  CString m_storedList;
  CString m_result;
};

}  // namespace Weldment
