// Structural members: a member feature's groups with their segments and settings (from the model
// description), new groups made by the document, and inserting a member feature, which makes one body per
// segment shaped as the member body that segment already carries (the stand-in has no sketches to sweep).
#include "HostMembers.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "FeatureObject.h"
#include "GeometryBridge.h"
#include "HostVariants.h"
#include "host/GeometryInterfaces.h"
#include "host/HostDocument.h"
#include "host/MemberInterfaces.h"

namespace Morvhost {

namespace {

// The member entry of a member feature: the one named as the feature, else the one of a body it made.
host::StructuralMember* MemberOf(HostDocument* doc, int featureId) {
  // Both conditions are tested before the active geometry is asked for.
  if (doc->IsClosed() || !doc->Description().ActiveConfiguration()) return nullptr;
  host::HostGeometry& g = doc->ActiveGeometry();
  host::GeomFeature* f = host::FindFeature(g, featureId).feature;
  if (!f || !g.weldment) return nullptr;
  // Members are tried in their stored order and either test is enough, so the first match wins.
  // The result points into the live member list and holds only until that list changes, which is
  // why callers keep the feature id and look the member up again.
  for (auto& m : g.weldment->members)
    if (m.name == f->name || std::find(f->bodies.begin(), f->bodies.end(), m.body) != f->bodies.end()) return &m;
  return nullptr;
}

class HostPathSegment final : public HostObject<IPathSegment> {
 public:
  // A segment is nothing but its name, and the key is built from that name, so the name alone
  // identifies it within the document.
  HostPathSegment(HostDocument* doc, std::string name)
      : HostObject(doc, "segment:" + name, "Morvhost::PathSegment"), m_name(std::move(name)) {}
  HRESULT GetName(BSTR* name) override {
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    return ReturnBstr(CString::FromUtf8(m_name), name);
  }
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
};

// The key must be the same text that the HostPathSegment constructor passes to its base, because
// the object is taken out of the document's table under that key when it goes.
CComPtr<IPathSegment> SegmentObject(HostDocument* doc, const std::string& name) {
  CComPtr<IPathSegment> segment;
  doc->GetEntity<IPathSegment>("segment:" + name, [&] { return new HostPathSegment(doc, name); }, &segment);
  return segment;
}

// A group of a member in the model (member name and index) or a new one the document made (its own data).
class HostMemberGroup final : public HostObject<IMemberGroup> {
 public:
  // The empty key keeps groups out of the document's table of live entities. Two objects made for
  // the same feature and index therefore share the model's data, but each has its own m_object.
  HostMemberGroup(HostDocument* doc, int featureId, size_t index)
      : HostObject(doc, std::string(), "Morvhost::MemberGroup"), m_featureId(featureId), m_index(index) {}
  explicit HostMemberGroup(HostDocument* doc) : HostObject(doc, std::string(), "Morvhost::MemberGroup") {}

  // The group's data; null when its member or the group itself is gone.
  host::MemberGroup* Data() {
    // A negative feature id marks a group that is not in the model; its data lives in this object
    // and is always found.
    if (m_featureId < 0) return &m_own;
    host::StructuralMember* member = MemberOf(Document(), m_featureId);
    return member && m_index < member->groups.size() ? &member->groups[m_index] : nullptr;
  }

