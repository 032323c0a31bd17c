// The one owner of the host's material databases: sorts the host's material files into the host, the
// standards and the custom databases, answers lookups across them, lists classes for choice lists and
// keeps the user's favourite materials read from the per-user registry.
#pragma once

#include <cstdint>
#include <vector>

#include "MaterialManagerInterface.h"

#include "base/CString.h"

namespace Weldment {

// Keeps plain pointers to databases that are made and destroyed through the factory, and hands out
// pointers into them. Lookups find nothing until LoadDatabases or ReloadCustomDatabases has added
// databases. Materials and classes returned earlier must not be used after a load, removal or
// reload that affects their database. Text parameters taken by non-const reference are often both
// the search key and the result.
class MaterialsDatabasesManager : public MaterialManagerInterface {
 public:
  explicit MaterialsDatabasesManager(int16_t hostMajorVersion);
  ~MaterialsDatabasesManager() override;
  // A copy would hold the same database pointers, and both destructors would destroy them.
  MaterialsDatabasesManager(const MaterialsDatabasesManager&) = delete;
  MaterialsDatabasesManager& operator=(const MaterialsDatabasesManager&) = delete;

  void LoadDatabases(const CString& defaultLanguageFolder, const CString& currentLanguageFolder,
                     const std::vector<CString>& files, bool customOnly) override;
  void RemoveCustomDatabases(const std::vector<CString>& files) override;
  void ReloadCustomDatabases(const std::vector<CString>& files) override;
  // All four vectors must have the same length; their entries may be rewritten with the names
  // found by id.
  void SetFavorites(std::vector<CString>& databaseNames, std::vector<CString>& classNames,
                    std::vector<CString>& materialNames, std::vector<CString>& materialIds) override;
  MaterialInterface* FindMaterialByReference(const CString& materialId, const CString& materialName,
                                             const CString& databaseName) override;
  MaterialInterface* FindInDatabaseList(const CString& materialName, MaterialDBInterface* database) override;
  MaterialInterface* FindMaterial(const CString& className, const CString& materialName) override;
  MaterialInterface* FindMaterialByName(const CString& name) override;
  MaterialClassInterface* FindClass(const CString& className) override;
  // Reads the registry again and so discards what SetFavorites put in place, whereas GetFavorites
  // returns the current list. Both return the member itself, which later calls change.
  std::vector<MaterialInterface*>& LoadFavorites() override;
  std::vector<MaterialInterface*>& GetFavorites() override;
  MaterialInterface* FindFavorite(const CString& name) override;
  MaterialInterface* FindCustomMaterial(const CString& materialName, const CString& databaseTitle) override;
  MaterialInterface* FindInCustomDatabase(const CString& materialName, MaterialDBInterface* database) override;
  MaterialInterface* FindInCustomDatabases(const CString& materialName) override;
  void GetCustomMaterialName(const CString& name, const CString& databaseTitle, CString& text) override;
  void GetHostMaterialText(const CString& name, CString& text) override;
  bool ResolveMaterialNames(CString& className, CString& materialName) override;
  bool ResolveLocalMaterialNames(CString& className, CString& materialName) override;
  // The three names are both input and output; the id alone identifies the material within the
  // database that databaseName points to.
  void ResolveMaterialById(const CString& materialId, CString& className, CString& materialName,
                           CString& databaseName) override;
  void ListVisibleHostClasses(std::vector<MaterialClassInterface*>& classes) override;
  void ListVisibleDinClasses(std::vector<MaterialClassInterface*>& classes) override;
  void ListVisibleCustomClasses(std::vector<MaterialClassInterface*>& classes) override;
  void ListCustomMaterials(std::vector<MaterialInterface*>& materials) override;
  void ListHostClasses(std::vector<CString>& names) override;
  void ListDinClasses(std::vector<CString>& names) override;
  void ListAllClasses(std::vector<MaterialClassInterface*>& classes) override;
  void AddMaterialEntry(const MaterialEntry& entry) override;
  void ClearMaterialEntries() override;
  CString* GetMaterialDisplayName(CString& text) override;
  CString* GetClassDisplayName(CString& text) override;

  // The lists as loaded: host and standards database (null when absent), all databases in lookup order.
  MaterialDBInterface* GetHostDatabase() const { return m_hostDatabase; }
  MaterialDBInterface* GetDinDatabase() const { return m_dinDatabase; }
  const std::vector<MaterialDBInterface*>& GetCustomDatabases() const { return m_customDatabases; }
  // The first two entries are the host and standards databases and may be null, so check each
  // before use.
  const std::vector<MaterialDBInterface*>& GetAllDatabases() const { return m_allDatabases; }

 private:
  // Must run after each change to the host, standards or custom databases.
  void RebuildDatabaseLists();
  void DestroyDatabase(MaterialDBInterface* database);
  bool IsHidden(MaterialClassInterface* materialClass) const;
  void AppendVisibleClasses(MaterialDBInterface* database, std::vector<MaterialClassInterface*>& classes) const;
  MaterialInterface* FindInStandardDatabases(const CString& name) const;
  MaterialInterface* FindInCustomList(const CString& name) const;

  MaterialDBInterface* m_hostDatabase = nullptr;
  MaterialDBInterface* m_dinDatabase = nullptr;
  // Holds only databases that exist, host first, so searches need no null check.
  std::vector<MaterialDBInterface*> m_standardDatabases;
  // In the order the files were loaded, which is also the search order.
  std::vector<MaterialDBInterface*> m_customDatabases;
  std::vector<MaterialDBInterface*> m_allDatabases;
  // Points to materials that belong to the databases; nothing is freed through this list.
  std::vector<MaterialInterface*> m_favorites;
  // Only entries marked not visible have an effect, and loading databases does not clear them.
  std::vector<MaterialEntry> m_materialEntries;
  // Used to find the host's registry root, for which it is narrowed to 16 unsigned bits.
  int32_t m_hostMajorVersion;
};

}  // namespace Weldment
