// The machining pages of the copy-as and modify dialog, registered with it by the title texts of their
// operation pages.
#include "mteMachiningCopyAsPages.h"

namespace Weldment::Machining {

namespace {

constexpr UINT kCopyPageTextDrill = 4114;
constexpr UINT kCopyPageTextMill = 4113;
constexpr UINT kCopyPageTextCutPlate = 4112;
constexpr UINT kCopyPageTextTurn = 4323;

mteTabBase* MakeDrillCopyAsPage(const mteCopyAsPageContext& c) {
  return new DrillCopyAsModifyTab(c.dialog, c.machiningTemplate, c.resources, c.copyAs, c.modify);
}

mteTabBase* MakeMillCopyAsPage(const mteCopyAsPageContext& c) {
  return new MillCopyAsModifyTab(c.dialog, c.machiningTemplate, c.resources, c.finishRestriction, c.copyAs, c.modify);
}

mteTabBase* MakeCutPlateCopyAsPage(const mteCopyAsPageContext& c) {
  return new CutPlateStockCopyAsModifyTab(c.dialog, c.machiningTemplate, c.resources, c.copyAs, c.modify);
}

mteTabBase* MakeTurnCopyAsPage(const mteCopyAsPageContext& c) {
  return new TurnCopyAsModifyTab(c.dialog, c.machiningTemplate, c.resources, c.finishRestriction, c.copyAs, c.modify);
}

// The machining pages are registered when the editor library is loaded.
const bool kMachiningCopyAsPagesRegistered = [] {
  mteModifyCopyAsDlg::RegisterPage(kCopyPageTextCutPlate, &MakeCutPlateCopyAsPage);
  mteModifyCopyAsDlg::RegisterPage(kCopyPageTextDrill, &MakeDrillCopyAsPage);
  mteModifyCopyAsDlg::RegisterPage(kCopyPageTextMill, &MakeMillCopyAsPage);
  mteModifyCopyAsDlg::RegisterPage(kCopyPageTextTurn, &MakeTurnCopyAsPage);
  return true;
}();

}  // namespace

}  // namespace Weldment::Machining
