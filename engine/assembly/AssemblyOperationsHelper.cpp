// The custom operations of an assembly configuration.
#include "AssemblyOperationsHelper.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "AssemblyConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "ModelInterface.h"
#include "OperationRateConversion.h"
#include "TemplateErrorException.h"
#include "TemplateOperationRefresh.h"
#include "WeldmentTemplateInterface.h"
#include "WeldmentFactoryKeys.h"
#include "mvcSetupCostInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Maintains the configuration's list of custom operations, a list of raw pointers whose operations
// are destroyed here once they are unlinked. SyncOperationsWithTemplate reads the template's rows,
// passes an always-included row that has no operation to ApplyTemplateRow, updates the operations
// of the other rows in place, and finally destroys template-made operations that no row supports.
// User-defined operations are skipped on that path and change through EditOperations. Pointers to
// operations must not be kept across a removal, a clear or a sync.
constexpr int32_t kHelperAssemblyOperationKind = static_cast<int32_t>(CustomOperationSelectionEnum::AssemblyOperation);

// A per-part row makes a per-component operation in an assembly.
int32_t KindOfRow(const CustomOperationInfo& row) {
  return row.type == static_cast<int32_t>(CustomOperationSelectionEnum::Part)
             ? static_cast<int32_t>(CustomOperationSelectionEnum::Component)
             : row.type;
}

// Matches on the description, not on the name, because the name may carry a number such as "Paint
// <2>". Null matches nothing.
bool CarriesDefinition(const CustomOperationInterface* operation, const CString& name) {
  return operation && operation->GetDescription().CompareNoCase(name.GetString()) == 0;
}

}  // namespace

AssemblyOperationsHelper::AssemblyOperationsHelper(AssemblyConfigurationData& owner)
    : m_owner(owner), m_document(owner.GetModel()) {}

bool AssemblyOperationsHelper::RemoveOperation(CustomOperationInterface* operation) {
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  auto found = std::find(operations.begin(), operations.end(), operation);
  if (!operation || found == operations.end()) return false;
  operations.erase(found);
  // Copied before the operation is destroyed, and counted after it left the list so that it does
  // not count itself. With two operations described as "Paint", removing the first counts 1 and
  // keeps the definition; removing the second counts 0 and releases it.
  const CString definition = operation->GetDescription();
  // A definition another operation still carries stays, so a replaced operation keeps its name.
  if (m_document && CountOperationsNamed(definition) == 0) m_document->ReleaseCustomOperationDefinition(definition);
  DestroyCustomOperation(operation);
  return true;
}

void AssemblyOperationsHelper::EditOperations(const CString& oldName, const CString& newName, double cost,
                                              double setupCost, int32_t distribution) {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    // Template-made operations follow their row, not the document's definitions.
    if (!operation->IsUserDefined() || !CarriesDefinition(operation, oldName)) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(distribution);
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

void AssemblyOperationsHelper::CollectOperationSetups(std::list<mvcSetupCostInterface*>& setups) const {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) setups.push_back(setup);
  }
}

// Both output lists are appended to, not cleared, and the operations stay in the owner's list.
// Whatever is not of the assembly kind goes to the component list.
void AssemblyOperationsHelper::SplitOperations(std::list<CustomOperationInterface*>& componentOperations,
                                               std::list<CustomOperationInterface*>& assemblyOperations) const {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    if (!operation) continue;
    (operation->GetKind() == kHelperAssemblyOperationKind ? assemblyOperations : componentOperations).push_back(operation);
  }
}

void AssemblyOperationsHelper::ClearOperations() {
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  while (!operations.empty()) {
    CustomOperationInterface* operation = operations.front();
    // Unlinked before it is destroyed, so the list never holds a pointer to a dead operation.
    operations.pop_front();
    DestroyCustomOperation(operation);
  }
}

CString AssemblyOperationsHelper::MakeNumberedName(const CString& name) const {
  const int32_t number = m_document ? m_document->NextCustomOperationNumber(name) : 0;
  if (number == 0) return name;
  return name + u" <" + CString::FromUtf8(std::to_string(number)) + u">";
}

int32_t AssemblyOperationsHelper::CountOperationsNamed(const CString& name) const {
  const std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  return static_cast<int32_t>(std::count_if(operations.begin(), operations.end(),
                                            [&](const CustomOperationInterface* operation) {
                                              return CarriesDefinition(operation, name);
                                            }));
}

