// The purchased components page of a multibody template: bought parts by component and configuration name
// with their cost, the template's list of custom property names above them, and the exchange of the
// components with a workbook. Rows find their records by the id they carry; a component is one key
// ignoring letter case, whichever name column made it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "CustomPropertyDialog.h"
#include "PurchasedComponentGrid.h"
#include "WeldmentTab.h"

namespace Weldment {

class mteExportOrUpdateMaterialNewDlg;

// What an update from a workbook does with the sheet rows, decided without the page.
struct PurchasedComponentImportOutcome {
  std::vector<PurchasedComponentInfo> updated;  // page records with their new cost
  std::vector<PurchasedComponentInfo> added;    // one per component, the later row's cost kept
  std::vector<int> rejected;                    // workbook rows, counting from 2
};

class PurchasedComponentTab : public WeldmentTab {
  DECLARE_DYNAMIC(PurchasedComponentTab)

 public:
  static constexpr UINT kDialogId = 4396;
  static constexpr int kGridId = 4397;

  PurchasedComponentTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                        HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~PurchasedComponentTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void RebuildFilterLists(int) override;
  // The editor closes (its pages are made inactive first): an unfinished edit of the property list is
  // stored before the save question.
  void SetActive(int active) override;
  void OnEditorClosing();

  PurchasedComponentGrid& GetGrid() { return m_grid; }
  CustomPropertyDialog& GetPropertyStrip() { return m_strip; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  const std::vector<PurchasedComponentInfo>& GetComponentRecords() const { return m_records; }

  // --- Grid events ---
  void LoadRows();
  void OnCellValidated(ROWCOL row, ROWCOL column);
  void CheckRowComplete(ROWCOL row);
  void OnRowCommitted(ROWCOL row, int flag);
  void OnRowRemoved(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndoRequested();
  // Whether a pasted value may go into the cell: what a typed one must be.
  bool AcceptPastedCell(ROWCOL row, ROWCOL column, const CString& value);

  // --- Custom property names ---
  void ShowCustomPropertyText();
  void OnCustomPropertiesChanged();
  // A name that repeats ignoring case; when it repeats letter for letter the edit gets the stored list back.
  bool HasDuplicatePropertyNames(const CString& text);

  // --- Workbook exchange ---
  void OnExportClicked();
  void OnUpdateClicked();
  bool ExportComponents(const CString& path, CString& message);
  CString UpdateFromWorkbook(const CString& path, const SheetChooser& chooseSheet);
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetAddedRows() const { return m_addedRows; }
  // 0 valid; 1 no component name, 3 no configuration name, 4 a negative or unreadable cost.
  static int IsImportedRowValid(const PurchasedComponentInfo& record);
  static PurchasedComponentImportOutcome MatchImportedRows(const std::vector<PurchasedComponentInfo>& pageRecords,
                                                           const std::vector<PurchasedComponentInfo>& sheetRecords);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Reads an update sheet's rows and writes what they change; then marks the rows it wrote.
  ImportCounts ReadComponentSheet(mvuExcelWorkbook& book);
  void MarkUpdatedRows();
  void iSubscribe(bool on);
  void iLayOut();
  const PurchasedComponentInfo* iRecordOfRow(ROWCOL row) const;
  ROWCOL iRowOfId(int32_t id);
  // Another component (not the row's own) with these names, ignoring case, in the page or the template.
  bool iIsTaken(ROWCOL row, const CString& name, const CString& config);
  void iRefillAfterError(const CString& what);

  PurchasedComponentGrid m_grid;
  CustomPropertyDialog m_strip;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  std::vector<PurchasedComponentInfo> m_records;
  std::vector<int32_t> m_updatedIds;
  std::vector<int32_t> m_addedIds;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_addedRows;
  std::vector<int> m_rejectedRows;
  bool m_subscribed = false;
  bool m_checkingProperties = false;
};

}  // namespace Weldment
