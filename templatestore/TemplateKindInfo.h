// What tells the template kinds apart inside the common frame: codes, versions, scripts, required
// tables, the header row of a new template and how each kind treats a failed undo step.
#pragma once

#include <cstdint>
#include <vector>

#include <sqlite3.h>

#include "sqlite/ScriptResources.h"

namespace Weldment {

// For each undo-history statement: true when its failure is reported (TemplateErrorException, nothing
// moved), false when the operation goes on as if it had succeeded.
struct UndoFailurePolicy {
  bool pushSavepoint;
  bool undoRollback;
  bool redoReplay;
  bool redoSavepoint;
  bool clearRelease;
};

constexpr UndoFailurePolicy kSheetMetalUndoPolicy = {false, true, false, false, true};
constexpr UndoFailurePolicy kMachiningUndoPolicy = {true, true, true, true, true};
constexpr UndoFailurePolicy kMultibodyUndoPolicy = {false, false, false, true, false};

struct TemplateKindInfo {
  int32_t kindCode;   // 0 sheet metal, 1 machining, 2 multibody
  int32_t docType;    // the Template.doc_type of the kind
  int32_t latestVersion;
  int createScript;
  std::vector<int> upgradeScripts;  // indexed by the version a script brings the template to; [0] = 0
  std::vector<const char16_t*> requiredTables;
  const MvcSQLite::ScriptResourceTable* scripts;
  // Inserts the header row of a new template on the working connection; throws TemplateErrorException
  // when its statement does not prepare.
  void (*insertHeader)(sqlite3* working);
  UndoFailurePolicy undoPolicy;
};

}  // namespace Weldment
