// The named images of "resources.txt": an XML list of "resource" elements (type, name, file path relative
// to the resource folder) inside any "resources" element. The first entry of a name wins.
#include "ResourceManager.h"

#include <string>

#include <pugixml.hpp>

#include "ImageResource.h"

#include "base/Path.h"

namespace path = mrv::path;

ResourceManager::ResourceManager(int32_t loadPolicy, const CString& resourceFolder)
    : m_loadPolicy(loadPolicy), m_resourceFolder(resourceFolder) {
  ReadResourceList();
}

void ResourceManager::ReadResourceList() {
  // Without a resource folder there is no list: a bare "resources.txt" would be read from wherever the
  // process happens to stand.
  if (m_resourceFolder.IsEmpty()) return;
  pugi::xml_document document;
  // The default parse takes no DTD and substitutes no entities, so the list can name nothing outside itself.
  const std::string file = path::ToSystem(path::Combine(m_resourceFolder, u"resources.txt"));
  if (!document.load_file(file.c_str())) return;

  for (const pugi::xpath_node& list : document.select_nodes("//resources")) {
    for (const pugi::xml_node& resource : list.node().children("resource")) {
      // "type" is not interpreted: every resource is an image.
      const CString name = CString::FromUtf8(resource.attribute("name").value());
      const CString filePath = CString::FromUtf8(resource.attribute("filepath").value());
      if (m_resources.count(name)) continue;
      auto image = std::make_shared<ImageResource>(name, path::Combine(m_resourceFolder, filePath), this);
      m_resources.emplace(name, std::make_pair(name, image));
      if (m_loadPolicy == 0) image->Load();
    }
  }
}

std::shared_ptr<ResourceInterface> ResourceManager::GetResource(const CString& name) const {
  const auto found = m_resources.find(name);
  return found == m_resources.end() ? nullptr : found->second.second;
}

int32_t ResourceManager::GetLoadPolicy() const { return m_loadPolicy; }