  HRESULT GetItemCount(long* count) override {
    if (!count) return E_POINTER;
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    *count = static_cast<long>(g->segments.size());
    return S_OK;
  }
  HRESULT GetItems(VARIANT* items) override {
    if (!items) return E_POINTER;
    VariantInit(items);
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    // An empty group gives S_OK with the variant left VT_EMPTY, not an array of length zero.
    if (g->segments.empty()) return S_OK;
    items->vt = VT_ARRAY | VT_DISPATCH;
    items->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(g->segments.size()));
    for (LONG i = 0; i < static_cast<LONG>(g->segments.size()); ++i) {
      CComPtr<IPathSegment> segment = SegmentObject(Document(), g->segments[static_cast<size_t>(i)]);
      // SafeArrayPutElement adds a reference of its own for a dispatch element, so the smart
      // pointer may release its reference at the end of the turn.
      SafeArrayPutElement(items->parray, &i, static_cast<IDispatch*>(segment.p));
    }
    return S_OK;
  }
  // Replaces the segment list, keeping only the segments' names. All names are collected before
  // the group is touched, so one bad item fails the call and leaves the group and the undo history
  // as they were. An array without elements empties the group.
  HRESULT SetItems(VARIANT items) override {
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    if (items.vt != (VT_ARRAY | VT_DISPATCH) || !items.parray || items.parray->cDims != 1) return E_INVALIDARG;
    std::vector<std::string> names;
    for (LONG i = 0; i < static_cast<LONG>(items.parray->rgsabound[0].cElements); ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(items.parray, &i, &item);
      CComQIPtr<IPathSegment> segment(item);
      // SafeArrayGetElement hands out an added reference, which is given back here; segment holds
      // its own by now.
      if (item) item->Release();
      BSTR name = nullptr;
      if (!segment || FAILED(segment->GetName(&name))) return E_INVALIDARG;
      names.push_back(CString(name).ToUtf8());
      SysFreeString(name);
    }
    Edit();
    // Looks the group up again instead of using the pointer found before Edit, so the write still
    // reaches the right place if noting the edit moved the model's data.
    if ((g = Data())) g->segments = std::move(names);
    return S_OK;
  }
  HRESULT GetFlag(long index, VARIANT_BOOL* flag) override {
    if (!flag) return E_POINTER;
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    if (index < 0 || index > 3) return E_INVALIDARG;
    *flag = g->flags[index] ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT SetFlag(long index, VARIANT_BOOL flag) override {
    // The second argument is the last valid index, not a count: 3 allows 0 to 3. The setter runs
    // only after that check, so it can index the array directly.
    return Set(index, 3, [&](host::MemberGroup& g) { g.flags[index] = flag != VARIANT_FALSE; });
  }
  HRESULT GetInteger(long index, long* value) override {
    if (!value) return E_POINTER;
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    if (index < 0 || index > 1) return E_INVALIDARG;
    *value = g->integers[index];
    return S_OK;
  }
  HRESULT SetInteger(long index, long value) override {
    return Set(index, 1, [&](host::MemberGroup& g) { g.integers[index] = static_cast<int>(value); });
  }
  HRESULT GetNumber(long index, double* value) override {
    if (!value) return E_POINTER;
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    if (index < 0 || index > 3) return E_INVALIDARG;
    *value = g->numbers[index];
    return S_OK;
  }
  HRESULT SetNumber(long index, double value) override {
    // NaN and the infinities are turned away before the group is looked up, so they never reach
    // the model and cause no edit.
    if (!std::isfinite(value)) return E_INVALIDARG;
    return Set(index, 3, [&](host::MemberGroup& g) { g.numbers[index] = value; });
  }
  HRESULT GetObject(IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    host::MemberGroup* g = nullptr;
    // The lookup only confirms that the group still exists; the object itself comes from this
    // wrapper. With none set the caller gets null and S_FALSE.
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    *object = m_object;
    if (*object) (*object)->AddRef();
    return *object ? S_OK : S_FALSE;
  }
  HRESULT SetObject(IDispatch* object) override {
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    // No edit is noted, since the setting is not part of the model's data. The smart pointer takes
    // a reference and drops the one to the former object.
    m_object = object;
    return S_OK;
  }

 private:
  // On success *g is not null. A disconnected object gives the code from Check, while a group or
  // member that no longer exists gives E_FAIL.
  HRESULT Find(host::MemberGroup** g) {
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    *g = Data();
    return *g ? S_OK : E_FAIL;
  }
  // A group in the model changes the model (undo snapshot, change stamp); a new group only itself.
  void Edit() {
    if (m_featureId >= 0) Document()->NoteEdit();
  }
  // Common path of the indexed setters: find the group, check the index, note the edit, find the
  // group again, write. The edit comes after the checks so that a refused call leaves no trace,
  // and before the write so that the undo snapshot holds the old value.
  HRESULT Set(long index, long last, const std::function<void(host::MemberGroup&)>& set) {
    host::MemberGroup* g = nullptr;
    if (HRESULT hr = Find(&g); FAILED(hr)) return hr;
    if (index < 0 || index > last) return E_INVALIDARG;
    Edit();
    if ((g = Data())) set(*g);
    return S_OK;
  }

  // Stays -1 for a new group; Data and Edit both decide by its sign.
  int m_featureId = -1;
  size_t m_index = 0;
  host::MemberGroup m_own;
  CComPtr<IDispatch> m_object;  // the group object setting; kept with the group object only
};

// Answers the definition role; every other role is the feature data object's.
class MemberDefinition final : public HostObject<IStructuralMemberDefinition> {
 public:
  MemberDefinition(HostDocument* doc, int featureId, IUnknown* owner)
      : HostObject(doc, std::string(), "Morvhost::MemberDefinition"),
        m_doc(static_cast<IModelDocument*>(doc)),
        m_document(doc),
        m_featureId(featureId),
        m_owner(owner) {}

