// The per-thread handle maps behind CGdiObject::FromHandle.
#include "ui/draw/CGdiObject.h"

#include <unordered_map>

namespace {

std::unordered_map<HGDIOBJ, CGdiObject*>& Owners() {
  thread_local std::unordered_map<HGDIOBJ, CGdiObject*> owners;
  return owners;
}

std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Temporaries() {
  thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temps;
  return temps;
}

}  // namespace

CGdiObject::~CGdiObject() {
  // A temporary wrapper never owned its handle.
  if (temporary_) return;
  DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return FromHandleAs<CGdiObject>(handle); }

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle || m_hObject) return FALSE;
  m_hObject = handle;
  Owners()[handle] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto it = Owners().find(h);
    if (it != Owners().end() && it->second == this) Owners().erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

CGdiObject* CGdiObject::LookupOwner(HGDIOBJ handle) {
  auto it = Owners().find(handle);
  return it == Owners().end() ? nullptr : it->second;
}

CGdiObject* CGdiObject::LookupTemporary(HGDIOBJ handle) {
  auto it = Temporaries().find(handle);
  return it == Temporaries().end() ? nullptr : it->second.get();
}

void CGdiObject::KeepTemporary(HGDIOBJ handle, std::unique_ptr<CGdiObject> object) {
  Temporaries()[handle] = std::move(object);
}
