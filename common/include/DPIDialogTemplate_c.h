// A dialog layout read from the resources for rescaling: the dialog's header and its items in layout
// order, with a walk position that the rescaling steps share.
#pragma once

#include <list>
#include <memory>
#include <optional>

#include "DPIDlgItem_c.h"
#include "base/WinTypes.h"
#include "ui/res/DialogLayout.h"

class DPIDialogTemplate_c {
 public:
  // Finds the layout `templateId` where the library's resource search finds dialogs; reads it at once
  // when `parse` is non-zero. A layout that is not found leaves the template empty.
  DPIDialogTemplate_c(UINT templateId, int parse);
  virtual ~DPIDialogTemplate_c() = default;
  DPIDialogTemplate_c(const DPIDialogTemplate_c&) = delete;
  DPIDialogTemplate_c& operator=(const DPIDialogTemplate_c&) = delete;

  bool IsFound() const { return m_pData.has_value(); }
  // Reads header and items again, dropping the items of an earlier read.
  void Parse();

  // The walk over the items in layout order; null past the last.
  DPIDlgItem_c* GetFirstItem();
  DPIDlgItem_c* GetNextItem();

  std::optional<mrv::res::DialogLayout> m_pData;
  int m_bParsed = 0;
  int m_iWidth = 0;
  int m_iHeight = 0;
  std::list<std::unique_ptr<DPIDlgItem_c>> m_listItems;
  std::list<std::unique_ptr<DPIDlgItem_c>>::iterator m_itCurrent = m_listItems.end();
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  BYTE m_bHasMenu = 0;
  int m_iX = 0;
  int m_iY = 0;
  int m_iCx = 0;
  int m_iCy = 0;
};
