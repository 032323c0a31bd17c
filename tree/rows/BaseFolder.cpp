// The folder base: caption counts, sums, the reset of user values and the folder menu.
#include "BaseFolder.h"

#include <list>
#include <utility>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "mvcEventMenu.h"
#include "mvcMessageBox.h"
#include "mvcTreeView.h"

#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;


// Returns its own list of pointers, so callers walk a copy and not the node's own list. The rows
// still belong to the tree.
std::list<TreeViewNode*> ChildrenOf(TreeViewNode* node) {
  std::list<TreeViewNode*> children;
  node->GetChildren(children);
  return children;
}

// Looks only below the node, not at the node itself, and stops at the first user value found.
bool SubtreeHasOverride(TreeViewNode* node) {
  for (TreeViewNode* child : ChildrenOf(node)) {
    if (!child) continue;
    if (child->IsValueOverridden()) return true;
    if (child->HasChildren() && SubtreeHasOverride(child)) return true;
  }
  return false;
}

// Declared ahead because ResetRows and ResetSubtree call each other.
void ResetRows(const std::list<TreeViewNode*>& rows);

void ResetSubtree(TreeViewNode* node) { ResetRows(ChildrenOf(node)); }

void ResetRows(const std::list<TreeViewNode*>& rows) {
  for (TreeViewNode* row : rows) {
    if (!row) continue;
    // Only overridden rows are written, so calculated rows are not touched. For body rows the -1.0
    // ends in SetCustomCost, which drops the user cost.
    if (row->IsValueOverridden()) row->SetValue(-1.0);
    if (row->HasChildren()) ResetSubtree(row);
  }
}

// The active body of the current part, else its current configuration; the project assembly's current
// configuration when there is no part (only when `assemblyToo`).
void RecalculateCurrent(bool assemblyToo) {
  if (PartInterface* part = mrv::tree::rows::CurrentPart()) {
    if (BodyInterface* body = part->GetActiveBody()) mrv::tree::rows::RecalculateAndTell(body, true);
    else if (ConfigInterface* configuration = part->GetConfiguration(-1)) mrv::tree::rows::RecalculateAndTell(configuration, true);
    // A current part ends the search even if it has neither an active body nor a configuration;
    // the assembly is never recalculated in its place.
    return;
  }
  if (assemblyToo) mrv::tree::rows::RecalculateProjectAssembly(1);
}
}  // namespace

