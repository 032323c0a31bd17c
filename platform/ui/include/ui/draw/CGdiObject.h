// MFC's wrapper of a GDI object handle. An object made or attached through a wrapper is deleted with it;
// FromHandle gives a temporary wrapper (kept per thread, never deleting the handle) for a handle no
// wrapper owns, as SelectObject returns the previous object.
#pragma once

#include <memory>

#include "ui/draw/WinGdi.h"

class PLATFORM_API CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  static CGdiObject* FromHandle(HGDIOBJ handle);
  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int count, LPVOID buffer) const { return ::GetObjectW(m_hObject, count, buffer); }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

 protected:
  // The wrapper a handle has on this thread (its owner, else a temporary of type T).
  template <class T>
  static T* FromHandleAs(HGDIOBJ handle) {
    if (!handle) return nullptr;
    if (auto* owner = dynamic_cast<T*>(LookupOwner(handle))) return owner;
    CGdiObject* temp = LookupTemporary(handle);
    if (auto* typed = dynamic_cast<T*>(temp)) return typed;
    auto made = std::make_unique<T>();
    T* raw = made.get();
    raw->m_hObject = handle;
    raw->temporary_ = true;
    KeepTemporary(handle, std::move(made));
    return raw;
  }

 private:
  static CGdiObject* LookupOwner(HGDIOBJ handle);
  static CGdiObject* LookupTemporary(HGDIOBJ handle);
  static void KeepTemporary(HGDIOBJ handle, std::unique_ptr<CGdiObject> object);
  bool temporary_ = false;
};
