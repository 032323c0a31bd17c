// A material database for the defaults' tests: classes in the order given, each with its materials and
// their id texts, reached through a bridge that also lists template folders.
#pragma once

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "FakeBridge.h"
#include "MaterialManagerInterface.h"
#include "NeutralMaterialManager.h"

namespace defaultstest {

// A material that is only a name, an id text and a pointer to its class. The setters for
// environment data, properties, kind and local names drop what they are given, so a value set
// through them does not come back from the matching getter.
class Material : public Weldment::MaterialInterface {
 public:
  // `owner` is kept as a plain pointer and is not checked: GetClassName and GetLocalClassName read
  // through it, so it must be non-null and must still exist when they are called.
  Material(const CString& name, const CString& id, Weldment::MaterialClassInterface* owner)
      : m_name(name), m_id(id), m_class(owner) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString& id) override { m_id = id; }
  CString GetId() const override { return m_id; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  // Answers false and leaves the output argument as the caller had it, as do the density,
  // conductivity and heat getters below.
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return 0; }
  void GetDatabaseTitle(CString& title) const override { title = u"test"; }
  CString GetDatabasePath() const override { return CString(); }
  // Read from the class on each call, so renaming the class shows in its materials at once.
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

// A class that lists its materials without owning them; the objects belong to the manager's
// m_materials.
class MaterialClass : public Weldment::MaterialClassInterface {
 public:
  explicit MaterialClass(const CString& name) : m_name(name) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  // Hands out the list itself, not a copy: what a caller adds or removes changes the class.
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return materials; }
  // Linear search that ignores case: "STEEL" finds "Steel". With duplicate names the first one
  // added wins, and no match gives nullptr.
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
class MaterialManager : public NeutralMaterialManager {
 public:
  // Adds a class with (name, id text) materials; answers the class.
  MaterialClass* AddClass(const CString& name, std::vector<std::pair<CString, CString>> entries) {
    // Each class is a heap object of its own, so the pointer answered here and the one in each
    // material stay valid when m_classes grows.
    m_classes.push_back(std::make_unique<MaterialClass>(name));
    MaterialClass* added = m_classes.back().get();
    for (const auto& [materialName, id] : entries) {
      m_materials.push_back(std::make_unique<Material>(materialName, id, added));
      added->materials.push_back(m_materials.back().get());
    }
    return added;
  }
  // Needs at least one class, and ends the life of the object AddClass answered for it. The
  // materials of that class stay in m_materials.
  void RemoveLastClass() { m_classes.pop_back(); }
  // Grows with each ListAllClasses call and is not reset here, so a test that wants the calls of
  // one step compares before and after.
  int listCalls = 0;

  // Replaces what `out` held, unlike GetTemplateFolders below, which appends to the caller's list.
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override {
    ++listCalls;
    out.clear();
    for (auto& c : m_classes) out.push_back(c.get());
  }

 private:
  std::vector<std::unique_ptr<MaterialClass>> m_classes;
  std::vector<std::unique_ptr<Material>> m_materials;
};

// The engine's test bridge with the material database above, template folders and recorded help topics.
class DefaultsBridge : public FakeBridge {
 public:
  // Made with the bridge, so a test can add classes before anything asks for the manager;
  // GetMaterialManager shares this same object.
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