BaseFolder::BaseFolder(const CString& caption, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_caption(caption), m_resourceModule(resourceModule) {
  // The current part takes precedence over the project assembly. With neither, the folder keeps
  // the default show-value flag.
  ModelInterface* model = mrv::tree::rows::CurrentPart();
  if (!model) model = mrv::tree::rows::ProjectAssembly();
  if (!model) return;
  CString currency;
  int32_t units = -1;
  // Starts from the present flag, so it survives if the call leaves the argument alone. The
  // currency and units are required by the call but not used here.
  bool showDetails = GetShowValue();
  model->GetTemplateCurrencyInfo(currency, units, &showDetails);
  SetShowValue(showDetails);
}

BaseFolder::~BaseFolder() = default;

CString BaseFolder::GetToolTip(int) {
  if (PartInterface* part = mrv::tree::rows::CurrentPart(); part && part->HasCostLockedBody()) return CString();
  if (mrv::tree::rows::CurrentPartHasNoFigure()) return CString();
  return mrv::tree::rows::FormatValue(3, GetValue(), 4);
}

bool BaseFolder::SetName(const CString& name) {
  m_caption = name;
  return true;
}

void BaseFolder::GetName(CString& out) { out = m_caption; }

void BaseFolder::GetDisplayName(CString& out) {
  int count = 0;
  bool countsInstances = false;
  // The folder is recognised by its caption, not by its node kind, so changing the caption through
  // SetName can change how its contents are counted.
  for (unsigned id : {kStructuralFolderText, kMachinedFolderText, kGussetsFolderText, kEndcapsFolderText}) {
    const CString text = LoadText(m_resourceModule, id);
    // The empty test keeps a text that failed to load from matching a folder with an empty
    // caption.
    if (!text.IsEmpty() && m_caption.CompareNoCase(text) == 0) countsInstances = true;
  }
  if (countsInstances) {
    // These rows stand for several identical bodies, so their member counts are added: rows of 3
    // and 2 bodies give "(5)", not "(2)".
    for (TreeViewNode* child : m_children)
      if (child) count += child->GetMemberCount();
  } else {
    // Starts with the direct rows, then replaces each row that has children by those children,
    // leaving out one costing method row. With 3 rows, one of them holding 4 children including a
    // method row, the count goes 3, 2, 1 and then 5.
    count = GetChildCount();
    // One list for every row's children: each painting of a folder of thousands of rows made and freed a
    // list of each row's children. GetChildren replaces what the list held, reusing its entries.
    std::list<TreeViewNode*> grandchildren;
    for (TreeViewNode* child : m_children) {
      if (!child || !child->HasChildren()) continue;
      --count;
      child->GetChildren(grandchildren);
      for (TreeViewNode* grandchild : grandchildren) {
        if (grandchild && grandchild->GetImageName().CompareNoCase(u"CostingMethodItem") == 0) {
          --count;
          // At most one method row is taken off for each child.
          break;
        }
      }
      count += child->GetChildCount();
    }
  }
  if (count > 0) out.Format(u"%s (%i)", static_cast<const char16_t*>(m_caption), count);
  else out.Format(u"%s", static_cast<const char16_t*>(m_caption));
}

// Reaches the rows present at the time of the call. A nested folder passes the flag on through
// this same override.
void BaseFolder::SetChanged(bool editable) {
  m_editable = editable;
  for (TreeViewNode* child : m_children)
    if (child) child->SetChanged(editable);
}

// Nested folders add up their own rows through the same virtual call, and excluded body rows
// contribute 0.
double BaseFolder::GetValue() {
  double sum = 0.0;
  for (TreeViewNode* child : m_children)
    if (child) sum += child->GetValue();
  return sum;
}

CString BaseFolder::NotCostedText() const {
  CString text;
  text.Format(u"[%s]", static_cast<const char16_t*>(LoadText(m_resourceModule, kNotCostedValueText)));
  return text;
}

// The sums of a part without a figure are a stand-in's, or of nothing priced: no 0.00 that reads as a price.
// A folder that shows no sum (the rows of no cost) keeps showing none.
void BaseFolder::GetValueText(CString& out) {
  TreeViewNode::GetValueText(out);
  if (!out.IsEmpty() && !IsTimeMode() && mrv::tree::rows::CurrentPartHasNoFigure()) out = NotCostedText();
}

void BaseFolder::GetValueHitText(CString& out) {
  out.Format(u"[%s]", static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, GetValue(), 2)));
  // A sum of -1 or less keeps its formatted text even when the part has no figure.
  if (GetValue() > -1.0 && mrv::tree::rows::CurrentPartHasNoFigure()) out = NotCostedText();
}

void BaseFolder::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

void BaseFolder::GetTime(double& minutes) {
  minutes = 0.0;
  for (TreeViewNode* child : m_children) {
    if (!child) continue;
    // Reset for each row, so a row that leaves the argument untouched adds 0 and not the previous
    // row's minutes.
    double childMinutes = 0.0;
    child->GetTime(childMinutes);
    minutes += childMinutes;
  }
}

bool BaseFolder::HasOverriddenDescendant() { return SubtreeHasOverride(this); }

void BaseFolder::AddResetEntry(mvcEventMenu& menu) {
  const CString noReset = LoadText(m_resourceModule, kNoResetFolderText);
  // The empty test matters here too: without it, a missing text would take the reset entry away
  // from a folder with no caption.
  if (!noReset.IsEmpty() && m_caption.CompareNoCase(noReset) == 0) return;
  if (HasOverriddenDescendant())
    menu.AppendItem(LoadText(m_resourceModule, kResetAllText), this, &BaseFolder::ResetAllOverrides);
}

