// The two ways the block and plate pages describe a box-shaped stock: margins around the body's box
// (offset dialog) or a typed size per axis with its margins (specific-size dialog). Both report commits as
// events of the stock dialog, which is their parent's parent.
#pragma once

#include <map>
#include <memory>

#include "PaneControls.h"
#include "mvcBaseEdit.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcStatic.h"
#include "mvuVec3d.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

class StockDialog;

// 1 on the block page, 2 on the plate page.
enum StockSizeMode { kBlockMode = 1, kPlateMode = 2 };

class StockSizeDialogBase : public PanePage {
  DECLARE_DYNAMIC(StockSizeDialogBase)

 public:
  StockSizeDialogBase(CWnd* page, int mode, HINSTANCE resources);

  // The number the user typed into an edit, through the pane's checked reading (told and
  // kRefusedBoxNumber when refused).
  double GetValue(int editId) const;
  int GetMode() const { return m_iMode; }
  virtual void ArrangeControls(bool resize) = 0;
  // The balloon text of a refused character or an emptied field.
  virtual UINT RefusedTextId() const = 0;

  bool m_bRowVisible[3] = {true, true, true};

 protected:
  StockDialog* iStockDialog() const;
  // Writes `text` into an edit and takes it as the edit's last committed text.
  void iSetEditText(int editId, const CString& text);
  // True when the edit's text differs (ignoring case) from its last committed text, which it then becomes.
  bool iTakeCommit(int editId);
  // Stacks full-width rows, then the heading, then the two margin columns; the bottom of the last row.
  int iArrange(const int rowIds[3], int headingId, const int firstLabels[3], const int firstEdits[3],
               const int secondLabels[3], const int secondEdits[3], bool sizeRows);
  bool iRowLaidOut(int axis) const;
  void iRetakeStaticTexts();

  CWnd* m_pPage;
  int m_iMode;
  std::map<int, CString> m_lastText;
  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcBaseEdit>> m_edits;
};

class OffsetDialog : public StockSizeDialogBase {
  DECLARE_DYNAMIC(OffsetDialog)

 public:
  static constexpr UINT kTemplateId = 3179;
  OffsetDialog(CWnd* page, int mode, HINSTANCE resources) : StockSizeDialogBase(page, mode, resources) {}

  void SetMarginText(int editId, double value);
  void SetResultText(int staticId, double value);
  void EnableMargins(bool enabled);
  void ArrangeControls(bool resize) override;
  UINT RefusedTextId() const override { return 3187; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

  DECLARE_MESSAGE_MAP()
};

class SpecificSizeDialog : public StockSizeDialogBase {
  DECLARE_DYNAMIC(SpecificSizeDialog)

 public:
  static constexpr UINT kTemplateId = 3180;
  SpecificSizeDialog(CWnd* page, int mode, HINSTANCE resources);

  void SetSizeText(int editId, double value);
  void SetSizes(const mvuVec3d& sizes);
  void ArrangeControls(bool resize) override;
  UINT RefusedTextId() const override { return 3193; }
  mvcDoubleSpinCtrl& GetSpin(int axis) { return m_spins[axis]; }
  CToolTipCtrl& GetToolTip() { return m_toolTip; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iUpdateSpinMinimums();
  void iCommit(int editId);
  void iShowLengthTip(int editId, double value);

  // The value and unit each edit's tip was last given: every refresh of the stock section sets the sizes
  // again, nearly always to what they were.
  struct ShownTip {
    double value;
    CString unit;
  };

  mvcDoubleSpinCtrl m_spins[3];
  CToolTipCtrl m_toolTip;
  std::map<int, ShownTip> m_tips;

  DECLARE_MESSAGE_MAP()
};

// Control ids of the two dialogs, by axis X, Y, Z.
namespace stockids {
constexpr int kOffsetResult[3] = {3171, 3177, 3178};
constexpr int kOffsetFirstLabel[3] = {3185, 3186, 3187};
constexpr int kOffsetFirstEdit[3] = {3188, 3189, 3190};
constexpr int kOffsetSecondLabel[3] = {3179, 3180, 3181};
constexpr int kOffsetSecondEdit[3] = {3182, 3183, 3184};
constexpr int kOffsetHeading = 3191;
constexpr int kSizeLabel[3] = {3168, 3176, 3179};
constexpr int kSizeEdit[3] = {3169, 3177, 3180};
constexpr int kSizeSpin[3] = {3170, 3178, 3181};
constexpr int kSizeFirstLabel[3] = {3160, 3164, 3172};
constexpr int kSizeFirstEdit[3] = {3163, 3167, 3175};
constexpr int kSizeSecondLabel[3] = {3161, 3165, 3173};
constexpr int kSizeSecondEdit[3] = {3162, 3166, 3174};
constexpr int kSizeHeading = 3192;
}  // namespace stockids

}  // namespace Weldment
