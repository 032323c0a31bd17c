// What every row of the body and assembly trees reaches the same way: its texts by id from the tree's
// language module, the engine project and its current part or assembly, cost texts, and names compared
// as the host compares them (any case).
#pragma once

#include <cstdint>
#include <memory>

#include "base/CString.h"
#include "base/WinTypes.h"

class TreeViewNode;
class WeldmentPrjInterface;
namespace Weldment {
class AssemblyInterface;
class AssemblyConfigInterface;
class CostEntityInterface;
class ModelInterface;
class PartInterface;
}  // namespace Weldment

namespace mrv::tree::rows {

// The tree's language module made current for a scope (dialogs load their templates from it), the previous
// one restored after.
class ResourceModuleScope {
 public:
  explicit ResourceModuleScope(HMODULE module);
  ~ResourceModuleScope();
  ResourceModuleScope(const ResourceModuleScope&) = delete;
  ResourceModuleScope& operator=(const ResourceModuleScope&) = delete;

 private:
  HINSTANCE m_previous;
};

// Empty when the module has no text of that id.
CString LoadText(HMODULE module, unsigned id);
// The project the tree library holds; null without one (no bridge, or before the engine started).
std::shared_ptr<WeldmentPrjInterface> Project();
Weldment::PartInterface* CurrentPart();
// Whether the current part has no figure, as its dashboard reads "not costed": its active body could not
// be costed, or without an active body none of its configuration's figure stands.
bool CurrentPartHasNoFigure();
// The project's assembly (of the active document); null when the active document is no assembly.
Weldment::AssemblyInterface* ProjectAssembly();
Weldment::AssemblyConfigInterface* ProjectAssemblyConfiguration();
// Recalculates the project assembly's current configuration with `flag`; nothing without one.
void RecalculateProjectAssembly(int32_t flag);
// Recalculates the entity (a body or a part's configuration). The recalculation ends in its part's one
// announcement, which tells the pane, the dashboard and this tree: no row tells them itself.
void RecalculateAndTell(Weldment::CostEntityInterface* entity, bool full);
// The value as the unit system writes the quantity kind; empty without a unit system.
CString FormatValue(int32_t kind, double value, int32_t decimals);
// The text a value editor starts from: the value as a plain number with 2 decimals.
CString ValueEditText(double value);
// The text typed into an editor as a cost (the one checked reading, mvuReadTypedNumber), or false when it
// is none: the user is told once, by a message naming `field` and the form a number takes, and nothing is
// stored. The node's form names the field by the row's name.
bool ParseTypedNumber(const CString& text, const CString& field, double& value);
bool ParseTypedNumber(TreeViewNode* node, const CString& text, double& value);
CString ModelName(Weldment::ModelInterface* model);
// Appends " (count)", as "%s (%d)" would show it after the text.
void AppendCount(CString& out, int count);
bool SameName(Weldment::ModelInterface* model, const CString& name);
// The file title of a template path: the name after the last folder separator ("\" or "/") without its
// extension.
CString TemplateFileTitle(const CString& path);
// Shows the modal value dialog with the tree's language module current (the bridge gives it); false when
// cancelled or when the bridge is missing (then the registration message was shown). `value` is the
// initial value in and the typed one out.
bool AskValue(const CString& caption, double& value);

}  // namespace mrv::tree::rows
