// The machine cost-row pages' table of differences: a page is a row here, not a copy of the layout code.
#include "mteMachineCostRowTab.h"

#include "MillTab.h"
#include "TurnTab.h"

#include <type_traits>

namespace Weldment::Machining {

template <class Record>
const mteMachineCostPageLayout& MachineCostPageLayout() {
  // gridId, pictureId, fixedFinishToolType, dashboardKind, machineBit (GetMachinesOfType's bit index), stockKind
  // (1 block, 3 cylinder), toolTypeTexts, lastNumberColumn, commentsColumn, duplicateCode, dashboardRight,
  // dashboardWidth, pictureTrim.
  if constexpr (std::is_same_v<Record, mvmMillMachineCostInfo>) {
    static const mteMachineCostPageLayout kMill{
        MillTab::kGridId, 180, 4, 0, 1, 1, {4078, 4158, 4159, 4160, 4161},
        MillTab::kRatioColumn, 12, MillTab::kDuplicateRow, 230, 227, 15};
    return kMill;
  } else {
    static const mteMachineCostPageLayout kTurn{
        TurnTab::kGridId, 181, 7, 2, 2, 3,
        {4078, 4342, 4343, 4344, 4345, 4346, 4347, 4348, 4349, 4350}, TurnTab::kRColumn, 11, TurnTab::kDuplicateRow,
        215, 209, 0};
    return kTurn;
  }
}

template const mteMachineCostPageLayout& MachineCostPageLayout<mvmMillMachineCostInfo>();
template const mteMachineCostPageLayout& MachineCostPageLayout<mvmTurnMachineCostInfo>();

}  // namespace Weldment::Machining
