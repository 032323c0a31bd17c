// The multiple-selection page on an assembly: the components' costing (the assembly's template, purchased,
// their own saved data), purchased costs and where they come from, the Partshelf parts and their switch,
// sub-assembly costing and costing the assembly after a confirmation.
#include <algorithm>
#include <cmath>
#include <set>
#include <exception>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "pages/MultibodyPageSupport.h"
#include "pages/MultiselectDialog.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/mfc/CWaitCursor.h"

namespace Weldment {

namespace {

// Serves the two list boxes of the page: the component box (m_component) and the Partshelf box
// (m_partshelf). iFillComponentLists sorts the assembly's components into the boxes; selecting
// rows works out their common type and cost, and OnComponentTypeChanged writes modes and costs
// back into the parts. Purchased costs run through one path: the template's rows and property
// names are read once per action, iSourceCost picks a cost from them, and iSetPurchased stores it
// on all instances. Excluding parts or switching sub-assembly costing changes the assembly first
// and then loads the lists again, because the lists are built from the assembly's state.
constexpr double kSameCost = 1e-4;
// A cost below this is taken as exactly zero, so 5e-9 is shown and compared as 0.0.
constexpr double kNoCost = 1e-8;
constexpr UINT kTemplateTypeText = 3345;
constexpr UINT kOwnDataTypeText = 3363;
constexpr UINT kPurchasedTypeText = 3346;
constexpr UINT kConfirmText = 3405;
constexpr UINT kDoNotAskText = 3407;
// How a purchased cost was set (the engine's AssemblyCostSourceEnum).
constexpr int kEnteredSource = -1;
// iSourceCost hands out these two sources. It uses -1 for "no cost found", so the reset handlers
// read a negative source as nothing to go back to.
constexpr int kPropertySource = 2;
constexpr int kTableSource = 3;

// The tolerance is absolute: 12.50 and 12.50005 count as the same cost, 12.50 and 12.51 do not.
bool SameCost(double a, double b) { return std::fabs(a - b) <= kSameCost; }

CString NameOf(ModelInterface* model) {
  CString name;
  return model ? model->GetName(name) : name;
}

// The model must not be null; iFillComponentLists skips nulls before it calls this. The list mark
// is copied as it is now, so the marks have to be set or cleared on the parts before the items are
// built.
ComponentItem ItemOf(ModelInterface* model) {
  ComponentItem item;
  item.model = model;
  item.name = NameOf(model);
  item.costingMode = model->GetCostingMode();
  auto* part = dynamic_cast<PartInterface*>(model);
  item.isPart = part != nullptr;
  item.listMark = part && part->GetCheckMark();
  return item;
}

// A null model or a component that is not a part gives false, since the cast yields null for both.
bool IsPartshelf(ModelInterface* model) {
  auto* part = dynamic_cast<PartInterface*>(model);
  return part && part->IsPartOverride();
}

}  // namespace

// The assembly is looked up anew for each action and not kept in the dialog. It is null without an
// engine or an open assembly, so each handler tests it before use.
AssemblyInterface* MultiselectDialog::iAssembly() const {
  const auto engine = GetWeldmentPrj();
  return engine ? engine->GetAssembly(false) : nullptr;
}

void MultiselectDialog::iShowComponents(AssemblyInterface* assembly) { iFillComponentLists(assembly, false); }

// Works in a fixed order: settle the check marks, sort by name, then split into lists. With
// listsOnly the component box alone gets its new rows, and the Partshelf box and the switches are
// left as they are.
void MultiselectDialog::iFillComponentLists(AssemblyInterface* assembly, bool listsOnly) {
  ComponentDocumentList all;
  assembly->GetAllComponents(all);
  // With sub-assemblies costed as units the assembly drops the parts they cost and marks those that are
  // also costed on their own; otherwise no part carries the mark.
  if (assembly->IsRollUpByLevel()) {
    assembly->FilterCostableParts(all);
  } else {
    for (ModelInterface* model : all)
      if (auto* part = dynamic_cast<PartInterface*>(model)) part->SetCheckMark(false);
  }
  // Sorting comes before the split, so each list takes over the name order. The excluded names are
  // added later and stand at the end of the costed list.
  assembly->SortComponentsByName(all);
  std::vector<ComponentItem> costed, purchased, partshelf;
  costed.reserve(all.size());
  purchased.reserve(all.size());
  for (ModelInterface* model : all) {
    if (!model) continue;
    // Partshelf parts are picked out before the mode is looked at: iSetPurchased gives them mode 1
    // too, which would put them in the purchased list. Of the rest, mode 0 alone counts as costed;
    // mode 2 (own data) shares the list with mode 1.
    if (IsPartshelf(model))
      partshelf.push_back(ItemOf(model));
    else
      (model->GetCostingMode() == 0 ? costed : purchased).push_back(ItemOf(model));
  }
  // The parts the host leaves out of costing have no document in the assembly's lists: they are listed by
  // name, marked excluded, so that they can be costed again.
  for (const CString& name : assembly->GetExcludedPartNames()) {
    ComponentItem item;
    item.name = name;
    item.excluded = true;
    costed.push_back(std::move(item));
  }
  // A switch of the components' types moves them between the two lists; the rest of the boxes stay.
  if (listsOnly) {
    if (IsMade(m_component.get())) m_component->SetComponents(std::move(costed), std::move(purchased));
    return;
  }
  if (IsMade(m_component.get())) {
    m_component->SetSubassemblyCosting(assembly->IsRollUpByLevel(), assembly->IsGroupingNestedParts());
    m_component->SetExpanded(true);
    m_component->ShowWindow(SW_SHOW);
    m_component->SetComponents(std::move(costed), std::move(purchased));
  }
  if (IsMade(m_partshelf.get())) {
    m_partshelf->SetExpanded(m_processPartshelf != 0);
    m_partshelf->SetCheck(m_processPartshelf != 0);
    m_partshelf->ShowWindow(SW_SHOW);
    // The new list starts without a selection, so the cost field is set back to 0.0 as well.
    m_partshelf->ClearSelection();
    m_partshelf->SetParts(partshelf);
    m_partshelf->ShowCost(0.0, false);
  }
}

// Returns no rows when the assembly, its current configuration or the template is missing. Callers
// read the rows once and pass them to iSourceCost for each selected model, which saves reading the
// template again per part.
std::vector<PurchasedComponentInfo> MultiselectDialog::iPurchasedRows(AssemblyInterface* assembly) {
  std::vector<PurchasedComponentInfo> rows;
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  const auto multibody = configuration ? configuration->GetTemplatePointer() : nullptr;
  if (!multibody) return rows;
  try {
    WeldmentReader<PurchasedComponentInfo> reader = multibody->GetPurchasedComponents();
    PurchasedComponentInfo row;
    while (reader && reader->ReadNext(row)) rows.push_back(row);
  } catch (const std::exception&) {
    // A read that breaks off gives no rows at all. Keeping the first half of the table would give
    // some parts a table cost and treat the others as if the table had none.
    rows.clear();
  }
  return rows;
}

// Splits the template's property text at semicolons, trims each name and drops empty ones, keeping
// the order. "Cost; Price;;" gives "Cost" and "Price": the rest after those two is ";", which
// yields an empty name and ends the loop.
std::vector<CString> MultiselectDialog::iCostPropertyNames(AssemblyInterface* assembly) {
  std::vector<CString> names;
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  const auto multibody = configuration ? configuration->GetTemplatePointer() : nullptr;
  if (!multibody) return names;
  try {
    const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    if (!info) return names;
    CString rest = info->custom_property;
    while (!rest.IsEmpty()) {
      const int split = rest.Find(u';');
      // The last name has no semicolon after it: Find returns -1, the whole rest becomes the name,
      // and the emptied rest ends the loop.
      CString name = split < 0 ? rest : rest.Left(split);
      rest = split < 0 ? CString() : rest.Mid(split + 1);
      name.Trim();
      if (!name.IsEmpty()) names.push_back(name);
    }
  } catch (const std::exception&) {
    names.clear();
  }
  return names;
}

// Finds the cost a part would have without a typed one: the custom properties come first, the
// template's purchased table second. A property cost of 5 is returned with source 2 and the table
// is not asked; a property cost of 0 with 4.20 in the table gives 4.20 and source 3. With neither,
// both the result and the source are -1.
double MultiselectDialog::iSourceCost(ModelInterface* model, const std::vector<PurchasedComponentInfo>& rows,
                                      const std::vector<CString>& properties, int& source) {
  source = -1;
  // Starts negative so that a read which leaves the value untouched fails the test below and falls
  // through to the table.
  double cost = -1.0;
  if (!properties.empty()) {
    // The engine reads the property texts as numbers only; a text that is none gives no cost.
    model->ReadCostFromProperties(properties, &cost);
    if (std::isfinite(cost) && cost > 0.0) {
      source = kPropertySource;
      return cost;
    }
  }
  double table = 0.0;
  // Unlike a property, a table row may hold zero: a listed cost of 0 is a valid cost and keeps its
  // source.
  if (FindTemplatePurchasedCost(rows, NameOf(model), table) && std::isfinite(table) && table >= 0.0) {
    source = kTableSource;
    return table;
  }
  return -1.0;
}

// Puts the mode and the cost on all instances of the component, so that repeated ones do not end
// up with different costs. Instances that are not parts are skipped.
void MultiselectDialog::iSetPurchased(AssemblyInterface* assembly, ModelInterface* model, double cost, int source) {
  std::vector<ModelInterface*> instances = assembly->GetRepeatedInstances(model);
  // The given model is added when the assembly's list does not contain it, so it gets the cost in
  // either case.
  if (std::find(instances.begin(), instances.end(), model) == instances.end()) instances.push_back(model);
  for (ModelInterface* instance : instances) {
    auto* part = dynamic_cast<PartInterface*>(instance);
    if (!part) continue;
    part->SetCostingMode(1);
    part->SetCustomCost(cost, source);
  }
}

// Brings the box in line with the selected rows. This is more than display: a type common to all
// rows is passed to OnComponentTypeChanged, which applies it again, while mixed types are passed
// as -1, which writes nothing to the parts.
void MultiselectDialog::OnComponentSelectionChanged(bool selectInHost, bool clearPartshelf) {
  const auto engine = GetWeldmentPrj();
  AssemblyInterface* assembly = iAssembly();
  if (!engine || !engine->ShouldQueueUpdates() || !IsMade(m_component.get()) || !assembly) return;
  CWaitCursor wait;
  engine->RefreshHost();
  const std::vector<ModelInterface*> selected = m_component->GetSelectedComponents();
  // Every listed document is costed; the excluded parts are the rows without one.
  const bool excludedSelected = !m_component->GetSelectedExcludedNames().empty();
  // Including is offered when excluded rows alone are selected, excluding as soon as one row has a
  // document. A selection of both kinds can therefore only be excluded.
  m_component->EnableInclusion(selected.empty() && excludedSelected, !selected.empty());
  if (selected.empty()) {
    m_component->ShowCostRow(false);
    m_component->SetTypeChoices({});
    m_component->EnableTypeChoice(false);
  } else {
    m_component->EnableTypeChoice(true);
    if (selectInHost) {
      assembly->ClearHostSelection();
      for (ModelInterface* model : selected) assembly->SelectComponentByDisplayName(NameOf(model));
    }
    // The first component sets the mode the others are compared with; one that is not a part
    // counts as mode 0. Modes 1, 1, 0 make differ true at the third.
    const int first = dynamic_cast<PartInterface*>(selected.front()) ? selected.front()->GetCostingMode() : 0;
    bool differ = false, partshelf = false, allSaved = true;
    for (ModelInterface* model : selected) {
      differ = differ || model->GetCostingMode() != first;
      partshelf = partshelf || IsPartshelf(model);
      allSaved = allSaved && model->HasStoredCostingData();
    }
    std::vector<std::pair<CString, int>> entries;
    if (differ) entries.emplace_back(u"***", -1);
    entries.emplace_back(iText(kTemplateTypeText), 0);
    // Own data is offered when all selected components have some stored. It is also kept when it
    // is already their common type, so that the current type has an entry to select.
    if (allSaved || (!differ && first == 2)) entries.emplace_back(iText(kOwnDataTypeText), 2);
    entries.emplace_back(iText(kPurchasedTypeText), 1);
    m_component->SetTypeChoices(entries);
    // One Partshelf part in the selection locks the type for the whole selection.
    m_component->EnableTypeChoice(!partshelf);
    int type = first;
    if (differ) {
      m_component->SelectNoType();
      m_component->ShowPurchaseCost(0.0, true);
      type = -1;
    } else {
      m_component->SelectComponentType(first);
    }
    // The lists are not rebuilt here: selecting rows moves no component from one list to the
    // other.
    OnComponentTypeChanged(static_cast<ComponentTypeEnum>(type), false);
  }
  if (clearPartshelf && IsMade(m_partshelf.get())) m_partshelf->ClearSelection();
}

// Applies a type to the selected components and sets up the cost row to match. Types are 1 for
// purchased, 2 for own data, 0 for the template and -1 for a mixed selection. The selection is
// read from the box again, so it must still be in place when this is called.
void MultiselectDialog::OnComponentTypeChanged(ComponentTypeEnum typeValue, bool rebuildLists) {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_component.get())) return;
  const int type = static_cast<int>(typeValue);
  const std::vector<ModelInterface*> selected = m_component->GetSelectedComponents();
  if (type == 1) {
    const std::vector<PurchasedComponentInfo> rows = iPurchasedRows(assembly);
    const std::vector<CString> properties = iCostPropertyNames(assembly);
    m_component->ShowCostRow(true);
    bool differ = false, fromSource = true;
    double last = 0.0;
    bool first = true;
    for (ModelInterface* model : selected) {
      auto* part = dynamic_cast<PartInterface*>(model);
      if (!part) continue;
      int source = kEnteredSource;
      double cost = part->HasCustomCost() ? part->GetCustomCost(&source) : -1.0;
      int sourceOfRows = -1;
      const double sourceCost = iSourceCost(model, rows, properties, sourceOfRows);
      // A cost already stored on the part wins. Without one the source's cost is taken over
      // together with its source; if there is none either, the -1 becomes 0.0 and the source stays
      // -1.
      if (cost < 0.0) {
        cost = std::max(sourceCost, 0.0);
        source = sourceOfRows;
      }
      if (cost < kNoCost) cost = 0.0;
      // Reset is enabled once a cost departs from its source, such as 10 on a part whose table row
      // says 12. Parts without a source cost have nothing to reset to and do not count.
      if (sourceCost >= 0.0 && !SameCost(cost, sourceCost)) fromSource = false;
      // Each cost is compared with the one before it: 5, 5, 8 turns differ on at the third. The
      // first pass is skipped because last holds no component's cost yet.
      if (!first && !SameCost(cost, last)) differ = true;
      // Each component keeps its own cost: switching several to purchased copies none onto the others.
      iSetPurchased(assembly, model, cost, source);
      last = cost;
      first = false;
    }
    m_component->EnableCostEdit(true);
    m_component->ShowReset(true);
    m_component->ShowPurchaseCost(last, differ);
    m_component->EnableReset(!fromSource);
  } else if (type == -1) {
    m_component->EnableCostEdit(false);
    m_component->ShowReset(false);
  } else if (type == 2) {
    m_component->ShowCostRow(true);
    bool differ = false, notCosted = false;
    double last = 0.0;
    bool first = true;
    for (ModelInterface* model : selected) {
      auto* part = dynamic_cast<PartInterface*>(model);
      if (!part) continue;
      std::vector<ModelInterface*> instances = assembly->GetRepeatedInstances(model);
      instances.push_back(model);
      // The mode goes to all instances before the cost is read below, so the cost is asked for
      // with own data already chosen. The model may be in the list twice, which just sets the same
      // mode again.
      for (ModelInterface* instance : instances) instance->SetCostingMode(2);
      const double cost = model->GetCost(-1, true);
      const bool uncosted = ShowsAsNotCosted(model->GetConfiguration(-1), cost);
      // Being not costed is compared as well as the figure, so an uncosted part and one that
      // really costs 0.00 are shown as different.
      if (!first && (!SameCost(cost, last) || uncosted != notCosted)) differ = true;
      last = cost;
      notCosted = uncosted;
      first = false;
    }
    // Its own data could not cost the part: no figure, rather than 0.00.
    if (notCosted && !differ)
      m_component->ShowNotCosted();
    else
      m_component->ShowPurchaseCost(last, differ);
    // The figure results from the part's own data, so it can be neither typed over nor reset.
    m_component->EnableCostEdit(false);
    m_component->EnableReset(false);
  } else if (type == 0) {
    AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
    const auto multibody = configuration ? configuration->GetTemplatePointer() : nullptr;
    const CString path = multibody ? multibody->GetTemplatePath() : CString();
    m_component->ShowCostRow(false);
    // The template is applied once to each component document; its other instances share the document's
    // costing and only take the mode.
    std::set<ModelInterface*> done;
    for (ModelInterface* model : selected) {
      ModelInterface* document = assembly->ResolvePartWrapper(model);
      std::vector<ModelInterface*> instances = assembly->GetRepeatedInstances(model);
      instances.push_back(model);
      for (ModelInterface* instance : instances) instance->SetCostingMode(0);
      // The set is keyed by the document, or by the model itself when no document is resolved.
      // With two selected instances of one document the first insert succeeds and applies the
      // template, the second fails and skips it. Without a template path the mode alone is
      // changed.
      if (!path.IsEmpty() && done.insert(document ? document : model).second) model->ApplyTemplate(path, false, true);
    }
  }
  // Comes after the modes are written, because the split reads them: a component switched from 0
  // to 1 moves to the purchased list here.
  if (rebuildLists) iFillComponentLists(assembly, true);
  if (IsMade(m_partshelf.get())) m_partshelf->ClearSelection();
}

