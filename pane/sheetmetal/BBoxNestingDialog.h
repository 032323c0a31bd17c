// The nesting box of the sheet-metal page: the nesting option, the two distances with their spins, the
// button that opens the nesting preview, and the nesting's results (material use, parts per sheet, number
// of sheets). The body nests; the page moves values between the body and the box.
#pragma once

#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseEdit.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"

namespace Weldment {

class BBoxNestingDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(BBoxNestingDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;
  Event FirstDistanceChanged;
  Event SecondDistanceChanged;
  Event PreviewRequested;
  Event OptionGroupChosen;
  Event Option0Chosen;
  Event Option1Chosen;
  Event Option2Chosen;

  static constexpr UINT kTemplateId = 3345;

  explicit BBoxNestingDialog(HINSTANCE resources);
  ~BBoxNestingDialog() override;

  BOOL CreateBox(CWnd* parent);

  void SetFirstDistance(double distance);
  void SetSecondDistance(double distance);
  // The gaps typed, through the one checked reading: told and kRefusedBoxNumber when refused.
  double GetFirstDistance() const;
  double GetSecondDistance() const;
  void SetMaterialUseText(double use, int partsPerSheet);
  void SetPartsPerSheetText(int partsPerSheet, int lastSheetParts);
  void SetSheetCountText(int sheets);
  void SetOption(int option);
  int GetOption() const { return m_iOption; }
  bool IsFocusAtEnd(bool backward) const;
  void SetSpinStep(double step);
  void ArrangeControls();

  void FocusBox() override;
  void FocusBoxPrevious() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iMarks(int option);
  void iCommit(int editId);
  void iOptionClicked(int id);

  mvcBaseButton m_group;
  mvcBaseButton m_option0;
  mvcBaseButton m_option1;
  mvcBaseButton m_option2;
  mvcStatic m_label;
  mvcStatic m_firstLabel;
  mvcBaseEdit m_first;
  mvcDoubleSpinCtrl m_firstSpin;
  mvcStatic m_secondLabel;
  mvcBaseEdit m_second;
  mvcDoubleSpinCtrl m_secondSpin;
  mvcBaseButton m_preview;
  mvcStatic m_use;
  mvcStatic m_parts;
  mvcStatic m_sheets;
  int m_iOption = -1;
  HINSTANCE m_hResources;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
