// The copy-as and modify dialog of the cost pages: it embeds the copy-as page of its caller's kind (chosen
// by the caller's title through a table of page makers the page libraries register), shows one row of the
// keys the selected rows share, and on OK lets that page write every selected row with the keys the user
// chose, as new rows (copy as) or over the rows themselves (modify). It holds no costing logic.
#pragma once

#include <memory>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTurnMachineCostInfo.h"

#include "ui/mfc/CDialog.h"

namespace Weldment {

class SheetMetalTemplateInterface;
class mteTabBase;

// What a copy-as page of one record type takes from the dialog and gives back.
template <class Record>
class mteCopyAsRecordsPage {
 public:
  virtual ~mteCopyAsRecordsPage() = default;
  virtual void SetCopyAsData(std::vector<Record> records, Record common) = 0;
  virtual void GetCopyAsResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const = 0;
  // Grid row numbers of the records the template refused to write (neither written nor duplicates).
  virtual std::vector<int> GetFailedRows() const = 0;
};

// What a sheet-metal copy-as page takes from the dialog and gives back. Its rows have no ids: a written row
// is known by its key.
class mteCopyAsSheetMetalPage {
 public:
  virtual ~mteCopyAsSheetMetalPage() = default;
  // The selected rows as loaded, their common row and the cut types the caller's filter showed.
  virtual void SetSheetMetalData(std::vector<OperationCostRow> records, OperationCostRow common, int32_t typeMask) = 0;
  virtual void GetSheetMetalResults(std::vector<mvcOperationCostKey>& newKeys,
                                    std::vector<OperationCostRow>& updated) const = 0;
  virtual std::vector<int> GetFailedRows() const = 0;
};

// What the dialog hands a page maker.
struct mteCopyAsPageContext {
  CWnd* dialog = nullptr;
  MachiningTemplateInterface* machiningTemplate = nullptr;
  SheetMetalTemplateInterface* sheetMetalTemplate = nullptr;
  HINSTANCE resources = nullptr;
  int finishRestriction = 0;
  int copyAs = 0;
  int modify = 0;
};

using mteCopyAsPageMaker = mteTabBase* (*)(const mteCopyAsPageContext& context);

class mteModifyCopyAsDlg : public CDialog {
 public:
  static constexpr UINT kDialogId = 4070;
  static constexpr UINT kCaptionCopyAs = 33061;
  static constexpr UINT kCaptionModify = 33062;
  // The title texts the embedded page is chosen by, in the order they are compared (the first equal wins).
  static constexpr UINT kPageTitles[] = {4112, 4114, 4113, 4323, 4014, 4015};
  // Shown when the caller's title names no registered page.
  static constexpr UINT kTextNoPage = 33065;

  // A page library registers the maker of the page of one title text (4112 ...); a later registration of
  // the same text replaces the earlier one.
  static void RegisterPage(UINT titleTextId, mteCopyAsPageMaker maker);

  mteModifyCopyAsDlg(CWnd* pParentPage, MachiningTemplateInterface* pMachining, SheetMetalTemplateInterface* pSheetMetal,
                     HINSTANCE hResources, int callerRowCount, int copyAs, int modify, const CString& pageTitle,
                     int finishRestriction);
  ~mteModifyCopyAsDlg() override;

  // Each does something only when the embedded page takes that record type.
  void SetCutPlateData(std::vector<mvmCutMachineCostInfo> records, mvmCutMachineCostInfo common);
  void SetDrillData(std::vector<mvmDrillMachineCostInfo> records, mvmDrillMachineCostInfo common);
  void SetMillData(std::vector<mvmMillMachineCostInfo> records, mvmMillMachineCostInfo common);
  void SetTurnData(std::vector<mvmTurnMachineCostInfo> records, mvmTurnMachineCostInfo common);
  void SetSheetMetalData(std::vector<OperationCostRow> records, OperationCostRow common, int32_t typeMask);
  void GetSheetMetalResults(std::vector<mvcOperationCostKey>& newKeys, std::vector<OperationCostRow>& updated) const;
  void GetCutPlateResults(std::vector<int32_t>& newIds, std::vector<mvmCutMachineCostInfo>& updated) const;
  void GetDrillResults(std::vector<int32_t>& newIds, std::vector<mvmDrillMachineCostInfo>& updated) const;
  void GetMillResults(std::vector<int32_t>& newIds, std::vector<mvmMillMachineCostInfo>& updated) const;
  void GetTurnResults(std::vector<int32_t>& newIds, std::vector<mvmTurnMachineCostInfo>& updated) const;
  // The grid rows skipped because an equal row exists.
  std::vector<int> GetRowIds() const { return m_skippedRows; }
  // The grid rows the template refused to write.
  std::vector<int> GetFailedRowIds() const;

  mteTabBase* GetPage() const { return m_pPage.get(); }
  // The page's rectangle in a client of this size at the current DPI.
  static CRect PageRect(const CRect& client);

  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void LayoutPage();
  void ScaleToDpi();
  CString Text(UINT id) const;

 private:
  template <class Record>
  void SetData(std::vector<Record>& records, Record& common);
  template <class Record>
  void GetResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const;

  std::unique_ptr<mteTabBase> m_pPage;
  HINSTANCE m_hResources;
  std::vector<int> m_skippedRows;
  int m_callerRowCount;
  int m_copyAs;
  int m_modify;
  CString m_pageTitle;
  bool m_filled = false;
};

}  // namespace Weldment