// Excluding takes the names of the selected documents; including takes the names of the rows that
// have none. Names are passed on, not models, since an excluded part has no model in the list.
void MultiselectDialog::OnComponentInclusionChanged(bool exclude) {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_component.get())) return;
  std::vector<CString> names;
  if (exclude) {
    for (ModelInterface* model : m_component->GetSelectedComponents()) names.push_back(NameOf(model));
  } else {
    names = m_component->GetSelectedExcludedNames();
  }
  if (names.empty()) return;
  iMarkExcluded(assembly, names, exclude);
  // The lists have been filled again, so the buttons and the cost row are brought up to date with
  // what is selected now.
  OnComponentSelectionChanged(true, true);
}

void MultiselectDialog::OnPartshelfInclusionChanged(bool exclude) {
  AssemblyInterface* assembly = iAssembly();
  // An excluded Partshelf part is listed with the other excluded parts, in the component box: only
  // excluding starts here.
  if (!assembly || !IsMade(m_partshelf.get()) || !exclude) return;
  std::vector<CString> names;
  for (ModelInterface* model : m_partshelf->GetSelectedParts()) names.push_back(NameOf(model));
  if (names.empty()) return;
  iMarkExcluded(assembly, names, exclude);
  OnPartshelfSelectionChanged(true, true);
}

