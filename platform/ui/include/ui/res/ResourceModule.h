// The contents of one resource module file: string table, dialog layouts, menus, accelerator tables and
// raw resources (texts, images, registration scripts), read in full from a resource script. A module is
// either loaded whole or not at all; once loaded it does not change, so threads may read it freely.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CString.h"
#include "base/Platform.h"
#include "base/WinTypes.h"
#include "ui/res/AcceleratorTable.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/MenuLayout.h"
#include "ui/res/ResourceKey.h"

namespace mrv::res {

class ResourceScriptParser;

// One resource found by type and name. Dialogs, menus and accelerator tables are listed too, so that a
// search by type finds them, but carry no bytes: their content is the parsed layout.
struct PLATFORM_API RawResource {
  ResourceKey type;
  ResourceKey name;
  std::vector<BYTE> bytes;
};

class PLATFORM_API ResourceModule {
 public:
  // Reads a resource script file (UTF-8). Throws ResourceScriptError naming file, line and expectation.
  static std::unique_ptr<ResourceModule> Load(const CString& path);
  // Reads script text as if it were the file at `path` (includes resolve beside that path).
  static std::unique_ptr<ResourceModule> Parse(const std::string& utf8, const CString& path);

  const CString& Path() const { return m_path; }

  // Null when the table has no such id (an empty text in the table counts as none, as on Windows).
  const std::u16string* FindString(UINT id) const;
  const RawResource* FindResource(const ResourceKey& type, const ResourceKey& name) const;
  bool HasType(const ResourceKey& type) const;
  // Whether the resource lies in this module (handles given back by callers are checked with it).
  bool Owns(const RawResource* resource) const;

  const DialogLayout* FindDialog(const ResourceKey& name) const;
  const MenuLayout* FindMenu(const ResourceKey& name) const;
  const AcceleratorTable* FindAccelerators(const ResourceKey& name) const;

  size_t StringCount() const { return m_strings.size(); }
  const std::vector<RawResource>& Resources() const { return m_resources; }

 private:
  friend class ResourceScriptParser;
  explicit ResourceModule(const CString& path) : m_path(path) {}

  CString m_path;
  std::map<UINT, std::u16string> m_strings;
  std::vector<RawResource> m_resources;
  std::map<ResourceKey, DialogLayout> m_dialogs;
  std::map<ResourceKey, MenuLayout> m_menus;
  std::map<ResourceKey, AcceleratorTable> m_accelerators;
};

}  // namespace mrv::res
