// The tool submenus every machining row offers (holes, mills, chamfers, faces, turning, volumes, and the
// menus for several selected rows): one submenu per machine with rows of the tool type, captioned
// "<tool text> (<machine>)", one entry per template row, "Ø" and its size, then "-" and its comments, cut to
// 45 UTF-16 units; the row in use and its submenu's entry carry check marks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "mvcEventMenu.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {
class MachiningTemplateInterface;
}

namespace Weldment::Machining {

// A template tool row as the menus show it: its id, its size (D of drill and mill rows, H of turn rows, in
// the template's length unit) and its comments.
struct ToolMenuRow {
  int32_t id = 0;
  double size = 0.0;
  CString comments;
};

// A machine and its rows of one tool type, in the template's order.
struct ToolMenuMachine {
  int32_t id = 0;
  CString name;
  std::vector<ToolMenuRow> rows;
};

inline constexpr int kToolEntryMaxLength = 45;

// The text itself when it has at most `maximum` UTF-16 units, else its first maximum - 3 and "...".
CString TruncateText(const CString& text, int maximum);
// "Ø" + size (quantity kind 0, 2 decimals) + "-" + comments when there are any, cut to 45 units.
CString ToolEntryText(double size, const CString& comments);
// "<tool text> (<machine name>)".
CString ToolSubMenuCaption(const CString& toolText, const CString& machineName);

// Adds one entry for a row to `subMenu` of `menu` and answers its command id (the caller binds its handler
// and the row id).
using ToolEntryAppender =
    std::function<uintptr_t(mvcEventMenu& menu, const CString& text, int32_t rowId, HMENU subMenu)>;

// An appender calling `method` (row id, bound...) on `object`; each entry keeps its own copy of `bound`.
template <class T, class... P, class... A>
ToolEntryAppender BindToolRow(T* object, void (T::*method)(int32_t, P...), A... bound) {
  return [object, method, bound...](mvcEventMenu& menu, const CString& text, int32_t rowId, HMENU subMenu) {
    return menu.AppendItem(text, object, method, rowId, bound..., subMenu);
  };
}

// Appends the submenus of `machines` (a machine without rows gets none) to the root menu, or nested under
// `parent` when given. `current` is the row in use (none: nothing checked). Answers how many submenus were
// appended; separators are the caller's.
int AppendToolSubMenus(mvcEventMenu& menu, const CString& toolText, const std::vector<ToolMenuMachine>& machines,
                       std::optional<int32_t> current, const ToolEntryAppender& append, HMENU parent = nullptr);

// The template's machines for the material, each with its rows of the tool type, read to the end. Empty
// without a template or with material id 0; a template that fails mid-read gives what was read before.
std::vector<ToolMenuMachine> DrillToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                               int32_t materialId, int32_t toolType);
std::vector<ToolMenuMachine> MillToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                              int32_t materialId, int32_t toolType, int32_t surfaceFinish);
std::vector<ToolMenuMachine> TurnToolMachines(MachiningTemplateInterface* costing, int32_t classId,
                                              int32_t materialId, int32_t toolType, int32_t surfaceFinish);

}  // namespace Weldment::Machining