void MultiselectDialog::iMarkExcluded(AssemblyInterface* assembly, const std::vector<CString>& names, bool exclude) {
  assembly->ClearHostSelection();
  // The host keeps the mark on every instance of the named parts; the assembly reads its components again
  // and costs without the excluded ones (or with the included ones).
  assembly->MarkInHost(names, !exclude);
  // The rebuild has to come between marking and listing: the lists are filled from the assembly's
  // components and excluded names.
  assembly->Rebuild();
  iShowComponents(assembly);
}

// Gives one typed cost to all selected purchased components. A negative reading means there is no
// usable amount, and nothing is stored from it.
void MultiselectDialog::OnPurchasedCostEdited() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_component.get())) return;
  const std::vector<ModelInterface*> selected = m_component->GetSelectedComponents();
  if (selected.empty()) return;
  const double cost = ReadBoxNumberText(m_component->GetCostText(),
                                        m_component->GetDlgItem(ComponentTypeDialog::kPurchaseCostEdit),
                                        kTypedAmountRange);
  if (cost < 0.0) {
    // Nothing is applied (the reading told why); the components keep their costs and the field shows them.
    OnComponentTypeChanged(ComponentTypeEnum::Purchased, false);
    return;
  }
  const std::vector<PurchasedComponentInfo> rows = iPurchasedRows(assembly);
  const std::vector<CString> properties = iCostPropertyNames(assembly);
  bool differs = false;
  for (ModelInterface* model : selected) {
    // The typed cost is meant for purchased components; those with another mode keep their
    // costing.
    if (model->GetCostingMode() != 1) continue;
    int source = -1;
    const double sourceCost = iSourceCost(model, rows, properties, source);
    if (sourceCost >= 0.0 && !SameCost(cost, sourceCost)) differs = true;
    // A typed cost is stored as entered even when it equals the source's. Typing 12 where the
    // table says 12 keeps Reset disabled, because the amounts do not differ.
    iSetPurchased(assembly, model, cost, kEnteredSource);
  }
  m_component->ShowPurchaseCost(cost, false);
  m_component->EnableReset(differs);
}