  // IUnknown also goes to the owner, so by COM's identity rule this object and the feature data
  // object count as one. The reference in m_owner keeps the owner alive for as long as the
  // definition is held.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IStructuralMemberDefinition::kIID) return HostObject::QueryInterface(riid, ppv);
    return m_owner->QueryInterface(riid, ppv);
  }

  HRESULT GetProfilePath(BSTR* path) override {
    host::StructuralMember* m = nullptr;
    if (HRESULT hr = Find(&m); FAILED(hr)) return hr;
    return ReturnBstr(CString::FromUtf8(m->profile), path);
  }
  HRESULT GetGroupCount(long* count) override {
    if (!count) return E_POINTER;
    host::StructuralMember* m = nullptr;
    if (HRESULT hr = Find(&m); FAILED(hr)) return hr;
    *count = static_cast<long>(m->groups.size());
    return S_OK;
  }
  HRESULT GetGroups(VARIANT* groups) override {
    if (!groups) return E_POINTER;
    VariantInit(groups);
    host::StructuralMember* m = nullptr;
    if (HRESULT hr = Find(&m); FAILED(hr)) return hr;
    if (m->groups.empty()) return S_OK;
    groups->vt = VT_ARRAY | VT_DISPATCH;
    groups->parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(m->groups.size()));
    for (LONG i = 0; i < static_cast<LONG>(m->groups.size()); ++i) {
      CComPtr<HostMemberGroup> group;
      // Each wrapper carries the feature id and its position, not a pointer to the group. It
      // therefore follows whatever group stands at that position later on.
      group.Attach(new HostMemberGroup(m_document, m_featureId, static_cast<size_t>(i)));
      SafeArrayPutElement(groups->parray, &i, static_cast<IDispatch*>(static_cast<IMemberGroup*>(group.p)));
    }
    return S_OK;
  }
  // Finds the group from the body's position in the feature's body list. A null body, or one whose
  // name cannot be read, is an invalid argument; a body that this feature did not make gives
  // S_FALSE and a null group.
  HRESULT GetGroupOfBody(IBody* body, IMemberGroup** group) override {
    if (!group) return E_POINTER;
    *group = nullptr;
    host::StructuralMember* m = nullptr;
    if (HRESULT hr = Find(&m); FAILED(hr)) return hr;
    BSTR name = nullptr;
    if (!body || FAILED(body->GetName(&name))) return E_INVALIDARG;
    const std::string bodyName = CString(name).ToUtf8();
    SysFreeString(name);
    // Bodies of a member are named after it: the first group made the member's own body, group k its
    // "[k]" bodies.
    host::GeomFeature* f = host::FindFeature(m_document->ActiveGeometry(), m_featureId).feature;
    if (!f || m->groups.empty()) return S_FALSE;
    size_t index = 0;
    const auto it = std::find(f->bodies.begin(), f->bodies.end(), bodyName);
    if (it == f->bodies.end()) return S_FALSE;
    size_t position = static_cast<size_t>(it - f->bodies.begin());
    for (size_t g = 0, seen = 0; g < m->groups.size(); ++g) {
      // Each group takes up as many positions as it has segments, and at least one. With 2, 0 and
      // 3 segments, seen runs 2, 3, 6: positions 0 and 1 belong to group 0, position 2 to group 1,
      // positions 3 to 5 to group 2. A position beyond the total leaves index at 0, the first
      // group.
      seen += std::max<size_t>(1, m->groups[g].segments.size());
      if (position < seen) {
        index = g;
        break;
      }
    }
    *group = new HostMemberGroup(m_document, m_featureId, index);
    return S_OK;
  }
  HRESULT GetGeneralObject(IDispatch** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    host::StructuralMember* m = nullptr;
    if (HRESULT hr = Find(&m); FAILED(hr)) return hr;
    // The general object is the owner's IDispatch, and QueryInterface adds the caller's reference.
    // Find runs first so that a definition whose member is gone fails instead.
    return m_owner->QueryInterface(IDispatch::kIID, reinterpret_cast<void**>(object));
  }

