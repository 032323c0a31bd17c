// Run-time class chains: IsKindOf walks from the object's class to its bases.
#include "ui/mfc/CRuntimeClass.h"

CRuntimeClass CObjectRoot::classCObjectRoot = {"CObject", static_cast<int>(sizeof(CObjectRoot)), nullptr, nullptr};

CRuntimeClass* CObjectRoot::GetRuntimeClass() const { return &classCObjectRoot; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

BOOL CObjectRoot::IsKindOf(const CRuntimeClass* pClass) const {
  return pClass && GetRuntimeClass()->IsDerivedFrom(pClass);
}