void MultiselectDialog::OnPurchasedCostReset() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_component.get())) return;
  const std::vector<PurchasedComponentInfo> rows = iPurchasedRows(assembly);
  const std::vector<CString> properties = iCostPropertyNames(assembly);
  bool differ = false, first = true;
  double last = 0.0;
  for (ModelInterface* model : m_component->GetSelectedComponents()) {
    if (model->GetCostingMode() != 1) continue;
    int source = -1;
    const double cost = iSourceCost(model, rows, properties, source);
    // Neither source has a cost, so the component keeps the one it has instead of taking the -1.
    if (source < 0) continue;
    iSetPurchased(assembly, model, cost, source);
    if (!first && !SameCost(cost, last)) differ = true;
    last = cost;
    first = false;
  }
  m_component->ShowPurchaseCost(last, differ);
  m_component->EnableReset(false);
}

// Shows the cost of the selected Partshelf parts. In contrast to the component box, selecting here
// stores nothing: a cost taken from the source is displayed, and the parts are written when a cost
// is typed or reset.
void MultiselectDialog::OnPartshelfSelectionChanged(bool selectInHost, bool clearComponents) {
  const auto engine = GetWeldmentPrj();
  AssemblyInterface* assembly = iAssembly();
  if (!engine || !engine->ShouldQueueUpdates() || !IsMade(m_partshelf.get()) || !assembly) return;
  CWaitCursor wait;
  engine->RefreshHost();
  const std::vector<ModelInterface*> selected = m_partshelf->GetSelectedParts();
  m_partshelf->EnableInclusion(false, !selected.empty());
  if (!selected.empty()) {
    if (selectInHost) {
      assembly->ClearHostSelection();
      for (ModelInterface* model : selected) assembly->SelectComponentByDisplayName(NameOf(model));
    }
    const std::vector<PurchasedComponentInfo> rows = iPurchasedRows(assembly);
    const std::vector<CString> properties = iCostPropertyNames(assembly);
    bool differ = false, fromSource = true, first = true;
    double last = 0.0;
    for (ModelInterface* model : selected) {
      auto* part = dynamic_cast<PartInterface*>(model);
      if (!part) continue;
      int source = -1;
      double cost = part->HasCustomCost() ? part->GetCustomCost(&source) : -1.0;
      int sourceOfRows = -1;
      const double sourceCost = iSourceCost(model, rows, properties, sourceOfRows);
      // Order of choice as for purchased components: the stored cost, then the source's, then 0.0.
      // With nothing stored and 7.50 in the table, 7.50 is shown.
      if (cost < 0.0) cost = std::max(sourceCost, 0.0);
      if (cost < kNoCost) cost = 0.0;
      if (sourceCost >= 0.0 && !SameCost(cost, sourceCost)) fromSource = false;
      if (!first && !SameCost(cost, last)) differ = true;
      last = cost;
      first = false;
    }
    m_partshelf->ShowCost(last, differ);
    m_partshelf->EnableReset(!fromSource);
  }
  // The two boxes share one selection in the host, so the caller can have the component box
  // cleared when this one takes over.
  if (clearComponents && IsMade(m_component.get())) m_component->ClearSelection();
}

