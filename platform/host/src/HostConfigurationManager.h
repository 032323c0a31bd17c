// The configuration manager of a document: the active configuration, look-ups and switching.
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostConfigurationManager final : public HostObject<IConfigurationManager> {
 public:
  explicit HostConfigurationManager(HostDocument* document);

  HRESULT GetActiveConfiguration(IConfiguration** configuration) override;
  HRESULT GetConfigurationByName(BSTR name, IConfiguration** configuration) override;
  HRESULT GetConfigurationCount(long* count) override;
  HRESULT GetConfigurationNames(VARIANT* names) override;
  HRESULT GetConfigurationIds(VARIANT* ids) override;
  HRESULT ShowConfiguration(BSTR name, VARIANT_BOOL* done) override;
};

}  // namespace Morvhost
