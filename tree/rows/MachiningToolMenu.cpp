// The tool submenus every machining row offers, one submenu per machine.
#include "MachiningToolMenu.h"

#include <exception>
#include <utility>

#include "MachiningTemplateInterface.h"
#include "RowSupport.h"

namespace Weldment::Machining {

namespace {

// Reads the costing template's tool rows into plain vectors, one entry per machine, and turns
// those vectors into submenus. The three public readers differ only in the template calls and the
// size field they hand to Collect, which does the null checks and contains exceptions.
// AppendToolSubMenus then works on the finished vectors alone and needs no template. It leaves the
// handling of a picked row to the appender it is given.
constexpr int32_t kToolMenuLengthKind = 0;

std::vector<std::pair<int32_t, CString>> ReadMachines(mvmIdNameReader reader) {
  std::vector<std::pair<int32_t, CString>> machines;
  // One pair is reused for all reads and copied into the list each time. A null reader gives an
  // empty list.
  std::pair<int32_t, CString> row;
  while (reader && reader->ReadNext(row)) machines.push_back(row);
  return machines;
}

// `rowsOf` reads one machine's rows into the machine; a template that throws ends the reading.
template <class Machines, class Rows>
std::vector<ToolMenuMachine> Collect(MachiningTemplateInterface* costing, int32_t materialId, Machines machinesOf,
                                     Rows rowsOf) {
  std::vector<ToolMenuMachine> machines;
  if (!costing || materialId == 0) return machines;
  try {
    // The machine list is read to its end before the first machine's rows are asked for, so an
    // exception while listing machines leaves the result empty.
    for (auto& [id, name] : ReadMachines(machinesOf())) {
      // The machine goes in before its rows are read, so an exception inside rowsOf keeps the rows
      // gathered so far. The reference to back() stays valid because nothing is pushed until
      // rowsOf returns.
      machines.push_back(ToolMenuMachine{id, name, {}});
      rowsOf(machines.back());
    }
  } catch (const std::exception&) {
  }
  return machines;
}

// The member pointer selects which field becomes the menu size and also fixes the record type.
template <class Record, class Reader>
void ReadRows(Reader reader, double Record::*size, ToolMenuMachine& machine) {
  Record record;
  while (reader && reader->ReadNext(record)) machine.rows.push_back(ToolMenuRow{record.id, record.*size, record.comments});
}

}  // namespace

CString TruncateText(const CString& text, int maximum) {
  if (text.GetLength() <= maximum) return text;
  // With a maximum of 45, a text of 50 units keeps its first 42 and gains three dots. The 0 keeps
  // the count from going negative.
  return text.Left(maximum > 3 ? maximum - 3 : 0) + u"...";
}

CString ToolEntryText(double size, const CString& comments) {
  CString text = CString(u"Ø") + mrv::tree::rows::FormatValue(kToolMenuLengthKind, size, 2);
  if (!comments.IsEmpty()) text += u"-" + comments;
  return TruncateText(text, kToolEntryMaxLength);
}

CString ToolSubMenuCaption(const CString& toolText, const CString& machineName) {
  return toolText + u" (" + machineName + u")";
}

int AppendToolSubMenus(mvcEventMenu& menu, const CString& toolText, const std::vector<ToolMenuMachine>& machines,
                       std::optional<int32_t> current, const ToolEntryAppender& append, HMENU parent) {
  int appended = 0;
  for (const ToolMenuMachine& machine : machines) {
    if (machine.rows.empty()) continue;
    const CString caption = ToolSubMenuCaption(toolText, machine.name);
    HMENU sub = parent ? menu.AppendNestedSubMenu(parent, caption) : menu.AppendSubMenu(caption);
    if (!sub) continue;
    // Counted only once the submenu exists, so callers can use the answer to decide on a
    // separator.
    ++appended;
    for (const ToolMenuRow& row : machine.rows) {
      const uintptr_t command = append(menu, ToolEntryText(row.size, row.comments), row.id, sub);
      // An entry whose command id is 0 is left unchecked, even when its row is the current one.
      if (current && *current == row.id && command != 0) {
        menu.CheckItem(sub, command);
        // As in Win32, a submenu's entry is identified in the menu above it by the submenu's
        // handle. The parent is null when that menu is the root.
        menu.CheckItem(parent, reinterpret_cast<uintptr_t>(sub));
      }
    }
  }
  return appended;
}

std::vector<ToolMenuMachine> DrillToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                               int32_t materialId, int32_t toolType) {
  // The lambdas use costing without a test of their own, because Collect returns before calling
  // them when it is null. Capturing by reference works since Collect runs them before it returns.
  return Collect(
      costing, materialId, [&] { return costing->GetDrillMachinesOfMaterial(materialId); },
      [&](ToolMenuMachine& machine) {
        ReadRows(costing->GetDrillOperationCostTable(classId, materialId, machine.id, toolType),
                 &mvmDrillMachineCostInfo::D, machine);
      });
}

std::vector<ToolMenuMachine> MillToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                              int32_t materialId, int32_t toolType, int32_t surfaceFinish) {
  return Collect(
      costing, materialId, [&] { return costing->GetMillMachinesOfMaterial(materialId); },
      [&](ToolMenuMachine& machine) {
        ReadRows(costing->GetMillOperationCostTable(classId, materialId, machine.id, toolType, surfaceFinish),
                 &mvmMillMachineCostInfo::D, machine);
      });
}

std::vector<ToolMenuMachine> TurnToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                              int32_t materialId, int32_t toolType, int32_t surfaceFinish) {
  return Collect(
      costing, materialId, [&] { return costing->GetTurnMachinesOfMaterial(materialId); },
      [&](ToolMenuMachine& machine) {
        ReadRows(costing->GetTurnOperationCostTable(classId, materialId, machine.id, toolType, surfaceFinish),
                 &mvmTurnMachineCostInfo::H, machine);
      });
}

}  // namespace Weldment::Machining