void MultiselectDialog::OnPartshelfCostEdited() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_partshelf.get())) return;
  const double cost = ReadBoxNumberText(m_partshelf->GetCostText(),
                                        m_partshelf->GetDlgItem(PartshelfPartTypeDialog::kCostEdit), kTypedAmountRange);
  if (cost < 0.0) {
    // Puts the parts' present cost back into the field, without selecting in the host again or
    // clearing the component box.
    OnPartshelfSelectionChanged(false, false);
    return;
  }
  for (ModelInterface* model : m_partshelf->GetSelectedParts()) iSetPurchased(assembly, model, cost, kEnteredSource);
  m_partshelf->ShowCost(cost, false);
}

// Returns the selected parts to the property or table cost, each to its own. Parts for which
// iSourceCost finds nothing are passed over and keep their cost.
void MultiselectDialog::OnPartshelfCostReset() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !IsMade(m_partshelf.get())) return;
  const std::vector<PurchasedComponentInfo> rows = iPurchasedRows(assembly);
  const std::vector<CString> properties = iCostPropertyNames(assembly);
  bool differ = false, first = true;
  double last = 0.0;
  for (ModelInterface* model : m_partshelf->GetSelectedParts()) {
    int source = -1;
    const double cost = iSourceCost(model, rows, properties, source);
    if (source < 0) continue;
    iSetPurchased(assembly, model, cost, source);
    if (!first && !SameCost(cost, last)) differ = true;
    last = cost;
    first = false;
  }
  m_partshelf->ShowCost(last, differ);
  m_partshelf->EnableReset(false);
  m_partshelf->FillList();
}

