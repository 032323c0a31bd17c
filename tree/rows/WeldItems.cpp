// The weld feature and weld operation rows.
#include "WeldItems.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigInterface.h"
#include "CostEntityInterface.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"
#include "TreeViewDataType.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvcEventMenu.h"
#include "mvcTreeView.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;

constexpr int32_t kCosmeticWeld = 0;

// Reads a template list to its end; a template that cannot be read gives what was read before.
template <class Info, class Reader>
std::vector<Info> ReadAll(Reader reader) {
  std::vector<Info> rows;
  try {
    Info record;
    // The record is filled afresh on every step: its texts move into the list.
    while (reader && reader->ReadNext(record)) rows.push_back(std::move(record));
  } catch (const std::exception&) {
    // The store throws its template errors; the menu then offers what it has.
  }
  return rows;
}

// The bead table's rows by type, as GetWeldBeads(category of the type, type, method) filters them: the
// category is that of the type's first row (the store's GetWeldBeadCategoryOfType) and filters only when
// it is not empty, method 0 does not filter, and the rows keep the table's order.
class BeadsOfType {
 public:
  BeadsOfType(const std::vector<WeldmentBeadInfo>& table, int32_t methodId) {
    for (const WeldmentBeadInfo& bead : table) {
      auto [found, first] = m_types.try_emplace(bead.weld_bead_type);
      if (first) found->second.category = bead.weld_bead_category;
      if (methodId == 0 || bead.id_weld_method == methodId) found->second.rows.push_back(&bead);
    }
  }
  std::vector<WeldmentBeadInfo> Beads(const CString& type) const {
    std::vector<WeldmentBeadInfo> beads;
    const auto found = m_types.find(type);
    if (found == m_types.end()) return beads;
    const CString& category = found->second.category;
    for (const WeldmentBeadInfo* bead : found->second.rows)
      if (category.IsEmpty() || bead->weld_bead_category == category) beads.push_back(*bead);
    return beads;
  }

 private:
  struct Rows {
    CString category;
    std::vector<const WeldmentBeadInfo*> rows;
  };
  std::unordered_map<CString, Rows> m_types;
};

bool WeldLacksCost(WeldFeatureInterface* weld) { return weld->GetCost() <= 0.0 && !weld->HasUserCost(); }
}  // namespace

std::shared_ptr<WeldmentTemplateInterface> WeldTemplateOf(WeldFeatureInterface* weld) {
  CostEntityInterface* owner = weld ? weld->GetOwner() : nullptr;
  if (!owner) return nullptr;
  std::shared_ptr<TemplateInterface> costing;
  if (ModelInterface* model = owner->GetModel()) {
    ConfigInterface* configuration = model->GetConfiguration(-1);
    if (configuration) costing = configuration->GetTemplate();
    // An assembly's weld belongs to the assembly's configuration, which has no part configuration: its
    // row offered no weld method at all.
    if (!costing) costing = owner->GetTemplate();
  } else if (auto* assembly = dynamic_cast<CostEntityInterface*>(mrv::tree::rows::ProjectAssemblyConfiguration())) {
    costing = assembly->GetTemplate();
  }
  return std::dynamic_pointer_cast<WeldmentTemplateInterface>(costing);
}

// ---- weld feature ----

WeldFeatureItem::WeldFeatureItem(mvcTreeView* tree, TreeViewNode* parent, WeldFeatureInterface* weld,
                                 HMODULE resourceModule)
    : TreeViewNode(nullptr), m_weld(weld), m_resourceModule(resourceModule) {
  if (tree) tree->InsertNode(this, parent);
  if (!m_weld) return;
  for (WeldOperationInterface* operation : m_weld->GetOperations()) {
    if (!operation) continue;
    auto* row = new WeldOperationItem(m_weld, operation->GetName(), resourceModule);
    if (tree) tree->InsertNode(row, this);
    else delete row;
  }
  if (CostEntityInterface* owner = m_weld->GetOwner())
    if (std::shared_ptr<TemplateInterface> costing = owner->GetTemplate())
      SetShowValue(costing->GetShowDetailedCostingData());
}

WeldFeatureItem::~WeldFeatureItem() = default;

uintptr_t WeldFeatureItem::GetKey() { return reinterpret_cast<uintptr_t>(m_weld); }

CString WeldFeatureItem::GetToolTip(int) { return m_weld ? m_weld->GetCostText() : CString(); }

