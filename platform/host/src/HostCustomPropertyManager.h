// The custom properties of one configuration, or of the whole file for the empty configuration name.
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostCustomPropertyManager final : public HostObject<ICustomPropertyManager> {
 public:
  // `configuration` empty = the file-wide properties.
  HostCustomPropertyManager(HostDocument* document, CString configuration);

  HRESULT Get(BSTR name, VARIANT_BOOL useCached, BSTR* value, BSTR* resolved, VARIANT_BOOL* wasResolved,
              long* code) override;
  HRESULT Set(BSTR name, BSTR value, long* code) override;
  HRESULT Delete(BSTR name, long* code) override;
  HRESULT GetCount(long* count) override;
  HRESULT GetNames(VARIANT* names) override;

 private:
  std::vector<ModelProperty>* Properties(HRESULT* hr) const;
  CString m_configuration;
};

}  // namespace Morvhost
