// A class of materials in a material database ("Steel", "Aluminium Alloys"); owns its materials.
#pragma once

#include <vector>

#include "MaterialManagerInterface.h"

#include "base/CString.h"

namespace Weldment {

// Keeps materials in the order they were added, which the database relies on when it matches local
// names by position. The destructor deletes them, so pointers handed out by FindMaterial or
// GetMaterials end with the class; copying is deleted because two copies would delete the same
// materials. The database is only pointed to.
class MaterialClass : public MaterialClassInterface {
 public:
  MaterialClass(const CString& name, MaterialDBInterface* owner);
  ~MaterialClass() override;
  MaterialClass(const MaterialClass&) = delete;
  MaterialClass& operator=(const MaterialClass&) = delete;

  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<MaterialInterface*>& GetMaterials() override { return m_materials; }
  MaterialInterface* FindMaterial(const CString& name) const override;
  MaterialDBInterface* GetDatabase() const override { return m_database; }
  CString GetDisplayName() const override;

  // Takes ownership.
  void AddMaterial(MaterialInterface* material) { m_materials.push_back(material); }

 private:
  CString m_name;
  std::vector<MaterialInterface*> m_materials;
  MaterialDBInterface* m_database;
};

}  // namespace Weldment
