// The user's edits as test drivers make them: each changes the model the way the host would and raises,
// inside the call and in the host's order, the document notifications the host raises for that edit.
// Item types in notification arguments: 1 configuration, 2 component, 3 feature.
#include <algorithm>
#include <functional>
#include <utility>

#include "CutListFolders.h"
#include "GeometryBridge.h"
#include "HostVariants.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace Morvhost {

namespace {

enum ItemType : long { kItemConfiguration = 1, kItemComponent = 2, kItemFeature = 3 };

// Owns the VARIANT arguments of one raise.
class Args {
 public:
  // The adders return the object itself so calls can be chained, and the order of the chain is the
  // order of the event's arguments.
  Args& Long(long value) { return Add([&](VARIANT& v) { v.vt = VT_I4; v.lVal = value; }); }
  Args& Short(short value) { return Add([&](VARIANT& v) { v.vt = VT_I2; v.iVal = value; }); }
  Args& Text(const CString& text) {
    // The string allocated here belongs to the VARIANT and is freed by VariantClear in the
    // destructor.
    return Add([&](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = SysAllocString(text.GetString()); });
  }
  Args& Object(IDispatch* object) {
    return Add([&](VARIANT& v) {
      v.vt = VT_DISPATCH;
      v.pdispVal = object;
      // Balances the Release that VariantClear does. A null object is a valid argument;
      // InsertFeature passes one when there is no owner.
      if (object) object->AddRef();
    });
  }
  ~Args() {
    // VARIANT is a plain struct, so the vector would not free its strings or release its objects.
    // Callers use a temporary Args, which lives to the end of the full statement, so the arguments
    // stay valid while handlers run.
    for (VARIANT& v : m_values) VariantClear(&v);
  }
  HRESULT RaiseOn(HostDocument* doc, DISPID dispid) {
    // The length of a braced list is fixed when compiled, hence one case for each count. Four is
    // the limit, reached by RaiseComponentStateChanged; an event with more arguments needs a new
    // case.
    switch (m_values.size()) {
      case 0: return doc->Raise(dispid);
      case 1: return doc->Raise(dispid, {m_values[0]});
      case 2: return doc->Raise(dispid, {m_values[0], m_values[1]});
      case 3: return doc->Raise(dispid, {m_values[0], m_values[1], m_values[2]});
      default: return doc->Raise(dispid, {m_values[0], m_values[1], m_values[2], m_values[3]});
    }
  }

 private:
  Args& Add(const std::function<void(VARIANT&)>& set) {
    VARIANT v;
    VariantInit(&v);
    set(v);
    // A bitwise copy: ownership passes to the stored element, so the local v must not be cleared.
    m_values.push_back(v);
    return *this;
  }
  std::vector<VARIANT> m_values;
};

// The top-level feature named `name` (tree order), or null.
host::GeomFeature* FindFeature(std::vector<host::GeomFeature>& features, const std::string& name) {
  // Searches nested features too, depth first: a feature comes before its children, and those come
  // before its next sibling. The pointer returned goes into these vectors and is lost when they
  // grow or shrink.
  for (auto& f : features) {
    if (f.name == name) return &f;
    if (host::GeomFeature* sub = FindFeature(f.subFeatures, name)) return sub;
  }
  return nullptr;
}

bool EraseFeature(std::vector<host::GeomFeature>& features, const std::string& name) {
  for (auto it = features.begin(); it != features.end(); ++it) {
    if (it->name == name) {
      // Erasing invalidates the iterator, so the function returns at once. The feature's
      // subFeatures go with it. The search order is that of FindFeature, so both settle on the
      // same feature.
      features.erase(it);
      return true;
    }
    if (EraseFeature(it->subFeatures, name)) return true;
  }
  return false;
}

int LargestFeatureId(const std::vector<host::GeomFeature>& features) {
  // An empty list gives 0, so the first feature inserted gets id 1. For ids 3 and 8 with a 12
  // nested under 3 the result is 12.
  int largest = 0;
  for (const auto& f : features) largest = std::max({largest, f.id, LargestFeatureId(f.subFeatures)});
  return largest;
}

CComPtr<IFeature> FeatureObject(HostDocument* doc, const CString& name) {
  CComPtr<IFeature> feature;
  CComBSTR text(name);
  // The result code is not looked at; the pointer stays null if no object is handed back, and the
  // event then carries null.
  bridge::GetFeatureByName(doc, text, &feature);
  return feature;
}

}  // namespace

