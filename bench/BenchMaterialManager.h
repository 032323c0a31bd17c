// Material databases for the page benchmarks: one custom database of `materialCount` materials named
// "Material i", `materialsPerClass` to each class "Class c", looked up by name through flat hash indexes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MaterialManagerInterface.h"
#include "mvuFlatTextIndex.h"
#include "NeutralMaterialManager.h"

namespace benchmaterials {

// A name index built once and only read, as a loaded library keeps its index: a flat one (no node a
// name). A node per name put a pointer chase into each look-up, and the page's growth read the stand-in's
// cache misses as the page's own.
template <class T>
class FlatNameIndex {
 public:
  // Sizes both halves for the same count, so filling an index of known size does not regrow the
  // pointer vector on the way.
  void Reserve(size_t count) {
    m_names.Reserve(count);
    m_values.reserve(count);
  }
  // The index numbers its names in order of arrival and m_values is kept parallel to it: a new
  // name's number has to equal the vector's size before the push. The first name gets 0 and its
  // pointer lands in slot 0, the second gets 1. A name put again keeps its number and has its
  // pointer replaced, so the last one put wins.
  void Put(const std::string& name, T* value) {
    const auto [number, added] = m_names.Put(name);
    if (added) m_values.push_back(value);
    else m_values[number] = value;
  }
  // Answers null for a name never put. The pointer is borrowed: the index neither owns nor frees
  // what it finds.
  T* Find(std::string_view name) const {
    const size_t number = m_names.Find(name);
    return number == mvuFlatTextIndex<char>::npos ? nullptr : m_values[number];
  }

 private:
  mvuFlatTextIndex<char> m_names;
  std::vector<T*> m_values;
};

// Serves only as the list of classes and the source of the title and path its materials report.
// Its own look-ups find nothing whatever is in the list, so a search by name has to go through
// BenchManager.
class BenchDb : public Weldment::MaterialDBInterface {
 public:
  int32_t GetKind() const override { return Weldment::CustomMaterialDb; }
  std::vector<Weldment::MaterialClassInterface*>& GetClasses() override { return classes; }
  // Returns false without touching the output pointer, so a caller has to test the result before
  // using it.
  bool LookupMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterial(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  bool FindMaterialById(const CString&, Weldment::MaterialInterface*&) const override { return false; }
  Weldment::MaterialInterface* FindMaterialInClass(const CString&, const CString&) const override { return nullptr; }
  Weldment::MaterialClassInterface* FindClass(const CString&) const override { return nullptr; }
  CString GetMaterialName(const CString& name) const override { return name; }
  int32_t GetKindValue() const override { return Weldment::CustomMaterialDb; }
  CString GetFilePath() const override { return u"Bench.mrvmat"; }
  CString GetLocalFilePath() const override { return GetFilePath(); }
  CString GetFileTitleLower() const override { return u"Bench"; }
  void Clear() override {}
  std::vector<Weldment::MaterialClassInterface*> classes;
};

// Keeps plain pointers to its class and database and asks them at each call, so both must outlive
// it. Of the setters only SetName has an effect; the others drop their value.
class BenchMaterial : public Weldment::MaterialInterface {
 public:
  BenchMaterial(const CString& name, Weldment::MaterialClassInterface* owner, BenchDb* db)
      : m_name(name), m_class(owner), m_db(db) {}
  CString GetName() const override { return m_name; }
  // Changes only the material's own text. The manager's index keeps the name it was built with, so
  // a look-up by name still goes by the old one.
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString&) override {}
  CString GetId() const override { return u"0"; }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double&) const override { return false; }
  bool GetSpecificHeat(double&) const override { return false; }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return Weldment::CustomMaterialDb; }
  void GetDatabaseTitle(CString& title) const override { title = m_db->GetFileTitleLower(); }
  CString GetDatabasePath() const override { return m_db->GetFilePath(); }
  // Read from the class at each call, so renaming the class shows at once in every material it
  // owns.
  CString GetClassName() const override { return m_class->GetName(); }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  Weldment::MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return m_name; }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return m_class->GetName(); }

 private:
  CString m_name;
  Weldment::MaterialClassInterface* m_class;
  BenchDb* m_db;
};

class BenchClass : public Weldment::MaterialClassInterface {
 public:
  BenchClass(const CString& name, BenchDb* db) : m_name(name), m_db(db) {}
  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  std::vector<Weldment::MaterialInterface*>& GetMaterials() override { return materials; }
  // Walks the class's materials in order, ignoring case, and answers the first match or null. The
  // cost grows with the size of the class, unlike the manager's look-up through its index.
  Weldment::MaterialInterface* FindMaterial(const CString& name) const override {
    for (Weldment::MaterialInterface* m : materials)
      if (m->GetName().CompareNoCase(name) == 0) return m;
    return nullptr;
  }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return m_name; }
  // Borrowed pointers; the manager's own vector of materials keeps the objects alive.
  std::vector<Weldment::MaterialInterface*> materials;

 private:
  CString m_name;
  BenchDb* m_db;
};

// Look-ups by name through the indexes, as a loaded manager answers them.
class BenchManager : public NeutralMaterialManager {
 public:
  // Builds the classes before the materials, since each material needs its owner. materialCount
  // has to be a whole multiple of a nonzero materialsPerClass, so that every material finds a
  // class: 1000 and 50 give 20 classes, numbered 0 to 19.
  BenchManager(int materialCount, int materialsPerClass) {
    byClass.Reserve(static_cast<size_t>(materialCount / materialsPerClass));
    byName.Reserve(static_cast<size_t>(materialCount));
    for (int c = 0; c < materialCount / materialsPerClass; ++c) {
      classes.push_back(std::make_unique<BenchClass>(ClassName(c), &db));
      db.classes.push_back(classes.back().get());
      byClass.Put(ClassName(c).ToUtf8(), classes.back().get());
    }
    for (int i = 0; i < materialCount; ++i) {
      // Whole-number division puts consecutive materials together: with 50 to a class, materials
      // 100 to 149 go to class 2.
      BenchClass* owner = classes[static_cast<size_t>(i / materialsPerClass)].get();
      materials.push_back(std::make_unique<BenchMaterial>(MaterialName(i), owner, &db));
      owner->materials.push_back(materials.back().get());
      byName.Put(MaterialName(i).ToUtf8(), materials.back().get());
    }
  }
  static CString ClassName(int c) { return CString::FromUtf8("Class " + std::to_string(c)); }
  static CString MaterialName(int i) { return CString::FromUtf8("Material " + std::to_string(i)); }

  // Only the middle argument, the name, decides; the other two are ignored.
  Weldment::MaterialInterface* FindMaterialByReference(const CString&, const CString& name, const CString&) override {
    return FindMaterialByName(name);
  }
  Weldment::MaterialInterface* FindMaterialByName(const CString& name) override { return byName.Find(name.ToUtf8()); }
  Weldment::MaterialClassInterface* FindClass(const CString& name) override { return byClass.Find(name.ToUtf8()); }
  // Replaces whatever the caller's vector held with a copy of the pointer list.
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override { out = db.classes; }

  // Every class and material holds the address of this member, so the manager must stay where it
  // was built.
  BenchDb db;
  // Held by pointer so that each object keeps its address while the vector grows; the database's
  // list and the indexes point at the same objects.
  std::vector<std::unique_ptr<BenchClass>> classes;
  std::vector<std::unique_ptr<BenchMaterial>> materials;
  FlatNameIndex<Weldment::MaterialClassInterface> byClass;
  FlatNameIndex<Weldment::MaterialInterface> byName;
};

}  // namespace benchmaterials
