// The general body's custom operations kept in step with the template's rows, the reset to the template's
// defaults, the refresh of operations and setups before a cost run, and the setup groups and setups.
//
// An operation taken out of the list, and every candidate the body did not take, goes back to its factory
// at once: nothing else holds them.
#include "GeneralBody.h"

#include <algorithm>
#include <initializer_list>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "ModelViewState.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "host/BodyCheckInterface.h"
#include "TemplateOpeners.h"
#include "mvuPathHelpers.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "TemplateManagerInterface.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "NotificationScopes.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "TemplateOperationRows.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvuTextHelpers.h"

#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

// Engine texts of generated names: automatic setup groups, automatic custom setup groups, local setups.
constexpr uint32_t kGeneralAutomaticGroupText = 3092;
constexpr uint32_t kGeneralCustomGroupText = 3277;
constexpr uint32_t kGeneralLocalSetupText = 3093;
// A process setup of this kind is placed as cutting, a flag used both to search for a fitting
// group and to build a new one.
constexpr int32_t kGeneralCutSetupKind = 6;

// The template's custom-operation rows that price something (cost 0 or more), in table order; none when the
// template cannot be read now.
std::vector<CustomOperationInfo> GeneralOpsTemplateRows(MachiningTemplateInterface& machiningTemplate) {
  // Rows are copied out of the reader, so callers can create and destroy operations without the
  // template's table staying open.
  std::vector<CustomOperationInfo> rows;
  try {
    if (auto reader = machiningTemplate.GetCustomOperations()) {
      while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext()) {
        if (row->cost >= 0.0) rows.push_back(*row);
      }
    }
  } catch (const TemplateErrorException&) {
    // Rows read before the failure are dropped too, so a caller gets the whole table or nothing,
    // never its first part.
    rows.clear();
  }
  return rows;
}

// Works on any list of pointers whose elements have GetName, so both kinds of setup group share
// it. Names are compared with ==, unlike operation definitions, which are compared without regard
// to case. The end iterator means no such group.
template <class List>
typename List::iterator GeneralOpsFindNamed(List& list, const CString& name) {
  return std::find_if(list.begin(), list.end(), [&](auto* group) { return group->GetName() == name; });
}

}  // namespace

// ---- Operations by definition name ----

int32_t GeneralBody::CountCustomOperationsNamed(CString definition) {
  // The definition name is matched against the description, not the operation's own generated
  // name. User-defined and template operations both count.
  return static_cast<int32_t>(std::count_if(customOperations.begin(), customOperations.end(),
                                            [&](CustomOperationInterface* operation) {
                                              return operation->GetDescription().CompareNoCase(definition) == 0;
                                            }));
}

// Changes every user-defined operation made from the definition, not just the first one found.
// Operations that came from template rows are passed over even when their description matches,
// since their values follow the template.
void GeneralBody::EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                                      int32_t setupDistribution) {
  for (CustomOperationInterface* operation : customOperations) {
    if (!operation->IsUserDefined() || operation->GetDescription().CompareNoCase(oldName) != 0) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(setupDistribution);
    // The operation's own name was built on the old definition name, so that part is exchanged as
    // well and the rest of the name is left to the helper.
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

void GeneralBody::RefreshCustomOperations() {
  for (CustomOperationInterface* operation : customOperations) {
    // Only automatically included operations are linked to the body's geometry again here; the
    // setup costs are brought up to date for all of them.
    if (operation->IsAlwaysIncluded()) LinkOperationGeometry(operation);
    operation->UpdateSetupCosts();
  }
}

// ---- The host body taken again ----

bool GeneralBody::UpdateFromHost(bool mergeTemplateOperations) {
  // True means only that the host body was fetched again. False covers a body without a part, a
  // host body that could not be had, and the case where costing is not possible now, although that
  // last one still refreshes the operations.
  if (!part) return false;
  if (part->CanCostNow()) {
    // The held pointer is let go first so that GetHostBody has to look the body up again instead
    // of answering with the old one.
    hostBody.Release();
    if (!GetHostBody()) return false;
    if (mergeTemplateOperations) MergeTemplateCustomOperations();
    return true;
  }
  // Without a host body to take, the operations are still merged and refreshed, whatever
  // mergeTemplateOperations says.
  MergeTemplateCustomOperations();
  RefreshCustomOperations();
  return false;
}

// A body with a cut list name writes to the properties of its cut list item; one without writes to
// those of the active configuration. If the cut list item cannot be found nothing is written, and
// the configuration is not used in its place.
void GeneralBody::WriteCustomProperty(const CString& propertyName, const CString& text) {
  if (!part || !GetHostBody()) return;
  CComPtr<Morvhost::IModelDocument> model;
  part->GetModelDoc(model);
  if (!model) return;
  // Must live until the end of the method so that it still covers the Set call below.
  DocumentQuietScope quiet(part, {65, 34});
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  if (!cutListName.IsEmpty()) {
    CComPtr<IUnknown> found;
    part->GetObjectByPersistentID(found, cutListItemId);
    CComQIPtr<Morvhost::IFeatureProperties> item(found.p);
    if (item) item->CustomPropertyManager(&properties);
  } else if (CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model)) {
    active->CustomPropertyManager(&properties);
  }
  long code = 0;
  if (properties) properties->Set(CComBSTR(propertyName), CComBSTR(text), &code);
}

// The path and the template change together, and only after the file has been opened. On any
// failure the body keeps the template and path it had.
bool GeneralBody::OpenTemplate(const CString& path) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
  if (!manager || !mvuFileExists(path)) return false;
  std::shared_ptr<MachiningTemplateInterface> opened;
  try {
    opened = OpenMachiningTemplate(manager.get(), 1, path);
  } catch (const TemplateErrorException&) {
    return false;
  }
  if (!opened) return false;
  templatePath = path;
  templ = opened;
  return true;
}