void BaseFolder::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  mvcEventMenu menu;
  AddResetEntry(menu);
  if (HasChildren() && tree) {
    if (tree->IsNodeExpanded(this))
      menu.AppendItem(LoadText(m_resourceModule, kCollapseText), this, &BaseFolder::CollapseAll, tree);
    else
      menu.AppendItem(LoadText(m_resourceModule, kExpandText), this, &BaseFolder::ExpandAll, tree);
  }
  // The choices of the first row that offers any: a row that takes no choice (a chamfer) neither offers nor
  // hides them.
  std::vector<std::pair<int, CString>> choices;
  for (TreeViewNode* child : m_children) {
    if (child) choices = child->GetChoices();
    if (!choices.empty()) break;
  }
  if (!choices.empty()) {
    // Finds the choice shared by the rows, to tick it in the submenu; rows reporting 0 are
    // ignored. Ids 0, 7, 7 tick 7, while 7 and 9 tick nothing.
    int common = 0;
    for (TreeViewNode* child : m_children) {
      const int choice = child ? child->GetOperationId() : 0;
      if (choice == 0) continue;
      if (common == 0) {
        common = choice;
      } else if (common != choice) {
        common = 0;
        // Without the break, a later row would start the search again: 7, 9, 9 would end up
        // ticking 9.
        break;
      }
    }
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kChoiceMenuText));
    for (const auto& [id, caption] : choices) {
      const uintptr_t command = menu.AppendItem(caption, this, &BaseFolder::ApplyChoiceToChildren, id, sub);
      if (common != 0 && id == common) menu.CheckItem(sub, command);
    }
  }
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

void BaseFolder::ResetAllOverrides() {
  if (m_askBeforeReset) {
    // The box's buttons come from the bridge's language module; without the bridge nothing is reset.
    CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
    if (!bridge) return;
    const HINSTANCE previous = AfxGetResourceHandle();
    // The box takes its resources from the current module handle, so the handle is switched for as
    // long as the box is open. It must be restored before any return below; the texts are
    // unaffected because LoadText is given its module explicitly.
    AfxSetResourceHandle(bridge->GetBridgeResourceModule());
    mvcMessageBox box;
    box.SetContent(CString(), LoadText(m_resourceModule, kResetHeadingText),
                   LoadText(m_resourceModule, kResetQuestionText), 2, 0);
    box.SetCheckBoxText(LoadText(m_resourceModule, kDoNotAskText));
    box.AddStandardButton(1, 6);
    box.AddStandardButton(2, 7);
    const INT_PTR answer = box.DoModal();
    AfxSetResourceHandle(previous);
    // Kept in this folder object only, so a folder built anew asks again.
    m_askBeforeReset = !box.IsChecked();
    // Every answer other than 6 leaves the user values as they are.
    if (answer != 6) return;
  }
  ResetRows(m_children);
  // Runs once after all rows are cleared, so no sum is worked out from a half-reset tree. True
  // lets it fall back to the project assembly when there is no part.
  RecalculateCurrent(true);
}

// Handles the node before its children. The tree must not be null; CollapseAll and ExpandAll check
// it.
void BaseFolder::ExpandSubtree(mvcTreeView* tree, TreeViewNode* node, bool expand) {
  tree->ExpandNode(node, expand);
  for (TreeViewNode* child : ChildrenOf(node))
    if (child && child->HasChildren()) ExpandSubtree(tree, child, expand);
}

void BaseFolder::CollapseAll(mvcTreeView* tree) {
  if (tree) ExpandSubtree(tree, this, false);
}

void BaseFolder::ExpandAll(mvcTreeView* tree) {
  if (tree) ExpandSubtree(tree, this, true);
}

// The id goes to every row, including those that offered no choices. Passing false below means
// that nothing is recalculated when there is no current part.
void BaseFolder::ApplyChoiceToChildren(int choice) {
  for (TreeViewNode* child : m_children)
    if (child) child->SetOperationId(choice);
  RecalculateCurrent(false);
}

}  // namespace Weldment