CustomOperationInterface* AssemblyOperationsHelper::CreateOperationForRow(const CustomOperationInfo& row) const {
  return CreateDocumentCustomOperation(row.type, &m_owner, true);
}

void AssemblyOperationsHelper::ConvertOperationRates(int32_t fromUnits, int32_t toUnits) {
  if (fromUnits == toUnits) return;
  ConvertCustomOperationUnits(fromUnits, toUnits, m_owner.GetCustomOperations());
}

// ---- template-made operations ----

bool AssemblyOperationsHelper::ReadTemplateRows(std::vector<CustomOperationInfo>& rows) const {
  // This shared pointer keeps the template alive while the raw pointer below is in use.
  std::shared_ptr<TemplateInterface> costingTemplate = m_owner.GetTemplate();
  auto* weldment = dynamic_cast<WeldmentTemplateInterface*>(costingTemplate.get());
  if (!weldment) return false;
  try {
    auto reader = weldment->GetCustomOperations();
    // True with no rows differs from false: the sync then treats each template row as gone and
    // destroys the operations made from them, while false makes it change nothing.
    if (!reader) return true;
    // A row with a negative cost is left out, so the sync treats its operations as if the row had
    // been deleted.
    while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext())
      if (row->cost >= 0.0) rows.push_back(*row);
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now changes nothing.
    return false;
  }
  return true;
}

void AssemblyOperationsHelper::CopyRowToOperation(const CustomOperationInfo& row,
                                                  CustomOperationInterface* operation) const {
  operation->SetDescription(row.name);
  operation->SetSetupCostValue(row.setup_cost);
  operation->SetSetupDistribution(row.setup_distribution);
  // This id is the only link back to the row; the sync, HasNoOperationForRow and
  // RemoveOperationsOfRow find the row's operations by it.
  operation->SetTemplateOperationId(row.id);
  operation->SetRate(row.cost);
  operation->SetName(row.name);
}

bool AssemblyOperationsHelper::HasNoOperationForRow(int32_t rowId, int32_t kind) const {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations())
    if (!operation->IsUserDefined() && operation->GetTemplateOperationId() == rowId && operation->GetKind() == kind)
      return false;
  return true;
}

void AssemblyOperationsHelper::SyncOperationsWithTemplate() {
  std::vector<CustomOperationInfo> rows;
  if (!ReadTemplateRows(rows)) return;
  for (const CustomOperationInfo& row : rows) {
    // The row's type is mapped first because a per-part row makes a component operation. Comparing
    // the raw type would never find that operation, and the row would be applied again on every
    // sync.
    if (row.always_include && HasNoOperationForRow(row.id, KindOfRow(row))) {
      ApplyTemplateRow(row);
      continue;
    }
    for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
      if (operation->IsUserDefined() || operation->GetTemplateOperationId() != row.id) continue;
      // A new number is drawn only when the row's name changed, so an unchanged row leaves the
      // operation's name alone. The comparison is by case, so "paint" becoming "Paint" counts as a
      // change.
      if (operation->GetDescription().Compare(row.name) != 0) {
        operation->SetDescription(row.name);
        operation->SetName(MakeNumberedName(row.name));
      }
      if (operation->GetSetupCostValue() != row.setup_cost) operation->SetSetupCostValue(row.setup_cost);
      if (operation->GetRate() != row.cost) operation->SetRate(row.cost);
      if (operation->GetSetupDistribution() != row.setup_distribution)
        operation->SetSetupDistribution(row.setup_distribution);
    }
  }
  // Unlinked operations have no other owner: they are destroyed here.
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const CustomOperationInfo& candidate) {
      return candidate.id == operation->GetTemplateOperationId();
    });
    // If row 5 stops being always included, its automatic operations go, but one made from row 5
    // without that mark stays. The end check comes first because row may only be dereferenced when
    // it was found.
    const bool keep = operation->IsUserDefined() ||
                      (row != rows.end() && !(operation->IsAlwaysIncluded() && !row->always_include));
    if (keep) {
      ++it;
      continue;
    }
    it = operations.erase(it);
    DestroyCustomOperation(operation);
  }
}

