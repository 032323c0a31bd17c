// The sheet-metal tree's feature, cut path, custom operation and setup cost rows.
#include "SheetMetalItems.h"

#include <cmath>
#include <exception>
#include <memory>

#include "CostEntityInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationItems.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalRowKinds.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcEventMenu.h"
#include "mvcFeatureInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcMessageBox.h"
#include "mvcSetupCostInterface.h"
#include "mvcTreeView.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

// These match what GetFeatureType returns. Types 5 to 10 have no name here: they matter only to
// FeatureItem::GetImageName, and they get no operation list and no drop target.
constexpr int32_t kBend = 1;
constexpr int32_t kHem = 2;
constexpr int32_t kPunch = 3;
constexpr int32_t kCutPathType = 4;
// Selects the operation types a cut path may use in GetOperations. The types are single bits:
// CollectOperationEntries passes 4 for bends, 8 for hems and 16 for punches, and 3 is the two
// lowest bits, 1 + 2.
constexpr int32_t kCuttingMask = 3;
constexpr unsigned kSmEditOperationText = 3008;
constexpr unsigned kSmDeleteOperationText = 3025;
constexpr unsigned kToolNameTip = 3039;
constexpr unsigned kRebuildText = 3119;
constexpr unsigned kRebuildQuestion = 3128;
constexpr unsigned kOptionsBendText = 3183;
constexpr unsigned kOptionsHemText = 3184;
constexpr unsigned kOptionsPunchText = 3185;
// Setup kinds as SetupCostItem::Kind returns them. The kind decides what a row allows: template
// and local setups can be removed, only a local one can be renamed, and a user-defined custom one
// shows its cost whatever the template says.
constexpr int32_t kSmLocalKind = 7;
constexpr int32_t kSmFeatureKind = 8;
constexpr int32_t kSmTemplateKind = 10;
constexpr int32_t kSmCustomKind = 11;

// Keeps an edit that changes nothing from turning a calculated cost into a user cost. With a cost
// of 12.5, entering 12.5 gives a difference of 0 and is dropped, while 12.51 gives 0.01 and is
// stored. A value that is not a number compares false and is dropped too.
bool Differs(double a, double b) { return std::fabs(a - b) > 1e-8; }

// No body counts as unlocked.
bool BodyLocked(BodyInterface* body) { return body && body->IsCustomOperationLocked(); }

// The DropOn methods compare this with the target's kind to turn down a drop on the folder the row
// is already in. A row without a parent gives -1.
int ParentKind(TreeViewNode* node) {
  TreeViewNode* parent = node->GetParent();
  return parent ? parent->GetNodeKind() : -1;
}

// The template rows of the operation types in `mask` priced above 0 for the body's material and thickness,
// in the template's order. A template that cannot be read gives what was read before.
std::vector<SheetMetal::OperationEntry> PricedOperations(SheetMetalBodyInterface* body, int32_t mask, bool showPrices,
                                                         int32_t current, bool currentChecks) {
  std::vector<SheetMetal::OperationEntry> entries;
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return entries;
  mvcMaterialDataInterface* material = body->GetMaterialData();
  // Without material data both ids are 0 and the prices are still asked for, so the list then
  // depends on what the template answers for 0.
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  const int32_t thicknessId = material ? material->GetThicknessId() : 0;
  try {
    // An empty reader ends the loop before the first read, so a template without matching rows
    // gives an empty list.
    SheetMetalReader<mvcOperationInfo> reader = costing->GetOperations(mask);
    mvcOperationInfo row;
    while (reader && reader->ReadNext(row)) {
      const double price = costing->GetOperationCostValue(materialId, thicknessId, row.id);
      // Written as a negated test so that a price that is not a number is left out together with 0
      // and negative ones.
      if (!(price > 0.0)) continue;
      SheetMetal::OperationEntry entry;
      entry.id = row.id;
      if (showPrices) {
        entry.text.Format(u"%s [%s]", static_cast<const char16_t*>(row.name),
                          static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, price, 2)));
      } else {
        entry.text = row.name;
      }
      // The caller passes false for currentChecks when another entry holds the check mark, so a
      // leftover operation id does not mark a second one.
      entry.checked = currentChecks && row.id == current;
      entries.push_back(entry);
    }
  } catch (const std::exception&) {
    // The store throws its template errors; the menu then offers what it has.
  }
  return entries;
}

}  // namespace

// Setup rows use this instead of BodyLocked: they hold no body of their own, so the lock is looked
// up on the current part. Without a part nothing is locked.
bool IsCurrentPartCostLocked() {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  return part && part->HasCostLockedBody();
}

