// The per-thread handle maps behind CGdiObject::FromHandle.
#include "ui/draw/CGdiObject.h"

#include <unordered_map>

namespace {

// Ties GDI handles to the wrappers of the current thread. Attach enters a wrapper as the owner of
// its handle and Detach takes it out; temporaries sit in a second map that holds them by
// unique_ptr. Both lookups answer null for a handle they do not know.
std::unordered_map<HGDIOBJ, CGdiObject*>& GdiObjectOwners() {
  thread_local std::unordered_map<HGDIOBJ, CGdiObject*> owners;
  return owners;
}

std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& GdiObjectTemporaries() {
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
  GdiObjectOwners()[handle] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto it = GdiObjectOwners().find(h);
    // Erases the entry only while it still names this wrapper, since a later Attach of the same
    // handle overwrites it.
    if (it != GdiObjectOwners().end() && it->second == this) GdiObjectOwners().erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detaching first leaves no map entry behind for a handle value that a new object could get
  // again.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

CGdiObject* CGdiObject::LookupOwner(HGDIOBJ handle) {
  auto it = GdiObjectOwners().find(handle);
  return it == GdiObjectOwners().end() ? nullptr : it->second;
}

CGdiObject* CGdiObject::LookupTemporary(HGDIOBJ handle) {
  auto it = GdiObjectTemporaries().find(handle);
  return it == GdiObjectTemporaries().end() ? nullptr : it->second.get();
}

// An earlier temporary under the same handle is destroyed here, and pointers to it with it.
void CGdiObject::KeepTemporary(HGDIOBJ handle, std::unique_ptr<CGdiObject> object) {
  GdiObjectTemporaries()[handle] = std::move(object);
}