// Without a bridge to the costing application the list is empty, the same answer as when there are
// no template files.
std::list<CString> GeneralBody::GetAvailableTemplates() {
  std::list<CString> files;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->GetTemplateFiles(u"mrvctm", files);
  return files;
}

void GeneralBody::SelectInHost() {
  if (!part || !GetHostBody()) return;
  CComPtr<Morvhost::IModelDocument> model;
  part->GetModelDoc(model);
  const bool listed = !cutListName.IsEmpty();
  // The id and the item chosen below must name the same object, as both are handed to
  // CallReconnecting: the cut list item for a listed body, otherwise the body itself.
  const mvuPersistentID& id = listed ? cutListItemId : persistentId;
  CComQIPtr<Morvhost::ISelectable> item;
  if (listed) {
    CComPtr<IUnknown> found;
    part->GetObjectByPersistentID(found, id);
    item = found.p;
  } else {
    item = hostBody.p;
  }
  if (!item) return;
  CComPtr<Morvhost::ISelectable> held(item.p);
  CallReconnecting(model, id, held, [](Morvhost::ISelectable* selectable) {
    VARIANT_BOOL done = VARIANT_FALSE;
    return selectable->Select(VARIANT_TRUE, 0, &done);
  });
}

// Reading the stamp also stores it, so a change is reported once. With 7 stored and 9 read the
// answer is true; a second call that reads 9 again answers false. False also means the stamp could
// not be read, and the stored one is then kept.
bool GeneralBody::RefreshHostBodyStamp() {
  CComPtr<Morvhost::IBody> body = GetHostBody();
  long stamp = 0;
  if (!body || FAILED(body->GetUpdateStamp(&stamp))) return false;
  const int32_t previous = hostBodyStamp;
  hostBodyStamp = static_cast<int32_t>(stamp);
  return hostBodyStamp != previous;
}

bool GeneralBody::IsHostBodyValid() {
  // Starts at -1 so that a check that never fills it in cannot pass for a body with zero faults.
  // The result starts as a failure for the same reason, which covers a body without the check
  // interface.
  long faults = -1;
  HRESULT result = E_FAIL;
  for (int attempt = 0; attempt < 2; ++attempt) {
    CComQIPtr<Morvhost::IBodyCheck> check(GetHostBody());
    if (!check) break;
    result = check->CheckBody(&faults);
    // Only a lost connection is worth a second attempt; any other result, good or bad, is final.
    if (result != RPC_E_DISCONNECTED) break;
    // Looked up again once: the host may have rebuilt the body under the same id.
    hostBody.Release();
    faults = -1;
  }
  if (FAILED(result)) return false;
  // The interface is asked for again because the one used in the loop is gone by now. A body
  // counts as having lost geometry only if the host says so; a failed query leaves the decision to
  // the fault count.
  CComQIPtr<Morvhost::IBodyCheck> check(GetHostBody());
  long lost = 0;
  if (check && SUCCEEDED(check->GetGeometryLost(&lost)) && lost != 0) return false;
  return faults == 0;
}

