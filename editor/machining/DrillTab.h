// The drill page of a machining template: one grid row per drilling cost row (class, material, machine,
// tool type, D, Fr, S, comments) of a material that has block stock, a filter bar of four filters above
// the grid, the drilling picture and the dashboard. Every accepted change is written into the template at
// once as one undo step; the rows the page loaded are kept so that a store writes only what the user
// changed, never the rounded texts of the cells.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "mteKeyedCostRowTab.h"
#include "mteMachineMainGrids.h"
#include "mvmDrillMachineCostInfo.h"

namespace Gdiplus {
class Image;
}

namespace Weldment {
class mteDashboard;
class mteGridCmb;
class mteGridIdDBAttribute;
}  // namespace Weldment

namespace Weldment::Machining {

class DrillTab : public mteKeyedCostRowTab<DrillMainGrid, mvmDrillMachineCostInfo> {
  DECLARE_DYNAMIC(DrillTab)

 public:
  static constexpr UINT kDialogId = 4025;
  static constexpr UINT kGridId = 4060;
  static constexpr UINT kPictureId = 179;
  static constexpr int kPictureWidth = 632;
  static constexpr int kPictureHeight = 206;
  static constexpr int kDashboardWidth = 209;
  // Filters are numbered as the columns they filter.
  enum Filter { kClassFilter = 1, kMaterialFilter = 2, kMachineFilter = 3, kToolTypeFilter = 4 };
  // What ValidateRow answers.
  enum RowCheck {
    kRowComplete = 0,
    kNoMaterialOfClass = 1,
    kNoMachine = 2,
    kNoToolType = 3,
    kNoD = 4,
    kNoFr = 5,
    kNoS = 6,
    kDuplicateRow = 7,
  };

  DrillTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
           HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~DrillTab() override;

  // --- Hooks of the bases ---
  UINT GetDialogId() override { return kDialogId; }
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void ApplyGeneralSettings(const mvmTemplateInfo& info) override;

  // --- Tool types ---
  int GetToolTypeId(const CString& text) const;
  CString GetToolTypeText(int id) const;

  // --- Filters ---
  void RefreshFilterList(int filterId) override;

  // --- Rows ---
  int ValidateRow(ROWCOL row, int skipDuplicateCheck) override;
  int GetRowChangeMask(ROWCOL row) override;
  // The record a stored row was loaded (or last stored) as; null for a row without id.
  const mvmDrillMachineCostInfo* GetLoadedRecord(ROWCOL row) const { return LoadedRecord(row); }

  mteDashboard* GetDashboard() const { return m_pDashboard.get(); }
  bool HasPicture() const { return m_pPicture != nullptr; }
  // Where the picture is drawn in a client of this size (may be negative in a small window).
  static CPoint PictureOrigin(int clientWidth, int clientHeight);
  // The band height of the top of the page.
  static int BandHeight(int clientHeight) { return (clientHeight - 9) / 3; }
  const std::vector<mvmDrillMachineCostInfo>& GetShownRecords() const { return m_shownRecords; }
  // --- Copy as and modify (commands 33054, 33055) ---
  void OpenCopyAsDialog(int copyAs, int modify);
  const mvmDrillMachineCostInfo& GetCommonRecord() const { return m_commonRecord; }
  const std::vector<mvmDrillMachineCostInfo>& GetCopyAsRecords() const { return m_copyAsRecords; }
  // The records and common record of the selected rows (the entry row and incomplete rows left out).
  void GatherSelectedRecords();
  // Rows whose id is among `ids` / equal to a record of `records` are marked; the first marked row, -1
  // when none, 0 for an empty list.
  int HighlightNewRows(const std::vector<int32_t>& ids);
  int HighlightModifiedRows(const std::vector<mvmDrillMachineCostInfo>& records);

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void InitToolTypeMaps();
  void OnCopyAsRequested() { OpenCopyAsDialog(1, 0); }
  void OnModifyRequested() { OpenCopyAsDialog(0, 1); }

  // --- Windows ---
  void Layout() override;
  void Paint();
  void LoadPicture();
  void BindPageEvents(bool on) override;
  void OnGridSetUp() override;
  void OnFilterListsRebuilt() override;
  void OnDestroyWindows() override;

  // --- Filter lists ---
  void RefreshToolTypeFilter();

  // --- Grid events ---
  mvmIdNameReader KeyClasses() override { return m_pTemplate->GetBlockMaterialClasses(); }
  mvmIdNameReader KeyMaterialsOfClass(int32_t classId) override { return m_pTemplate->GetBlockMaterialsOfClass(classId); }
  void FillMachineComboList(mteGridCmb* pCombo);
  void FillToolTypeComboList(mteGridCmb* pCombo);
  void ResetEntryRow();

  // --- Keys and rows ---
  // The tool type is a text: its cell keeps no id.
  bool KeyColumnKeepsId(ROWCOL column) const override { return column != 4; }
  void ResetRefusedEntryRow() override;
  MTE_KEYED_COST_PAGE_STORE(mvmDrillMachineCostInfo)
  bool AddLoadedRecordRow(mvmDrillMachineCostInfo& record) override;
  void OnRowsLoading() override { m_shownRecords.clear(); }
  void OnRecordShown(const mvmDrillMachineCostInfo& record) override;
  void ReadRowIds(ROWCOL row, int& classId, int& materialId, int& machineId, int& toolType);

  std::map<CString, int> m_toolTypeIds;
  std::map<int, CString> m_toolTypeTexts;
  std::unique_ptr<mteDashboard> m_pDashboard;
  int m_pictureWidth = kPictureWidth;
  int m_pictureHeight = kPictureHeight;
  std::unique_ptr<Gdiplus::Image> m_pPicture;
  std::vector<int> m_selectedRows;
  std::vector<mvmDrillMachineCostInfo> m_copyAsRecords;
  mvmDrillMachineCostInfo m_commonRecord;
  CString m_title;
  std::vector<mvmDrillMachineCostInfo> m_shownRecords;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
