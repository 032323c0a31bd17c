// The custom operations page of a multibody template: one grid of the template's custom operations, the
// unit cell following the selection type, each typed value checked, every completed or changed row
// written to the template with an undo point, deleted rows deleted with one undo step, undo reloading the
// grid. The grid is filled only while the page is shown.
#pragma once

#include <map>
#include <vector>

#include "WeldmentTab.h"
#include "process/mteCustomOpsGrid.h"

namespace Weldment {

class mteGridCmb;

class CustomTab : public WeldmentTab {
  DECLARE_DYNAMIC(CustomTab)

 public:
  static constexpr UINT kDialogId = 4048;
  static constexpr int kGridId = 4147;

  CustomTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
            HINSTANCE hLibraryResources);
  ~CustomTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void OnTemplateCreated() override { FillGrids(); }
  void OnTemplateOpened() override { FillGrids(); }

  // The rate symbols a type's cost may be given in, in the order offered (empty for a type outside the table).
  std::vector<CString> GetUnitChoices(int type) const;
  // The quantity kind whose unit symbol is the text after the first "/" of a units cell; -1 when none has
  // it. Of several kinds sharing it, the lowest one offered for `type`, else the lowest one ("ft" is both
  // kind 18 and the edge's kind 20, and only 20 prices an edge in feet). The symbols are read afresh.
  int UnitKindOfText(const CString& unitText, int type = -1);

  mteCustomOpsGrid& GetGrid() { return m_grid; }

  // --- Grid events ---
  void FillTypeList(mteGridCmb* combo);
  void FillSetupDistributionList(mteGridCmb* combo);
  void FillAlwaysIncludedList(mteGridCmb* combo);
  void FillUnitList(mteGridCmb* combo);
  void OnTypeChosen(mteGridCmb* combo);
  void OnComboClosed(mteGridCmb* combo);
  void CheckRowComplete(ROWCOL row);
  void OnCellValueEntered(ROWCOL row, ROWCOL column);
  void StoreRow(ROWCOL row);
  void OnRowDeleting(ROWCOL row, BOOL flag);
  void OnRowsDeleted();
  void OnUndo();

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iSubscribe(bool on);
  void iBuildUnitSymbols();
  void iReportStoreError(const CString& what);
  void iEmptyGrid();

  mteCustomOpsGrid m_grid;
  // Unit symbol -> quantity kinds having it, in ascending kind order.
  std::multimap<CString, int> m_unitKinds;
  bool m_subscribed = false;
};

}  // namespace Weldment