void GeneralBody::TakeScreenshotWithPreview(CString* path) { CaptureHostView(path); }

void GeneralBody::TakeScreenshotWithoutPreview(CString* path) { CaptureHostView(path); }

// The caller's path is written only when a picture was really saved, so a caller can tell failure
// by its path being unchanged. On success the temporary file is left for the caller.
void GeneralBody::CaptureHostView(CString* path) {
  if (!path || !part) return;
  CComPtr<Morvhost::IModelDocument> model;
  part->GetModelDoc(model);
  if (!model) return;
  const CString file = mvuGetTempFileName(u"bmp");
  if (file.IsEmpty()) return;
  CComPtr<Morvhost::IMorvApp> application;
  // Attach takes over the reference without adding one, so the pointer releases what
  // GetHostApplication returned.
  if (WeldmentPrj* project = PeekWeldmentPrj()) application.Attach(project->GetHostApplication());
  ModelViewState state(model, application);
  // Capture and Restore must stay paired around the command and the save. There is no return
  // between them, and a new one would leave the user's view as the picture needed it.
  state.Capture();
  // The host readies the view for a picture first.
  VARIANT_BOOL done = VARIANT_FALSE;
  if (application) application->RunCommand(332, CComBSTR(u""), &done);
  // Stays -1 when the document has no view interface, so a save that never ran is treated as a
  // failure.
  long status = -1;
  done = VARIANT_FALSE;
  if (CComQIPtr<Morvhost::IModelDocView> view(model.p); view) view->SaveBMP(CComBSTR(file), -1, -1, &status, &done);
  state.Restore();
  if (status == 0 && mvuFileExists(file)) {
    *path = file;
  } else {
    // A failed save may still have left a file under the temporary name.
    mvuDeleteFile(file);
  }
}

// ---- Operations made from template rows ----

CustomOperationInterface* GeneralBody::CreateTemplateOperation(int32_t kind) {
  // Negative kinds and the assembly kind are never made for a body. For the others the part is
  // asked first and the factory steps in when there is no part or it makes nothing. Callers must
  // still expect null.
  if (kind < 0 || kind == static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) return nullptr;
  CustomOperationInterface* made = part ? part->CreateCustomOperation(kind, this) : nullptr;
  if (!made) made = CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
  return made;
}

void GeneralBody::FillFromTemplateRow(CustomOperationInterface* operation, const CustomOperationInfo& row) {
  FillTemplateOperationFromRow(operation, row);
  // Each call draws a name from the generator, even for a candidate that is later thrown away.
  operation->SetName(idGenerator.NextName(row.name));
}

void GeneralBody::LinkOperationGeometry(CustomOperationInterface* operation) {
  if (!operation) return;
  // The body is passed as a function, so the host is asked for it only if the helper needs it for
  // this kind of operation.
  AttachTemplateOperationGeometry(operation->GetKind(), operation, [this] { return GetHostBody(); });
}

void GeneralBody::MergeTemplateCustomOperations() {
  // Without a template there is nothing to compare with, so the operations stay as they are.
  if (!templ) return;
  for (const CustomOperationInfo& row : GeneralOpsTemplateRows(*templ)) MergeTemplateRow(row);
  DropUnbackedTemplateOperations(
      *templ, customOperations, [](CustomOperationInterface* operation) { return operation->IsAlwaysIncluded(); },
      DestroyCustomOperation);
}