void MultiselectDialog::OnProcessPartshelfChanged(bool process) {
  // Kept in the dialog too, because iFillComponentLists expands and ticks the Partshelf box by it
  // on the next fill.
  m_processPartshelf = process ? 1 : 0;
  // Posted, not sent, so the page scrolls down after this handler has finished its work.
  if (process) PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
  // The assembly's own switch, which its costing and its trees read.
  if (AssemblyInterface* assembly = iAssembly()) assembly->SetProjectValue(process ? 1u : 0u);
  if (IsMade(m_component.get())) m_component->ClearSelection();
}

void MultiselectDialog::iSetPartshelfListMode(AssemblyInterface* assembly, bool mode) {
  // The assembly keeps the inverse: with the mode set, sub-assemblies' Partshelf parts are not listed.
  assembly->SetShowsPartshelfInSubassemblies(!mode);
}

void MultiselectDialog::OnPartshelfListModeOn() {
  if (AssemblyInterface* assembly = iAssembly()) {
    iSetPartshelfListMode(assembly, true);
    assembly->RefreshView();
  }
}

void MultiselectDialog::OnPartshelfListModeOff() {
  if (AssemblyInterface* assembly = iAssembly()) {
    iSetPartshelfListMode(assembly, false);
    assembly->RefreshView();
  }
}

