// A component of an assembly configuration, named by its "/"-path from the root ("" is the root). Its
// data is looked up on each call, following sub-assemblies through their own documents.
#pragma once

#include "host/ComponentContextInterface.h"
#include "host/HostDocument.h"

namespace Morvhost {

class HostComponent final : public HostObject<IComponent, IComponent2, IComponentExtension, IComponentContext> {
 public:
  HostComponent(HostDocument* document, long configId, CString namePath);
  static std::string KeyOf(long configId, const CString& namePath);
  const CString& NamePath() const { return m_namePath; }
  long ConfigId() const { return m_configId; }

  long SelectType() const override { return mrvSelCOMPONENTS; }

  HRESULT GetName(BSTR* name) override;
  HRESULT GetPathName(BSTR* path) override;
  HRESULT GetReferencedConfiguration(BSTR* configuration) override;
  HRESULT GetSuppression(short* state) override;
  HRESULT SetSuppression(short state, long* status) override;
  HRESULT GetChildrenCount(long* count) override;
  HRESULT GetChildren(VARIANT* children) override;
  HRESULT GetParent(IComponent** parent) override;
  HRESULT GetModelDoc(IModelDocument** doc) override;
  HRESULT GetTransform(VARIANT* values) override;
  HRESULT Select(VARIANT_BOOL append, ISelectionData* data, long mark, VARIANT_BOOL* done) override;
  // IComponent2
  HRESULT EnumBodies(long option, IEnumBodies** bodies) override;
  // IComponentExtension
  HRESULT GetExcludeFromCosting(VARIANT_BOOL* excluded) override;
  HRESULT GetLibraryComponent(VARIANT_BOOL* library) override;
  HRESULT GetPartshelf(VARIANT_BOOL* partshelf) override;
  // IComponentContext
  HRESULT GetCorrespondingEntity(IDispatch* entity, IDispatch** inContext) override;

  // The user's mark "excluded from costing" set on this component (the host's commands 1471 and 1472).
  HRESULT SetExcludeFromCosting(bool excluded);

 private:
  // The component's record (the root has a synthetic one: the assembly itself).
  HRESULT Lookup(ModelComponent* found, CComPtr<HostDocument>* owner = nullptr);
  // The same checks, and the record read in place for a getter of one field: null for the root, which has
  // none (its getters answer as the synthetic record would).
  HRESULT Locate(const ModelComponent** record, CComPtr<HostDocument>* owner = nullptr);
  HRESULT Mark(bool ModelComponent::*mark, VARIANT_BOOL* value);

  long m_configId;
  CString m_namePath;
  // Where a top-level component's record was last found, valid while the document notes no edit and its
  // list stays where it was: a walk reads several fields of each component.
  struct FoundRecord {
    long stamp = 0;
    const ModelComponent* first = nullptr;
    size_t count = 0;
    size_t at = 0;
  } m_found;
};

}  // namespace Morvhost
