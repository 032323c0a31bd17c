// The weld rows the weld tests price from: a millimetre template whose default weld method "MIG" costs
// 40 + 20 an hour with a 30 minute setup spread over the lot, and a 4 mm "Fillet" bead at 2.50 a millimetre.
#pragma once

#include <memory>

#include "WeldmentTemplateInterface.h"

namespace weldtest {

// Returns the bead row as stored, with its id.
inline Weldment::WeldmentBeadInfo AddMigFilletRows(Weldment::WeldmentTemplateInterface& weldment) {
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = weldment.GetTemplateInfo();
  info->units = 1;
  weldment.SetTemplateInfo(*info);
  Weldment::WeldmentSetUpCostInfo method;
  method.weld_method = u"MIG";
  method.machine_cost = 40;
  method.labor_cost = 20;
  method.operation_setup_time = 30;
  method.setup_distribution = 1;
  weldment.SetWeldmentSetUpCost(method);
  weldment.SetDefaultMethodId(method.id);
  Weldment::WeldmentBeadInfo bead;
  bead.weld_bead_category = u"ISO Weld Symbols";
  bead.weld_bead_type = u"Fillet";
  bead.id_weld_method = method.id;
  bead.weld_bead_size = 4;
  bead.cost_per_length = 2.5;
  weldment.SetWeldBead(bead);
  return bead;
}

}  // namespace weldtest
