// What the machine table boxes of the machine page share: the group box holding one grid, the template
// and its general data, the setup-distribution texts, the number texts of the cells, filling the grid
// when the box is shown and emptying it when hidden, laying the grid out, checking typed cells and the
// warning before a machine that cost rows still use is deleted.
#pragma once

#include <map>

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvcGroupBox.h"
#include "mvmTemplateInfo.h"
#include "process/mteProcessOperationGrid.h"

namespace Weldment::Machining {

class MachineTab;

class MachineGridDialogBase : public mvcGroupBox {
  DECLARE_DYNAMIC(MachineGridDialogBase)

 public:
  // Texts of the family.
  static constexpr UINT kTextEmptyCost = 4109;
  static constexpr UINT kTextEmptyValue = 32901;
  static constexpr UINT kTextEmptyName = 4101;
  static constexpr UINT kTextNameTaken = 4313;
  static constexpr UINT kTextCostNotANumber = 4099;
  static constexpr UINT kTextValueNotANumber = 4162;
  // "%1 cost rows use this machine. They go with it; undo brings them back." (this library's own block of texts)
  static constexpr UINT kTextMachineStillUsed = 33121;
  // "The template could not store the change. The table shows what the template holds."
  static constexpr UINT kTextStoreFailed = 33122;

  MachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent);
  ~MachineGridDialogBase() override;

  // The window from the dialog template of the resource module, or a plain box made in code without it.
  BOOL CreateBox(UINT nIDTemplate, CWnd* pParent);

  virtual void SetTemplate(MachiningTemplateInterface* pTemplate) { m_pTemplate = pTemplate; }
  virtual void SetTemplateInfo(const mvmTemplateInfo& info) { m_info = info; }
  virtual void SetGridNumberFormat(const CString& separator, const CString& currency, int metric);
  virtual void FillGrid() = 0;
  virtual void ClearGrid();
  // The header picture at the left: the box then keeps any width the page gives it.
  void SetHeaderLeft(int headerLeft) { m_headerLeft = headerLeft; }
  int GetHeaderLeft() const { return m_headerLeft; }

  virtual mteProcessOperationGrid& GetGrid() = 0;
  MachiningTemplateInterface* GetTemplate() const { return m_pTemplate; }
  MachineTab* GetMachinePage() const { return m_pPage; }
  CString GetDecimalSeparator() const { return m_info.delimiter == 1 ? u"," : u"."; }

  // Number texts: a value shown with the column's decimals and the separator, and a cell text read back
  // ("," counts as the point when the text has no "."; a text that does not read gives 0).
  CString ValueToText(double value, int decimals) const;
  static double TextToValue(const CString& text);
  CString DistributionText(int32_t id) const;

  // --- Handlers of the grid events every member subscribes ---
  void OnCellValidated(ROWCOL row, ROWCOL col);
  void FillSetupDistributionList(mteGridCmb* combo);
  void OnComboClosed(mteGridCmb* combo);
  int32_t DistributionId(const CString& text) const;

 protected:
  virtual UINT GetCaptionId() const = 0;
  virtual UINT GetGridControlId() const = 0;
  virtual void Subscribe() = 0;
  virtual void Unsubscribe() = 0;

  // --- Validation of a typed cell, shared by the members ---
  virtual bool IsUncheckedCell(ROWCOL row, ROWCOL col) const = 0;
  virtual ROWCOL GetNameColumn() const = 0;
  // The message for an empty required cell left empty (0: none).
  virtual UINT EmptyCellMessage(ROWCOL col) const = 0;
  // The message for a text that is not a number (0: the column holds no number).
  virtual UINT NotANumberMessage(ROWCOL col) const = 0;
  virtual bool NameExists(const CString& name) = 0;
  // A number the column cannot take although it reads (shown with the column's not-a-number message).
  virtual bool IsRefusedNumber(ROWCOL, const CString&) const { return false; }
  virtual void OnNumberAccepted(ROWCOL, ROWCOL) {}
  virtual void CheckRowComplete(ROWCOL row) = 0;
  virtual bool IsRowCompleteFlag() = 0;

  // Asks nothing: tells the user how many cost rows still use the machine before it goes.
  void WarnIfMachineUsed(int usedRows);
  // A store failure: one message, then the grid shows what the template holds.
  void ReportStoreFailure();
  void ShowMessageText(const CString& text);

  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void LayoutGrid();

  MachiningTemplateInterface* m_pTemplate = nullptr;
  mvmTemplateInfo m_info;
  HINSTANCE m_hResourceModule;
  HINSTANCE m_hOwnModule;
  MachineTab* m_pPage = nullptr;
  std::map<int32_t, CString> m_distributionTexts;
  std::map<CString, int32_t> m_distributionIds;
  int m_headerLeft = 0;
  bool m_filling = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
