// The configuration's bodies: one per host body, of the kind the host body suggests or the defaults
// choose; the list kept in step with the host model after each rebuild; replacing a body by one of
// another kind; the active body; the update loops; the body-name filter of a selected host feature.
#include <algorithm>

#include "ConfigurationData.h"

#include "AddinInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingDefaultsInterface.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "MachiningTemplateInterface.h"
#include "PartInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"

#include "com/Variant.h"

namespace Weldment {

namespace {

// Keeps a configuration's list of costing bodies in step with the host's bodies and runs their
// updates. New bodies enter the list through one method that settles the kind, asks the factory
// for the object and gives it a template; synchronising, replacing and changing the type build on
// it and then take the old body out. The list holds plain pointers, so a body must leave the list
// and stop being the active one before it is destroyed. Which bodies an update touches depends on
// the name filter, where an empty filter lets all of them through.
constexpr int32_t kSheetMetal = static_cast<int32_t>(BodyTypeEnum::SheetMetalBody);
constexpr int32_t kMachining = static_cast<int32_t>(BodyTypeEnum::MachiningBody);
constexpr int32_t kCustomCost = static_cast<int32_t>(BodyTypeEnum::CustomCostBody);
constexpr int32_t kWeldment = static_cast<int32_t>(BodyTypeEnum::WeldmentBody);

// Host kind (1 sheet metal, 2 structural member, 3 other solid) to body kind; -1 for anything else.
int32_t BodyKindOfHostKind(long hostKind) {
  switch (hostKind) {
    case 1:
      return kSheetMetal;
    case 2:
      return kWeldment;
    case 3:
      return kMachining;
    default:
      return -1;
  }
}

// A null body gives -1, the same value as an unknown host kind.
int32_t BodyKindOfHostBody(Morvhost::IBody* hostBody) {
  return hostBody ? BodyKindOfHostKind(GetHostBodyKind(hostBody)) : -1;
}

CostingDefaultsInterface* ProjectCostingDefaults() {
  WeldmentPrj* project = GetWeldmentPrj();
  return project ? project->GetCostingDefaults() : nullptr;
}

int32_t GeneralMethodDefault() {
  CostingDefaultsInterface* defaults = ProjectCostingDefaults();
  return defaults ? defaults->GetGeneralMethod() : -1;
}

// Turns the kind a host body suggests into the method the project's defaults name for it, so the
// result may be another kind altogether. It is -1 without a project or defaults.
int32_t DefaultKindFor(int32_t kind) {
  CostingDefaultsInterface* defaults = ProjectCostingDefaults();
  if (!defaults) return -1;
  switch (kind) {
    case kSheetMetal:
      return defaults->GetSheetMetalMethod();
    case kMachining:
      return defaults->GetGeneralMethod();
    case kWeldment:
      return defaults->GetStructuralMemberMethod();
    default:
      return -1;
  }
}

CString HostBodyName(Morvhost::IBody* body) {
  CComBSTR name;
  if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

}  // namespace

bool DestroyBody(BodyInterface* body) {
  // Null is accepted, which lets SynchroniseBodies pass its copy here whether or not it made one.
  if (!body) return false;
  return BodyFactory::Instance().Destroy(static_cast<BodyTypeEnum>(body->GetClassKind()), body);
}

// The host answers whether two proxies stand for the same object; proxies are not compared by address.
CComPtr<Morvhost::IMorvApp> ConfigurationData::HostApplication() {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes the pointer without adding a reference, so this relies on GetHostApp handing over
  // one that the caller has to release.
  if (AddinInterface* addin = GetAddinInterface()) app.Attach(addin->GetHostApp());
  return app;
}

bool ConfigurationData::IsSameHostObject(IUnknown* first, IUnknown* second, Morvhost::IMorvApp* app) {
  if (!first || !second) return false;
  CComPtr<Morvhost::IMorvApp> own;
  // A loop over many bodies passes the application in, so that it is not fetched from the add-in
  // for each comparison; `own` holds the reference until the answer is back.
  if (!app) {
    own = HostApplication();
    app = own;
  }
  long same = 0;
  ++m_sameObjectQueries;
  // Without an application, or with any answer but 1, the objects count as different.
  return app && SUCCEEDED(app->IsSame(first, second, &same)) && same == 1;
}

BodyInterface* ConfigurationData::AddBodyForHostBody(Morvhost::IBody* hostBody, int32_t kind) {
  if (!m_model) return nullptr;
  const mvuPersistentID id = m_model->GetPersistentIdOfHostBody(hostBody);
  // -1 asks for a choice. The host's suggestion stands if the model already has costing data,
  // otherwise the defaults decide. A weldment kind then needs a structural member behind it, or
  // the general method replaces it. A kind given by the caller skips all of this.
  if (kind == -1) {
    kind = BodyKindOfHostBody(hostBody);
    if (!m_model->HasCostingData()) kind = DefaultKindFor(kind);
    if (kind == kWeldment && !m_model->IsStructuralMemberBody(id)) kind = GeneralMethodDefault();
  }
  BodyInterface* body = BodyFactory::Instance().Create(static_cast<BodyTypeEnum>(kind), this, id);
  if (!body) return nullptr;  // a kind without a class (2, -1) makes no body, and no null enters the list

  if (m_weldmentTemplate && kind != kWeldment) {
    CString path;
    // A body that belongs with the sheet metal template gets no path when that template is
    // missing; it does not fall back to the machining one, which serves the remaining kinds.
    if (body->GetBodyCategory() == 0 && kind != kMachining) {
      if (auto sheetMetal = m_weldmentTemplate->GetSheetMetalTemplate()) path = sheetMetal->GetTemplatePath();
    } else if (auto machining = m_weldmentTemplate->GetMachiningTemplate()) {
      path = machining->GetTemplatePath();
    }
    // If the template file is gone, the body stays with what it was created with.
    if (!path.IsEmpty() && mvuFileExists(path)) body->SetTemplate(path, false);
  }
  m_bodies.push_back(body);
  // While one body is active the others are not shown, so a newcomer starts hidden. ChangeBodyType
  // clears the active body beforehand to keep its replacement out of this.
  if (m_activeBody) body->SetHostVisible(false, false);
  if (!body->IsHostBodyValid()) body->UseCustomCost();
  return body;
}

bool ConfigurationData::RemoveBody(BodyInterface* body) {
  if (!body) return false;
  // Operations owned by the body go first, so none is left pointing to a destroyed owner. The body
  // list is not touched here: the caller takes the body out of it.
  for (auto it = m_customOperations.begin(); it != m_customOperations.end();) {
    CustomOperationInterface* operation = *it;
    if (operation->GetOwner() == body) {
      // The entry is erased before its operation is destroyed, so the list does not hold a dead
      // pointer at any moment.
      it = m_customOperations.erase(it);
      DestroyCustomOperation(operation);
    } else {
      ++it;
    }
  }
  return DestroyBody(body);
}

void ConfigurationData::SynchroniseBodies(const HostBodyList& hostBodies) {
  if (!m_model) return;
  // A structural body's settings are carried over a rebuild through a copy of it.
  BodyInterface* carried = nullptr;
  if (m_activeBody && m_activeBody->GetClassKind() == kWeldment)
    carried = BodyFactory::Instance().Clone(BodyTypeEnum::WeldmentBody, m_activeBody, this,
                                            m_activeBody->GetPersistentId());

  const bool legacy = m_model->IsLegacyBodyData();
  const CComPtr<Morvhost::IMorvApp> app = HostApplication();
  // Marks host bodies already claimed, so that two costing bodies cannot both be kept for the same
  // one.
  std::vector<bool> matched(hostBodies.size(), false);
  // Every host body before this one is matched: a search starts here, so that bodies kept in the host's
  // order do not step over all the matched ones each time.
  size_t firstOpen = 0;
  int32_t countBefore = 0;
  int32_t removals = 0;
  bool activeLost = false;
  for (auto it = m_bodies.begin(); it != m_bodies.end();) {
    BodyInterface* body = *it;
    countBefore += body->GetBodyCount();
    CComPtr<Morvhost::IBody> host = m_model->GetHostBodyByPersistentId(body->GetPersistentId());
    const int32_t hostKind = BodyKindOfHostBody(host);
    bool changed = false;
    if (hostKind == kWeldment) {
      const bool member = m_model->IsStructuralMemberBody(body->GetPersistentId());
      const int32_t costingKind = body->GetBodyType();
      // Three cases force a structural host body to be made anew: legacy data, structural costing
      // of a body that is no member any more, and other costing of a member that has no cut-list
      // name.
      changed = legacy || (costingKind == kWeldment && !member) ||
                (costingKind != kWeldment && member && body->GetCutListItemName().IsEmpty());
    }
    bool keep = false;
    if (host && body->GetBodyCategory() == hostKind && !changed) {
      for (size_t i = firstOpen; i < hostBodies.size() && !keep; ++i) {
        // The mark is tested first because IsSameHostObject is a call into the host. With three
        // bodies in host order firstOpen goes 0, 1, 2, 3 and each search needs a single query.
        if (matched[i] || !IsSameHostObject(hostBodies[i], host, app)) continue;
        matched[i] = true;
        keep = true;
      }
      while (firstOpen < matched.size() && matched[firstOpen]) ++firstOpen;
    }
    if (keep) {
      ++it;
      continue;
    }
    // The pointer and the preview flag are dropped before the body is destroyed; otherwise
    // SetActiveBody would later hide a preview through a dead pointer.
    if (body == m_activeBody) {
      activeLost = true;
      m_activeBodyPreviewShown = false;
      m_activeBody = nullptr;
    }
    it = m_bodies.erase(it);
    RemoveBody(body);
    ++removals;
  }

  // New bodies go to the end, so the order may leave the host's: with A and C kept and B new, the
  // list reads A, C, B.
  for (size_t i = 0; i < hostBodies.size(); ++i)
    if (!matched[i]) AddBodyForHostBody(hostBodies[i], -1);

  // Kept bodies and marked host bodies pair off one to one, so the sizes differ only when a host
  // body got no costing body. The list is then thrown away and built again from the start.
  if (m_bodies.size() != hostBodies.size()) {
    for (BodyInterface* body : m_bodies) RemoveBody(body);
    removals += static_cast<int32_t>(m_bodies.size());
    m_bodies.clear();
    // Cleared before the loop below, because AddBodyForHostBody reads it and it may point to a
    // body just destroyed.
    m_activeBody = nullptr;
    for (const auto& host : hostBodies) AddBodyForHostBody(host, -1);
    activeLost = true;
  }

  int32_t countAfter = 0;
  for (BodyInterface* body : m_bodies) {
    // The count is added after the refresh, so countAfter reflects the host as it is now, while
    // countBefore was taken from the old state, removed bodies included.
    body->RefreshHostBodyInfo();
    countAfter += body->GetBodyCount();
  }

  bool keepActive = true;
  // A rebuilt body was appended, so the last one is the candidate for the carried settings. The
  // same type is enough to clear keepActive, but the settings are copied only if the persistent id
  // matches too.
  if (carried && !m_bodies.empty() && removals > 0) {
    BodyInterface* last = m_bodies.back();
    if (last->GetBodyType() == carried->GetBodyType()) {
      keepActive = false;
      if (last->GetPersistentId() == carried->GetPersistentId()) last->CopySettingsFrom(carried, true);
    }
  }

  // The active body survived but the counts moved, so only visibility is set again: all bodies
  // when none is active, else just the active one. Losing the active body leads to a new
  // activation instead.
  if (!activeLost && countBefore != countAfter) {
    const bool noActive = m_activeBody == nullptr;
    for (BodyInterface* body : m_bodies) body->SetHostVisible(noActive || body == m_activeBody, noActive);
  } else if (activeLost) {
    m_activeBody = nullptr;
    if (m_model->IsSingleBody())
      m_model->ActivateBody(m_bodies.empty() ? nullptr : m_bodies.front(), keepActive);
    else
      m_model->ActivateBody(nullptr, true);
  }
  // The copy was never in the list, so nothing else destroys it.
  DestroyBody(carried);
}

BodyInterface* ConfigurationData::ReplaceBodyOfHostBody(Morvhost::IBody* hostBody, int32_t kind) {
  if (!m_model || !hostBody) return nullptr;
  auto it = m_bodies.begin();
  for (; it != m_bodies.end(); ++it) {
    CComPtr<Morvhost::IBody> host = m_model->GetHostBodyByPersistentId((*it)->GetPersistentId());
    if (host && IsSameHostObject(host, hostBody)) break;
  }
  if (it == m_bodies.end()) return nullptr;
  BodyInterface* old = *it;
  // Made first, so that a kind without a class leaves the old body where it was.
  const size_t before = m_bodies.size();
  BodyInterface* replacement = AddBodyForHostBody(hostBody, kind);
  if (!replacement || m_bodies.size() == before) return nullptr;
  old->ReleaseStockPreviews();
  old->ClearCostingData(1);
  m_bodies.erase(it);
  // The old body's options are handed on only if they really are CostingOptions; otherwise the
  // replacement keeps its own.
  if (CostingOptionsManager* options = m_model->GetCostingOptionsManager())
    if (auto* current = dynamic_cast<const CostingOptions*>(old->GetCostingOptions()))
      options->SetBodyOptions(replacement, *current);
  // From here a replacement of another kind refers to the old body, which is why that one is set
  // aside and not destroyed as in ChangeBodyType.
  if (kind != kSheetMetal) replacement->SetSheetMetalBody(old);
  m_replacedBodies.push_back(old);  // the new body may refer to it

  const bool wasActive = old == m_activeBody;
  if (wasActive) {
    m_activeBodyPreviewShown = false;
    m_activeBody = nullptr;
  }
  // A sole body is activated in any case, one of several only if it takes the place of the active
  // one.
  BodyInterface* toActivate = nullptr;
  if (m_bodies.size() == 1)
    toActivate = m_bodies.front();
  else if (wasActive)
    toActivate = replacement;
  if (toActivate || m_bodies.size() == 1) m_model->ActivateBody(toActivate, true);
  return replacement;
}

BodyInterface* ConfigurationData::ChangeBodyType(BodyInterface* body, int32_t kind) {
  if (!body || !m_model) return nullptr;
  // A sheet metal body takes the path that keeps the old body. Only two outcomes exist there: a
  // request for any kind but sheet metal, custom cost included, gives machining.
  if (body->GetClassKind() == kSheetMetal) {
    CComPtr<Morvhost::IBody> host = m_model->GetHostBodyByPersistentId(body->GetPersistentId());
    return ReplaceBodyOfHostBody(host, kind != kSheetMetal ? kMachining : kSheetMetal);
  }
  // Read before the replacement is added, while the model still has its old set of bodies.
  const bool singleBody = m_model->IsSingleBody();
  auto it = std::find(m_bodies.begin(), m_bodies.end(), body);
  if (it == m_bodies.end()) return nullptr;
  // Set aside while the replacement is made, so that it is not hidden as a further body beside an
  // active one; put back if no body results.
  BodyInterface* active = m_activeBody;
  m_activeBody = nullptr;
  CComPtr<Morvhost::IBody> host = m_model->GetHostBodyByPersistentId(body->GetPersistentId());
  BodyInterface* replacement = AddBodyForHostBody(host, kind);
  if (!replacement) {
    m_activeBody = active;
    return nullptr;
  }
  m_bodies.erase(it);
  // The copy has to come before RemoveBody below, which destroys the source.
  replacement->CopySettingsFrom(body, singleBody);
  const bool wasActive = active == body;
  m_activeBody = wasActive ? nullptr : active;
  if (wasActive) m_activeBodyPreviewShown = false;
  body->ReleaseStockPreviews();
  body->ClearCostingData(1);
  RemoveBody(body);
  // With several bodies and another one active, nothing is activated and that body stays active.
  BodyInterface* toActivate = singleBody ? m_bodies.front() : (wasActive ? replacement : nullptr);
  if (toActivate || singleBody) m_model->ActivateBody(toActivate, true);
  return replacement;
}

void ConfigurationData::SetActiveBody(BodyInterface* body) {
  // The flag is cleared wherever the active body is removed, so a preview is hidden only on a body
  // that still exists.
  if (m_activeBody && m_activeBodyPreviewShown) m_activeBody->HideCurrentStockPreview();
  m_activeBodyPreviewShown = true;
  if (body && body != m_activeBody) body->ShowCurrentStockPreview();
  BodyInterface* previous = m_activeBody;
  // A body whose host body is no longer valid cannot be active; the configuration then counts as
  // having none, as it does for null.
  m_activeBody = body && body->IsHostBodyValid() ? body : nullptr;
  if (m_activeBody && m_activeBody != previous) m_activeBody->MarkUpdated();
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
    bridge->SendUsageText(m_activeBody ? u"Single body environment Enabled" : u"Multi body environment Enabled");
}

void ConfigurationData::UpdateBodyLoop(bool clearFirst) {
  m_previousTotal = m_totalCost;
  for (BodyInterface* body : m_bodies) {
    const bool customCost = body->GetBodyType() == kCustomCost;
    // Bodies are cleared one by one just before their own update, so when an update fails the
    // later ones still have their old figures.
    if (clearFirst && !customCost && !body->IsExcluded() && IsBodyIncluded(body)) body->ClearCostingData(1);
    // A refresh takes all included bodies except custom-cost and excluded ones. A plain update
    // asks for more: the body must already have a total, no custom cost, and be ready for costing.
    const bool updatable = clearFirst ? !customCost && !body->IsExcluded() && IsBodyIncluded(body)
                                      : body->HasTotalCost() && !body->IsExcluded() && !body->HasCustomCost() &&
                                            body->IsReadyForCosting() && IsBodyIncluded(body);
    if (updatable) {
      if (!body->Update(true)) {
        // The first failure ends the loop; the pending mark stays on the model until a later run
        // gets through the whole list.
        if (m_model) m_model->SetBodyUpdatePending(true);
        return;
      }
    } else if (customCost && body->HasCustomDensity()) {
      // Custom-cost bodies take their cost from a figure of the body. Density is asked first and
      // the imported index only without it; neither exclusion nor the name filter stops this step.
      body->SetCustomCost(body->GetWeightByDensity(), false);
    } else if (customCost && body->HasImportedCostIndex()) {
      body->SetCustomCost(body->CreateVolumeFeature(), false);
    }
  }
  if (m_model) m_model->SetBodyUpdatePending(false);
}

void ConfigurationData::UpdateBodies() { UpdateBodyLoop(false); }

void ConfigurationData::RefreshBodies() { UpdateBodyLoop(true); }

BodyInterface* ConfigurationData::FindBodyByName(CString name) {
  for (BodyInterface* body : m_bodies)
    if (body->GetName() == name) return body;
  return nullptr;
}

void ConfigurationData::RefreshBodyNameFilter(IUnknown* hostObject) {
  // Cleared before anything can fail, so an object that is no feature, or a failed read, ends with
  // no filter and all bodies included.
  m_bodyNameFilter.clear();
  CComQIPtr<Morvhost::IFeature> feature(hostObject);
  if (!feature) return;
  // The body counts cap the number of names: bodies standing for 1 and 3 host bodies allow 4, and
  // reading stops there.
  int32_t wanted = 0;
  for (BodyInterface* body : m_bodies) wanted += body->GetBodyCount();
  CComVariant bodies;
  if (FAILED(feature->GetBodies(&bodies)) || bodies.vt != (VT_ARRAY | VT_DISPATCH)) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(bodies.parray, 1, &lower);
  SafeArrayGetUBound(bodies.parray, 1, &upper);
  for (LONG i = lower; i <= upper && static_cast<int32_t>(m_bodyNameFilter.size()) < wanted; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(bodies.parray, &i, &item);
    CComQIPtr<Morvhost::IBody> body(item);
    if (body) m_bodyNameFilter.emplace(HostBodyName(body), 0);
  }
}

bool ConfigurationData::IsBodyIncluded(BodyInterface* body) {
  if (!body || !m_model) return false;
  if (m_bodyNameFilter.empty() || m_bodyNameFilter.count(body->GetName())) return true;
  // Only a structural body goes further, because it can stand for several host bodies whose names
  // differ from its own.
  if (body->GetClassKind() != kWeldment) return false;
  CComPtr<Morvhost::IBody> host = body->GetHostBody();
  // A structural body whose host body is not found is included rather than dropped.
  if (!host || m_bodyNameFilter.count(HostBodyName(host))) return true;
  // Body names compare exactly; cut-list names ignore case.
  for (const auto& entry : m_bodyNameFilter) {
    CString cutList;
    // A selected host body brings in the costing body of its whole cut list: if the filter has
    // "Trim3" and the model finds it in "Beam A", the body named "BEAM A" is included.
    m_model->FindCutListNameOfBody(cutList, entry.first);
    if (!cutList.IsEmpty() && cutList.CompareNoCase(body->GetName()) == 0) return true;
  }
  return false;
}

void ConfigurationData::CopyBodySettingsFrom(const ConfigurationData& other) {
  // The template comes first, so that the settings copied below are laid over it.
  if (other.m_weldmentTemplate) ApplyTemplate(other.m_weldmentTemplate->GetTemplatePath(), false, true);
  const bool otherSingle = other.m_bodies.size() == 1;
  for (BodyInterface* body : m_bodies) {
    for (BodyInterface* source : other.m_bodies) {
      if (!body->IsSameBody(source)) continue;
      body->CopySettingsFrom(source, otherSingle);
      // The first matching source wins; a body without a match keeps its own settings.
      break;
    }
  }
}

void ConfigurationData::ResetBodyFlags() {
  for (BodyInterface* body : m_bodies) {
    body->ResetHostChangeStamp();
    body->ApplyTemplateNumberFormat();
  }
}

}  // namespace Weldment