void MultiselectDialog::iOnClearPartshelfSelection() {
  if (!IsMade(m_partshelf.get())) return;
  m_partshelf->ClearSelection();
  // With no row selected there is nothing to include or exclude, so both buttons go off.
  m_partshelf->EnableInclusion(false, false);
}

void MultiselectDialog::iOnClearComponentSelection() {
  if (IsMade(m_component.get())) m_component->ClearSelection();
}

// Both switches are set before the view is refreshed and the page loaded, since loading reads
// them: with roll-up off, iFillComponentLists clears the check marks instead of filtering the
// parts.
void MultiselectDialog::OnSubassemblyCostingOff() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly || !assembly->GetCurrentConfiguration()) return;
  assembly->SetRollUpByLevel(false);
  iSetPartshelfListMode(assembly, false);
  assembly->RefreshView();
  LoadAssembly(assembly);
}

// The counterpart turns the Partshelf list mode on together with the roll-up, so the two switches
// change as a pair.
void MultiselectDialog::OnSubassemblyCostingOn() {
  AssemblyInterface* assembly = iAssembly();
  if (!assembly) return;
  assembly->SetRollUpByLevel(true);
  iSetPartshelfListMode(assembly, true);
  assembly->RefreshView();
  LoadAssembly(assembly);
}

void MultiselectDialog::iOnNestedSubassembliesChanged(bool on) {
  if (AssemblyInterface* assembly = iAssembly()) assembly->SetRecordSwitch1(on);
}

// Returns true when costing may go ahead. Without an engine or a bridge the problem is shown and
// the answer is no.
bool MultiselectDialog::ConfirmAssemblyCosting() {
  const auto engine = GetWeldmentPrj();
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!engine || !bridge) {
    ShowRegistrationProblem();
    return false;
  }
  // The engine's flag holds the tick of an earlier question; once it is set, the answer is yes
  // without a box.
  if (engine->GetUpdateState()) return true;
  // Declared before the box so that it outlives it: locals are destroyed in reverse order, and the
  // box needs the bridge's resources while it runs.
  mvuResourceScope scope(bridge->GetBridgeResourceModule());
  mvcMessageBox box(this);
  box.SetContent(CString(), CString(), iText(kConfirmText), 1, 0);
  // Yes and No in the bridge's module (its strings 3063 and 3062), answering 6 and 7.
  box.AddStandardButton(1, IDYES);
  box.AddStandardButton(2, IDNO);
  box.SetCheckBoxText(iText(kDoNotAskText));
  const INT_PTR answer = box.DoModal();
  engine->SetUpdateState(box.IsChecked());
  return answer == IDYES;
}

void MultiselectDialog::iCostAssembly(AssemblyInterface* assembly) {
  // The question is asked only when sub-assembly costing and the grouping of nested parts are both
  // on. If either is off, the condition is already true and the assembly is costed at once; if
  // both are on, a No leaves it uncosted.
  if (!assembly->IsRollUpByLevel() || !assembly->IsGroupingNestedParts() || ConfirmAssemblyCosting())
    assembly->CostAllComponents();
}

}  // namespace Weldment
