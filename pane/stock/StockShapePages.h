// The block, plate and cylinder pages of the stock section.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PaneControls.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

// Forward declarations are enough here because the members that delete these types are defined in
// the .cpp file.
class StockDialog;
class OffsetDialog;
class SpecificSizeDialog;
class StockSizeDialogBase;

// What the block and plate pages share: the specific-size check box and the two sub-dialogs.
class StockBoxPage : public PanePage {
  DECLARE_DYNAMIC(StockBoxPage)

 public:
  // checkId is the control id of the check box, which OnCommand waits for; mode is passed on to
  // both sub-dialogs.
  StockBoxPage(HINSTANCE resources, int checkId, int mode);
  ~StockBoxPage() override;

  void SyncSubDialog();
  void SetSpecificSizeChecked(bool ticked);
  bool IsSpecificSizeChecked() const;
  // Null before iCreateSubDialogs has run and again after OnDestroy.
  OffsetDialog* GetOffsetDialog() const { return m_pOffset.get(); }
  SpecificSizeDialog* GetSpecificSizeDialog() const { return m_pSpecific.get(); }
  StockSizeDialogBase* GetCurrentSubDialog() const { return m_pCurrentSub; }
  // With resize true the page also sets its own height to fit its content; false only places the
  // controls, as a handler of WM_SIZE must.
  virtual void ArrangeControls(bool resize) = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void iCreateSubDialogs();
  StockDialog* iStockDialog() const;

  mvcBaseButton m_check;
  int m_iCheckId;
  int m_iMode;
  std::unique_ptr<SpecificSizeDialog> m_pSpecific;
  std::unique_ptr<OffsetDialog> m_pOffset;
  // Points to one of the two dialogs above and owns nothing.
  StockSizeDialogBase* m_pCurrentSub = nullptr;

  DECLARE_MESSAGE_MAP()
};

// Adds nothing to the shared page but its own layout and the notification beside a margin field.
class StockBodyBlockDialog : public StockBoxPage {
  DECLARE_DYNAMIC(StockBodyBlockDialog)

 public:
  static constexpr UINT kTemplateId = 3178;
  explicit StockBodyBlockDialog(HINSTANCE resources);

  // Kinds 0 to 5: first X, second X, first Y, second Y, first Z, second Z margin of the size dialog.
  void ShowMarginNotification(int kind);
  void ArrangeControls(bool resize) override;

 protected:
  BOOL OnInitDialog() override;
};

// Adds the list of plate thicknesses; the item data of each entry links it to m_plates.
class StockBodyPlateDialog : public StockBoxPage {
  DECLARE_DYNAMIC(StockBodyPlateDialog)

 public:
  static constexpr UINT kTemplateId = 3177;
  explicit StockBodyPlateDialog(HINSTANCE resources);

  void SetThicknesses(const std::vector<std::pair<int, double>>& plates);
  void ClearThicknesses();
  void SelectThickness(int plateId);
  // The plate id of the selected thickness; -1 when none is selected.
  int GetSelectedPlateId() const;
  double GetThickness(int plateId) const;
  void SetPlateSizeText(double width, double length);
  void SetBodyThickness(double value);
  void ShowThicknessWarning(bool shown, bool thinner);
  void ArrangeControls(bool resize) override;
  mvcPictureView& GetWarning() { return m_warning; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);

 private:
  mvcStatic m_size;
  mvcStatic m_label;
  mvcBaseComboBox m_list;
  mvcStatic m_thickness;
  mvcPictureView m_warning;
  // Exact thickness by plate id, filled and emptied together with m_list, whose entries hold
  // formatted text and the id.
  std::map<int, double> m_plates;

  DECLARE_MESSAGE_MAP()
};

// Has no sub-dialogs and so does not derive from StockBoxPage: ticking the check box shows one set
// of its own controls and hides the other.
class StockBodyCylinderDialog : public PanePage {
  DECLARE_DYNAMIC(StockBodyCylinderDialog)

 public:
  static constexpr UINT kTemplateId = 3184;
  explicit StockBodyCylinderDialog(HINSTANCE resources);

  void SetLabelValue(int staticId, double value);
  void SetEditValue(int editId, double value);
  void SetDiameter(double value);
  void SetLength(double value);
  // The number the user typed into an edit, through the pane's checked reading (told and
  // kRefusedBoxNumber when refused).
  double GetValue(int editId) const;
  void ShowSpecificSize();
  void SetSpecificSizeChecked(bool ticked);
  bool IsSpecificSizeChecked() const;
  void EnableEndMargins(bool enabled);
  void ArrangeControls(bool resize);
  CToolTipCtrl& GetToolTip() { return m_toolTip; }
  // Row 0 is the diameter; any other number gives the length spin.
  mvcDoubleSpinCtrl& GetSpin(int row) { return row == 0 ? m_diameterSpin : m_lengthSpin; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCommit(int editId);
  StockDialog* iStockDialog() const;

  mvcBaseButton m_check;
  // Keyed by control id. ArrangeControls relies on the entries that OnInitDialog makes.
  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcBaseEdit>> m_edits;
  // The text last written by SetEditValue or accepted by iCommit, by edit id; a field that still
  // shows it has nothing to report.
  std::map<int, CString> m_lastText;
  mvcDoubleSpinCtrl m_diameterSpin;
  mvcDoubleSpinCtrl m_lengthSpin;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
