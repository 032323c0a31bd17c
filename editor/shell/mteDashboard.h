// The small summary panel of the machining pages (0 milling, 1 drilling, 2 turning): labels in two columns
// and a few at the bottom, the ones that do not apply to the kind hidden, each label ending in the unit
// of the editor's unit system.
#pragma once

#include <map>

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteDashboard : public CDialog {
 public:
  static constexpr UINT kDialogId = 4031;

  mteDashboard(CWnd* parent, HINSTANCE languageModule, HINSTANCE libraryModule, int kind);
  ~mteDashboard() override;

  void SetKind(int kind) { m_kind = kind; }
  int GetKind() const { return m_kind; }
  void SetNumberFormat(const CString& decimalSeparator, const CString& listSeparator, int unitSystemFlag);
  // Sets the editor's unit system to the number format and appends the units to the labels.
  void UpdateTexts();
  // "<label> (<unit>)": a suffix in parentheses already there is replaced.
  static CString WithUnitSuffix(const CString& text, const CString& unit);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Every control id the dashboard knows, for its layout made in code.
  static const UINT kControlIds[];
  static const size_t kControlCount;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iLayout();
  void iPaint(HDC dc);
  void iSetSuffix(UINT id, const CString& unit);

  HINSTANCE m_languageModule;
  int m_kind;
  HFONT m_boldFont = nullptr;
  CString m_decimalSeparator = u".";
  CString m_listSeparator = u",";
  int m_unitSystemFlag = 0;
  std::map<UINT, int> m_createdWidths;
};

}  // namespace Weldment