namespace SheetMetal {

// Picks features that have no calculated cost but were given one by the user. Bends, hems and cut
// paths are left out whatever their cost: an uncosted type 5 feature with a user cost gives true,
// a bend in the same state gives false.
bool IsListedAsCustomCost(mvcFeatureInterface* feature) {
  if (!feature || feature->IsCosted() || !feature->HasUserCost()) return false;
  const int32_t type = feature->GetFeatureType();
  return type != kBend && type != kHem && type != kCutPathType;
}

// ---- feature ----

FeatureItem::FeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvcFeatureInterface* feature,
                         HMODULE resourceModule)
    : TreeViewNode(parent), m_feature(feature), m_resourceModule(resourceModule) {
  // The template is read before the row joins the tree: a read that fails leaves no row behind.
  SheetMetalBodyInterface* body = m_feature ? m_feature->GetBody() : nullptr;
  // Without a feature, body or template the row keeps the show flag it got from TreeViewNode.
  if (std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr)
    SetShowValue(costing->GetShowDetailedCostingData());
  // Comes last so that the show flag is already set when the tree receives the row.
  if (tree) tree->InsertNode(this, parent);
}

FeatureItem::~FeatureItem() = default;

bool FeatureItem::IsLocked() const { return m_feature && BodyLocked(m_feature->GetBody()); }

// The tool name tip is tested before the lock, so a punch whose name differs from its host
// feature's, ignoring case, shows it even in a locked body. The cost text comes last and is held
// back while the body is locked.
CString FeatureItem::GetToolTip(int part) {
  if (!m_feature) return CString();
  const int32_t type = m_feature->GetFeatureType();
  if (part == 1 && type == kPunch && m_feature->GetName().CompareNoCase(m_feature->GetHostFeatureName()) != 0 &&
      !m_feature->UsesCustomCost())
    return LoadText(m_resourceModule, kToolNameTip);
  // In time mode bends and hems have no tip, while the other types still fall through to the cost
  // text.
  if ((type == kBend || type == kHem) && IsTimeMode()) return CString();
  return IsLocked() ? CString() : m_feature->GetCostText();
}

// Builds the choices for ShowContextMenu: first the price from the costing options, if that is
// switched on, then the template's priced operations. The feature type picks the caption, the
// option values and the mask; types other than bend, hem and punch get an empty list.
std::vector<OperationEntry> FeatureItem::CollectOperationEntries() {
  std::vector<OperationEntry> entries;
  SheetMetalBodyInterface* body = m_feature ? m_feature->GetBody() : nullptr;
  // The template is required even for the options entry, so without one the menu offers no
  // operations at all.
  if (!body || !body->GetSheetMetalTemplate()) return entries;
  unsigned title = 0;
  int32_t mask = 0;
  int use = 0;
  double optionsCost = 0.0;
  CostingOptionsInterface* options = body->GetCostingOptions();
  switch (m_feature->GetFeatureType()) {
    case kBend:
      title = kOptionsBendText;
      mask = 4;
      // The comma joins both assignments into one statement, so the cost is read only when there
      // are options too.
      if (options) use = options->GetUseCustomBendCost(), optionsCost = options->GetCustomBendCost();
      break;
    case kHem:
      title = kOptionsHemText;
      mask = 8;
      if (options) use = options->GetUseCustomHemCost(), optionsCost = options->GetCustomHemCost();
      break;
    case kPunch:
      title = kOptionsPunchText;
      mask = 16;
      if (options)
        use = options->GetUseCustomLibraryFeatureCost(), optionsCost = options->GetCustomLibraryFeatureCost();
      break;
    default: return entries;
  }
  const bool locked = BodyLocked(body);
  const bool usesOptions = m_feature->UsesCustomCost();
  // Only the value 1 adds the entry; without options `use` stays 0.
  if (options && use == 1) {
    OperationEntry entry;
    // ApplyOperation looks at this flag before the id, so the entry needs no operation id.
    entry.useOptions = true;
    const CString caption = LoadText(m_resourceModule, title);
    // A locked body shows the caption without its price, as PricedOperations is also told to do
    // below.
    if (locked) {
      entry.text = caption;
    } else {
      entry.text.Format(u"%s [%s]", static_cast<const char16_t*>(caption),
                        static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, optionsCost, 2)));
    }
    // Either this entry or a template operation is checked, not both: the call below passes
    // !usesOptions. A feature that uses the custom cost while the option is off has no checked
    // entry.
    entry.checked = usesOptions;
    entries.push_back(entry);
  }
  for (OperationEntry& entry :
       PricedOperations(body, mask, !locked && GetShowValue(), m_feature->GetOperationId(), !usesOptions))
    entries.push_back(entry);
  return entries;
}

