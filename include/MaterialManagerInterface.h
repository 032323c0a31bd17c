// The host's materials as the other deliverables see them: the material databases, their classes and
// materials, and the manager that sorts the host's material files into databases and answers lookups.
// The bridge owns the one manager (GetMaterialManager); every pointer handed out stays owned by it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

class MaterialDBInterface;
class MaterialClassInterface;

// Database kinds; also the keys of the database factory.
enum MaterialDbEnum : int32_t {
  MvMaterialDb = 0,      // the host's own materials
  DINMaterialDb = 1,     // the host's standards materials
  CustomMaterialDb = 2,  // any other material file
};

// A physical property: its display name and its value, in the units of the material file.
typedef std::pair<CString, double> MaterialProperty;

class MRV_EXPORT_CLASS MaterialInterface {
 public:
  virtual ~MaterialInterface() = default;
  virtual CString GetName() const = 0;
  virtual void SetName(const CString& name) = 0;
  virtual void SetId(const CString& id) = 0;
  virtual CString GetId() const = 0;
  virtual void SetEnvData(int32_t envData) = 0;
  virtual int32_t GetEnvData() const = 0;
  // Inserts the property, or replaces display name and value of an existing key.
  virtual void SetProperty(const CString& key, const MaterialProperty& property) = 0;
  virtual bool GetProperty(const CString& key, MaterialProperty& property) const = 0;
  // Each leaves the value unchanged and answers false when the property is missing.
  virtual bool GetDensity(double& value) const = 0;
  virtual bool GetThermalConductivity(double& value) const = 0;
  virtual bool GetSpecificHeat(double& value) const = 0;
  virtual void SetKind(int32_t kind) = 0;
  virtual int32_t GetKind() const = 0;
  // The lower-case file title of its database; unchanged when it has none.
  virtual void GetDatabaseTitle(CString& title) const = 0;
  virtual CString GetDatabasePath() const = 0;
  virtual CString GetClassName() const = 0;
  virtual MaterialDBInterface* GetDatabase() const = 0;
  virtual MaterialClassInterface* GetClass() const = 0;
  // Custom materials have no local names: the setters do nothing and the getters give the own names.
  virtual void SetLocalName(const CString& name) = 0;
  virtual CString GetLocalName() const = 0;
  virtual void SetLocalClassName(const CString& name) = 0;
  virtual CString GetLocalClassName() const = 0;
};

class MRV_EXPORT_CLASS MaterialClassInterface {
 public:
  virtual ~MaterialClassInterface() = default;
  virtual CString GetName() const = 0;
  virtual void SetName(const CString& name) = 0;
  virtual std::vector<MaterialInterface*>& GetMaterials() = 0;
  // By name or local name, ignoring case; null when none.
  virtual MaterialInterface* FindMaterial(const CString& name) const = 0;
  virtual MaterialDBInterface* GetDatabase() const = 0;
  // The local class name of its first material (the own name for custom classes); empty without materials.
  virtual CString GetDisplayName() const = 0;
};

class MRV_EXPORT_CLASS MaterialDBInterface {
 public:
  virtual ~MaterialDBInterface() = default;
  virtual int32_t GetKind() const = 0;
  virtual std::vector<MaterialClassInterface*>& GetClasses() = 0;
  virtual bool LookupMaterial(const CString& name, MaterialInterface*& material) const = 0;
  virtual bool FindMaterial(const CString& name, MaterialInterface*& material) const = 0;
  virtual bool FindMaterialById(const CString& id, MaterialInterface*& material) const = 0;
  virtual MaterialInterface* FindMaterialInClass(const CString& className, const CString& name) const = 0;
  virtual MaterialClassInterface* FindClass(const CString& className) const = 0;
  virtual CString GetMaterialName(const CString& name) const = 0;
  virtual int32_t GetKindValue() const = 0;
  virtual CString GetFilePath() const = 0;
  virtual CString GetLocalFilePath() const = 0;
  virtual CString GetFileTitleLower() const = 0;
  virtual void Clear() = 0;
};

// A list of names handed in by a client; with `visible` false its names hide classes from the class lists.
struct MaterialEntry {
  std::vector<CString> names;
  bool visible = false;
};

class MRV_EXPORT_CLASS MaterialManagerInterface {
 public:
  virtual ~MaterialManagerInterface() = default;
  // Folders end with a separator; `files` are the host's material database files in its order.
  virtual void LoadDatabases(const CString& defaultLanguageFolder, const CString& currentLanguageFolder,
                             const std::vector<CString>& files, bool customOnly) = 0;
  virtual void RemoveCustomDatabases(const std::vector<CString>& files) = 0;
  virtual void ReloadCustomDatabases(const std::vector<CString>& files) = 0;
  // The four lists run in parallel; the entries may be rewritten by the id lookup.
  virtual void SetFavorites(std::vector<CString>& databaseNames, std::vector<CString>& classNames,
                            std::vector<CString>& materialNames, std::vector<CString>& materialIds) = 0;
  virtual MaterialInterface* FindMaterialByReference(const CString& materialId, const CString& materialName,
                                                     const CString& databaseName) = 0;
  virtual MaterialInterface* FindInDatabaseList(const CString& materialName, MaterialDBInterface* database) = 0;
  virtual MaterialInterface* FindMaterial(const CString& className, const CString& materialName) = 0;
  virtual MaterialInterface* FindMaterialByName(const CString& name) = 0;
  virtual MaterialClassInterface* FindClass(const CString& className) = 0;
  virtual std::vector<MaterialInterface*>& LoadFavorites() = 0;
  virtual std::vector<MaterialInterface*>& GetFavorites() = 0;
  virtual MaterialInterface* FindFavorite(const CString& name) = 0;
  virtual MaterialInterface* FindCustomMaterial(const CString& materialName, const CString& databaseTitle) = 0;
  virtual MaterialInterface* FindInCustomDatabase(const CString& materialName, MaterialDBInterface* database) = 0;
  virtual MaterialInterface* FindInCustomDatabases(const CString& materialName) = 0;
  virtual void GetCustomMaterialName(const CString& name, const CString& databaseTitle, CString& text) = 0;
  virtual void GetHostMaterialText(const CString& name, CString& text) = 0;
  virtual bool ResolveMaterialNames(CString& className, CString& materialName) = 0;
  virtual bool ResolveLocalMaterialNames(CString& className, CString& materialName) = 0;
  virtual void ResolveMaterialById(const CString& materialId, CString& className, CString& materialName,
                                   CString& databaseName) = 0;
  virtual void ListVisibleHostClasses(std::vector<MaterialClassInterface*>& classes) = 0;
  virtual void ListVisibleDinClasses(std::vector<MaterialClassInterface*>& classes) = 0;
  virtual void ListVisibleCustomClasses(std::vector<MaterialClassInterface*>& classes) = 0;
  virtual void ListCustomMaterials(std::vector<MaterialInterface*>& materials) = 0;
  virtual void ListHostClasses(std::vector<CString>& names) = 0;
  virtual void ListDinClasses(std::vector<CString>& names) = 0;
  virtual void ListAllClasses(std::vector<MaterialClassInterface*>& classes) = 0;
  virtual void AddMaterialEntry(const MaterialEntry& entry) = 0;
  virtual void ClearMaterialEntries() = 0;
  // The text becomes the display name when one is found; the answer points at the text, or is null.
  virtual CString* GetMaterialDisplayName(CString& text) = 0;
  virtual CString* GetClassDisplayName(CString& text) = 0;
};

}  // namespace Weldment
