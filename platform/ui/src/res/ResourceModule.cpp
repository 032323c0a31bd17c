// Lookups in a loaded resource module; the reading itself is the script parser's.
#include "ui/res/ResourceModule.h"

#include <functional>

#include "ui/res/ResourceScriptError.h"
#include "ResourceScriptParser.h"

namespace mrv::res {

// Builds a module from script text and answers lookups in it. Load reads the file and hands the
// text to Parse, where the parser fills the module's tables; a fault throws ResourceScriptError,
// and the half-filled module is freed with its unique_ptr. Lookup results point into the module's
// own containers, so they last only as long as the module, and null means not found.
std::unique_ptr<ResourceModule> ResourceModule::Load(const CString& path) {
  std::string text;
  if (!ResourceScriptParser::ReadFileBytes(path, text)) {
    throw ResourceScriptError(path, 0, "a readable resource script file");
  }
  return Parse(text, path);
}

std::unique_ptr<ResourceModule> ResourceModule::Parse(const std::string& utf8, const CString& path) {
  std::unique_ptr<ResourceModule> module(new ResourceModule(path));
  ResourceScriptParser parser(*module);
  parser.ParseScript(utf8, path);
  return module;
}

// An empty string counts as missing: the id can be in the table and the result is still null.
const std::u16string* ResourceModule::FindString(UINT id) const {
  const auto found = m_strings.find(id);
  return found == m_strings.end() || found->second.empty() ? nullptr : &found->second;
}

const RawResource* ResourceModule::FindResource(const ResourceKey& type, const ResourceKey& name) const {
  for (const RawResource& resource : m_resources) {
    if (resource.type == type && resource.name == name) return &resource;
  }
  return nullptr;
}

bool ResourceModule::HasType(const ResourceKey& type) const {
  for (const RawResource& resource : m_resources) {
    if (resource.type == type) return true;
  }
  return false;
}

// Addresses alone are compared and nothing is read through the pointer, so a stale one can be
// tested. std::less gives unrelated pointers a defined order, which the plain < operator does not;
// the end address is excluded.
bool ResourceModule::Owns(const RawResource* resource) const {
  if (!resource || m_resources.empty()) return false;
  const RawResource* first = m_resources.data();
  return std::less_equal<const RawResource*>()(first, resource) &&
         std::less<const RawResource*>()(resource, first + m_resources.size());
}

const DialogLayout* ResourceModule::FindDialog(const ResourceKey& name) const {
  const auto found = m_dialogs.find(name);
  return found == m_dialogs.end() ? nullptr : &found->second;
}

const MenuLayout* ResourceModule::FindMenu(const ResourceKey& name) const {
  const auto found = m_menus.find(name);
  return found == m_menus.end() ? nullptr : &found->second;
}

const AcceleratorTable* ResourceModule::FindAccelerators(const ResourceKey& name) const {
  const auto found = m_accelerators.find(name);
  return found == m_accelerators.end() ? nullptr : &found->second;
}

}  // namespace mrv::res