// Offers the operations first and the cost commands below them. Each command is bound to a method
// of this row, and the entry's id and flag travel with it to ApplyOperation. Time mode has no
// menu, since all of its commands deal with costs.
void FeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (IsTimeMode() || !m_feature) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  // Becomes true only for template operations, so the options entry on its own brings no
  // separator.
  bool rows = false;
  for (const OperationEntry& entry : CollectOperationEntries()) {
    const uintptr_t command = menu.AppendItem(entry.text, this, &FeatureItem::ApplyOperation, entry.id, entry.useOptions);
    if (entry.checked) menu.CheckItem(nullptr, command);
    rows = rows || !entry.useOptions;
  }
  if (rows && GetShowValue()) menu.AppendSeparator();
  const bool overridden = m_feature->HasUserCost();
  // Entering or changing a cost needs both an unlocked body and visible prices. If either is
  // missing, the one cost command left is removing a user cost that is already there.
  if (!IsLocked() && GetShowValue()) {
    if (m_feature->GetFeatureType() == kPunch && m_feature->IsLibraryFeaturePunch())
      menu.AppendItem(LoadText(m_resourceModule, kRebuildText), this, &FeatureItem::QueueForRebuild);
    if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &FeatureItem::EditCost, tree, point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &FeatureItem::ResetCost);
    } else {
      menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &FeatureItem::EditCost, tree, point);
    }
    // A cost that is already 0 has nothing to set to zero.
    if (m_feature->GetCost() > 0.0)
      menu.AppendItem(LoadText(m_resourceModule, kZeroCostText), this, &FeatureItem::ZeroCost);
  } else if (overridden) {
    menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &FeatureItem::ResetCost);
  }
  menu.Track(tree, point);
}

void FeatureItem::SelectInModel() {
  if (m_feature) m_feature->Select(true);
}

// Reports success even without a feature, where the name goes nowhere.
bool FeatureItem::SetName(const CString& name) {
  if (m_feature) m_feature->SetName(name);
  return true;
}

void FeatureItem::GetName(CString& out) { out = m_feature ? m_feature->GetName() : CString(); }

// Joins the name and the operation: "Slot1" with operation "Round" reads "Slot1 - Round". If
// either is empty, the name stands alone.
void FeatureItem::GetDisplayName(CString& out) {
  GetName(out);
  if (!m_feature) return;
  const CString& operation = m_feature->GetOperationName();
  if (!out.IsEmpty() && !operation.IsEmpty()) {
    out += u" - ";
    out += operation;
  }
}

// Stores the cost without asking for a recalculation, unlike the menu commands ApplyOperation,
// ResetCost and ZeroCost.
void FeatureItem::SetValue(double value) {
  if (m_feature && Differs(value, m_feature->GetCost())) m_feature->SetUserCost(value);
}

double FeatureItem::GetValue() { return m_feature ? m_feature->GetCost() : 0.0; }

void FeatureItem::GetValueHitText(CString& out) {
  out.Format(u"[%s]", static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, GetValue(), 2)));
}

void FeatureItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

bool FeatureItem::IsValueOverridden() { return m_feature && m_feature->HasUserCost(); }

int FeatureItem::GetNodeKind() { return kSheetMetalFeatureItem; }

// Each type may go to its own folder or to the "no cost assigned" folder; types other than punch,
// bend and hem cannot be dragged at all. The row's present folder is accepted here and turned down
// by DropOn.
bool FeatureItem::CanDropOn(TreeViewNode* target) {
  if (!m_feature || !target || IsLocked()) return false;
  const int kind = target->GetNodeKind();
  switch (m_feature->GetFeatureType()) {
    case kPunch: return kind == kSheetMetalLibraryFeaturesFolder || kind == kSheetMetalNoCostAssignedFolder;
    case kBend:
    case kHem: return kind == kSheetMetalBendsFolder || kind == kSheetMetalNoCostAssignedFolder;
    default: return false;
  }
}

// Turns the move into a cost change: the row itself is not moved here. The lock is tested in
// CanDropOn, so that has to be asked first.
bool FeatureItem::DropOn(TreeViewNode* target) {
  if (!m_feature || !target) return false;
  const int kind = target->GetNodeKind();
  if (kind == ParentKind(this)) return false;
  const int32_t type = m_feature->GetFeatureType();
  if (kind == kSheetMetalNoCostAssignedFolder) {
    // A user cost of 0 is a real override, while the -1 further down takes the override away and
    // lets the calculated cost return.
    m_feature->SetUserCost(0.0);
    return true;
  }
  // The folder has to fit the type: a punch dropped on the bends folder changes nothing and gives
  // false.
  if ((kind == kSheetMetalLibraryFeaturesFolder && type == kPunch) ||
      (kind == kSheetMetalBendsFolder && (type == kBend || type == kHem))) {
    m_feature->SetUserCost(-1.0);
    return true;
  }
  return false;
}

