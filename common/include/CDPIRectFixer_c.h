// Rescales a live dialog whose layout was designed for 96 DPI: walks the layout's items alongside the
// dialog's child windows and widens texts that do not fit, or moves and sizes every control. Nothing
// happens at 96 DPI or below.
#pragma once

#include "DPIDialogTemplate_c.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

class CDialog;

class CDPIRectFixer_c {
 public:
  // Widens the static and button controls whose text does not fit.
  CDPIRectFixer_c(int templateId, CDialog* dialog);
  // Moves and scales the dialog and its controls when the scaled controls still fit the scaled dialog.
  CDPIRectFixer_c(CDialog* dialog, int templateId);
  // Only makes sure the DPI helper exists; changes nothing.
  CDPIRectFixer_c(CDialog* dialog, UINT* ids, UINT count);
  ~CDPIRectFixer_c();
  // The fixer owns its template, so copies would delete it twice.
  CDPIRectFixer_c(const CDPIRectFixer_c&) = delete;
  CDPIRectFixer_c& operator=(const CDPIRectFixer_c&) = delete;

 private:
  // Sets up the fields and the template; false when nothing is to be done.
  bool iPrepare(int templateId, CDialog* dialog);
  // The window of `item`, searched from `start` through its following siblings; null when none has it.
  static HWND iFindItemWindow(HWND start, const DPIDlgItem_c& item);
  int iScaled(int value) const;

  int iAdjustDialogControls();
  int iAdjustDialogRect();
  int iAdjustDialogItemsRect();
  int iIsScalingValid();

  DPIDialogTemplate_c* m_pTemplate = nullptr;
  HWND m_hWnd = nullptr;
  CDialog* m_pDialog = nullptr;
  int m_iDpi = 96;
};
