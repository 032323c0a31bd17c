// Fakes the material page tests share: one custom material database "Shop" with the class "Steel" and its
// material "S235", and a unit system whose decimal comma a test switches on.
#pragma once

#include <memory>
#include <vector>

#include "MaterialManagerInterface.h"
#include "mteViewsTestSupport.h"

namespace materialpagefakes {

using namespace Weldment;

// One custom database "Shop" with the class "Steel" and its material "S235".
class ShopDb : public MaterialDBInterface {
 public:
  int32_t GetKind() const override { return CustomMaterialDb; }
  // Hands out the live vector, so a class registered later is seen through a reference taken
  // earlier.
  std::vector<MaterialClassInterface*>& GetClasses() override { return classes; }
  // This lookup and the ones below find nothing and leave the output argument untouched. A test
  // reaches the material through ShopDatabases or through the class.
  bool LookupMaterial(const CString&, MaterialInterface*&) const override { return false; }
  bool FindMaterial(const CString&, MaterialInterface*&) const override { return false; }
  bool FindMaterialById(const CString&, MaterialInterface*&) const override { return false; }
  MaterialInterface* FindMaterialInClass(const CString&, const CString&) const override { return nullptr; }
  MaterialClassInterface* FindClass(const CString&) const override { return nullptr; }
  CString GetMaterialName(const CString& name) const override { return name; }
  int32_t GetKindValue() const override { return CustomMaterialDb; }
  CString GetFilePath() const override { return u"Shop.mrvmat"; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  CString GetFileTitleLower() const override { return u"Shop"; }
  void Clear() override {}
  // Not owned. ShopClass adds itself here, so the class must live as long as the list is read.
  std::vector<MaterialClassInterface*> classes;
};

class ShopClass : public MaterialClassInterface {
 public:
  // Enters itself in the database's list, so db must already be constructed, and this object must
  // stay at its address.
  explicit ShopClass(ShopDb* db) : m_db(db) { db->classes.push_back(this); }
  CString GetName() const override { return u"Steel"; }
  void SetName(const CString&) override {}
  std::vector<MaterialInterface*>& GetMaterials() override { return materials; }
  // Ignores letter case, so "s235" finds "S235"; a name not in the list gives null.
  MaterialInterface* FindMaterial(const CString& name) const override {
    for (MaterialInterface* m : materials)
      if (m->GetName().CompareNoCase(name) == 0) return m;
    return nullptr;
  }
  MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return u"Steel"; }
  std::vector<MaterialInterface*> materials;

 private:
  ShopDb* m_db;
};

class ShopMaterial : public MaterialInterface {
 public:
  // Joins its class's list just as the class joins the database's, which makes the tree complete
  // once the three objects exist.
  ShopMaterial(ShopClass* owner, ShopDb* db) : m_class(owner), m_db(db) { owner->materials.push_back(this); }
  CString GetName() const override { return u"S235"; }
  void SetName(const CString&) override {}
  void SetId(const CString&) override {}
  CString GetId() const override { return u"0"; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const MaterialProperty&) override {}
  // Reports no property, and the density, conductivity and heat queries below fail too. Code under
  // test meets a material without physical data.
  bool GetProperty(const CString&, MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return CustomMaterialDb; }
  void GetDatabaseTitle(CString& title) const override { title = m_db->GetFileTitleLower(); }
  CString GetDatabasePath() const override { return m_db->GetFilePath(); }
  CString GetClassName() const override { return m_class->GetName(); }
  MaterialDBInterface* GetDatabase() const override { return m_db; }
  MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return u"S235"; }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return u"Steel"; }

 private:
  ShopClass* m_class;
  ShopDb* m_db;
};

class ShopDatabases : public mtetest::FakeMaterialManager {
 public:
  // The first argument is ignored. The material name must match exactly while the database title
  // may differ in case: "S235" with "SHOP" is found, "s235" with "Shop" is not.
  MaterialInterface* FindMaterialByReference(const CString&, const CString& name, const CString& database) override {
    return name == u"S235" && database.CompareNoCase(u"Shop") == 0 ? &material : nullptr;
  }
  MaterialClassInterface* FindClass(const CString& name) override { return name == u"Steel" ? &steel : nullptr; }
  // Appends without clearing, so classes the caller already collected stay in front.
  void ListAllClasses(std::vector<MaterialClassInterface*>& classes) override { classes.push_back(&steel); }
  // The order of these three matters: steel registers in db and material registers in steel while
  // they are constructed, so each must find the one before it ready.
  ShopDb db;
  ShopClass steel{&db};
  ShopMaterial material{&steel, &db};
};

class CommaUnits : public mtetest::FakeUnitSystem {
 public:
  // Read at each query, so a test can switch the separator while its page is already open.
  bool comma = false;
  bool UsesDecimalComma() const override { return comma; }
};

}  // namespace materialpagefakes