 private:
  ~MemberDefinition() = default;
  // Resolves the feature id anew on each call, so no pointer into the model is kept between calls.
  HRESULT Find(host::StructuralMember** m) {
    if (m_document->IsClosed()) return RPC_E_DISCONNECTED;
    *m = MemberOf(m_document, m_featureId);
    return *m ? S_OK : E_FAIL;
  }

  CComPtr<IModelDocument> m_doc;
  HostDocument* m_document;  // kept alive by m_doc
  int m_featureId;
  CComPtr<IUnknown> m_owner;
};

class MemberCreation final : public HostObject<IMemberCreation> {
 public:
  explicit MemberCreation(HostDocument* doc)
      : HostObject(doc, std::string(), "Morvhost::MemberCreation"),
        m_doc(static_cast<IModelDocument*>(doc)),
        m_document(doc) {}

  // Anything but IMemberCreation, IUnknown included, is answered by the document, so this role
  // shares the document's COM identity.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IMemberCreation::kIID) return HostObject::QueryInterface(riid, ppv);
    return m_doc->QueryInterface(riid, ppv);
  }

  HRESULT CreateMemberGroup(IMemberGroup** group) override {
    if (!group) return E_POINTER;
    *group = nullptr;
    if (m_document->IsClosed()) return RPC_E_DISCONNECTED;
    *group = new HostMemberGroup(m_document);
    return S_OK;
  }

  // Works in three stages: copy the groups, build all bodies aside, then change the model and
  // raise the events. Every argument check lies in the first two stages, so a refused call leaves
  // the model unchanged. The two unnamed numbers are not used.
  HRESULT InsertStructuralMember(BSTR profilePath, long, long, VARIANT groups, IFeature** feature) override {
    if (!feature) return E_POINTER;
    *feature = nullptr;
    if (m_document->IsClosed()) return RPC_E_DISCONNECTED;
    const std::string profile = FromBstr(profilePath).ToUtf8();
    if (profile.empty() || groups.vt != (VT_ARRAY | VT_DISPATCH) || !groups.parray || groups.parray->cDims != 1)
      return E_INVALIDARG;
    std::vector<host::MemberGroup> wanted;
    for (LONG i = 0; i < static_cast<LONG>(groups.parray->rgsabound[0].cElements); ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(groups.parray, &i, &item);
      CComQIPtr<IMemberGroup> group(item);
      if (item) item->Release();
      // The group's data can be read only from this file's own class, so another implementation of
      // IMemberGroup is refused. Groups of an existing member are accepted too.
      auto* hostGroup = dynamic_cast<HostMemberGroup*>(group.p);
      if (!hostGroup || !hostGroup->Data()) return E_INVALIDARG;
      // Copied by value: later changes to the caller's group object do not reach the inserted
      // member.
      wanted.push_back(*hostGroup->Data());
    }
    host::HostGeometry& g = m_document->ActiveGeometry();
    // Each segment's body is shaped as the member body that segment already carries.
    std::vector<host::GeomBody> made;
    host::Vec3 direction;
    double length = 0;
    int count = 1;
    std::string name;
    // Takes the lowest free number, counting from 1 and looking through subfeatures too. With
    // "Structural Member1" and "Structural Member3" present, the new name ends in 2.
    do {
      name = "Structural Member" + std::to_string(count++);
    } while (FindByName(g.features, name));
    for (const auto& group : wanted)
      for (const auto& segment : group.segments) {
        const host::StructuralMember* source = SegmentMember(g, segment);
        const host::GeomBody* body = source ? FindBody(g, source->body) : nullptr;
        // Each segment must already belong to a member whose body exists; one without such a body
        // refuses the whole insertion.
        if (!body) return E_INVALIDARG;
        host::GeomBody copy = *body;
        // Numbers run on across the groups: groups of 2 and 1 segments give bodies [1], [2] and
        // [3]. The order in which they are made becomes the feature's body order, which
        // GetGroupOfBody relies on.
        copy.name = name + "[" + std::to_string(made.size() + 1) + "]";
        made.push_back(copy);
        // The direction ends up as that of the last segment's source member, while the lengths add
        // up: sources of 1.5 and 2 give 3.5.
        direction = source->direction;
        length += source->length;
      }
    if (made.empty()) return E_INVALIDARG;
    // Placed after the last check and before the first change, so a refused insertion adds no undo
    // step and the snapshot shows the model without the new member.
    m_document->NoteEdit();
    host::GeomFeature f;
    // Subfeature ids count as well, so the new id is free at every level: with 3 and 7 on top and
    // 9 below, it becomes 10.
    f.id = LargestId(g.features) + 1;
    f.name = name;
    f.typeName = "WeldMemberFeat";
    for (const auto& body : made) {
      f.bodies.push_back(body.name);
      g.bodies.push_back(body);
    }
    // A part without structural members may have no weldment data yet; it is created here so that
    // the member has a list to go into.
    if (!g.weldment) g.weldment = host::WeldmentData{};
    // The member carries the feature's name, and this is what lets MemberOf find it from the
    // feature id. The values follow the field order of StructuralMember.
    g.weldment->members.push_back({name, profile, made.front().name, length, direction, wanted});
    g.features.push_back(f);
    CComPtr<IFeature> object;
    CComBSTR text(CString::FromUtf8(name));
    // Looked up by name, so this must come after the feature has been added to the model.
    bridge::GetFeatureByName(m_document, text, &object);
    // As inserting any feature: item added, feature inserted, then the rebuild.
    VARIANT type = LongArg(3), added;
    VariantInit(&added);
    added.vt = VT_BSTR;
    added.bstrVal = SysAllocString(CString::FromUtf8(name).GetString());
    m_document->Raise(16, {type, added});
    // The name string belongs to this method and is freed as soon as the event has been raised.
    VariantClear(&added);
    VARIANT inserted, owner;
    VariantInit(&inserted);
    VariantInit(&owner);
    inserted.vt = VT_DISPATCH;
    // Borrowed from object without an added reference. That is why this variant is not cleared:
    // VariantClear would release a reference that object still owns.
    inserted.pdispVal = object;
    owner.vt = VT_DISPATCH;
    owner.pdispVal = nullptr;
    m_document->Raise(25, {inserted, owner});
    m_document->RaiseModelChanged();
    *feature = object.Detach();
    return *feature ? S_OK : E_FAIL;
  }

 private:
  ~MemberCreation() = default;
  // Searches depth first, so a name used only by a nested subfeature also counts as taken.
  static bool FindByName(const std::vector<host::GeomFeature>& features, const std::string& name) {
    for (const auto& f : features)
      if (f.name == name || FindByName(f.subFeatures, name)) return true;
    return false;
  }
  // An empty list gives 0, so the first feature of an empty model gets id 1.
  static int LargestId(const std::vector<host::GeomFeature>& features) {
    int largest = 0;
    for (const auto& f : features) largest = std::max({largest, f.id, LargestId(f.subFeatures)});
    return largest;
  }
  // The first member listing the segment wins. Inserted members go to the end of the list, so the
  // member that first carried a segment stays the source for later insertions.
  static const host::StructuralMember* SegmentMember(const host::HostGeometry& g, const std::string& segment) {
    if (!g.weldment) return nullptr;
    for (const auto& m : g.weldment->members)
      for (const auto& group : m.groups)
        if (std::find(group.segments.begin(), group.segments.end(), segment) != group.segments.end()) return &m;
    return nullptr;
  }
  // The pointer leads into g.bodies and is valid only until that list grows, so the caller copies
  // the body before any are added.
  static const host::GeomBody* FindBody(const host::HostGeometry& g, const std::string& name) {
    for (const auto& b : g.bodies)
      if (b.name == name) return &b;
    return nullptr;
  }

  CComPtr<IModelDocument> m_doc;
  // A plain pointer to the same document; the reference in m_doc keeps it alive.
  HostDocument* m_document;
};

}  // namespace

// The caller receives the reference the new object is born with. Whether the feature really has a
// member is not checked here; the definition's methods answer E_FAIL if it has none.
HRESULT QueryMemberDefinition(HostDocument* doc, int featureId, IUnknown* owner, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!doc || !owner) return E_NOINTERFACE;
  *out = static_cast<IStructuralMemberDefinition*>(new MemberDefinition(doc, featureId, owner));
  return S_OK;
}

HRESULT QueryMemberCreation(HostDocument* doc, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Member creation is offered by part documents only; other document types answer as if the
  // interface did not exist.
  if (riid != IMemberCreation::kIID || doc->Description().type != mrvDocPART) return E_NOINTERFACE;
  *out = static_cast<IMemberCreation*>(new MemberCreation(doc));
  return S_OK;
}

}  // namespace Morvhost
