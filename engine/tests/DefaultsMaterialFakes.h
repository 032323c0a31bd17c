// A material database for the defaults' tests: classes in the order given, each with its materials and
// their id texts, reached through a bridge that also lists template folders.
#pragma once

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "FakeBridge.h"
#include "MaterialManagerInterface.h"

namespace defaultstest {

class Material : public Weldment::MaterialInterface {
 public:
  Material(const CString& name, const CString& id, Weldment::MaterialClassInterface* owner)
      : m_name(name), m_id(id), m_class(owner) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString& id) override { m_id = id; }
  CString GetId() const override { return m_id; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return 0; }
  void GetDatabaseTitle(CString& title) const override { title = u"test"; }
  CString GetDatabasePath() const override { return CString(); }
  CString GetClassName() const override { return m_class->GetName(); }
  Weldment::MaterialDBInterface* GetDatabase() const override { return nullptr; }
  Weldment::MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return m_name; }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return m_class->GetName(); }

 private:
  CString m_name;
  CString m_id;
  Weldment::MaterialClassInterface* m_class;
};

class MaterialClass : public Weldment::MaterialClassInterface {
 public:
  explicit MaterialClass(const CString& name) : m_name(name) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return materials; }
  Weldment::MaterialInterface* FindMaterial(const CString& name) const override {
    for (Weldment::MaterialInterface* m : materials)
      if (m->GetName().CompareNoCase(name.GetString()) == 0) return m;
    return nullptr;
  }
  Weldment::MaterialDBInterface* GetDatabase() const override { return nullptr; }
  CString GetDisplayName() const override { return m_name; }
  std::vector<Weldment::MaterialInterface*> materials;

 private:
  CString m_name;
};

// Only the class list is real; every other answer is neutral.
class MaterialManager : public Weldment::MaterialManagerInterface {
 public:
  // Adds a class with (name, id text) materials; answers the class.
  MaterialClass* AddClass(const CString& name, std::vector<std::pair<CString, CString>> entries) {
    m_classes.push_back(std::make_unique<MaterialClass>(name));
    MaterialClass* added = m_classes.back().get();
    for (const auto& [materialName, id] : entries) {
      m_materials.push_back(std::make_unique<Material>(materialName, id, added));
      added->materials.push_back(m_materials.back().get());
    }
    return added;
  }
  void RemoveLastClass() { m_classes.pop_back(); }
  int listCalls = 0;

  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override {
    ++listCalls;
    out.clear();
    for (auto& c : m_classes) out.push_back(c.get());
  }
  void LoadDatabases(const CString&, const CString&, const std::vector<CString>&, bool) override {}
  void RemoveCustomDatabases(const std::vector<CString>&) override {}
  void ReloadCustomDatabases(const std::vector<CString>&) override {}
  void SetFavorites(std::vector<CString>&, std::vector<CString>&, std::vector<CString>&, std::vector<CString>&) override {}
  Weldment::MaterialInterface* FindMaterialByReference(const CString&, const CString&, const CString&) override {
    return nullptr;
  }
  Weldment::MaterialInterface* FindInDatabaseList(const CString&, Weldment::MaterialDBInterface*) override { return nullptr; }
  Weldment::MaterialInterface* FindMaterial(const CString&, const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindMaterialByName(const CString&) override { return nullptr; }
  Weldment::MaterialClassInterface* FindClass(const CString&) override { return nullptr; }
  std::vector<Weldment::MaterialInterface*>& LoadFavorites() override { return m_none; }
  std::vector<Weldment::MaterialInterface*>& GetFavorites() override { return m_none; }
  Weldment::MaterialInterface* FindFavorite(const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindCustomMaterial(const CString&, const CString&) override { return nullptr; }
  Weldment::MaterialInterface* FindInCustomDatabase(const CString&, Weldment::MaterialDBInterface*) override {
    return nullptr;
  }
  Weldment::MaterialInterface* FindInCustomDatabases(const CString&) override { return nullptr; }
  void GetCustomMaterialName(const CString&, const CString&, CString&) override {}
  void GetHostMaterialText(const CString&, CString&) override {}
  bool ResolveMaterialNames(CString&, CString&) override { return false; }
  bool ResolveLocalMaterialNames(CString&, CString&) override { return false; }
  void ResolveMaterialById(const CString&, CString&, CString&, CString&) override {}
  void ListVisibleHostClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListVisibleDinClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListVisibleCustomClasses(std::vector<Weldment::MaterialClassInterface*>&) override {}
  void ListCustomMaterials(std::vector<Weldment::MaterialInterface*>&) override {}
  void ListHostClasses(std::vector<CString>&) override {}
  void ListDinClasses(std::vector<CString>&) override {}
  void AddMaterialEntry(const Weldment::MaterialEntry&) override {}
  void ClearMaterialEntries() override {}
  CString* GetMaterialDisplayName(CString&) override { return nullptr; }
  CString* GetClassDisplayName(CString&) override { return nullptr; }

 private:
  std::vector<std::unique_ptr<MaterialClass>> m_classes;
  std::vector<std::unique_ptr<Material>> m_materials;
  std::vector<Weldment::MaterialInterface*> m_none;
};

// The engine's test bridge with the material database above, template folders and recorded help topics.
class DefaultsBridge : public FakeBridge {
 public:
  std::shared_ptr<MaterialManager> materials = std::make_shared<MaterialManager>();
  std::list<CString> templateFolders;
  std::vector<uint32_t> helpTopics;
  HMODULE bridgeResources = nullptr;  // the unit texts
  HMODULE GetBridgeResourceModule() override { return bridgeResources; }
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return materials; }
  void GetTemplateFolders(std::list<CString>& folders) override {
    folders.insert(folders.end(), templateFolders.begin(), templateFolders.end());
  }
  void ShowHelp(uint32_t topic) override { helpTopics.push_back(topic); }
};

}  // namespace defaultstest