// Brings the operations that came from one template row in line with it. A matching operation is
// removed if it was automatic and the row no longer is, updated in place if its kind is unchanged,
// and otherwise replaced by a new operation of the row's kind. Afterwards an always included row
// without an automatic operation gets one.
void GeneralBody::MergeTemplateRow(const CustomOperationInfo& row) {
  CustomOperationInterface* candidate = CreateTemplateOperation(row.type);
  if (!candidate) return;
  FillFromTemplateRow(candidate, row);
  // Candidates the body took; every other one is destroyed at the end.
  std::vector<CustomOperationInterface*> made{candidate};
  std::set<CustomOperationInterface*> taken;
  bool hasAutomatic = false;
  bool first = true;
  // Replacements are appended and visited in their turn.
  for (auto it = customOperations.begin(); it != customOperations.end();) {
    // Each visited operation needs its own candidate, because one that was taken now belongs to
    // the list. With three operations that do not match the row, three candidates are made; the
    // last may still become the automatic operation, and the other two are destroyed at the end.
    if (!first) {
      candidate = CreateTemplateOperation(row.type);
      if (!candidate) break;
      FillFromTemplateRow(candidate, row);
      made.push_back(candidate);
    }
    first = false;
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined() || operation->GetTemplateOperationId() != row.id) {
      ++it;
      continue;
    }
    // Only automatic operations go when the row stops being always included; one added by choice
    // stays and is updated below.
    if (operation->IsAlwaysIncluded() && !row.always_include) {
      it = customOperations.erase(it);
      DestroyCustomOperation(operation);
      continue;
    }
    if (operation->IsAlwaysIncluded()) hasAutomatic = true;
    operation->SetSetupCostValue(candidate->GetSetupCostValue());
    operation->SetSetupDistribution(candidate->GetSetupDistribution());
    operation->SetDescription(candidate->GetDescription());
    operation->SetRate(candidate->GetRate());
    if (IsGeometryOperationKind(candidate->GetKind())) SetGeometryUnitType(operation, GeometryUnitType(candidate));
    if (operation->GetKind() == candidate->GetKind()) {
      ++it;
      continue;
    }
    // An operation cannot change its kind, so the candidate takes its place and inherits what the
    // row does not know: the name, an overridden cost and whether it was included automatically.
    candidate->SetName(operation->GetName());
    if (operation->IsCostOverridden()) candidate->SetCostOverride(operation->GetCost());
    candidate->SetAlwaysIncluded(operation->IsAlwaysIncluded());
    LinkOperationGeometry(candidate);
    AddCustomOperation(candidate);
    taken.insert(candidate);
    // The erase comes after the append. If the replaced operation was the last one, the iterator
    // then moves on to the replacement instead of ending the loop.
    it = customOperations.erase(it);
    DestroyCustomOperation(operation);
  }
  // The candidate is null when the loop stopped because none could be made, and a taken one must
  // not be added twice.
  if (row.always_include && !hasAutomatic && candidate && !taken.count(candidate)) {
    candidate->SetName(idGenerator.NextName(candidate->GetDescription()));
    candidate->SetAlwaysIncluded(true);
    LinkOperationGeometry(candidate);
    AddCustomOperation(candidate);
    taken.insert(candidate);
  }
  for (CustomOperationInterface* spare : made) {
    if (!taken.count(spare)) DestroyCustomOperation(spare);
  }
}

bool GeneralBody::RowAppliesToMaterial(const CustomOperationInfo& row) {
  // A row without material classes applies to every material. Otherwise the body's class id is
  // looked up as decimal text: class 5 is searched for as "5" in a list such as "2,5".
  if (row.material_class.IsEmpty()) return true;
  CString own;
  own.Format(u"%d", stockMaterial.GetClassId());
  return mvuCommaListHas(row.material_class, own);
}

// ---- Reset to the template's defaults ----

void GeneralBody::ClearMarkUp() {
  markUpApplied = false;
  markUpType = 0;
  markUpValue = 0.0;
  markUpRuleId = 0;
}

void GeneralBody::ResetToTemplateDefaults(int32_t /*reason*/) {
  // Comes before the rows are examined, because RowAppliesToMaterial asks the stock material for
  // its class and must see the default one.
  stockMaterial.Reset();
  markUpApplied = false;
  markUpType = 0;
  markUpValue = 0.0;
  ruleRecords.clear();
  RevalidateRules();
  markUpSetByUser = false;

  // Operations that some row still stands behind. Whatever is not in here and not user-defined is
  // removed after the rows, so without a template all operations but the user's own go.
  std::set<CustomOperationInterface*> applying;
  if (templ) {
    for (const CustomOperationInfo& row : GeneralOpsTemplateRows(*templ)) {
      // Rows are paired by trimmed description and kind, not by row id as in the merge; the
      // matched operation then receives the row's id.
      const CString rowName = mvuTrimmed(row.name);
      CustomOperationInterface* match = nullptr;
      for (CustomOperationInterface* operation : customOperations) {
        if (operation->IsUserDefined() || operation->GetKind() != row.type) continue;
        if (mvuTrimmed(operation->GetDescription()).CompareNoCase(rowName) != 0) continue;
        if (operation->IsAlwaysIncluded() && !row.always_include) continue;
        match = operation;
        break;
      }
      // A row that is optional and not in use adds nothing; only always included rows create
      // operations here.
      if (!match && !row.always_include) continue;
      // This also applies to a row with a match: the matched operation is not recorded as applying
      // and is removed below.
      if (!RowAppliesToMaterial(row)) continue;
      if (match) {
        match->SetDescription(row.name);
        match->SetRate(row.cost);
        match->SetTemplateOperationId(row.id);
        match->SetSetupCostValue(row.setup_cost);
        match->SetSetupDistribution(row.setup_distribution);
        if (IsGeometryOperationKind(row.type)) SetGeometryUnitType(match, row.unit_type);
        LinkOperationGeometry(match);
        applying.insert(match);
        continue;
      }
      CustomOperationInterface* added = CreateTemplateOperation(row.type);
      if (!added) continue;
      FillFromTemplateRow(added, row);
      added->SetAlwaysIncluded(true);
      LinkOperationGeometry(added);
      AddCustomOperation(added);
      applying.insert(added);
    }
  }
  for (auto it = customOperations.begin(); it != customOperations.end();) {
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined() || applying.count(operation)) {
      ++it;
      continue;
    }
    it = customOperations.erase(it);
    DestroyCustomOperation(operation);
  }
  if (GetBodyKind() != 3) {
    // The body owns its setup groups, so they are deleted before the list of pointers is cleared.
    for (mvmSetupGroup* group : setupGroups) delete group;
    setupGroups.clear();
  }
}