CString FeatureItem::GetImageName() {
  // A missing cost wins over the type's own picture, so the row stands out whatever kind of
  // feature it is.
  if (!m_feature || m_feature->IsCostMissing()) return u"WarningImage";
  switch (m_feature->GetFeatureType()) {
    case kBend: return u"BendItemImage";
    case kHem: return u"HemItemImage";
    case kPunch: {
      // For a punch named like its tool "Slot 10", operation "Slot" starts the tool's name and
      // gives the normal picture, while "Round" gives the warning. An empty operation or a custom
      // cost skips the check.
      const CString& tool = m_feature->GetHostFeatureName();
      const CString& operation = m_feature->GetOperationName();
      // A punch named as its tool whose operation does not start the tool's name was priced by a guess.
      if (m_feature->GetName().CompareNoCase(tool) == 0 && !m_feature->UsesCustomCost() && !operation.IsEmpty() &&
          tool.Left(operation.GetLength()) != operation)
        return u"WarningImage";
      return u"PunchFeatureImage";
    }
    case 5: return u"CrossBreakImage";
    case 6: return u"MacroFeatureImage";
    case 7: return u"CosmeticWeldFeatureImage";
    case 8: return u"ChamferFeatureImage";
    case 9: return u"FilletFeatureImage";
    case 10: return u"CavityFeatureImage";
    // Also covers type 4, cut paths, which have their own row class.
    default: return u"WarningImage";
  }
}

int FeatureItem::GetOperationId() { return m_feature ? m_feature->GetOperationId() : 0; }

// Puts the feature on the options price (operation 0, rule 1) or on a template operation (its id,
// rule 0). The recalculation comes last because it has to see the id and the rule together.
void FeatureItem::ApplyOperation(int32_t id, bool useOptions) {
  if (!m_feature) return;
  // Any user cost goes first, as it would otherwise stand in place of the chosen operation's
  // price.
  m_feature->SetUserCost(-1.0);
  if (useOptions) {
    m_feature->SetOperationId(0);
  } else {
    m_feature->SetOperationId(id);
    m_feature->SetUserSelectedOperation(true);
  }
  m_feature->SetCustomCostRule(useOptions ? 1 : 0);
  m_feature->RequestRecalculate();
}

// The point is the one the menu was opened at, handed over as a copy, so its address holds for the
// length of this call.
void FeatureItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void FeatureItem::ResetCost() {
  if (!m_feature) return;
  m_feature->SetUserCost(-1.0);
  m_feature->RequestRecalculate();
}

// Leaves a user cost of 0 behind, so the menu's remove command can still bring the calculated cost
// back through ResetCost.
void FeatureItem::ZeroCost() {
  if (!m_feature) return;
  m_feature->SetUserCost(0.0);
  m_feature->RequestRecalculate();
}

// Needs the bridge for the module the question is shown with; without a bridge, or on a "no",
// nothing changes.
void FeatureItem::QueueForRebuild() {
  if (!m_feature) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  if (!mvcAskYesNo(bridge->GetBridgeResourceModule(), LoadText(m_resourceModule, kRebuildQuestion), nullptr, false))
    return;
  // The body is fetched while the feature still exists, because the refresh below may no longer go
  // through m_feature.
  SheetMetalBodyInterface* body = m_feature->GetBody();
  m_feature->RecordInBody();
  // The rebuild makes the body's features afresh: nothing of this row is used after it.
  if (body) body->RefreshFromModel(true);
}

// ---- cut path ----

CutPathItem::CutPathItem(mvcTreeView* tree, TreeViewNode* parent, mvcCutPathInterface* cutPath,
                         HMODULE resourceModule)
    : TreeViewNode(parent), m_cutPath(cutPath), m_resourceModule(resourceModule) {
  // The template is read before the row joins the tree: a read that fails leaves no row behind.
  SheetMetalBodyInterface* body = m_cutPath ? m_cutPath->GetBody() : nullptr;
  if (std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr)
    SetShowValue(costing->GetShowDetailedCostingData());
  if (tree) tree->InsertNode(this, parent);
}

CutPathItem::~CutPathItem() = default;

