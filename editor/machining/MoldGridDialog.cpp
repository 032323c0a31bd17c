// Mold and additive machine boxes: their number columns, caption and store calls.
#include "MoldGridDialog.h"

#include "mvuTextHelpers.h"

namespace Weldment::Machining {

// Gives the shared machine table dialog what differs between mold and additive machines: the list
// that ties grid columns to record members, and the call that reads the records from the template.
// The mold class also picks table and caption by m_plastic, so that flag has to be right before
// the grid is filled.
IMPLEMENT_DYNAMIC(MoldGridDialog, MachineGridDialogBase)
IMPLEMENT_DYNAMIC(AdditiveMfgGridDialog, MachineGridDialogBase)

MoldGridDialog::MoldGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : DefaultMachineTableDialog(hResourceModule, hOwnModule, pParent) {}

void MoldGridDialog::OnFilled() {
  // The base takes its caption from GetCaptionId, which answers the plastic text for both kinds;
  // the casting text replaces it once the rows are in.
  if (!m_plastic) SetWindowText(mvuLoadString(m_hResourceModule, kCastingCaption));
}

const std::vector<MachineNumberColumn<MoldMachineInfo>>& MoldGridDialog::NumberColumns() const {
  using G = MoldMachineGrid;
  using R = MoldMachineInfo;
  // Built on the first call and shared by later ones, so the returned reference outlives the
  // dialog. An entry also names the messages for an empty cell and for a text that is no number,
  // and cost columns have their own pair.
  static const std::vector<MachineNumberColumn<R>> columns = {
      {G::kMachineCostColumn, &R::machine_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {G::kLaborCostColumn, &R::labor_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {G::kLoadUnloadTimeColumn, &R::load_unload_time, 2, 2, kTextEmptyValue, kTextValueNotANumber},
      {G::kSetupTimeColumn, &R::operation_setup_time, 2, 2, kTextEmptyValue, kTextValueNotANumber}};
  return columns;
}

std::vector<MoldMachineInfo> MoldGridDialog::ReadAll() {
  return ReadMachineRecords<MoldMachineInfo>(m_pTemplate->GetMoldMachines(m_plastic));
}

AdditiveMfgGridDialog::AdditiveMfgGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : DefaultMachineTableDialog(hResourceModule, hOwnModule, pParent) {}

const std::vector<MachineNumberColumn<AdditiveMachineInfo>>& AdditiveMfgGridDialog::NumberColumns() const {
  using G = AdditiveMfgGrid;
  using R = AdditiveMachineInfo;
  // The two time columns carry 2 and 4 here but 2 and 2 in the mold list, so one list cannot
  // simply be copied over the other.
  static const std::vector<MachineNumberColumn<R>> columns = {
      {G::kBoxXColumn, &R::boundingbox_x, 4, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kBoxYColumn, &R::boundingbox_y, 4, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kBoxZColumn, &R::boundingbox_z, 4, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kFeedRateColumn, &R::feed_rate, 4, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kLayerHeightColumn, &R::layer_height, 4, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kMachineCostColumn, &R::machine_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {G::kLaborCostColumn, &R::labor_cost, 4, 4, kTextEmptyCost, kTextCostNotANumber},
      {G::kLoadUnloadTimeColumn, &R::load_unload_time, 2, 4, kTextEmptyValue, kTextValueNotANumber},
      {G::kSetupTimeColumn, &R::operation_setup_time, 2, 4, kTextEmptyValue, kTextValueNotANumber}};
  return columns;
}

std::vector<AdditiveMachineInfo> AdditiveMfgGridDialog::ReadAll() {
  return ReadMachineRecords<AdditiveMachineInfo>(m_pTemplate->GetAdditiveMfgMachines());
}

}  // namespace Weldment::Machining