std::vector<std::pair<int, CString>> WeldFeatureItem::CollectWeldChoices(bool& methods) {
  methods = false;
  std::vector<std::pair<int, CString>> choices;
  std::shared_ptr<WeldmentTemplateInterface> costing = WeldTemplateOf(m_weld);
  if (!costing) return choices;
  if (m_weld->GetKind() == kCosmeticWeld) {
    for (const WeldmentSetUpCostInfo& row : ReadAll<WeldmentSetUpCostInfo>(costing->GetWeldmentSetUpCosts()))
      choices.emplace_back(row.id, row.weld_method);
    methods = !choices.empty();
    return choices;
  }
  for (const FilletBeadOperationInfo& row : ReadAll<FilletBeadOperationInfo>(costing->GetFilletBeadCosts()))
    choices.emplace_back(row.id, row.weld_type);
  return choices;
}

void WeldFeatureItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  const CPoint point = screenPoint ? *screenPoint : CPoint();
  mvcEventMenu menu;
  if (m_weld) {
    bool methods = false;
    const std::vector<std::pair<int, CString>> choices = CollectWeldChoices(methods);
    if (!choices.empty()) {
      HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, methods ? kWeldMethodMenuText : kFilletBeadMenuText));
      const int current = m_weld->GetRowId();
      for (const auto& [id, caption] : choices) {
        const uintptr_t command = menu.AppendItem(caption, this, &WeldFeatureItem::ApplyWeldChoice, id, sub);
        if (id == current) menu.CheckItem(sub, command);
      }
    }
    const bool overridden = m_weld->HasUserCost();
    if (GetShowValue()) {
      if (overridden) {
        menu.AppendItem(LoadText(m_resourceModule, kEditUserCostText), this, &WeldFeatureItem::EditCost, tree, point);
        menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &WeldFeatureItem::ResetCost);
      } else {
        menu.AppendItem(LoadText(m_resourceModule, kEnterSetupCostText), this, &WeldFeatureItem::EditCost, tree, point);
      }
    } else if (overridden) {
      menu.AppendItem(LoadText(m_resourceModule, kRemoveUserCostText), this, &WeldFeatureItem::ResetCost);
    }
  }
  menu.Track(tree, point);
}

void WeldFeatureItem::SelectInModel() {
  if (m_weld) m_weld->Select(false);
}

bool WeldFeatureItem::SetName(const CString&) { return true; }

void WeldFeatureItem::GetName(CString& out) { out = m_weld ? m_weld->GetName() : CString(); }

void WeldFeatureItem::SetValue(double value) {
  if (m_weld) m_weld->SetUserCost(value);
}

double WeldFeatureItem::GetValue() { return m_weld ? m_weld->GetCost() : 0.0; }

void WeldFeatureItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

bool WeldFeatureItem::IsValueOverridden() { return m_weld && m_weld->HasUserCost(); }

int WeldFeatureItem::GetNodeKind() { return kWeldFeatureItem; }

CString WeldFeatureItem::GetImageName() {
  return m_weld && !WeldLacksCost(m_weld) ? CString(u"FilletWeldImage") : CString(u"WarningImage");
}

void WeldFeatureItem::EditCost(mvcTreeView* tree, CPoint screenPoint) {
  if (tree) tree->BeginValueEditAt(&screenPoint);
}

void WeldFeatureItem::ResetCost() {
  CostEntityInterface* owner = m_weld ? m_weld->GetOwner() : nullptr;
  if (!owner) return;
  m_weld->SetUserCost(-1.0);
  mrv::tree::rows::RecalculateAndTell(owner, false);
}

void WeldFeatureItem::ApplyWeldChoice(int rowId) {
  CostEntityInterface* owner = m_weld ? m_weld->GetOwner() : nullptr;
  if (!owner) return;
  m_weld->SetUserCost(-1.0);
  m_weld->SetBeadId(0, rowId);
  m_weld->SetUserRowId(rowId);
  mrv::tree::rows::RecalculateAndTell(owner, false);
}

// ---- weld operation ----

WeldOperationItem::WeldOperationItem(WeldFeatureInterface* weld, const CString& name, HMODULE resourceModule)
    : TreeViewNode(nullptr), m_weld(weld), m_name(name), m_resourceModule(resourceModule) {}

WeldOperationItem::~WeldOperationItem() = default;

CString WeldOperationItem::GetToolTip(int) {
  CString text;
  if (!m_weld) return text;
  // Once per mismatching operation of the weld, whichever row is hovered.
  for (WeldOperationInterface* operation : m_weld->GetOperations())
    if (operation && operation->IsSizeMismatch()) text += LoadText(m_resourceModule, kSizeMismatchText);
  return text;
}

