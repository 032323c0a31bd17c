// Selection queries by 1-based index and mark.
#include "HostSelectionManager.h"

#include "HostSelectionData.h"
#include "HostVariants.h"

namespace Morvhost {

HostSelectionManager::HostSelectionManager(HostDocument* document)
    : HostObject(document, std::string(), "Morvhost::SelectionManager") {}

HostDocument::SelectedItem* HostSelectionManager::Item(long index, long mark) {
  // Any mark: the index is the place in the selection. A count from the front made a walk over a
  // selection of 50,000 faces, one object asked at a time, quadratic.
  if (mark == -1) {
    auto& selection = Document()->Selection();
    return index >= 1 && static_cast<size_t>(index) <= selection.size() ? &selection[index - 1] : nullptr;
  }
  long seen = 0;
  for (auto& item : Document()->Selection())
    if ((mark == -1 || item.mark == mark) && ++seen == index) return &item;
  return nullptr;
}

HRESULT HostSelectionManager::GetSelectedObjectCount(long mark, long* count) {
  if (!count) return E_POINTER;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  *count = 0;
  for (auto& item : Document()->Selection())
    if (mark == -1 || item.mark == mark) ++*count;
  return S_OK;
}

HRESULT HostSelectionManager::GetSelectedObject(long index, long mark, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  HostDocument::SelectedItem* item = Item(index, mark);
  if (!item) return S_FALSE;
  *object = item->object;
  (*object)->AddRef();
  return S_OK;
}

HRESULT HostSelectionManager::GetSelectedObjectType(long index, long mark, long* type) {
  if (!type) return E_POINTER;
  *type = mrvSelNOTHING;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  HostDocument::SelectedItem* item = Item(index, mark);
  if (!item) return S_FALSE;
  CComQIPtr<IHostEntity> entity(item->object.p);
  if (entity) *type = entity->SelectType();
  return S_OK;
}

HRESULT HostSelectionManager::GetSelectedObjectComponent(long index, long mark, IComponent** component) {
  if (!component) return E_POINTER;
  *component = nullptr;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  HostDocument::SelectedItem* item = Item(index, mark);
  if (!item) return S_FALSE;
  // Only components themselves know their component in this host.
  if (SUCCEEDED(item->object->QueryInterface(IComponent::kIID, reinterpret_cast<void**>(component)))) return S_OK;
  return S_FALSE;
}

HRESULT HostSelectionManager::GetSelectedObjects(VARIANT* objects) {
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<IDispatch*> list;
  for (auto& item : Document()->Selection()) {
    item.object->AddRef();
    list.push_back(item.object);
  }
  return ReturnDispatchArray(list, objects);
}

HRESULT HostSelectionManager::CreateSelectionData(ISelectionData** data) {
  if (!data) return E_POINTER;
  *data = nullptr;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  *data = new HostSelectionData(Document());
  return S_OK;
}

HRESULT HostSelectionManager::AddSelection(IDispatch* object, ISelectionData* data, VARIANT_BOOL* done) {
  if (done) *done = VARIANT_FALSE;
  if (!object) return E_INVALIDARG;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  Document()->Selection().push_back({CComPtr<IDispatch>(object), MarkOf(data)});
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace Morvhost
