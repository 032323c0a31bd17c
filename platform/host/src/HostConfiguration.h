// A configuration of a document, found again by its id on every call (it may have been deleted).
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostConfiguration final : public HostObject<IConfiguration, IConfiguration2> {
 public:
  HostConfiguration(HostDocument* document, long id);

  HRESULT GetName(BSTR* name) override;
  HRESULT GetId(long* id) override;
  HRESULT GetRootComponent(IComponent** root) override;
  HRESULT CustomPropertyManager(ICustomPropertyManager** manager) override;
  HRESULT GetConfigurationFlag(VARIANT_BOOL* flag) override;

 private:
  ModelConfiguration* Find(HRESULT* hr) const;
  long m_id;
};

}  // namespace Morvhost
