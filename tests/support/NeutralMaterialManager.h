// A material manager that knows no database: every lookup finds nothing, every list stays empty and no
// display name is known. The material fakes of each layer derive from it and override what they hold.
#pragma once

#include <vector>

#include "MaterialManagerInterface.h"

// Stands in where code needs a manager but no material data. Find calls return null, the resolve
// calls that report success return false, and calls that fill a caller's string or list leave it
// untouched. The two favourites getters share one private vector because they must return a
// reference to something that outlives the call. Loading, reloading or adding entries changes none
// of these answers, so a fake that wants a material to be found overrides the lookup itself.
class NeutralMaterialManager : public Weldment::MaterialManagerInterface {
 public:
  void LoadDatabases(const CString&, const CString&, const std::vector<CString>&, bool) override {}
  void RemoveCustomDatabases(const std::vector<CString>&) override {}
  void ReloadCustomDatabases(const std::vector<CString>&) override {}
  // The four lists are taken by mutable reference but are neither read nor changed, and
  // GetFavorites stays empty after the call.
  void SetFavorites(std::vector<CString>&, std::vector<CString>&, std::vector<CString>&,
                    std::vector<CString>&) override {}
  Weldment::MaterialInterface* FindMaterialByReference(const CString&, const CString&, const CString&) override {
    return nullptr;
  }
  Weldment::MaterialInterface* FindInDatabaseList(const CString&, Weldment::MaterialDBInterface*) override {
    return nullptr;
  }
  Weldment::MaterialInterface* FindMaterial(const CString&, const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindMaterialByName(const CString&) override { return nullptr; }
  Weldment::MaterialClassInterface* FindClass(const CString&) override { return nullptr; }
  // The reference is not const: a material pushed into it would also appear in GetFavorites and
  // last as long as this manager, so callers should only read it.
  std::vector<Weldment::MaterialInterface*>& LoadFavorites() override { return m_noMaterials; }
  std::vector<Weldment::MaterialInterface*>& GetFavorites() override { return m_noMaterials; }
  Weldment::MaterialInterface* FindFavorite(const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindCustomMaterial(const CString&, const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindInCustomDatabase(const CString&, Weldment::MaterialDBInterface*) override {
    return nullptr;
  }
  Weldment::MaterialInterface* FindInCustomDatabases(const CString&) override { return nullptr; }
  void GetCustomMaterialName(const CString&, const CString&, CString&) override {}
  void GetHostMaterialText(const CString&, CString&) override {}
  // On false both strings keep the names the caller passed in, so they can still be used as
  // unresolved names.
  bool ResolveMaterialNames(CString&, CString&) override { return false; }
  bool ResolveLocalMaterialNames(CString&, CString&) override { return false; }
  void ResolveMaterialById(const CString&, CString&, CString&, CString&) override {}
  // The List calls do not clear their argument: a vector holding one class on entry still holds
  // that one afterwards.
  void ListVisibleHostClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListVisibleDinClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListVisibleCustomClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListCustomMaterials(std::vector<Weldment::MaterialInterface*>&) override {}
  void ListHostClasses(std::vector<CString>&) override {}
  void ListDinClasses(std::vector<CString>&) override {}
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void AddMaterialEntry(const Weldment::MaterialEntry&) override {}
  void ClearMaterialEntries() override {}
  // A null pointer, not a pointer to an empty string, says that the name is unknown; the caller
  // has to check it before dereferencing. The argument is not changed.
  CString* GetMaterialDisplayName(CString&) override { return nullptr; }
  CString* GetClassDisplayName(CString&) override { return nullptr; }

 private:
  // LoadFavorites and GetFavorites answer a reference: the list lives here, and stays empty.
  std::vector<Weldment::MaterialInterface*> m_noMaterials;
};
