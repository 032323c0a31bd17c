// The multiple-selection page on a multibody part: the bodies' selection, exclusion, category, costing
// method (recorded, applied by "cost now"), custom cost, and costing the part.
#include <algorithm>
#include <functional>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvmStockMaterial.h"
#include "CostingDefaultsInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/BodyTypeDialog.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/OperationOptionsDialog.h"
#include "boxes/TemplateBoxes.h"
#include "material/TaskListMaterialDialog.h"
#include "mvuTextHelpers.h"
#include "pages/MultibodyPageSupport.h"
#include "pages/MultiselectDialog.h"

namespace Weldment {

namespace {

// Turns the selection in the body list into the state of the method, custom-cost and material
// boxes, and writes the user's choices back to the selected bodies. A selection change builds the
// type choices with CategoryEntries and then runs OnBodyCategoryChanged, which opens or closes the
// other boxes and fills them through iShowCustomValues or iShowCommonMaterial. The type stored per
// body in m_bodyType is a pending choice that reaches the part when OnCostNow calls
// ApplyPendingBodyTypes; costs, rates, tools and materials are written to the bodies at once.
// m_confirmedMethods remembers the bodies whose category was settled here.
constexpr UINT kSheetMetalCategoryText = 3011;
constexpr UINT kMachinedCategoryText = 3010;
constexpr UINT kStructuralCategoryText = 3308;
constexpr UINT kCustomCategoryText = 3013;
constexpr UINT kChooseMethodText = 3212;
constexpr UINT kRateKeepsCustomCostText = 3471;
// The number 2 means a custom cost in body types, stored types and category entries alike.
// MaterialKind and ApplyPendingBodyTypes test it as a bare 2, so they must change together with
// this constant.
constexpr int kCustomCategory = 2;


PartInterface* CurrentPart() {
  const auto engine = GetWeldmentPrj();
  return engine ? engine->GetCurrentPart() : nullptr;
}

// The custom cost of a body: a general body keeps it as its total override, the others as their custom cost.
void UseCustomCostOf(BodyInterface* body, double cost) {
  // A negative cost switches the body to custom costing without writing an amount, which is what
  // iShowCustomValues asks for with -1. Zero is a real amount and is written.
  if (auto* general = dynamic_cast<GeneralBodyInterface*>(body)) {
    general->SetCustomCostKind();
    if (cost >= 0.0) general->SetTotalCostOverride(cost);
    return;
  }
  body->UseCustomCost();
  if (cost >= 0.0) body->SetCustomCost(cost, false);
}

// A cost per part entered for the body, or none (-1).
void SetPerPartCost(BodyInterface* body, double cost) {
  // Unlike UseCustomCostOf, this passes a negative value on and does not switch the kind of
  // costing. OnDefaultToolChosen relies on that to clear the amount with -1.
  if (auto* general = dynamic_cast<GeneralBodyInterface*>(body))
    general->SetTotalCostOverride(cost);
  else
    body->SetCustomCost(cost, false);
}

// The class whose bodies may also be costed by a rate or a tool option.
bool IsMachiningClass(BodyInterface* body) { return body->GetClassKind() == 1; }

// What the field shows when the bodies differ: left as it is, it applies nothing.
bool IsMixedMark(CString text) { return text.Trim() == CString(u"***"); }

double CustomCostOf(BodyInterface* body) {
  if (auto* general = dynamic_cast<GeneralBodyInterface*>(body))
    return general->IsTotalCostOverridden() ? general->GetTotalCostOverride() : -1.0;
  return body->HasCustomCost() ? body->GetCustomCost() : -1.0;
}

// Either sign is enough, and the total is asked for only when HasTotalCost says no. The result
// both confirms a body's method and keeps the costing defaults away from bodies already costed.
bool HasComputedCost(BodyInterface* body) { return body->HasTotalCost() || body->GetTotalCost(false, nullptr) > 0.0; }

// The body classes that have one costing method each (sheet metal, machining, weldment).
bool HasMethodByClass(BodyInterface* body) {
  const int32_t kind = body->GetClassKind();
  return kind == 0 || kind == 1 || kind == 3;
}

SheetMetalBodyInterface* SheetMetalOf(BodyInterface* body) {
  // The type is tested as well as the class: a sheet-metal object whose type is no longer 0 gives
  // null, so it is treated as having no sheet-metal data while it is costed another way.
  return body && body->GetBodyType() == 0 ? dynamic_cast<SheetMetalBodyInterface*>(body) : nullptr;
}

// A body costed with a machining-type template: machined bodies and the general ones.
MachiningBodyInterface* MachiningOf(BodyInterface* body) { return dynamic_cast<MachiningBodyInterface*>(body); }

template <class Reader>
TaskListMaterialDialog::Records ReadRecords(Reader reader) {
  // Rows keep the reader's order, which matters because OnMaterialClassChosen takes the first row
  // as the preselected material. A null reader gives an empty list.
  TaskListMaterialDialog::Records rows;
  if (!reader) return rows;
  std::pair<int32_t, CString> row;
  while (reader->ReadNext(row)) rows.push_back(row);
  return rows;
}

// The material kind of a machining-type template's lists: a body at a custom cost reads as machined.
int32_t MaterialKind(int pending) { return pending == 2 ? 1 : pending; }

}  // namespace

// One of three signs is enough: the body's class, an earlier category change on this page, or a
// cost it already carries. The same answer becomes the costable mark of the body's list item.
bool MultiselectDialog::iIsMethodConfirmed(BodyInterface* body) const {
  return HasMethodByClass(body) || m_confirmedMethods.count(body) != 0 || HasComputedCost(body);
}

// Category 3 is shown only when the part recognizes the body as a structural member by its
// persistent id. Otherwise, or without a part, such a body is shown as 1, and a null body gives
// -1.
int MultiselectDialog::ShownCategory(PartInterface* part, BodyInterface* body) {
  if (!body) return -1;
  const int category = body->GetBodyCategory();
  if (category != 3) return category;
  return part && part->IsStructuralMemberBody(body->GetPersistentId()) ? 3 : 1;
}

// Takes a snapshot of the configuration's bodies, skipping null entries; without a part or
// configuration the list is empty. The items hold plain body pointers and own nothing, so they are
// usable only as long as the bodies themselves exist.
std::vector<BodyItem> MultiselectDialog::iBodyItems(PartInterface* part) {
  std::vector<BodyItem> items;
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return items;
  const BodyList& bodies = configuration->GetBodies();
  items.reserve(bodies.size());
  for (BodyInterface* body : bodies) {
    if (!body) continue;
    BodyItem item;
    item.body = body;
    item.name = body->GetName();
    item.excluded = body->IsExcluded();
    item.hasCostOverride = CustomCostOf(body) >= 0.0;
    item.hasToolOption = body->HasDefaultTool();
    item.hasRateOverride = body->HasRate();
    item.setupValid = body->IsHostBodyValid();
    item.costable = iIsMethodConfirmed(body);
    item.bodyType = body->GetBodyType();
    item.category = ShownCategory(part, body);
    item.instanceCount = body->GetBodyCount();
    item.templatePath = body->GetTemplatePath();
    items.push_back(std::move(item));
  }
  return items;
}

void MultiselectDialog::iRefreshBodies() {
  if (IsMade(m_bodyType.get())) m_bodyType->RefreshBodies(iBodyItems(CurrentPart()));
}

std::vector<std::pair<CString, int>> MultiselectDialog::CategoryEntries(
    const std::vector<BodyInterface*>& bodies) const {
  std::vector<std::pair<CString, int>> entries;
  if (bodies.empty()) return entries;
  PartInterface* part = CurrentPart();
  const int first = ShownCategory(part, bodies.front());
  const int firstType = bodies.front()->GetBodyType();
  bool categoriesDiffer = false, typesDiffer = false, anyConfirmed = false;
  for (BodyInterface* body : bodies) {
    anyConfirmed = anyConfirmed || iIsMethodConfirmed(body);
    // An invalid host body counts as a difference even when it is selected alone, so no calculated
    // category is offered for it and only the custom entry remains.
    categoriesDiffer = categoriesDiffer || !body->IsHostBodyValid() || ShownCategory(part, body) != first;
    typesDiffer = typesDiffer || body->GetBodyType() != firstType;
  }
  if (!categoriesDiffer) {
    if (first == 0) entries.emplace_back(iText(kSheetMetalCategoryText), 0);
    if (first == 1) entries.emplace_back(iText(kMachinedCategoryText), 1);
    if (first == 3) entries.emplace_back(iText(kStructuralCategoryText), 3);
  }
  if (typesDiffer) entries.emplace_back(anyConfirmed ? CString(u"***") : CString(), -1);
  entries.emplace_back(iText(kCustomCategoryText), kCustomCategory);
  return entries;
}

void MultiselectDialog::OnBodySelectionChanged(bool selectInHost) {
  const auto engine = GetWeldmentPrj();
  if (!engine || !engine->ShouldQueueUpdates() || !IsMade(m_bodyType.get())) return;
  engine->RefreshHost();
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  const auto included = std::count_if(bodies.begin(), bodies.end(), [](BodyInterface* b) { return !b->IsExcluded(); });
  // The first flag is true only if every selected body is excluded, the second as soon as one is
  // included. Three bodies with one excluded give included = 2, hence false and true; an empty
  // selection gives false twice.
  m_bodyType->EnableInclusion(!bodies.empty() && included == 0, included > 0);
  if (bodies.empty()) {
    m_bodyType->SetTypeChoices({});
    m_bodyType->EnableTypeChoice(false);
    if (IsMade(m_material.get())) {
      m_material->SetExpanded(false);
      m_material->EnableWindow(FALSE);
    }
    return;
  }
  m_bodyType->EnableTypeChoice(true);
  PartInterface* part = engine->GetCurrentPart();
  if (selectInHost && part) part->ClearHostSelection();
  bool typesDiffer = false, anyConfirmed = false;
  for (BodyInterface* body : bodies) {
    if (selectInHost) body->SelectInModel();
    anyConfirmed = anyConfirmed || iIsMethodConfirmed(body);
    typesDiffer = typesDiffer || body->GetBodyType() != bodies.front()->GetBodyType();
  }
  const std::vector<std::pair<CString, int>> entries = CategoryEntries(bodies);
  m_bodyType->SetTypeChoices(entries);
  // The category at the head of the entries counts as common only if another entry follows and it
  // is neither -1 nor custom. Machined/1 followed by custom/2 gives 1, while custom/2 alone gives
  // -1.
  const int common = entries.size() > 1 && entries.front().second >= 0 && entries.front().second != kCustomCategory
                         ? entries.front().second
                         : -1;
  int value = bodies.front()->GetBodyType();
  if (typesDiffer) {
    value = -1;
  } else if (!anyConfirmed) {
    // The bodies share a type here, but none has a confirmed method. If the configuration has a
    // weldment template, the user is asked to choose and the value becomes -1, so the type is not
    // taken as a decision. A common structural category still turns it into 3 below.
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return;
    if (configuration->GetWeldmentTemplate()) {
      iNoticeAt(m_bodyType.get(), kChooseMethodText);
      value = -1;
    }
  }
  // Bodies at a custom cost stay on the custom entry: selecting them again must not return a structural
  // member to its calculated cost, which would drop the cost the user entered.
  if (common == 3 && value != kCustomCategory) value = 3;
  m_bodyType->SelectType(value, common);
  // The body type is passed on as the category: -1 closes the other boxes, 2 opens the custom
  // cost, and the rest open the methods and the material. The true refills the method list for
  // that category before an entry is selected.
  OnBodyCategoryChanged(static_cast<BodyTypeEnum>(value), true);
  // Bodies costed by a tool option show the material their tools cut.
  if (std::all_of(bodies.begin(), bodies.end(), [](BodyInterface* b) { return b->HasDefaultTool(); }))
    OnCustomOptionModeChanged(true);
}

void MultiselectDialog::OnBodyInclusionChanged(bool exclude) {
  if (!IsMade(m_bodyType.get())) return;
  // Exclusion is applied to the bodies at once and also hides them in the model. The selection
  // handler runs again afterwards because the inclusion choices depend on the new state.
  for (BodyInterface* body : m_bodyType->GetSelectedBodies()) {
    body->SetExcluded(exclude);
    body->SetHostVisible(!exclude, false);
  }
  iRefreshBodies();
  OnBodySelectionChanged(true);
  UpdateMessage();
}

void MultiselectDialog::OnCostingMethodChanged(BodyTypeEnum method) {
  if (!IsMade(m_bodyType.get())) return;
  // The method is stored before the category handler runs, because that handler selects its entry
  // from the stored types and would otherwise return to the old one. Passing false keeps the
  // method list from being refilled.
  for (BodyInterface* body : m_bodyType->GetSelectedBodies()) m_bodyType->SetStoredType(body, static_cast<int>(method));
  OnBodyCategoryChanged(method, false);
}

// First settles a stored type for each selected body and the entry the method box shows, then
// arranges the boxes for the category. The order matters: the material filling further down reads
// the stored types and refuses mixed ones.
void MultiselectDialog::OnBodyCategoryChanged(BodyTypeEnum categoryValue, bool refillMethods) {
  if (!IsMade(m_bodyType.get())) return;
  const int category = static_cast<int>(categoryValue);
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  if (IsMade(m_costingMethod.get())) {
    if (refillMethods) m_costingMethod->FillMethods(category);
    // The entry the walk below would leave selected, selected once at its end: a selection of hundreds
    // of bodies must not select an entry per body.
    int selection = m_costingMethod->GetSelectedMethod();
    // A method the current list does not offer becomes -1, so the box is never asked to select an
    // entry it lacks.
    auto select = [&](int method) { selection = m_costingMethod->OffersMethod(method) ? method : -1; };
    const auto engine = GetWeldmentPrj();
    CostingDefaultsInterface* defaults = engine ? engine->GetCostingDefaults() : nullptr;
    if (category != kCustomCategory && defaults) {
      for (BodyInterface* body : bodies) {
        if (HasComputedCost(body)) continue;
        // A body never costed takes the method the costing defaults give its category.
        const int method = category == 3 ? defaults->GetStructuralMemberMethod() : defaults->GetGeneralMethod();
        // A default is taken only where it fits the category. Structural bodies need a default of
        // 3; the others need a default equal to the category and at least 1, so category 0 takes
        // none. With category 1 and a general default of 4, the stored type stays as it was.
        if ((category == 3 && method == 3) || (category != 3 && method == category && category >= 1)) {
          select(method);
          m_bodyType->SetStoredType(body, static_cast<int>(method));
        }
      }
    }
    // Fixed before the walk, because select() changes the selection from body to body. A body
    // without a stored type thus gets the entry valid at the start, not the one of the body before
    // it.
    const int chosen = selection;
    for (BodyInterface* body : bodies) {
      const int pending = m_bodyType->GetStoredType(body);
      if (pending == -1) {
        m_bodyType->SetStoredType(body, chosen);
      } else {
        select(pending);
        if (category == kCustomCategory) m_bodyType->SetStoredType(body, kCustomCategory);
      }
    }
    // The walk leaves the last body's method selected; if the stored types differ, that would pass
    // for a choice made for all, so no entry is shown.
    if (m_bodyType->HasMixedTypes(bodies)) selection = -1;
    m_costingMethod->SelectMethod(selection);
  }
  if (IsMade(m_material.get())) {
    // Emptied for every category, because several paths below fill nothing and the previous
    // selection's materials would stay visible.
    m_material->SetMaterialClasses({});
    m_material->SetMaterials({});
  }
  auto collapse = [](mvcGroupBox* box) {
    if (!IsMade(box)) return;
    box->SetExpanded(false);
    box->EnableWindow(FALSE);
  };
  if (category == -1) {
    collapse(m_material.get());
    collapse(m_customCost.get());
    collapse(m_costingMethod.get());
  } else if (category == kCustomCategory) {
    collapse(m_costingMethod.get());
    if (IsMade(m_customCost.get())) {
      m_customCost->EnableWindow(TRUE);
      m_customCost->SetExpanded(true);
      m_customCost->ResetOptions();
      iShowCustomValues(bodies);
    }
  } else {
    if (IsMade(m_costingMethod.get())) {
      m_costingMethod->EnableWindow(TRUE);
      m_costingMethod->SetExpanded(true);
    }
    collapse(m_customCost.get());
    for (BodyInterface* body : bodies) {
      // A calculated category ends custom costing. Machining-class bodies also lose their rate and
      // tool option, with -1 meaning none, since iShowCustomValues would otherwise pick them up
      // when the bodies return to a custom cost.
      if (body->GetBodyType() == kCustomCategory) body->UseCalculatedCost();
      if (IsMachiningClass(body)) {
        body->SetRate(-1.0);
        body->SetDefaultTool(-1);
      }
    }
    if (IsMade(m_material.get())) {
      m_material->EnableWindow(TRUE);
      m_material->SetExpanded(true);
    }
    iShowCommonMaterial(bodies, category);
  }
  // Category -1 decides nothing and confirms nobody. The insertion has to come before the refresh,
  // which reads the costable mark through iIsMethodConfirmed.
  if (category != -1) m_confirmedMethods.insert(bodies.begin(), bodies.end());
  iRefreshBodies();
  UpdateMessage();
}

void MultiselectDialog::iShowCustomValues(const std::vector<BodyInterface*>& bodies) {
  // The option the bodies share: a body with a tool option or a rate among bodies costed otherwise
  // shows the cost per part as differing.
  enum class Mode { PerPart, Rate, Tool, None };
  // The walk reads type, tool, rate and cost of the bodies before UseCustomCostOf touches any of
  // them, so the fields show what the bodies had on arrival. An option's "differ" flag is also set
  // by a body that uses another option, which keeps a later value from being taken as common.
  Mode mode = Mode::None;
  bool costsDiffer = false, ratesDiffer = false, toolsDiffer = false;
  double cost = -1.0, rate = -1.0;
  int tool = -1;
  bool offered = !bodies.empty();
  for (BodyInterface* body : bodies) {
    const bool machined = IsMachiningClass(body);
    offered = offered && machined && body->IsHostBodyValid();
    if (!machined && mode == Mode::Tool) {
      mode = Mode::PerPart;
      costsDiffer = true;
    }
    const bool custom = body->GetBodyType() == kCustomCategory;
    if (custom && body->HasDefaultTool()) {
      costsDiffer = ratesDiffer = true;
      // Once two options have met, the mode drops to PerPart and stays there. A tool body followed
      // by a rate body goes None, Tool, PerPart, and because costsDiffer is set the box shows a
      // mixed cost.
      mode = mode == Mode::PerPart || mode == Mode::Rate ? Mode::PerPart : Mode::Tool;
      if (tool != -1 && tool != body->GetDefaultTool()) toolsDiffer = true;
      tool = body->GetDefaultTool();
    } else if (custom && body->HasRate()) {
      costsDiffer = toolsDiffer = true;
      mode = mode == Mode::PerPart || mode == Mode::Tool ? Mode::PerPart : Mode::Rate;
      // A rate of -1 means none seen yet, and the tolerance absorbs rounding. Rates of 40 and 45
      // set ratesDiffer, after which the box shows the mixed mark instead of either number.
      if (rate >= 0.0 && std::abs(rate - body->GetRate()) > 1e-9)
        ratesDiffer = true;
      else if (!ratesDiffer)
        rate = body->GetRate();
    } else {
      // A cost per part: the one entered, else what the body costs now.
      ratesDiffer = toolsDiffer = true;
      mode = Mode::PerPart;
      const double own = CustomCostOf(body);
      const double value = own >= 0.0 ? own : body->GetTotalCost(false, nullptr);
      // Costs no more than 1e-4 apart count as equal. 12.50 and 12.50005 are shown as one cost,
      // while 12.50 and 12.51 are shown as differing.
      if (cost >= 0.0 && std::abs(value - cost) > 1e-4)
        costsDiffer = true;
      else if (!costsDiffer)
        cost = value;
    }
  }
  for (BodyInterface* body : bodies) UseCustomCostOf(body, -1.0);
  m_customCost->EnableRateAndTools(offered);
  if (mode == Mode::Tool) {
    m_customCost->ShowToolChoice(toolsDiffer ? -1 : tool);
  } else if (mode == Mode::Rate) {
    if (ratesDiffer)
      m_customCost->ShowMixedRate();
    else
      m_customCost->SetRateValue(rate);
  } else if (costsDiffer) {
    m_customCost->ShowMixedCost();
  } else {
    // With an empty selection the cost is still -1 here, and the field shows 0 rather than the
    // marker.
    m_customCost->SetCostValue(std::max(cost, 0.0));
  }
}

void MultiselectDialog::OnCustomCostEntered() {
  if (!IsMade(m_customCost.get()) || !IsMade(m_bodyType.get())) return;
  CWnd* field = m_customCost->GetDlgItem(OperationOptionsDialog::kCostEdit);
  CString text;
  field->GetWindowText(text);
  if (IsMixedMark(text)) return;
  const double cost = ReadBoxNumberText(text, field, kTypedAmountRange);
  if (cost < 0.0) {
    // Nothing is applied (the reading told why): the field shows the bodies' values again.
    OnBodyCategoryChanged(static_cast<BodyTypeEnum>(kCustomCategory), true);
    return;
  }
  for (BodyInterface* body : m_bodyType->GetSelectedBodies()) {
    // Rate and tool are cleared along with setting the cost because iShowCustomValues tests them
    // first: left in place, they would be shown instead of the amount entered.
    body->SetRate(-1.0);
    body->SetDefaultTool(-1);
    UseCustomCostOf(body, cost);
  }
  iRefreshBodies();
  UpdateMessage();
}

void MultiselectDialog::OnCustomRateEntered() {
  if (!IsMade(m_customCost.get()) || !IsMade(m_bodyType.get())) return;
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  CWnd* field = m_customCost->GetDlgItem(OperationOptionsDialog::kRateEdit);
  CString text;
  field->GetWindowText(text);
  if (bodies.empty() || IsMixedMark(text)) return;
  // Only machined bodies are costed by a rate: a selection with others is never given one.
  const bool offered = std::all_of(bodies.begin(), bodies.end(), IsMachiningClass);
  // For a selection with other classes the text is not even parsed. The refused value takes the
  // place of a reading and leads to the same return, which shows the bodies' own values again.
  const double rate = offered ? ReadBoxNumberText(text, field, kTypedAmountRange) : kRefusedBoxNumber;
  if (rate < 0.0) {
    OnBodyCategoryChanged(static_cast<BodyTypeEnum>(kCustomCategory), true);
    return;
  }
  // The rate is kept with the body but prices nothing: the user's custom cost of a body stays its price
  // (clearing it left the body priced by nothing), and the user is told so.
  bool keptCost = false;
  for (BodyInterface* body : bodies) {
    keptCost = keptCost || body->HasCustomCost();
    body->SetDefaultTool(-1);
    body->SetRate(rate);
  }
  iRefreshBodies();
  UpdateMessage();
  if (keptCost) iNoticeAt(field, kRateKeepsCustomCostText);
}

void MultiselectDialog::OnDefaultToolChosen(OptionsDefaultToolEnum index) {
  if (!IsMade(m_bodyType.get())) return;
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  // No entry chosen (the bodies' tools differ) leaves every body as it is.
  const int tool = static_cast<int>(index);
  // Tools 0 to 6 are accepted. One body of another class refuses the whole choice, so a selection
  // is never half changed.
  if (bodies.empty() || tool < 0 || tool > 6 || !std::all_of(bodies.begin(), bodies.end(), IsMachiningClass)) return;
  for (BodyInterface* body : bodies) {
    // Cost and rate are cleared with -1 before the tool is set, which leaves the tool as the only
    // one of the three options on the body.
    SetPerPartCost(body, -1.0);
    body->SetRate(-1.0);
    body->SetDefaultTool(tool);
  }
  iRefreshBodies();
  UpdateMessage();
}

void MultiselectDialog::OnCustomOptionModeChanged(bool optionMode) {
  // The fields keep the values just applied: emptying them here would show "0.00" or the first tool for
  // bodies set up otherwise.
  if (!IsMade(m_material.get())) return;
  m_material->EnableWindow(optionMode ? TRUE : FALSE);
  m_material->SetExpanded(optionMode);
  std::vector<BodyInterface*> machined;
  if (optionMode && IsMade(m_bodyType.get()))
    for (BodyInterface* body : m_bodyType->GetSelectedBodies())
      if (IsMachiningClass(body)) machined.push_back(body);
  if (machined.empty()) {
    // The null template makes iFillMaterials skip its readers and disable both the class and the
    // material choice.
    iFillMachiningMaterials(0, 0, nullptr);
    return;
  }
  // A tool option costs the body's stock: its material is chosen as for a calculated machined body.
  iShowCommonMaterial(machined, 1);
}

// ---- the material box ----

void MultiselectDialog::iShowCommonMaterial(const std::vector<BodyInterface*>& bodies, int category) {
  // Sorts the bodies by kind, looks for a material they share and passes it to the filling method
  // of that kind. If the bodies disagree, that method gets ids of 0 and a null template, which
  // leaves nothing to choose.
  std::vector<BodyInterface*> sheets, machined;
  for (BodyInterface* body : bodies) {
    // Under category 0, a body that is not sheet metal counts only if its type is 1. A machined
    // body at a custom cost (type 2) among sheets is left out and does not block the sheet-metal
    // lists.
    if (SheetMetalOf(body))
      sheets.push_back(body);
    else if (category != 0 || body->GetBodyType() == 1)
      if (MachiningOf(body)) machined.push_back(body);
  }
  // A sheet-metal category over bodies of both kinds shows no lists: no material fits both.
  if (category == 0 && !sheets.empty() && !machined.empty()) return;
  // The material every body has, on templates that agree (sheet metal's compared ignoring case).
  auto common = [](const std::vector<BodyInterface*>& list, auto ids, bool ignoreCase, int& classId, int& materialId) {
    // The list must not be empty; both callers below check that first. The two output ids are
    // written only when every body agrees, so after a false return the caller's zeros stand.
    const auto [firstClass, firstMaterial] = ids(list.front());
    const CString firstPath = list.front()->GetTemplatePath();
    for (BodyInterface* body : list) {
      const auto [c, m] = ids(body);
      const CString path = body->GetTemplatePath();
      if (c != firstClass || m != firstMaterial || (ignoreCase ? path.CompareNoCase(firstPath) : path.Compare(firstPath)) != 0)
        return false;
    }
    classId = firstClass;
    materialId = firstMaterial;
    return true;
  };
  auto costed = [](const std::vector<BodyInterface*>& list) {
    return std::any_of(list.begin(), list.end(), [](BodyInterface* b) { return b->GetTotalCost(false, nullptr) > 0.0; });
  };
  int classId = 0, materialId = 0;
  if (category == 0 && !sheets.empty()) {
    auto ids = [](BodyInterface* body) {
      mvcMaterialDataInterface* data = SheetMetalOf(body)->GetMaterialData();
      return data ? std::make_pair(data->GetMaterialClassId(), data->GetMaterialId()) : std::make_pair(0, 0);
    };
    const bool same = common(sheets, ids, true, classId, materialId);
    // A cost above zero on one body is enough to enable the template list, which
    // ShowSubTemplateLists leaves disabled.
    if (costed(sheets) && IsMade(m_template.get()))
      m_template->GetList(TaskpaneTemplateDialog::kSheetMetalList).EnableWindow(TRUE);
    iFillSheetMetalMaterials(classId, materialId, same ? SheetMetalOf(sheets.front())->GetSheetMetalTemplate() : nullptr);
    return;
  }
  // Category 0 also gets here when the selection holds no sheet metal, and then shows the
  // materials of its machined bodies. For other categories, sheet-metal bodies in the selection
  // are ignored.
  if (machined.empty()) return;
  auto ids = [](BodyInterface* body) {
    mvmStockMaterialInterface* material = MachiningOf(body)->GetStockMaterial();
    return material ? std::make_pair(material->GetClassId(), material->GetMaterialId()) : std::make_pair(0, 0);
  };
  const bool same = common(machined, ids, false, classId, materialId);
  if (costed(machined) && IsMade(m_template.get()))
    m_template->GetList(TaskpaneTemplateDialog::kMachiningList).EnableWindow(TRUE);
  iFillMachiningMaterials(classId, materialId, same ? MachiningOf(machined.front())->GetMachiningTemplate() : nullptr);
}

void MultiselectDialog::iFillMaterials(int classId, int materialId, bool hasTemplate,
                                       const std::function<TaskListMaterialDialog::Records()>& readClasses,
                                       const std::function<TaskListMaterialDialog::Records(int)>& readMaterials) {
  // The readers are called only if hasTemplate is true, and the callers' lambdas dereference their
  // template on the strength of that. Classes are filled and selected before materials, since the
  // material list depends on the class.
  if (!IsMade(m_material.get()) || !IsMade(m_bodyType.get())) return;
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  try {
    if (hasTemplate && !bodies.empty() && !m_bodyType->HasMixedTypes(bodies)) {
      m_material->SetMaterialClasses(readClasses());
      // A class id of 0 means the bodies have no class yet: classes are offered, but materials
      // stay disabled until one is chosen.
      if (classId == 0) {
        m_material->EnableMaterialChoice(false);
        return;
      }
      m_material->SelectMaterialClassById(classId);
      m_material->SetMaterials(readMaterials(classId));
      if (materialId != 0) m_material->SelectMaterialById(materialId);
      return;
    }
  } catch (const std::exception&) {
    // A template that cannot be read offers nothing to choose.
  }
  // Reached without a template, with nothing selected, with mixed stored types or after a failed
  // read.
  m_material->EnableClassChoice(false);
  m_material->EnableMaterialChoice(false);
}

void MultiselectDialog::iFillSheetMetalMaterials(int classId, int materialId,
                                                 const std::shared_ptr<SheetMetalTemplateInterface>& templ) {
  iFillMaterials(
      classId, materialId, templ != nullptr, [&] { return ReadRecords(templ->GetMaterialClasses()); },
      [&](int id) { return ReadRecords(templ->GetMaterialsOfClass(id)); });
}

void MultiselectDialog::iFillMachiningMaterials(int classId, int materialId,
                                                const std::shared_ptr<MachiningTemplateInterface>& templ) {
  const std::vector<BodyInterface*> bodies =
      IsMade(m_bodyType.get()) ? m_bodyType->GetSelectedBodies() : std::vector<BodyInterface*>{};
  // The first body can speak for all because iFillMaterials refuses mixed stored types. With
  // nothing selected the 1 is only a filler, as no reader is called then.
  const int32_t kind = bodies.empty() ? 1 : MaterialKind(m_bodyType->GetStoredType(bodies.front()));
  iFillMaterials(
      classId, materialId, templ != nullptr, [&] { return ReadRecords(templ->GetMaterialClassesOfType(kind)); },
      [&](int id) { return ReadRecords(templ->GetMaterialsOfClassAndType(id, kind)); });
}

void MultiselectDialog::OnMaterialClassChosen() {
  if (!IsMade(m_material.get()) || !IsMade(m_bodyType.get())) return;
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  if (bodies.empty()) return;
  const int classId = m_material->GetSelectedMaterialClassId();
  BodyInterface* first = bodies.front();
  // The first body's stored type picks the branch and its template supplies the materials. The
  // class is then written to every selected body that has data of that kind; the others are passed
  // over.
  const int kind = m_bodyType->GetStoredType(first);
  try {
    if (kind == 0) {
      SheetMetalBodyInterface* sheet = SheetMetalOf(first);
      mvcMaterialDataInterface* data = sheet ? sheet->GetMaterialData() : nullptr;
      // Choosing the class the first body already has changes nothing, unless the material choice
      // is still disabled. In that case the method goes on, so that the material list gets filled.
      if (!data || (data->GetMaterialClassId() == classId && m_material->IsMaterialChoiceEnabled())) return;
      const std::shared_ptr<SheetMetalTemplateInterface> templ = sheet->GetSheetMetalTemplate();
      if (!templ || classId < 0) return;
      const TaskListMaterialDialog::Records materials = ReadRecords(templ->GetMaterialsOfClass(classId));
      // The class's first material is preselected; a class without materials gives 0, meaning
      // none.
      const int materialId = materials.empty() ? 0 : materials.front().first;
      for (BodyInterface* body : bodies) {
        SheetMetalBodyInterface* each = SheetMetalOf(body);
        mvcMaterialDataInterface* own = each ? each->GetMaterialData() : nullptr;
        if (!own) continue;
        own->SetMaterialClassId(classId);
        // Material and thickness are reset before the new material is set, so the new class is
        // never left with a material or thickness of the old one.
        own->SetMaterialId(0);
        own->SetThicknessId(0);
        own->SetMaterialId(materialId);
        body->SetMaterialPickedByUser(true);
      }
      iFillSheetMetalMaterials(classId, materialId, templ);
    } else if (kind == 1 || (kind >= 3 && kind <= 6) || (kind == kCustomCategory && first->HasDefaultTool())) {
      MachiningBodyInterface* machined = MachiningOf(first);
      mvmStockMaterialInterface* own = machined ? machined->GetStockMaterial() : nullptr;
      if (!own || (own->GetClassId() == classId && m_material->IsMaterialChoiceEnabled())) return;
      const std::shared_ptr<MachiningTemplateInterface> templ = machined->GetMachiningTemplate();
      if (!templ || classId < 0) return;
      const TaskListMaterialDialog::Records materials =
          ReadRecords(templ->GetMaterialsOfClassAndType(classId, MaterialKind(kind)));
      const int materialId = materials.empty() ? 0 : materials.front().first;
      for (BodyInterface* body : bodies) {
        MachiningBodyInterface* each = MachiningOf(body);
        mvmStockMaterialInterface* material = each ? each->GetStockMaterial() : nullptr;
        if (!material) continue;
        material->SetClassId(classId);
        material->SetMaterialId(0);
        material->SetMaterialId(materialId);
        // Refreshed last, once class and material belong together.
        material->Refresh();
        body->SetMaterialPickedByUser(true);
      }
      iFillMachiningMaterials(classId, materialId, templ);
    } else {
      // A body at a custom cost without a tool option keeps no material of its own to choose.
      return;
    }
  } catch (const std::exception&) {
    return;
  }
  iRefreshBodies();
  UpdateMessage();
}

void MultiselectDialog::OnMaterialChosen() {
  if (!IsMade(m_material.get()) || !IsMade(m_bodyType.get())) return;
  const std::vector<BodyInterface*> bodies = m_bodyType->GetSelectedBodies();
  const int materialId = m_material->GetSelectedMaterialId();
  // An empty selection gives -1, which keeps bodies.front() in the next statement from being
  // reached. A custom-cost body with a tool option is handled as machined; one without matches
  // neither branch and keeps its material.
  int kind = bodies.empty() ? -1 : m_bodyType->GetStoredType(bodies.front());
  if (kind == kCustomCategory && bodies.front()->HasDefaultTool()) kind = 1;
  // Ids of 0 or below apply nothing, yet the list and the message are still refreshed.
  if (materialId > 0) {
    for (BodyInterface* body : bodies) {
      if (kind == 0) {
        SheetMetalBodyInterface* sheet = SheetMetalOf(body);
        if (mvcMaterialDataInterface* data = sheet ? sheet->GetMaterialData() : nullptr) {
          data->SetMaterialId(materialId);
          // A thickness chosen for the former material is dropped together with it.
          data->SetThicknessId(0);
          body->SetMaterialPickedByUser(true);
        }
      } else if (kind == 1 || (kind >= 3 && kind <= 6)) {
        MachiningBodyInterface* machined = MachiningOf(body);
        if (mvmStockMaterialInterface* material = machined ? machined->GetStockMaterial() : nullptr) {
          material->SetMaterialId(materialId);
          material->Refresh();
          body->SetMaterialPickedByUser(true);
        }
      }
    }
  }
  iRefreshBodies();
  UpdateMessage();
}

bool MultiselectDialog::ApplyPendingBodyTypes() {
  if (!m_bodyType) return false;
  bool any = false;
  // Walks a copy, so the loop does not depend on the box's own list staying unchanged while body
  // types are being changed.
  for (const BodyItem& item : std::vector<BodyItem>(m_bodyType->GetBodies())) {
    BodyInterface* body = item.body;
    const int pending = m_bodyType->GetStoredType(body);
    // Custom cost (2) is skipped because UseCustomCostOf has already put it on the body, and
    // negative values mean no choice. A stored 4 on a body of type 1 is carried out; a stored 1 on
    // the same body is not.
    if (!body || pending == 2 || pending < 0 || pending == body->GetBodyType()) continue;
    ConfigInterface* owner = body->GetConfiguration();
    if (!owner) continue;
    any = true;
    owner->ChangeBodyType(body, pending);
  }
  return any;
}

void MultiselectDialog::OnCostNow() {
  // The button stays disabled while the costing runs and is enabled again at the end, also when
  // there is no engine or nothing to cost.
  if (IsMade(m_message.get())) m_message->EnableButton(false);
  const auto engine = GetWeldmentPrj();
  if (engine) {
    if (PartInterface* part = engine->GetCurrentPart()) {
      // The stored types have to reach the part before Recalculate, or it would be costed by the
      // former methods.
      ApplyPendingBodyTypes();
      engine->SetDataLoaded(true);
      if (!part->GetTreeView()) part->CreateCostingTree();
      part->Recalculate(true);
      // The list gets newly built items after the costing, since the earlier ones describe the
      // bodies before their types and costs changed.
      if (IsMade(m_bodyType.get())) m_bodyType->SetBodies(iBodyItems(part));
      UpdateMessage();
    } else if (AssemblyInterface* assembly = engine->GetAssembly(false)) {
      // The dashboard follows the costing's announcement.
      iCostAssembly(assembly);
    }
  } else {
    ShowRegistrationProblem();
  }
  if (IsMade(m_message.get())) m_message->EnableButton(true);
}

}  // namespace Weldment