void HostDocument::RaiseComponentStateChanged(const CString& name, short oldState, short newState) {
  // No event for a change that is none. Otherwise the old state travels as a VT_I2 and the new one
  // as a VT_I4, so a handler must read the two differently.
  if (oldState == newState) return;
  Args().Long(kItemComponent).Text(name).Short(oldState).Long(newState).RaiseOn(this, 25);
}

// ---- part features ----

HRESULT HostDocument::InsertFeature(const CString& name, const CString& typeName) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocPART || name.IsEmpty() || typeName.IsEmpty() || !m_description.ActiveConfiguration())
    return E_INVALIDARG;
  auto& features = ActiveGeometry().features;
  // Names must be unique in the whole tree, nested features included, because the edits here find
  // their feature by name alone.
  if (FindFeature(features, name.ToUtf8())) return E_INVALIDARG;
  // Comes after the checks, so a refused insert does not count as an edit.
  NoteEdit();
  host::GeomFeature feature;
  // One above the largest id in the active geometry, nested features included. Once the feature
  // with the highest id is deleted, its number is given out again.
  feature.id = LargestFeatureId(features) + 1;
  feature.name = name.ToUtf8();
  feature.typeName = typeName.ToUtf8();
  features.push_back(std::move(feature));
  // Fetched only after the feature is in the tree, since the object is looked up by name in the
  // model.
  CComPtr<IFeature> object = FeatureObject(this, name);
  Args().Long(kItemFeature).Text(name).RaiseOn(this, 16);  // item added
  Args().Object(object).Object(nullptr).RaiseOn(this, 25);  // feature inserted (feature, owner or null)
  RaiseModelChanged();
  return S_OK;
}

HRESULT HostDocument::EditFeature(const CString& name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocPART || !m_description.ActiveConfiguration() ||
      !FindFeature(ActiveGeometry().features, name.ToUtf8()))
    return E_INVALIDARG;
  // The feature's own data is not changed; the edit consists of this note and the two
  // notifications that follow.
  NoteEdit();
  CComPtr<IFeature> object = FeatureObject(this, name);
  Args().Object(object).RaiseOn(this, 24);  // feature edited
  RaiseModelChanged();
  return S_OK;
}

HRESULT HostDocument::DeleteFeature(const CString& name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocPART || !m_description.ActiveConfiguration() ||
      !FindFeature(ActiveGeometry().features, name.ToUtf8()))
    return E_INVALIDARG;
  NoteEdit();
  host::GeomFeature* deleted = FindFeature(ActiveGeometry().features, name.ToUtf8());
  // Copied now because the pointer is dead after EraseFeature, while the patterns' seeds must
  // still be searched for this id.
  const int id = deleted->id;
  // A member feature owns its bodies: they go with it.
  if (deleted->typeName == "WeldMemberFeat") {
    // The body names appear in the geometry's body list and in the cut lists, and the member
    // itself is listed in the weldment; each place has to be cleared. A cut list that loses its
    // last body stays, empty.
    host::HostGeometry& g = ActiveGeometry();
    const std::vector<std::string> bodies = deleted->bodies;
    std::erase_if(g.bodies, [&](const host::GeomBody& b) {
      return std::find(bodies.begin(), bodies.end(), b.name) != bodies.end();
    });
    if (g.weldment) {
      std::erase_if(g.weldment->members, [&](const host::StructuralMember& m) { return m.name == deleted->name; });
      for (auto& list : g.weldment->cutLists)
        std::erase_if(list.bodies, [&](const std::string& b) {
          return std::find(bodies.begin(), bodies.end(), b) != bodies.end();
        });
    }
  }
  // Must come after the block above, which still reads the feature through its pointer.
  EraseFeature(ActiveGeometry().features, name.ToUtf8());
  // Patterns forget the deleted seed; a pattern left with no seed goes with it, as in the host.
  std::vector<CString> orphans;
  // Erase returns how many seeds it removed, so a pattern that had none to begin with is not taken
  // for an orphan. With seeds 5 and 7, deleting 5 leaves the pattern with 7; deleting 7 as well
  // orphans it. Orphans are only noted by name, since deleting them here would change the lists
  // being walked.
  std::function<void(std::vector<host::GeomFeature>&)> forget = [&](std::vector<host::GeomFeature>& list) {
    for (auto& f : list) {
      if (f.pattern && std::erase(f.pattern->seeds, id) && f.pattern->seeds.empty())
        orphans.push_back(CString::FromUtf8(f.name));
      forget(f.subFeatures);
    }
  };
  forget(ActiveGeometry().features);
  Args().Long(kItemFeature).Text(name).RaiseOn(this, mrvPartItemDeleted);
  RaiseModelChanged();
  // Runs after this feature's own events, so each orphan reports its deletion after that of its
  // seed. The recursion also takes care of patterns seeded by a pattern. The result is ignored: an
  // orphan may already have gone along with its parent or through a handler.
  for (const CString& orphan : orphans) DeleteFeature(orphan);
  return S_OK;
}