void AssemblyOperationsHelper::ApplyTemplateRow(const CustomOperationInfo& row) {
  CustomOperationInterface* candidate = CreateOperationForRow(row);
  if (!candidate) {
    // An always-included row that makes no operation in an assembly, such as a body row, must not
    // leave operations from its earlier type behind.
    if (row.always_include) RemoveOperationsOfRow(row);
    return;
  }
  CopyRowToOperation(row, candidate);
  // True once the list owns the candidate. Until then this method owns it and has to destroy it on
  // the paths that do not add it; afterwards the next match needs a fresh one.
  bool candidateTaken = false;
  bool metAutomatic = false;
  // Replacements made by this walk carry the row's values already.
  std::set<CustomOperationInterface*> replacements;
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined() || replacements.count(operation) || operation->GetTemplateOperationId() != row.id) {
      ++it;
      continue;
    }
    if (candidateTaken) {
      candidate = CreateOperationForRow(row);
      if (!candidate) return;
      CopyRowToOperation(row, candidate);
      candidateTaken = false;
    }
    if (operation->IsAlwaysIncluded()) {
      if (!row.always_include) {
        it = operations.erase(it);
        DestroyCustomOperation(operation);
        continue;
      }
      operation->SetName(MakeNumberedName(candidate->GetDescription()));
      metAutomatic = true;
    }
    // The row's values go into the existing operation first; if its kind already fits, that is all
    // it needs and the candidate stays free for the next match.
    TakeTemplateRowValues(*operation, *candidate);
    if (operation->GetKind() == candidate->GetKind()) {
      ++it;
      continue;
    }
    // Has to happen while the old operation still exists, since it is destroyed a few lines below.
    CarryOverUserValues(*candidate, *operation);
    Remeasure(candidate->GetKind(), candidate);
    it = operations.erase(it);
    DestroyCustomOperation(operation);
    if (m_owner.AddCustomOperation(candidate)) {
      replacements.insert(candidate);
      candidateTaken = true;
    } else {
      DestroyCustomOperation(candidate);
      return;
    }
  }
  // Nothing more to add: either an automatic operation was already there or the row does not ask
  // for one. A candidate the list did not take is destroyed here.
  if (metAutomatic || !row.always_include) {
    if (!candidateTaken) DestroyCustomOperation(candidate);
    return;
  }
  // The walk may have used the candidate as a replacement. With two non-automatic operations of
  // another kind, the first takes the original candidate, the second a new one, and a third is
  // made here to be the automatic one.
  if (candidateTaken) {
    candidate = CreateOperationForRow(row);
    if (!candidate) return;
    CopyRowToOperation(row, candidate);
  }
  candidate->SetName(MakeNumberedName(candidate->GetDescription()));
  candidate->SetAlwaysIncluded(true);
  Remeasure(candidate->GetKind(), candidate);
  if (!m_owner.AddCustomOperation(candidate)) DestroyCustomOperation(candidate);
}

void AssemblyOperationsHelper::RemoveOperationsOfRow(const CustomOperationInfo& row) {
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (!operation->IsUserDefined() && operation->GetTemplateOperationId() == row.id) {
      it = operations.erase(it);
      DestroyCustomOperation(operation);
    } else {
      ++it;
    }
  }
}

void AssemblyOperationsHelper::RefreshReferences() {
  if (!m_document) return;
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    if (!operation) continue;
    if (operation->IsAlwaysIncluded()) Remeasure(operation->GetKind(), operation);
    operation->ResolveSelection();
  }
}

void AssemblyOperationsHelper::Remeasure(int32_t kind, CustomOperationInterface* operation) {
  if (kind != static_cast<int32_t>(CustomOperationSelectionEnum::Component) || !m_document) return;
  auto* component = dynamic_cast<ComponentCustomOperationInterface*>(operation);
  if (!component) return;
  CComPtr<Morvhost::IModelDocument> model;
  m_document->GetModelDoc(model);
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(model.p);
  // Stays empty when the model is not an assembly or gives no component array, and the operation
  // is then handed the empty list.
  HostComponentList components;
  CComVariant list;
  if (assembly && SUCCEEDED(assembly->GetComponents(VARIANT_TRUE, &list)) && list.vt == (VT_ARRAY | VT_DISPATCH) &&
      list.parray) {
    // These defaults make the loop run zero times if the bounds cannot be read. Both bounds are
    // inclusive, so 0 and 2 mean three components.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      // Declared inside the loop so that each element gets an empty pointer, which releases its
      // reference at the end of the pass. Elements that cannot be fetched or are not components
      // are skipped.
      CComPtr<IDispatch> item;
      if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
      CComQIPtr<Morvhost::IComponent> host(item.p);
      if (host) components.emplace_back(host.p);
    }
  }
  component->SetComponents(components);
}

}  // namespace Weldment
