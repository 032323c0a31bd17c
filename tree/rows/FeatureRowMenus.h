// The sub-menus every machined feature row offers the same way: the setup groups its setups can move to
// (the group one of them stands in checked), the finishes it can add, and the machines it can be priced
// on (those in use checked); and the move of a feature's setups into a group that a menu entry and a
// multi-selection menu share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "MachiningBodyInterface.h"
#include "MachiningRowTexts.h"
#include "RowSupport.h"
#include "mvcEventMenu.h"
#include "mvmFeatureInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment::Machining {

// Every setup whose group is not `name` (any case) leaves its groups and joins `name`; nothing recalculated.
void MoveSetupsToGroup(MachiningBodyInterface* body, const std::list<mvcSetupCostInterface*>& setups,
                       const CString& name);

// Sub-menu 3074 of the body's group names (none without setups or groups).
template <class T>
void AppendSetupSubMenu(mvcEventMenu& menu, HMODULE module, MachiningBodyInterface* body,
                        const std::list<mvcSetupCostInterface*>& setups, T* object, void (T::*method)(CString)) {
  std::list<CString> names;
  if (!body || setups.empty()) return;
  body->CollectSetupGroupNames(names, false, false);
  if (names.empty()) return;
  HMENU sub = menu.AppendSubMenu(mrv::tree::rows::LoadText(module, texts::kMoveToSetupText));
  for (const CString& name : names) {
    const uintptr_t id = menu.AppendItem(name, object, method, name, sub);
    if (std::any_of(setups.begin(), setups.end(),
                    [&](mvcSetupCostInterface* setup) { return body->GetSetupGroupNameOf(setup) == name; }))
      menu.CheckItem(sub, id);
  }
}

// Sub-menu 3077 with one entry per finish, captioned by `finishText`.
template <class T>
void AppendFinishSubMenu(mvcEventMenu& menu, HMODULE module, const std::list<int>& finishes, unsigned (*finishText)(int32_t),
                         T* object, void (T::*method)(int32_t)) {
  if (finishes.empty()) return;
  HMENU sub = menu.AppendSubMenu(mrv::tree::rows::LoadText(module, texts::kAddOperationMenuText));
  for (int finish : finishes)
    if (const unsigned text = finishText(finish))
      menu.AppendItem(mrv::tree::rows::LoadText(module, text), object, method, static_cast<int32_t>(finish), sub);
}

// Sub-menu 3137 of the machines (none when empty); those in `inUse` checked.
template <class T>
void AppendMachineSubMenu(mvcEventMenu& menu, HMODULE module, const std::vector<std::pair<int32_t, CString>>& machines,
                          const std::vector<int32_t>& inUse, T* object, void (T::*method)(int32_t)) {
  if (machines.empty()) return;
  HMENU sub = menu.AppendSubMenu(mrv::tree::rows::LoadText(module, texts::kMachineSubMenuText));
  for (const auto& [machineId, name] : machines) {
    const uintptr_t id = menu.AppendItem(name, object, method, machineId, sub);
    if (std::find(inUse.begin(), inUse.end(), machineId) != inUse.end()) menu.CheckItem(sub, id);
  }
}

// The machines (id, name) as the choices of a folder's "apply to all" menu.
std::vector<std::pair<int, CString>> MachineChoices(const std::vector<std::pair<int32_t, CString>>& machines);
// The one machine the ids name, else 0.
int32_t SingleMachineId(const std::vector<int32_t>& ids);
// The feature's setups into group `name` (MoveSetupsToGroup), then, when `recalculate` and the feature has
// setups, one recalculation of its body.
void MoveFeatureToSetupGroup(mvmFeatureInterface* feature, const CString& name, bool recalculate);

}  // namespace Weldment::Machining