bool CutPathItem::IsLocked() const { return m_cutPath && BodyLocked(m_cutPath->GetBody()); }

// Cut paths give the same tip for every part of the row and in time mode too; only the lock holds
// it back.
CString CutPathItem::GetToolTip(int) { return !m_cutPath || IsLocked() ? CString() : m_cutPath->GetCostText(); }

// Cut paths have no price in the costing options, so the template's operations are the whole list
// and the current one is always the one to check.
std::vector<OperationEntry> CutPathItem::CollectOperationEntries() {
  SheetMetalBodyInterface* body = m_cutPath ? m_cutPath->GetBody() : nullptr;
  if (!body) return {};
  return PricedOperations(body, kCuttingMask, !BodyLocked(body) && GetShowValue(), m_cutPath->GetOperationId(), true);
}

// Works like the feature menu, but the list holds template operations only, so testing it for
// emptiness is enough to decide on the separator.
void CutPathItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (IsTimeMode() || !m_cutPath) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  const std::vector<OperationEntry> entries = CollectOperationEntries();
  for (const OperationEntry& entry : entries) {
    const uintptr_t command = menu.AppendItem(entry.text, this, &CutPathItem::ApplyOperation, entry.id);
    if (entry.checked) menu.CheckItem(nullptr, command);
  }
  if (!entries.empty() && GetShowValue()) menu.AppendSeparator();
  const bool overridden = m_cutPath->HasUserCost();
  if (!IsLocked() && GetShowValue()) {
    if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &CutPathItem::EditCost, tree, point);
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CutPathItem::ResetCost);
    } else {
      menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &CutPathItem::EditCost, tree, point);
    }
    if (m_cutPath->GetCost() > 0.0)
      menu.AppendItem(LoadText(m_resourceModule, kZeroCostText), this, &CutPathItem::ZeroCost);
  } else if (overridden) {
    menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CutPathItem::ResetCost);
  }
  menu.Track(tree, point);
}

void CutPathItem::SelectInModel() {
  if (m_cutPath) m_cutPath->Select(true);
}

bool CutPathItem::SetName(const CString& name) {
  if (m_cutPath) m_cutPath->SetName(name);
  return true;
}

void CutPathItem::GetName(CString& out) { out = m_cutPath ? m_cutPath->GetName() : CString(); }

void CutPathItem::GetDisplayName(CString& out) {
  GetName(out);
  if (!m_cutPath) return;
  const CString& operation = m_cutPath->GetOperationName();
  if (!out.IsEmpty() && !operation.IsEmpty()) {
    out += u" - ";
    out += operation;
  }
}

// The cut time is cleared for any value below 1e-8, even if the cost does not change. With a cost
// of 0, entering 0 skips SetUserCost but still clears the time; entering 5 keeps it.
void CutPathItem::SetValue(double value) {
  if (!m_cutPath) return;
  if (Differs(value, m_cutPath->GetCost())) m_cutPath->SetUserCost(value);
  if (value < 1e-8) m_cutPath->ClearCutTime();
}

double CutPathItem::GetValue() { return m_cutPath ? m_cutPath->GetCost() : 0.0; }

void CutPathItem::GetValueHitText(CString& out) {
  out.Format(u"[%s]", static_cast<const char16_t*>(mrv::tree::rows::FormatValue(3, GetValue(), 2)));
}

void CutPathItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

void CutPathItem::GetTime(double& minutes) { minutes = m_cutPath ? m_cutPath->GetCutTime() : 0.0; }

bool CutPathItem::IsValueOverridden() { return m_cutPath && m_cutPath->HasUserCost(); }

int CutPathItem::GetNodeKind() { return kSheetMetalCutPathItem; }

// All cut paths share one folder, so no type is checked, unlike for features.
bool CutPathItem::CanDropOn(TreeViewNode* target) {
  if (!m_cutPath || !target || IsLocked()) return false;
  const int kind = target->GetNodeKind();
  return kind == kSheetMetalCutPathesFolder || kind == kSheetMetalNoCostAssignedFolder;
}

// As for features, 0 sets the path to no cost and -1 drops the user cost so that the calculated
// one applies again.
bool CutPathItem::DropOn(TreeViewNode* target) {
  if (!m_cutPath || !target) return false;
  const int kind = target->GetNodeKind();
  if (kind == ParentKind(this)) return false;
  if (kind == kSheetMetalNoCostAssignedFolder) {
    m_cutPath->SetUserCost(0.0);
    return true;
  }
  if (kind == kSheetMetalCutPathesFolder) {
    m_cutPath->SetUserCost(-1.0);
    return true;
  }
  return false;
}