// ---- Refresh of operations and setups ----

void GeneralBody::CalculateCosts(bool resetCustomOperations) {
  if (resetCustomOperations) {
    for (CustomOperationInterface* operation : customOperations) operation->UpdateSetupCosts();
  }
  // Only the members go at this point. The groups must survive until the setups are sorted in,
  // since a setup that names its group is placed by looking that name up.
  for (mvmCustomSetupGroup* group : customSetupGroups) group->ClearMembers();
  for (mvmSetupGroup* group : setupGroups) group->Update(0);
  for (CustomOperationInterface* operation : customOperations) {
    const std::list<mvcSetupCostInterface*> setups = operation->GetSetupCosts();
    GroupSetups(SetupCostList(setups.begin(), setups.end()));
  }
  GroupSetups(localSetups);
  GroupSetups(templateSetups);
  for (auto it = templateSetups.begin(); it != templateSetups.end();) {
    mvcSetupCostInterface* setup = *it;
    if (setup->Update()) {
      ++it;
      continue;
    }
    // Its row is gone from the template.
    if (mvmCustomSetupGroup* group = FindCustomSetupGroupOf(setup)) group->RemoveSetup(setup);
    it = templateSetups.erase(it);
    mvmTemplateSetupFactory::Instance().Destroy(setup);
  }
  for (auto it = customSetupGroups.begin(); it != customSetupGroups.end();) {
    mvmCustomSetupGroup* group = *it;
    std::list<mvcSetupCostInterface*> members;
    group->CollectSetups(members, 0);
    // This test has to wait for the removal above, which can take the last member out of a group.
    if (members.empty()) {
      it = customSetupGroups.erase(it);
      delete group;
      continue;
    }
    group->Update();
    ++it;
  }
}

// A setup that names a group goes there as the user's choice; one without a name is grouped
// automatically by its source. Null entries are skipped.
void GeneralBody::GroupSetups(const SetupCostList& setups) {
  for (mvcSetupCostInterface* setup : setups) {
    if (!setup) continue;
    const CString group = setup->GetGroupName();
    if (!group.IsEmpty()) {
      AddToCustomSetupGroup(group, setup, true);
    } else {
      PlaceInAutomaticCustomGroup(setup, setup->GetSourceName());
    }
  }
}

void GeneralBody::PlaceInAutomaticCustomGroup(mvcSetupCostInterface* setup, const CString& sourceName) {
  // A setup already in a custom group stays there, so repeated calls do not move it or add it
  // twice.
  if (FindCustomSetupGroupOf(setup)) return;
  for (mvmCustomSetupGroup* group : customSetupGroups) {
    if (group->MatchesKey(sourceName)) {
      group->AddSetup(setup, false);
      return;
    }
  }
  // The source name is handed to the new group as its key, so later setups from the same source
  // can join it instead of opening another group.
  auto* group = new mvmCustomSetupGroup(idGenerator.NextName(LoadEngineText(kGeneralCustomGroupText)), sourceName, this);
  customSetupGroups.push_back(group);
  group->AddSetup(setup, false);
}