HRESULT HostDocument::RenameFeature(const CString& oldName, const CString& newName) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocPART || !m_description.ActiveConfiguration() || newName.IsEmpty()) return E_INVALIDARG;
  auto& features = ActiveGeometry().features;
  host::GeomFeature* feature = FindFeature(features, oldName.ToUtf8());
  // Giving a feature the name it already has is refused too, because the second search finds the
  // feature itself.
  if (!feature || FindFeature(features, newName.ToUtf8())) return E_INVALIDARG;
  NoteEdit();
  // Has to run before the next line: it is given the feature while that still bears its old name,
  // along with the new one.
  host::RenameCutListOfFolder(ActiveGeometry(), *feature, newName.ToUtf8());
  feature->name = newName.ToUtf8();
  Raise(mrvPartTreeRebuilt);  // the tree shows the new name; the model itself is unchanged
  return S_OK;
}

// ---- configurations and components ----

HRESULT HostDocument::RenameConfiguration(const CString& oldName, const CString& newName) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* configuration = m_description.FindConfiguration(oldName);
  // Also refuses a rename to the same name, which the last lookup would find.
  if (!configuration || newName.IsEmpty() || m_description.FindConfiguration(newName)) return E_INVALIDARG;
  NoteEdit();
  configuration->name = newName;
  // The active configuration is remembered by name, so it has to follow the rename; otherwise the
  // stored name would match no configuration.
  if (m_description.activeConfiguration == oldName) m_description.activeConfiguration = newName;
  Args().Long(kItemConfiguration).Text(oldName).Text(newName).RaiseOn(this, 19);  // item renamed
  return S_OK;
}

HRESULT HostDocument::AddComponent(const CString& name, const CString& path) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* active = m_description.ActiveConfiguration();
  // A slash is refused here and in RenameComponent, so neither call can put one into a component's
  // name.
  if (m_description.type != mrvDocASSEMBLY || !active || name.IsEmpty() || name.Find(u'/') >= 0 || path.IsEmpty())
    return E_INVALIDARG;
  // Uniqueness is checked in the active configuration only; the same name may exist in another
  // one.
  for (const auto& c : active->components)
    if (c.name == name) return E_INVALIDARG;
  NoteEdit();
  ModelComponent component;
  component.name = name;
  component.path = path;
  // The component is in the model before any event goes out, so a handler asking for it by name
  // can find it.
  active->components.push_back(component);
  Args().Long(kItemComponent).Text(name).RaiseOn(this, 18);  // item added
  RaiseModelChanged();
  return S_OK;
}

HRESULT HostDocument::DeleteComponent(const CString& name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* active = m_description.ActiveConfiguration();
  if (m_description.type != mrvDocASSEMBLY || !active) return E_INVALIDARG;
  auto& components = active->components;
  auto it = std::find_if(components.begin(), components.end(), [&](const ModelComponent& c) { return c.name == name; });
  if (it == components.end()) return E_INVALIDARG;
  // Noted only once the component is known to exist, so a failed delete is not an edit.
  NoteEdit();
  components.erase(it);
  std::erase_if(m_selection, [](const SelectedItem& item) { return !item.object; });
  Args().Long(kItemComponent).Text(name).RaiseOn(this, 20);  // item deleted
  RaiseModelChanged();
  return S_OK;
}