CString CutPathItem::GetImageName() {
  return !m_cutPath || m_cutPath->IsCostMissing() ? CString(u"WarningImage") : CString(u"CutPathItemImage");
}

// Sets the operation but leaves the recalculation to the caller; ApplyOperation does the same two
// steps and asks for it itself.
void CutPathItem::SetOperationId(int operationId) {
  if (!m_cutPath) return;
  m_cutPath->SetUserCost(-1.0);
  m_cutPath->SetOperationId(operationId);
}

int CutPathItem::GetOperationId() { return m_cutPath ? m_cutPath->GetOperationId() : 0; }

void CutPathItem::ApplyOperation(int32_t id) {
  if (!m_cutPath) return;
  m_cutPath->SetUserCost(-1.0);
  m_cutPath->SetOperationId(id);
  m_cutPath->RequestRecalculate();
}

void CutPathItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void CutPathItem::ResetCost() {
  if (!m_cutPath) return;
  m_cutPath->SetUserCost(-1.0);
  m_cutPath->RequestRecalculate();
}

// Clears the extra cost and the cut time along with the cost, so neither is left over when the
// recalculation runs.
void CutPathItem::ZeroCost() {
  if (!m_cutPath) return;
  m_cutPath->SetUserCost(0.0);
  m_cutPath->ClearExtraCost();
  m_cutPath->ClearCutTime();
  m_cutPath->RequestRecalculate();
}

// ---- custom operation ----

CustomOperationItem::CustomOperationItem(mvcTreeView* tree, TreeViewNode* parent, CustomOperationInterface* operation,
                                         HMODULE resourceModule)
    : TreeViewNode(parent), m_resourceModule(resourceModule), m_operation(operation) {
  if (tree) tree->InsertNode(this, parent);
  // A user-defined operation does not take the template's show setting. ShowContextMenu makes the
  // matching exception and lets its cost be edited even when prices are hidden.
  if (!m_operation || m_operation->IsUserDefined()) return;
  if (CostEntityInterface* owner = m_operation->GetOwner())
    if (std::shared_ptr<TemplateInterface> costing = owner->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

CustomOperationItem::~CustomOperationItem() = default;

// The owner is a cost entity that need not be a body. If it is not one, or there is no owner, the
// cast gives null and the row counts as unlocked.
bool CustomOperationItem::IsLocked() const {
  return m_operation && BodyLocked(dynamic_cast<BodyInterface*>(m_operation->GetOwner()));
}

CString CustomOperationItem::GetToolTip(int) {
  return !m_operation || IsLocked() ? CString() : m_operation->GetCostText();
}

// Unlike the other rows, this one has a menu in time mode as well. After RemoveFromBody has
// cleared m_operation the menu has no entries.
void CustomOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_operation) {
    const bool overridden = m_operation->IsCostOverridden();
    if (!IsLocked() && (GetShowValue() || m_operation->IsUserDefined())) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &CustomOperationItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomOperationItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &CustomOperationItem::EditCost, tree,
                        point);
      }
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &CustomOperationItem::ResetCost);
    }
    // Operations that are always included or were applied by a rule cannot be opened or deleted
    // from here; their menu holds cost commands only.
    if (!m_operation->IsAlwaysIncluded() && !m_operation->IsRuleApplied()) {
      menu.AppendSeparator();
      menu.AppendItem(LoadText(m_resourceModule, kSmEditOperationText), this, &CustomOperationItem::OpenOperationPage);
      menu.AppendItem(LoadText(m_resourceModule, kSmDeleteOperationText), this, &CustomOperationItem::RemoveFromBody);
    }
  }
  menu.Track(tree, point);
}

void CustomOperationItem::SelectInModel() {
  if (m_operation) m_operation->ShowSelection(true);
}

bool CustomOperationItem::SetName(const CString& name) {
  if (m_operation) m_operation->SetName(name);
  return true;
}

void CustomOperationItem::GetName(CString& out) { out = m_operation ? m_operation->GetName() : CString(); }

void CustomOperationItem::GetDisplayName(CString& out) {
  GetName(out);
  if (!m_operation) return;
  const int32_t kind = m_operation->GetKind();
  // The sheet-metal tree knows the kinds a body carries; any other shows no kind text.
  const bool known = kind >= 0 && kind <= 7 && kind != 5 && kind != 6;
  out += u" - ";
  if (known) out += LoadText(m_resourceModule, CustomOperationKindText(kind));
}

// Every value is stored as an override, even one equal to the present cost, because no Differs
// test comes first.
void CustomOperationItem::SetValue(double value) {
  if (m_operation) m_operation->SetCostOverride(value);
}

