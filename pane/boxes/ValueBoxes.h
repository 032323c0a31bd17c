// The value boxes of the pane's pages: total quantity and lot size, the shop rate, and the markup or
// discount.
#pragma once

#include "costingDelegateDefine.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcGroupBox.h"
#include "mvcIntegerSpinCtrl.h"
#include "mvcStatic.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

// What the quantity edits read for a text that is no quantity: the pages store nothing for it.
inline constexpr int kRefusedQuantity = -1;
// A quantity or lot size as the edits read it, through the one checked reading in its whole-number form
// (mvuReadTypedWholeNumber): the whole text a whole number from 1 up, else kRefusedQuantity.
int ReadQuantityText(const CString& text);

// Holds a total quantity and a lot size; the lot size is entered either in an edit with a spin or
// in a list, depending on the mode. The setters without "Notify" in their name stay silent, while
// user input raises the events.
class TaskpaneQuantityDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(TaskpaneQuantityDialog)

 public:
  // The first number names the dialog resource, the others controls within it. These are separate
  // number ranges, so 3170 can also be the control id of the total's caption.
  static constexpr UINT kTemplateId = 3170;
  static constexpr int kTotalEdit = 3172;
  static constexpr int kTotalSpin = 3174;
  static constexpr int kLotEdit = 3173;
  static constexpr int kLotSpin = 3175;
  static constexpr int kLotList = 3245;

  // The events carry no value: a subscriber reads the getter, which can return kRefusedQuantity.
  costingDelegateDefine::delegate<void()> TotalQuantityChanged;
  costingDelegateDefine::delegate<void()> LotSizeChanged;
  // Raised for the list only, on a new selection, a commit or loss of focus; LotSizeChanged
  // belongs to the edit and its spin.
  costingDelegateDefine::delegate<void()> LotSizeListChanged;

  explicit TaskpaneQuantityDialog(HINSTANCE resources);
  ~TaskpaneQuantityDialog() override;

  BOOL CreateBox(CWnd* parent);

  int GetTotalQuantity() const;
  void SetTotalQuantity(int value);
  bool SetTotalQuantityAndNotify(int value);
  int GetLotSize() const;
  void SetLotSize(int value);
  void SetListMode(bool on);
  bool IsListMode() const { return m_bListMode; }
  void EnableInputs(bool on);
  bool KeepsTab(bool flag);
  void UpdateLayout();

  mvcIntegerSpinCtrl& GetTotalSpin() { return m_totalSpin; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCommitTotal();
  void iCommitLot();

  HINSTANCE m_hResources;
  bool m_bListMode = false;
  mvcStatic m_totalCaption;
  mvcStatic m_lotCaption;
  // The edits are declared before the spins that point to them. Members are destroyed in reverse
  // order, so a spin never outlives its target.
  mvcBaseEdit m_totalEdit;
  mvcBaseEdit m_lotEdit;
  mvcIntegerSpinCtrl m_totalSpin;
  mvcIntegerSpinCtrl m_lotSpin;
  mvcBaseComboBox m_lotList;

  DECLARE_MESSAGE_MAP()
};

// Shows a rate with its unit and a reset button. The header check decides whether the edit and
// button can be used.
class ShopRateDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(ShopRateDialog)

 public:
  static constexpr UINT kTemplateId = 3181;
  static constexpr int kHeaderCheck = 666;
  static constexpr int kRateEdit = 3095;
  static constexpr int kRateUnit = 3096;
  static constexpr int kReset = 3131;

  costingDelegateDefine::delegate<void()> ShopRateChanged;
  costingDelegateDefine::delegate<void()> ShopRateToggled;
  // The box leaves its rate unchanged on a reset; a subscriber has to supply the new one through
  // SetShopRate.
  costingDelegateDefine::delegate<void()> ShopRateReset;

  explicit ShopRateDialog(HINSTANCE resources);
  ~ShopRateDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetShopRate(double value);
  double GetShopRate() const;
  // Does not touch the header check, so a caller that enables the rate from code has to set the
  // check separately.
  void EnableShopRate(bool on);
  void UpdateLayout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  HINSTANCE m_hResources;
  mvcBaseEdit m_edit;
  mvcStatic m_unit;
  mvcBitmapButton m_reset;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};

// Pairs a type, chosen from a list or shown as fixed text, with a percentage whose sign tells a
// markup from a discount.
class TaskpaneMarkupDiscountDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(TaskpaneMarkupDiscountDialog)

 public:
  static constexpr UINT kTemplateId = 3171;
  static constexpr int kHeaderCheck = 668;
  static constexpr int kTypeCombo = 3176;
  static constexpr int kFixedType = 3358;
  static constexpr int kPercentEdit = 3177;

  costingDelegateDefine::delegate<void()> MarkupTypeChanged;
  // Raised on a commit and whenever the edit loses focus, even with refused text, for which
  // GetMarkupPercent returns NaN.
  costingDelegateDefine::delegate<void()> MarkupPercentChanged;
  costingDelegateDefine::delegate<void()> MarkupToggled;

  explicit TaskpaneMarkupDiscountDialog(HINSTANCE resources);
  ~TaskpaneMarkupDiscountDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetMarkupPercent(double fraction);
  double GetMarkupPercent() const;
  void SelectMarkupType(int position);
  // Gives -1 both without a window and with nothing selected.
  int GetMarkupType() const;
  void SetMarkupEnabled(bool on);
  // With a fixed type the box shows the type as a text instead of the list.
  void SetFixedTypeMode(bool fixed);
  void UpdateLayout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  HINSTANCE m_hResources;
  // The position last selected through SelectMarkupType or by the user. It starts at -1, which is
  // no entry, so the first user choice counts as a change.
  int m_iLastType = -1;
  bool m_bFixedType = false;
  mvcBaseComboBox m_type;
  mvcStatic m_fixedType;
  mvcBaseEdit m_percent;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