HRESULT HostDocument::RenameComponent(const CString& oldName, const CString& newName) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* active = m_description.ActiveConfiguration();
  if (m_description.type != mrvDocASSEMBLY || !active || newName.IsEmpty() || newName.Find(u'/') >= 0)
    return E_INVALIDARG;
  ModelComponent* found = nullptr;
  // One pass both looks for a clash and finds the component. It cannot stop at oldName, since a
  // later component may already have newName. Equal names are refused by the first test.
  for (auto& c : active->components) {
    if (c.name == newName) return E_INVALIDARG;
    if (c.name == oldName) found = &c;
  }
  if (!found) return E_INVALIDARG;
  NoteEdit();
  found->name = newName;
  Args().Long(kItemComponent).Text(oldName).Text(newName).RaiseOn(this, 19);  // item renamed
  return S_OK;
}

HRESULT HostDocument::EditComponentInContext(const CString& name) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocASSEMBLY || !m_app) return E_INVALIDARG;
  ModelComponent component;
  if (!FindComponent(ActiveConfigurationId(), name, &component, nullptr)) return E_INVALIDARG;
  std::string error;
  // The component's document is opened before anything is raised; if that fails, the caller gets
  // E_INVALIDARG and no event has been sent.
  CComPtr<HostDocument> model = m_app->OpenDocument(component.path, error);
  if (!model) return E_INVALIDARG;
  // Handlers run inside the command and may release the caller's reference; this one keeps the
  // document alive to the end of the call.
  CComPtr<IModelDocument> keep(this);
  // The host's edit-in-context command: 14 when it starts, 15 (edited document, its type) when it ends.
  m_app->SetCommandAction(868, [&] {
    Raise(14);
    Args().Object(static_cast<IModelDocument*>(model.p)).Long(model->Description().type).RaiseOn(this, 15);
  });
  VARIANT_BOOL done = VARIANT_FALSE;
  CComBSTR title(u"");
  m_app->RunCommand(868, title, &done);
  // The action captured local variables by reference, model among them, so it must be removed
  // before they go out of scope.
  m_app->SetCommandAction(868, nullptr);
  return S_OK;
}

// ---- selection, reload, saving ----

HRESULT HostDocument::UserSelect(const std::vector<CString>& names) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Each name is resolved before the selection changes. One unknown name ends the call with the
  // old selection intact and no event raised.
  std::vector<CComPtr<IDispatch>> objects;
  for (const CString& name : names) {
    CComPtr<IDispatch> object;
    if (m_description.type == mrvDocASSEMBLY) {
      CComPtr<IComponent> component;
      ModelComponent found;
      // Both steps must succeed: the name has to exist in the active configuration, and an object
      // for it has to be obtained.
      if (FindComponent(ActiveConfigurationId(), name, &found, nullptr) &&
          SUCCEEDED(GetComponentObject(ActiveConfigurationId(), name, &component)))
        object = static_cast<IDispatch*>(component.p);
    } else if (CComPtr<IFeature> feature = FeatureObject(this, name)) {
      object = static_cast<IDispatch*>(feature.p);
    } else {
      VARIANT bodies;
      // Starts out as VT_EMPTY, so if GetBodies fills nothing in, the type test fails and the loop
      // is skipped. Bodies are tried only when no feature has the name, so a feature wins over a
      // body of the same name.
      VariantInit(&bodies);
      bridge::GetBodies(this, -1, VARIANT_FALSE, &bodies);
      if (bodies.vt == (VT_ARRAY | VT_DISPATCH))
        for (LONG i = 0; i < static_cast<LONG>(bodies.parray->rgsabound[0].cElements) && !object; ++i) {
          IDispatch* item = nullptr;
          // Hands out a counted reference, which the Release at the end of the loop body gives
          // back; object takes its own reference when the body matches.
          SafeArrayGetElement(bodies.parray, &i, &item);
          CComQIPtr<IBody> body(item);
          BSTR text = nullptr;
          if (body && SUCCEEDED(body->GetName(&text)) && CString(text) == name) object = item;
          SysFreeString(text);
          if (item) item->Release();
        }
      VariantClear(&bodies);
    }
    if (!object) return E_INVALIDARG;
    objects.push_back(object);
  }
  // An empty list of names is allowed: it clears the selection and still raises the new-selection
  // events.
  m_selection.clear();
  for (auto& object : objects) m_selection.push_back({object, 0});
  if (m_description.type == mrvDocASSEMBLY) {
    Raise(86);  // new selection
  } else {
    Raise(5);   // new selection
    Raise(70);  // the selection settled
  }
  return S_OK;
}