double CustomOperationItem::GetValue() { return m_operation ? m_operation->GetCost() : 0.0; }

void CustomOperationItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

bool CustomOperationItem::IsValueOverridden() { return m_operation && m_operation->IsCostOverridden(); }

int CustomOperationItem::GetNodeKind() { return kCostCustomOperationItem; }

bool CustomOperationItem::CanDropOn(TreeViewNode* target) {
  if (!m_operation || !target || IsLocked()) return false;
  const int kind = target->GetNodeKind();
  return kind == kSheetMetalNoCostAssignedFolder || kind == kSheetMetalCustomOperationsFolder;
}

// Accepts the same kinds as GetDisplayName, 0 to 4 and 7, so the two have to be changed together.
// Other kinds, and a row without an operation, give an empty image name.
CString CustomOperationItem::GetImageName() {
  const int32_t kind = m_operation ? m_operation->GetKind() : -1;
  return kind >= 0 && kind <= 7 && kind != 5 && kind != 6 ? CustomOperationImage(kind) : CString();
}

void CustomOperationItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

// Recalculates through the owner, as the override sits on the operation but the totals belong to
// the entity that holds it.
void CustomOperationItem::ResetCost() {
  if (!m_operation) return;
  m_operation->SetCostOverride(-1.0);
  if (CostEntityInterface* owner = m_operation->GetOwner()) mrv::tree::rows::RecalculateAndTell(owner, true);
}

void CustomOperationItem::OpenOperationPage() {
  if (!m_operation) return;
  CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn();
  if (!bridge) return;
  // The shared pointer keeps the engine alive while the page call runs.
  if (std::shared_ptr<WeldmentPrjInterface> engine = bridge->GetEngine())
    engine->ShowCustomOperationPage(false, m_operation);
}

// Only a body can remove an operation, so another kind of owner leaves everything as it is.
// Afterwards the row stays in the tree with a null operation, which its other methods answer with
// empty texts and 0.
void CustomOperationItem::RemoveFromBody() {
  auto* body = dynamic_cast<BodyInterface*>(m_operation ? m_operation->GetOwner() : nullptr);
  if (!body) return;
  // The body destroys the operation: the row lets go of it first.
  CustomOperationInterface* operation = m_operation;
  m_operation = nullptr;
  body->RemoveCustomOperation(operation);
  // Runs after the removal so that the new totals no longer include the operation.
  mrv::tree::rows::RecalculateAndTell(body, true);
}

// ---- setup cost ----

SetupCostItem::SetupCostItem(mvcTreeView* tree, TreeViewNode* parent, mvcSetupCostInterface* setup,
                             HMODULE resourceModule)
    : TreeViewNode(parent), m_setup(setup), m_resourceModule(resourceModule) {
  if (tree) tree->InsertNode(this, parent);
  // A user-defined custom setup always shows its cost. The others follow the current part's
  // template setting, and without a part they keep the flag from TreeViewNode.
  if (m_setup && Kind() == kSmCustomKind && m_setup->IsUserDefined()) {
    SetShowValue(true);
  } else if (PartInterface* part = mrv::tree::rows::CurrentPart()) {
    CString currency;
    int32_t units = -1;
    // Starts as true so that costs stay visible if the call leaves it unset. The currency and the
    // units are only there because the call asks for them.
    bool show = true;
    part->GetTemplateCurrencyInfo(currency, units, &show);
    SetShowValue(show);
  }
}

SetupCostItem::~SetupCostItem() = default;

// The -1 for a removed setup equals none of the kinds, so a test on Kind() also rules out a null
// m_setup.
int32_t SetupCostItem::Kind() const { return m_setup ? static_cast<int32_t>(m_setup->GetType()) : -1; }

// In time mode the tip repeats the row's value text, locked or not; otherwise it is the cost text,
// held back while the part is locked.
CString SetupCostItem::GetToolTip(int) {
  if (!m_setup) return CString();
  if (IsTimeMode()) {
    CString text;
    GetValueText(text);
    return text;
  }
  return IsCurrentPartCostLocked() ? CString() : m_setup->GetCostText();
}

void SetupCostItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  if (IsTimeMode()) return;
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  const bool overridden = m_setup && m_setup->HasUserCost();
  const bool locked = IsCurrentPartCostLocked();
  if (!m_setup) {
    // Removed: nothing left to offer until the tree is rebuilt.
  } else if (!GetShowValue()) {
    // With costs hidden, the one command left is removing an existing user cost.
    if (overridden) menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &SetupCostItem::ResetCost);
  } else {
    if (!locked) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &SetupCostItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &SetupCostItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &SetupCostItem::EditCost, tree, point);
      }
    }
    // Template and local setups can be taken out of the body, so they offer removal. Other kinds
    // have to stay and can only be set to zero.
    const int32_t kind = Kind();
    if (kind == kSmTemplateKind || kind == kSmLocalKind)
      menu.AppendItem(LoadText(m_resourceModule, kRemoveSetupText), this, &SetupCostItem::RemoveSetup);
    else if (!locked)
      menu.AppendItem(LoadText(m_resourceModule, kZeroCostText), this, &SetupCostItem::ZeroCost);
  }
  menu.Track(tree, point);
}

// Only a local setup takes a new name. For other kinds the call still reports success but the name
// stays as it was.
bool SetupCostItem::SetName(const CString& name) {
  if (m_setup && Kind() == kSmLocalKind) m_setup->SetName(name);
  return true;
}

void SetupCostItem::GetName(CString& out) { out = m_setup ? m_setup->GetName() : CString(); }

void SetupCostItem::SetValue(double value) {
  if (m_setup && Differs(value, m_setup->GetCost())) m_setup->SetUserCost(value);
}

double SetupCostItem::GetValue() { return m_setup ? m_setup->GetCost() : 0.0; }

void SetupCostItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

void SetupCostItem::GetTime(double& minutes) { minutes = m_setup ? m_setup->GetTime() : 0.0; }

// Goes with the kind test in SetName and adds the lock, so renaming is not offered where it would
// have no effect.
bool SetupCostItem::CanRename() { return m_setup && Kind() == kSmLocalKind && !IsCurrentPartCostLocked(); }

// The kind test comes first on purpose: it fails for a null setup, so m_setup is not reached then.
bool SetupCostItem::IsValueOverridden() {
  const int32_t kind = Kind();
  return (kind == kSmTemplateKind || kind == kSmFeatureKind) && m_setup->HasUserCost();
}

int SetupCostItem::GetNodeKind() { return kSheetMetalSetupCostItem; }

bool SetupCostItem::CanDropOn(TreeViewNode* target) {
  if (!m_setup || !target || IsCurrentPartCostLocked()) return false;
  const int kind = target->GetNodeKind();
  return kind == kSheetMetalNoCostAssignedFolder || kind == kSheetMetalSetupCostFolder;
}

// Only a drop on the "no cost assigned" folder has an effect, a user cost of 0; ResetCost takes it
// back.
bool SetupCostItem::DropOn(TreeViewNode* target) {
  if (!m_setup || !target) return false;
  const int kind = target->GetNodeKind();
  if (kind == ParentKind(this) || kind != kSheetMetalNoCostAssignedFolder) return false;
  m_setup->SetUserCost(0.0);
  return true;
}

void SetupCostItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

namespace {
// Used by ResetCost and ZeroCost because this row does not know its body: it recalculates the
// current part's active body, and does nothing when there is none.
void RecalculateActiveBody() {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  if (BodyInterface* body = part ? part->GetActiveBody() : nullptr) mrv::tree::rows::RecalculateAndTell(body, true);
}
}  // namespace

void SetupCostItem::ResetCost() {
  if (!m_setup) return;
  m_setup->SetUserCost(-1.0);
  RecalculateActiveBody();
}

void SetupCostItem::ZeroCost() {
  if (!m_setup) return;
  m_setup->SetUserCost(0.0);
  RecalculateActiveBody();
}

// Needs an active sheet-metal body, since the two removal calls belong to that interface. Without
// one, or for a kind that cannot be removed, the setup stays and the row keeps it.
void SetupCostItem::RemoveSetup() {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  auto* body = dynamic_cast<SheetMetalBodyInterface*>(part ? part->GetActiveBody() : nullptr);
  if (!m_setup || !body) return;
  // Read before m_setup is cleared, because Kind() gives -1 afterwards and the choice of removal
  // call below would be lost.
  const int32_t kind = Kind();
  if (kind != kSmTemplateKind && kind != kSmLocalKind) return;
  // The body destroys the setup: the row lets go of it first.
  mvcSetupCostInterface* setup = m_setup;
  m_setup = nullptr;
  // Template and local setups are removed through separate calls, so the kind has to pick the
  // right one.
  if (kind == kSmTemplateKind) body->RemoveSetup(setup);
  else body->RemoveLocalSetup(setup);
  mrv::tree::rows::RecalculateAndTell(body, true);
}

}  // namespace SheetMetal
}  // namespace Weldment
