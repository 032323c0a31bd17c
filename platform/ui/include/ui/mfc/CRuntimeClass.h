// Run-time class information of the class layer: each class that declares itself dynamic has one
// CRuntimeClass naming it and its base, so that IsKindOf walks the chain and DYNCREATE classes can be made
// by name. DYNAMIC_DOWNCAST is a dynamic_cast; window classes export their type info (PLATFORM_API), so the
// cast works across libraries.
#pragma once

#include "base/Platform.h"
#include "base/WinTypes.h"

class CObjectRoot;

struct PLATFORM_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CRuntimeClass* m_pBaseClass;
  CObjectRoot* (*m_pfnCreateObject)();

  // Null for a class that was not declared DYNCREATE.
  CObjectRoot* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

// The root of the classes that carry run-time class information (windows, threads, applications).
class PLATFORM_API CObjectRoot {
 public:
  virtual ~CObjectRoot() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  static CRuntimeClass classCObjectRoot;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DYNAMIC_DOWNCAST(class_name, object) (dynamic_cast<class_name*>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

#define DECLARE_DYNAMIC(class_name)               \
 public:                                          \
  static CRuntimeClass class##class_name;         \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObjectRoot* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                                        \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),        \
                                                 RUNTIME_CLASS(base_class_name), pfnNew};                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                         \
  CObjectRoot* class_name::CreateObject() { return new class_name; }             \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, class_name::CreateObject)
