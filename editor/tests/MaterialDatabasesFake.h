// Material databases as the material manager hands them out, for the material page tests.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "MaterialManagerInterface.h"
#include "mteViewsTestSupport.h"

namespace materialdbfake {

using namespace Weldment;

// Material databases as the material manager hands them out: two custom databases, "LibA" with the classes
// "Steel" (Steel 1, Steel 2) and "Alu" (Alu T), and "LibB" with the class "steel" (Soft 1).
class StockDb : public MaterialDBInterface {
 public:
  explicit StockDb(const CString& title) : m_title(title) {}
  int32_t GetKind() const override { return CustomMaterialDb; }
  // Handed out by reference, so a caller sees every class registered so far and could also change
  // the list.
  std::vector<MaterialClassInterface*>& GetClasses() override { return m_classes; }
  // The lookups of the database itself find nothing; searches that succeed go through
  // StockDatabases or StockClass::FindMaterial.
  bool LookupMaterial(const CString&, MaterialInterface*&) const override { return false; }
  bool FindMaterial(const CString&, MaterialInterface*&) const override { return false; }
  bool FindMaterialById(const CString&, MaterialInterface*&) const override { return false; }
  MaterialInterface* FindMaterialInClass(const CString&, const CString&) const override { return nullptr; }
  MaterialClassInterface* FindClass(const CString&) const override { return nullptr; }
  CString GetMaterialName(const CString& name) const override { return name; }
  int32_t GetKindValue() const override { return CustomMaterialDb; }
  // Only a text built from the title, such as "LibA.mrvmat"; no file is opened.
  CString GetFilePath() const override { return m_title + u".mrvmat"; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  // Returns the title with its case kept, "LibA" and not "liba", so a comparison with it has to
  // ignore case.
  CString GetFileTitleLower() const override { return m_title; }
  void Clear() override {}
  // Filled by the StockClass constructor and not owned here.
  std::vector<MaterialClassInterface*> m_classes;

 private:
  CString m_title;
};

class StockClass;

// One material with raw pointers back to its class and database; both must outlive it. Setters
// other than SetName discard their value.
class StockMaterial : public MaterialInterface {
 public:
  StockMaterial(const CString& name, MaterialClassInterface* owner, StockDb* db) : m_name(name), m_class(owner), m_db(db) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString&) override {}
  // Every material has the same id, so ids cannot tell two materials apart.
  CString GetId() const override { return u"0"; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const MaterialProperty&) override {}
  bool GetProperty(const CString&, MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return CustomMaterialDb; }
  void GetDatabaseTitle(CString& title) const override { title = m_db->GetFileTitleLower(); }
  CString GetDatabasePath() const override { return m_db->GetFilePath(); }
  // Read from the class on each call, so a renamed class shows at once in its materials.
  CString GetClassName() const override { return m_class->GetName(); }
  MaterialDBInterface* GetDatabase() const override { return m_db; }
  MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return m_name; }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return m_class->GetName(); }

 private:
  CString m_name;
  MaterialClassInterface* m_class;
  StockDb* m_db;
};

class StockClass : public MaterialClassInterface {
 public:
  // Registers its own address with the database, so the database must already be constructed and
  // the class must stay where it is: a copy or a move would not be registered.
  StockClass(const CString& name, StockDb* db) : m_name(name), m_db(db) { db->m_classes.push_back(this); }
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<MaterialInterface*>& GetMaterials() override { return m_materials; }
  MaterialInterface* FindMaterial(const CString& name) const override {
    // Case is ignored and the first match wins; null if there is none.
    for (MaterialInterface* m : m_materials)
      if (m->GetName().CompareNoCase(name) == 0) return m;
    return nullptr;
  }
  MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return m_name; }
  // Not owned. An empty list also takes the class out of StockDatabases::ListAllClasses.
  std::vector<MaterialInterface*> m_materials;

 private:
  CString m_name;
  StockDb* m_db;
};

class StockDatabases : public mtetest::FakeMaterialManager {
 public:
  StockDatabases() {
    Add(steel, u"Steel 1", libA);
    Add(steel, u"Steel 2", libA);
    Add(alu, u"Alu T", libA);
    Add(soft, u"Soft 1", libB);
  }
  // The casting pages' databases: a host database (class "Alu": A356, A380) and a shop library (class
  // "Steel": S235, GS240). Listed after the others once added.
  void AddCastingLibraries() {
    Add(hostAlu, u"A356", host);
    Add(hostAlu, u"A380", host);
    Add(shopSteel, u"S235", shop);
    Add(shopSteel, u"GS240", shop);
  }
  void ListAllClasses(std::vector<MaterialClassInterface*>& classes) override {
    classes.clear();
    // The order is fixed by this list, and classes without materials are skipped: three classes at
    // first, five after AddCastingLibraries.
    for (StockClass* c : {&steel, &alu, &soft, &hostAlu, &shopSteel})
      if (!c->m_materials.empty()) classes.push_back(c);
  }
  // The first argument is ignored. The name must match exactly, the database title in any case:
  // "Steel 1" with "liba" is found, "steel 1" with "LibA" is not.
  MaterialInterface* FindMaterialByReference(const CString&, const CString& name, const CString& database) override {
    for (auto& m : materials)
      if (m->GetName() == name && m->GetDatabase()->GetFileTitleLower().CompareNoCase(database) == 0 && Known(*m))
        return m.get();
    return nullptr;
  }
  // Searches all databases in the order the materials were added, ignoring case.
  MaterialInterface* FindMaterialByName(const CString& name) override {
    for (auto& m : materials)
      if (m->GetName().CompareNoCase(name) == 0 && Known(*m)) return m.get();
    return nullptr;
  }
  // Case matters here: "Steel" gives the class of LibA and "steel" that of LibB. Classes without
  // materials are found too.
  MaterialClassInterface* FindClass(const CString& name) override {
    for (StockClass* c : {&steel, &alu, &soft, &hostAlu, &shopSteel})
      if (c->GetName() == name) return c;
    return nullptr;
  }
  // The databases lose a class: it is listed no more and its materials are not found.
  void Forget(StockClass& c) { c.m_materials.clear(); }

  // Members are constructed in declaration order, so each database has to stand before the classes
  // that register with it.
  StockDb libA{u"LibA"}, libB{u"LibB"};
  StockClass steel{u"Steel", &libA}, alu{u"Alu", &libA}, soft{u"steel", &libB};
  StockDb host{u"morvane materials"}, shop{u"Shop library"};
  StockClass hostAlu{u"Alu", &host}, shopSteel{u"Steel", &shop};
  // Owns the materials. The classes hold raw pointers to them, which stay valid while this vector
  // grows because each material is allocated separately. Forget leaves them here, so pointers
  // already handed out survive it.
  std::vector<std::unique_ptr<StockMaterial>> materials;

 private:
  // The database passed must be the one the class was built with, or the material and its class
  // would name different databases.
  void Add(StockClass& c, const char16_t* name, StockDb& db) {
    materials.push_back(std::make_unique<StockMaterial>(name, &c, &db));
    c.m_materials.push_back(materials.back().get());
  }
  // Compares addresses, not names: a material counts only while its class still lists it, which is
  // how Forget hides materials that are still owned.
  bool Known(const StockMaterial& m) const {
    auto& list = m.GetClass()->GetMaterials();
    return std::find(list.begin(), list.end(), &m) != list.end();
  }
};

}  // namespace materialdbfake