std::vector<std::vector<WeldmentBeadInfo>> WeldOperationItem::CollectBeadSizes() {
  std::vector<std::vector<WeldmentBeadInfo>> sizes;
  CostEntityInterface* owner = m_weld ? m_weld->GetOwner() : nullptr;
  if (!owner) return sizes;
  const int32_t methodId = m_weld->GetRowId();
  if (m_weld->GetKind() != kCosmeticWeld || methodId == 0) return sizes;
  auto costing = std::dynamic_pointer_cast<WeldmentTemplateInterface>(owner->GetTemplate());
  if (!costing) return sizes;
  std::unique_ptr<WeldmentSetUpCostInfo> method;
  try {
    method = costing->GetWeldmentSetUpCost(methodId);
  } catch (const std::exception&) {
    method.reset();
  }
  if (!method) return sizes;
  // An operation's sizes are the beads GetWeldBeads(category of its type, its type, the method by name)
  // answers. The bead table has no index, so asking so for each operation stepped through all of its rows
  // twice an operation: the table is read once here and its rows are taken as the store would filter
  // them (BeadsOfType).
  int32_t id = 0;
  std::vector<WeldmentBeadInfo> table;
  try {
    id = costing->GetWeldMethodId(method->weld_method);
    table = ReadAll<WeldmentBeadInfo>(costing->GetWeldBeads(CString(), CString(), 0));
  } catch (const std::exception&) {
    return sizes;
  }
  const BeadsOfType byType(table, id);
  for (WeldOperationInterface* operation : m_weld->GetOperations()) {
    if (!operation) continue;
    // The operation's name is what its row shows ("MIG (3.00 mm)" once priced), not its bead type: by the
    // name no size was ever offered.
    const CString type = operation->GetBeadType();
    std::vector<WeldmentBeadInfo> beads;
    if (!type.IsEmpty()) {
      beads = byType.Beads(type);
    } else {
      // No type filters nothing, and the category is that of a row whose type is empty, which a read row
      // does not tell from one without type: asked of the store as before.
      try {
        beads = ReadAll<WeldmentBeadInfo>(costing->GetWeldBeads(costing->GetWeldBeadCategoryOfType(type), type, id));
      } catch (const std::exception&) {
        beads.clear();
      }
    }
    if (!beads.empty()) sizes.push_back(std::move(beads));
  }
  return sizes;
}

void WeldOperationItem::ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) {
  CostEntityInterface* owner = m_weld ? m_weld->GetOwner() : nullptr;
  if (!owner) return;
  mvcEventMenu menu;
  const int current = m_weld->GetBeadId();
  for (const std::vector<WeldmentBeadInfo>& beads : CollectBeadSizes()) {
    HMENU sub = menu.AppendSubMenu(LoadText(m_resourceModule, kBeadSizeMenuText));
    for (const WeldmentBeadInfo& bead : beads) {
      CString caption;
      caption.Format(u"%s", static_cast<const char16_t*>(mrv::tree::rows::FormatValue(0, bead.weld_bead_size, 2)));
      const uintptr_t command = menu.AppendItem(caption, this, &WeldOperationItem::ApplyBeadSize, bead.id, sub);
      if (bead.id == current) menu.CheckItem(sub, command);
    }
  }
  menu.Track(tree, screenPoint ? *screenPoint : CPoint());
}

bool WeldOperationItem::SetName(const CString&) { return true; }

void WeldOperationItem::GetName(CString& out) { out = m_name; }

void WeldOperationItem::GetEditText(CString& out) { out = mrv::tree::rows::ValueEditText(GetValue()); }

int WeldOperationItem::GetNodeKind() { return kWeldOperationItem; }

CString WeldOperationItem::GetImageName() {
  if (!m_weld || WeldLacksCost(m_weld)) return u"WarningImage";
  for (WeldOperationInterface* operation : m_weld->GetOperations())
    if (operation && operation->IsSizeMismatch()) return u"WarningImage";
  return u"WeldBeadImage";
}

void WeldOperationItem::ApplyBeadSize(int rowId) {
  CostEntityInterface* owner = m_weld ? m_weld->GetOwner() : nullptr;
  if (!owner) return;
  m_weld->SetUserCost(-1.0);
  m_weld->SetBeadId(rowId, 0);
  mrv::tree::rows::RecalculateAndTell(owner, false);
}

}  // namespace Weldment
