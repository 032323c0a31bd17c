// A machining cost-row page as the copy-as and modify dialog shows it: the page's grid alone (neither its
// dashboard, filter bar nor picture), laid out and refitted as the dialog's one row of keys, with the
// records the dialog hands it. The page class gives its one row and its writes on OK.
#pragma once

#include <utility>

#include "mteCopyAsCommands.h"
#include "mteCopyAsPageState.h"
#include "pages/mteMachiningTab.h"

namespace Weldment::Machining {

// `kLayoutExtra`: what LayOutCopyGrid adds to the grid's width for this page.
template <class Page, class Record, int kLayoutExtra>
class mteCopyAsPage : public Page, public mteCopyAsPageState<Record> {
 public:
  template <class... PageArgs>
  explicit mteCopyAsPage(PageArgs&&... args) : Page(std::forward<PageArgs>(args)...) {}

  int GetGridContentWidth() override {
    return this->m_mainGrid.m_hWnd ? mteCopyAsCommands::GridContentWidth(this->m_mainGrid) : 0;
  }
  void RebuildFilterLists(int) override { this->RefitCopyGrid(this->m_mainGrid, *this); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) {
      const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
      mteCopyAsCommands::LayOutCopyGrid(*this, this->m_mainGrid, kLayoutExtra);
      return result;
    }
    return Page::WindowProc(message, wParam, lParam);
  }
  void AttachGridAlone() {
    this->AttachCopyGrid(this->m_mainGrid, *this, Page::kGridId, this->m_grids, [this] { this->Subscribe(true); });
  }
  // A class or material cell back to the common record's value (or "multiple values").
  void RestoreCommonKeyCell(ROWCOL row, ROWCOL column) {
    const CString multiple = this->LoadText(mteCopyAsCommands::kTextMultipleValues);
    this->RestoreSharedKeyCell(
        this->m_mainGrid, row, column, multiple,
        [](const CString& name) { return mteTabBase::GetMaterialClassDisplayName(name); },
        [](const CString& name) { return mteTabBase::GetMaterialDisplayName(name); });
  }
};

}  // namespace Weldment::Machining