void GeneralBody::PlaceProcessSetup(mvcSetupCostInterface* setup, int32_t machineId, int32_t kind) {
  if (!setup) return;
  // Groups are compared by a key in which machine 0 counts as -1, so a setup with machineId 0
  // stays in a group whose machine id is -1.
  const int32_t machineKey = machineId == 0 ? -1 : machineId;
  // The setup leaves a group of another machine and joins one of its own machine below.
  for (mvmSetupGroup* group : setupGroups) {
    if (!group->Contains(setup)) continue;
    if (group->GetMachineId() == machineKey) return;
    group->RemoveSetup(setup);
  }
  // Left at its default for every process setup, so it does not tell one setup from another here;
  // machine, two-sidedness and cutting do.
  const mvuVec3d direction;
  const bool cutting = kind == kGeneralCutSetupKind;
  const bool twoSided = setup->IsTwoSided();
  for (mvmSetupGroup* group : setupGroups) {
    if (group->Fits(direction, machineId, twoSided, cutting)) {
      group->AddSetup(setup, false);
      return;
    }
  }
  auto* group = new mvmSetupGroup(idGenerator.NextName(LoadEngineText(kGeneralAutomaticGroupText)), direction,
                                  machineId, this, true, false, cutting, twoSided);
  setupGroups.push_back(group);
  group->AddSetup(setup, false);
}

// ---- Setup groups by name ----

bool GeneralBody::RenameSetupGroup(const CString& oldName, const CString& newName) {
  auto found = GeneralOpsFindNamed(setupGroups, oldName);
  if (found == setupGroups.end() || GeneralOpsFindNamed(setupGroups, newName) != setupGroups.end()) return false;
  (*found)->RenameGroupReferences(oldName, newName);
  (*found)->SetName(newName);
  return true;
}

// Looks only at the custom groups, so a custom group may share its name with an ordinary setup
// group.
bool GeneralBody::RenameCustomSetupGroup(const CString& oldName, const CString& newName) {
  auto found = GeneralOpsFindNamed(customSetupGroups, oldName);
  if (found == customSetupGroups.end() || GeneralOpsFindNamed(customSetupGroups, newName) != customSetupGroups.end())
    return false;
  (*found)->RenameGroupReferences(oldName, newName);
  (*found)->SetName(newName);
  return true;
}

mvmCustomSetupGroup* GeneralBody::FindCustomSetupGroupOf(const mvcSetupCostInterface* setup) {
  for (mvmCustomSetupGroup* group : customSetupGroups) {
    if (group->Contains(setup)) return group;
  }
  return nullptr;
}

void GeneralBody::AddToCustomSetupGroup(const CString& groupName, mvcSetupCostInterface* setup, bool byUser) {
  // A name that no group bears is ignored: no group is created and the setup is not placed by this
  // call.
  auto found = GeneralOpsFindNamed(customSetupGroups, groupName);
  if (found != customSetupGroups.end()) (*found)->AddSetup(setup, byUser);
}

// ---- Template and local setups ----

void GeneralBody::AddTemplateSetup(int32_t setupId) {
  // The factory may return null for a setup id, and then nothing is added. The list therefore
  // never holds null.
  if (mvcSetupCostInterface* setup =
          mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, setupId, this)) {
    templateSetups.push_back(setup);
  }
}

void GeneralBody::RemoveSetup(mvcSetupCostInterface* setup) {
  auto found = std::find(templateSetups.begin(), templateSetups.end(), setup);
  // A setup that is not a template setup is tried as a local one, because each kind must go back
  // to the factory that made it.
  if (found == templateSetups.end()) {
    RemoveLocalSetup(setup);
    return;
  }
  templateSetups.erase(found);
  // A group must not keep a member that is gone.
  RemoveFeatureFromSetupGroups(setup);
  mvmTemplateSetupFactory::Instance().Destroy(setup);
}

// The body keeps ownership of the setup it returns, which may be null. It is not in any group yet;
// the next CalculateCosts places it.
mvcSetupCostInterface* GeneralBody::AddLocalSetup() {
  mvcSetupCostInterface* setup = mvmLocalSetupFactory::Instance().Create(
      mvcSetupCostTypeEnum::LocalSetup, idGenerator.NextName(LoadEngineText(kGeneralLocalSetupText)));
  if (setup) localSetups.push_back(setup);
  return setup;
}

void GeneralBody::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  auto found = std::find(localSetups.begin(), localSetups.end(), setup);
  // The search compares pointers only, so null or a setup of another body is ignored without being
  // touched.
  if (found == localSetups.end()) return;
  localSetups.erase(found);
  RemoveFeatureFromSetupGroups(setup);
  mvmLocalSetupFactory::Instance().Destroy(setup);
}

}  // namespace Weldment
