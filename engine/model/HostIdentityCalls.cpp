// Host calls that name an entity for good: the persistent ids the engine stores to find it again.
#include <algorithm>

#include "HostModelCalls.h"

namespace {

// The bytes of a VT_ARRAY|VT_UI1 variant; empty for anything else.
mvuPersistentID IdFromByteVariant(const VARIANT& bytes) {
  if (bytes.vt != (VT_ARRAY | VT_UI1) || !bytes.parray) return {};
  LONG lower = 0, upper = -1;
  // The bounds start as the empty range 0 to -1, so when neither call fills them in, the count is
  // -1 - 0 + 1 = 0 and the id stays empty. Bounds of 0 and 15 give 16 bytes.
  SafeArrayGetLBound(bytes.parray, 1, &lower);
  SafeArrayGetUBound(bytes.parray, 1, &upper);
  const LONG count = upper - lower + 1;
  if (count <= 0) return {};
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(bytes.parray, &data))) return {};
  // The data pointer holds only while the array is locked, so the id is built before the unlock
  // below.
  mvuPersistentID id(data, static_cast<int>(count));
  SafeArrayUnaccessData(bytes.parray);
  return id;
}

mvuPersistentID ReadPersistentID(Morvhost::IModelDocument* model, IUnknown* object) {
  if (!object || !model) return {};
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return {};
  // No count first: an object without a reference answers no bytes, which is the empty id already, and
  // a selection of thousands of faces asked the host twice per face.
  CComVariant bytes;
  if (FAILED(extension->GetPersistReference(object, &bytes))) return {};
  return IdFromByteVariant(bytes);
}

}  // namespace

// The host hands its reference bytes only as a byte array, so both forms read the same answer.
mvuPersistentID GetPersistentID(Morvhost::IModelDocument* model, IUnknown* object) {
  return ReadPersistentID(model, object);
}

mvuPersistentID GetPersistentIDVariant(Morvhost::IModelDocument* model, IUnknown* object) {
  return ReadPersistentID(model, object);
}

// Rebuilds the byte array the id was read from and lets the extension look the object up. The
// host's error code is not examined here: the pointer alone tells whether the object was found.
// CallReconnecting uses this to fetch a fresh object after a disconnect, and takes null as "give
// up".
CComPtr<IUnknown> GetObjectByPersistentID(const mvuPersistentID& id, Morvhost::IModelDocument* model) {
  if (!model || id.GetLength() <= 0) return nullptr;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return nullptr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(id.GetLength()));
  if (!array) return nullptr;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::copy(id.GetData(), id.GetData() + id.GetLength(), static_cast<unsigned char*>(data));
    SafeArrayUnaccessData(array);
  }
  CComVariant bytes;
  // From here on the variant owns the array and destroys it when the function ends, so nothing
  // below may destroy it a second time.
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = array;
  long error = -1;
  CComPtr<IUnknown> object;
  extension->GetObjectByPersistReference(bytes, &error, &object);
  return object;
}

void GetHostFeatureById(Morvhost::IModelDocument* model, long id, CComPtr<Morvhost::IFeature>& feature) {
  if (!model) return;
  if (CComQIPtr<Morvhost::IPartDocument> part(model); part) {
    CComPtr<Morvhost::IFeature> answer;
    part->FeatureById(id, &answer);
    feature = answer;
    return;
  }
  // For a model that is not a part, the feature manager does the lookup. The caller's feature
  // stays as it was when the manager is missing, finds nothing, or finds a feature that
  // IsFeatureUsable turns down.
  CComPtr<Morvhost::IFeatureManager> manager;
  if (FAILED(model->FeatureManager(&manager)) || !manager) return;
  CComPtr<Morvhost::IFeature> found;
  if (FAILED(manager->FeatureById(id, &found)) || !found) return;
  if (IsFeatureUsable(found, true)) feature = found;
}

// A face stands for the body it lies on and a body for itself; other entities are skipped. Repeats
// are kept, so three faces of one body append its name three times.
void GetBodyNamesOfEntities(const HostObjectList& entities, std::vector<CString>& names) {
  for (const auto& entity : entities) {
    CComPtr<Morvhost::IBody> body;
    if (CComQIPtr<Morvhost::IFace2> face(entity); face) {
      if (FAILED(face->GetBody(&body)) || !body) continue;
    } else if (CComQIPtr<Morvhost::IBody> asBody(entity); asBody) {
      body = asBody;
    } else {
      continue;
    }
    CComBSTR name;
    if (SUCCEEDED(body->GetName(&name))) names.push_back(CString(name.m_str ? name.m_str : u""));
  }
}

void GetObjectsByPersistentID(const mvuPersistentID& id, Morvhost::IModelDocument* model, HostObjectList& objects) {
  if (!model) return;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return;
  const int length = id.GetLength();
  // An empty id is not turned away here, unlike in GetObjectByPersistentID: the host is asked with
  // an array of length 0. The clamp keeps a negative length from becoming a huge unsigned one.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(std::max(length, 0)));
  if (!array) _com_issue_error(E_OUTOFMEMORY);
  CComVariant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = array;
  const unsigned char* data = id.GetData();
  for (LONG i = 0; i < length; ++i) {
    unsigned char byte = data[i];
    // This throws, but the array is not lost, because `bytes` took it over before the loop.
    if (HRESULT hr = SafeArrayPutElement(array, &i, &byte); FAILED(hr)) _com_issue_error(hr);
  }
  // Starting at -1 makes a call that never writes the code count as a failure in the test below,
  // which accepts only 0.
  long error = -1;
  CComVariant answer;
  extension->GetObjectsByPersistReference(bytes, &error, &answer);
  if (error != 0 || answer.vt == VT_EMPTY || answer.vt != (VT_ARRAY | VT_DISPATCH) || !answer.parray) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(answer.parray, 1, &lower);
  SafeArrayGetUBound(answer.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (SUCCEEDED(SafeArrayGetElement(answer.parray, &i, &item)) && item) objects.push_back(item);
  }
}

// Entities of the same component append it once each, so the result can hold repeats. Items
// without the entity role are passed over.
void GetComponentsOfEntities(const HostObjectList& entities, std::vector<CComPtr<Morvhost::IComponent>>& components) {
  for (const auto& item : entities) {
    CComQIPtr<Morvhost::IEntity> entity(item);
    if (!entity) continue;
    CComPtr<Morvhost::IComponent> component;
    entity->GetComponent(&component);
    if (CComQIPtr<Morvhost::IComponent> checked(component); checked)
      components.push_back(CComPtr<Morvhost::IComponent>(checked.p));
  }
}
