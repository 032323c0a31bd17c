// The build settings page of a 3D-printed body, shown by the stock section in place of the block page:
// build plane and direction, wall thickness, structural cost and infill with their resets, the size table,
// the printed volume and its own preview check box.
#pragma once

#include <map>
#include <memory>

#include "PaneControls.h"
#include "mvcBaseButton.h"
#include "mvcBaseEdit.h"
#include "mvcBitmapButton.h"
#include "mvcStatic.h"
#include "mvuVec3d.h"
#include "ui/ctl/CToolTipCtrl.h"

namespace Weldment {

// Declares a page that keeps its statics, edits and buttons in maps keyed by control id and owned
// through unique_ptr, so a control is looked up by id instead of having a member of its own.
// Values are pushed in through the setters and read back through the getters, while user input
// arrives through OnCommand and the message handlers. The build direction, the flipped flag and
// the exceeded flags are kept as members, so they can be asked for without reading a control.
class StockDialog;

class StockBodyAdditiveMfgDialog : public PanePage {
  DECLARE_DYNAMIC(StockBodyAdditiveMfgDialog)

 public:
  static constexpr UINT kTemplateId = 3245;
  explicit StockBodyAdditiveMfgDialog(HINSTANCE resources);

  void EnablePage(bool enabled);
  void SetWallThickness(double value);
  double GetWallThickness() const;
  void SetStructuralCost(double value);
  double GetStructuralCost() const;
  void SetInfill(double fraction);
  double GetInfill() const;
  void SetVolume(double value);
  void SetBuildDirection(const mvuVec3d& direction);
  // Returns a reference to the member, so a caller that needs the direction beyond the next change
  // or the life of the page must copy it.
  const mvuVec3d& GetBuildDirection() const { return m_direction; }
  bool IsFlipped() const { return m_bFlipped; }
  void SetSizes(const mvuVec3d& first, const mvuVec3d& second);
  // The axis indexes a three-element array directly, so it must be 0, 1 or 2.
  bool IsSizeExceeded(int axis) const { return m_bExceeded[axis]; }
  void ResetValues();
  void EnableReset(int buttonId, bool enabled);
  bool IsPreviewChecked() const;
  void ArrangeControls(bool resize);
  mvcBitmapButton* GetButton(int id);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonHover(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonLeave(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iPressPlane(int buttonId);
  void iCommit(int editId);
  void iSetEdit(int editId, const CString& text, const CString& last);
  mvuVec3d iAxisOf(int buttonId) const;
  StockDialog* iStockDialog() const;

  std::map<int, std::unique_ptr<mvcStatic>> m_statics;
  std::map<int, std::unique_ptr<mvcBaseEdit>> m_edits;
  std::map<int, std::unique_ptr<mvcBitmapButton>> m_buttons;
  std::map<int, CString> m_lastText;
  mvcBaseButton m_preview;
  CToolTipCtrl m_toolTip;
  // The three axes start as the unit vectors of Z, Y and X, each perpendicular to the other two.
  mvuVec3d m_front{0, 0, 1};
  mvuVec3d m_top{0, 1, 0};
  mvuVec3d m_right{1, 0, 0};
  mvuVec3d m_direction;
  bool m_bFlipped = false;
  bool m_bFirstPreview = true;
  bool m_bExceeded[3] = {false, false, false};

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
