// The machining pages of the copy-as and modify dialog: each is its operation page in copy-as or modify
// mode, reduced to a one-row grid of the keys the selected rows share; on OK it writes every selected row
// with the chosen keys and the row's own values, as a new row (copy as) or over the row (modify). Rows whose
// keys already exist are skipped; rows the template refuses are reported. They register with the dialog by
// the title texts of their operation pages.
#pragma once

#include "CutPlateStockCopyAsModifyTab.h"
#include "DrillCopyAsModifyTab.h"
#include "MillCopyAsModifyTab.h"
#include "TurnCopyAsModifyTab.h"
