// The modal "Costing Options" sheet: the defaults page, then the options page of a body or document. It
// adds to the class library's sheet a font for the user's language on its own dialog and its pages, and
// the Help button.
#pragma once

#include <memory>

#include "CostingOptionsSheetInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/mfc/CPropertySheet.h"

namespace Weldment {

class BodyInterface;

class CostingOptionsSheet : public CPropertySheet {
 public:
  static constexpr UINT kHelpTopic = 153123;

  CostingOptionsSheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void BuildPropPageArray() override;

  // "Tahoma" for a Japanese user whose host is not set to English, else "Segoe UI"; always 8 points.
  static CString FontFace();
  static constexpr WORD kFontSize = 8;
  // Forgets the host's language setting read so far (tests; a new host session).
  static void ForgetHostLanguage();

 protected:
  void OnHelp();
  static int CALLBACK SheetCallback(HWND hwnd, UINT message, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// The sheet as the part and assembly documents open it: its defaults and options pages for `body`, or for
// the current document when `body` is null; run with the engine's resources current.
std::unique_ptr<CostingOptionsSheetInterface> MakeCostingOptionsSheet(const CString& caption, BodyInterface* body,
                                                                      HMODULE resources);

}  // namespace Weldment
