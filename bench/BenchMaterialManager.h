// Material databases for the page benchmarks: one custom database of `materialCount` materials named
// "Material i", `materialsPerClass` to each class "Class c", looked up by name through flat hash indexes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MaterialManagerInterface.h"
#include "NeutralMaterialManager.h"

namespace benchmaterials {

// A name index built once and only read, as a loaded library keeps its index: open addressing over one
// reserved array of 8-byte slots (a part of the name's hash and the entry's number), the names beside it.
// A node per name put a pointer chase into each look-up, and the page's growth read the stand-in's cache
// misses as the page's own.
template <class T>
class FlatNameIndex {
 public:
  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    m_slots.assign(capacity, Slot{});
    m_entries.reserve(count);
  }
  void Put(std::string name, T* value) {
    if (2 * (m_entries.size() + 1) > m_slots.size()) Grow();
    const size_t hash = std::hash<std::string_view>{}(name);
    Slot& slot = m_slots[SlotOf(name, hash)];
    if (slot.entry != 0) {
      m_entries[slot.entry - 1].second = value;
      return;
    }
    m_entries.emplace_back(std::move(name), value);
    slot = Slot{Tag(hash), static_cast<uint32_t>(m_entries.size())};
  }
  T* Find(std::string_view name) const {
    const Slot& slot = m_slots[SlotOf(name, std::hash<std::string_view>{}(name))];
    return slot.entry != 0 ? m_entries[slot.entry - 1].second : nullptr;
  }

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t entry = 0;  // from 1; 0 for a free slot
  };
  static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(hash >> 32); }
  // The name's slot, or the free one where it would go.
  size_t SlotOf(std::string_view name, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = m_slots[at];
      if (slot.entry == 0 || (slot.tag == Tag(hash) && m_entries[slot.entry - 1].first == name)) return at;
    }
  }
  void Grow() {
    m_slots.assign(2 * m_slots.size(), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const size_t hash = std::hash<std::string_view>{}(m_entries[i].first);
      size_t at = hash & mask;
      while (m_slots[at].entry != 0) at = (at + 1) & mask;
      m_slots[at] = Slot{Tag(hash), static_cast<uint32_t>(i + 1)};
    }
  }
  std::vector<Slot> m_slots{16};
  std::vector<std::pair<std::string, T*>> m_entries;
};

class BenchDb : public Weldment::MaterialDBInterface {
 public:
  int32_t GetKind() const override { return Weldment::CustomMaterialDb; }
  std::vector<Weldment::MaterialClassInterface*>& GetClasses() override { return classes; }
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

class BenchMaterial : public Weldment::MaterialInterface {
 public:
  BenchMaterial(const CString& name, Weldment::MaterialClassInterface* owner, BenchDb* db)
      : m_name(name), m_class(owner), m_db(db) {}
  CString GetName() const override { return m_name; }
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
  Weldment::MaterialInterface* FindMaterial(const CString& name) const override {
    for (Weldment::MaterialInterface* m : materials)
      if (m->GetName().CompareNoCase(name) == 0) return m;
    return nullptr;
  }
  Weldment::MaterialDBInterface* GetDatabase() const override { return m_db; }
  CString GetDisplayName() const override { return m_name; }
  std::vector<Weldment::MaterialInterface*> materials;

 private:
  CString m_name;
  BenchDb* m_db;
};

// Look-ups by name through the indexes, as a loaded manager answers them.
class BenchManager : public NeutralMaterialManager {
 public:
  BenchManager(int materialCount, int materialsPerClass) {
    byClass.Reserve(static_cast<size_t>(materialCount / materialsPerClass));
    byName.Reserve(static_cast<size_t>(materialCount));
    for (int c = 0; c < materialCount / materialsPerClass; ++c) {
      classes.push_back(std::make_unique<BenchClass>(ClassName(c), &db));
      db.classes.push_back(classes.back().get());
      byClass.Put(ClassName(c).ToUtf8(), classes.back().get());
    }
    for (int i = 0; i < materialCount; ++i) {
      BenchClass* owner = classes[static_cast<size_t>(i / materialsPerClass)].get();
      materials.push_back(std::make_unique<BenchMaterial>(MaterialName(i), owner, &db));
      owner->materials.push_back(materials.back().get());
      byName.Put(MaterialName(i).ToUtf8(), materials.back().get());
    }
  }
  static CString ClassName(int c) { return CString::FromUtf8("Class " + std::to_string(c)); }
  static CString MaterialName(int i) { return CString::FromUtf8("Material " + std::to_string(i)); }

  Weldment::MaterialInterface* FindMaterialByReference(const CString&, const CString& name, const CString&) override {
    return FindMaterialByName(name);
  }
  Weldment::MaterialInterface* FindMaterialByName(const CString& name) override { return byName.Find(name.ToUtf8()); }
  Weldment::MaterialClassInterface* FindClass(const CString& name) override { return byClass.Find(name.ToUtf8()); }
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override { out = db.classes; }

  BenchDb db;
  std::vector<std::unique_ptr<BenchClass>> classes;
  std::vector<std::unique_ptr<BenchMaterial>> materials;
  FlatNameIndex<Weldment::MaterialClassInterface> byClass;
  FlatNameIndex<Weldment::MaterialInterface> byName;
};

}  // namespace benchmaterials