HRESULT HostDocument::UserClearSelection() {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  m_selection.clear();
  // Only a part reports the clearing; other document types lose their selection without an event.
  if (m_description.type == mrvDocPART) Raise(17);  // selections cleared
  return S_OK;
}

// ---- regeneration and component documents ----

HRESULT HostDocument::ForceRebuild() {
  CComPtr<IModelDocument> keep(static_cast<IModelDocument*>(this));  // a handler may drop the caller's last reference
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type == mrvDocDRAWING) return E_INVALIDARG;
  if (m_description.type == mrvDocPART) {
    // The model is not changed and no edit is noted here; the rebuild consists of its events,
    // which for a part come without the bracketing pair used for an assembly.
    Raise(42);  // regenerated
    Raise(mrvPartTreeRebuilt);
    Raise(mrvPartUpdated);
    return S_OK;
  }
  // An assembly brackets its regeneration: the components are placed anew inside it.
  Raise(63);  // regeneration begins
  Raise(42);  // regenerated
  Raise(74);  // components placed
  Raise(mrvAssemblyUpdated);
  Raise(29);  // regeneration ended
  return S_OK;
}

HRESULT HostDocument::ResolveLightweightComponents() {
  CComPtr<IModelDocument> keep(static_cast<IModelDocument*>(this));  // a handler may drop the caller's last reference
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  ModelConfiguration* active = m_description.ActiveConfiguration();
  if (m_description.type != mrvDocASSEMBLY || !active) return E_INVALIDARG;
  // std::exchange stores the resolved state and yields the old one for the event. With three
  // components of which two are lightweight, two entries are collected, giving two state events
  // ahead of the closing ones.
  std::vector<std::pair<CString, short>> resolved;  // raised after the model holds every new state
  for (auto& component : active->components)
    if (component.suppression == mrvComponentLightweight || component.suppression == mrvComponentFullyLightweight)
      resolved.push_back({component.name, std::exchange(component.suppression, short{mrvComponentFullyResolved})});
  // If nothing was lightweight, no edit is noted, but the three closing events are raised all the
  // same.
  if (!resolved.empty()) NoteEdit();
  for (const auto& [name, old] : resolved) RaiseComponentStateChanged(name, old, mrvComponentFullyResolved);
  Raise(36);  // the components' documents came into the session
  Raise(42);  // regenerated
  Raise(mrvAssemblyUpdated);
  return S_OK;
}

HRESULT HostDocument::ReloadComponents() {
  CComPtr<IModelDocument> keep(static_cast<IModelDocument*>(this));  // a handler may drop the caller's last reference
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type != mrvDocASSEMBLY || !m_description.ActiveConfiguration()) return E_INVALIDARG;
  // Only the events are raised; the component list is left as it is and no edit is noted.
  Raise(35);  // the components' documents were read again
  Raise(42);  // regenerated
  Raise(mrvAssemblyUpdated);
  return S_OK;
}

HRESULT HostDocument::Reload() {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  if (m_description.type == mrvDocDRAWING) return E_INVALIDARG;
  // The model is read again as it was saved; objects handed out so far are gone.
  DisconnectEntities();
  // Raised after the entities are cut off, so handlers already find the old objects disconnected.
  // Event numbers depend on the document type: 20 is the reload of a part but a deleted item on an
  // assembly, and 24 is the reload of an assembly but an edited feature on a part.
  Raise(m_description.type == mrvDocPART ? 20 : 24);
  return S_OK;
}

HRESULT HostDocument::UserSave() {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Goes out before Save, so handlers can still act on the document first. What the raise returns
  // is not looked at, and the save goes ahead regardless.
  if (m_description.type == mrvDocPART) Args().Text(m_description.path).RaiseOn(this, 26);  // about to save
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  Save(&errors, &done);
  // Success is judged by done alone; the error bits and the result of Save are not passed on.
  return done ? S_OK : E_FAIL;
}

HRESULT HostDocument::UserSaveAs(const CString& path) {
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // Checked before the event, so handlers are not told of a save that cannot take place.
  if (path.IsEmpty()) return E_INVALIDARG;
  // Carries the new path, while UserSave sends the document's current one under a different event
  // number.
  if (m_description.type == mrvDocPART) Args().Text(path).RaiseOn(this, 6);  // about to save under a new name
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  CComBSTR target(path);
  SaveAs(target, 0, 0, &errors, &done);
  return done ? S_OK : E_FAIL;
}

}  // namespace Morvhost
