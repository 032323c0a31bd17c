// The named images of the resource folder, listed in its "resources.txt": one ImageResource per name, the
// first entry of a name winning, loaded when listed (policy 0) or on first use (policy 1).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "ResourceManagerInterface.h"

#include "base/CString.h"

class ResourceManager : public ResourceManagerInterface {
 public:
  // resourceFolder ends with a separator; "resources.txt" is read from it at once. A missing or malformed
  // list leaves the manager empty.
  ResourceManager(int32_t loadPolicy, const CString& resourceFolder);
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override;
  int32_t GetLoadPolicy() const override;

 private:
  void ReadResourceList();

  int32_t m_loadPolicy;
  std::map<CString, std::pair<CString, std::shared_ptr<ResourceInterface>>> m_resources;
  CString m_resourceFolder;
};
