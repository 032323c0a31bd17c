// The costing defaults as scripts set them: what each property and method takes and refuses, how the
// method codes and body categories map, which template and material names are taken, that each accepted
// change writes exactly its registry group and a refusal writes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CostingDefaults.h"
#include "CostingDefaultsChecks.h"
#include "NeutralEngine.h"
#include "auCostingDefaults.h"
#include "auCostingObjectExports.h"
#include "BenchMaterialManager.h"

#include "base/Registry.h"
#include "base/TempFiles.h"
#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace {

namespace fs = std::filesystem;

// The whole run's registry in a private folder.
const std::string& PrivateRegistry() {
  // Made once, on the first call, and removed with the process's statics. Whatever touches the
  // registry has to call PrivateRegistry first, as GroupNames and SetUp do, so that the variable
  // is set before the first write.
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "automation-registry-XXXXXX";
      // mkdtemp fills in the X's in place and needs a writable buffer. On failure the path stays
      // empty, the variable is left unset and the destructor removes nothing.
      if (mkdtemp(pattern.data())) path = pattern;
      if (!path.empty()) setenv("MRV_REGISTRY_DIR", path.c_str(), 1);
    }
    ~Folder() {
      // The overload with an error code does not throw, as a destructor at the end of the process
      // must not.
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

class Material : public benchmaterials::BenchMaterial {
 public:
  Material(const CString& name, const CString& id, Weldment::MaterialClassInterface* owner, benchmaterials::BenchDb* db)
      : BenchMaterial(name, owner, db), m_id(id) {}
  CString GetId() const override { return m_id; }

 private:
  CString m_id;
};

// Classes in database order: "Steel" (two materials), "steel 304" (a name "Steel" would match as a
// prefix), a second "Steel" class, "Plastics" with a non-numeric id and "Empty" without materials.
class Materials : public benchmaterials::BenchManager {
 public:
  Materials() : BenchManager(0, 1) {
    Add(u"Steel", {{u"Mild steel", u"11"}, {u"Tool steel", u"12"}});
    Add(u"steel 304", {{u"Stainless", u"21"}});
    Add(u"Steel", {{u"Mild steel", u"31"}, {u"Spring steel", u"32"}});
    Add(u"Plastics", {{u"ABS", u"x7"}});
    Add(u"Empty", {});
  }
  // The pointers are borrowed; the manager keeps owning the classes, so a caller must not hold
  // them beyond it.
  void ListAllClasses(std::vector<Weldment::MaterialClassInterface*>& out) override { out = m_db.classes; }

 private:
  void Add(const char16_t* name, std::vector<std::pair<const char16_t*, const char16_t*>> materials) {
    m_classes.push_back(std::make_unique<benchmaterials::BenchClass>(name, &m_db));
    m_db.classes.push_back(m_classes.back().get());
    for (const auto& [material, id] : materials) {
      m_materials.push_back(std::make_unique<Material>(material, id, m_classes.back().get(), &m_db));
      m_classes.back()->materials.push_back(m_materials.back().get());
    }
  }
  // Declared before the classes and materials, which are built with its address, so that it is
  // destroyed after them.
  benchmaterials::BenchDb m_db;
  std::vector<std::unique_ptr<benchmaterials::BenchClass>> m_classes;
  std::vector<std::unique_ptr<Material>> m_materials;
};

// A project with the engine's real defaults record under a registry root of its own, its template list
// and material databases, and the groups it was asked to write.
class DefaultsProject : public NeutralEngine {
 public:
  DefaultsProject() {
    static int version = 0;
    // Process id and counter make the root unique, so a project starts without stored values and
    // runs in parallel do not mix. The closing backslash is needed because Written appends its key
    // path directly.
    root = CString::FromUtf8(("Software\\Morvane\\Automation " + std::to_string(::getpid()) + "-" +
                              std::to_string(++version) + "\\").c_str());
  }
  Weldment::CostingDefaultsInterface* GetCostingDefaults() override { return &defaults; }
  CString GetRegistryRoot() override { return root; }
  void GetTemplateFiles(const CString& extension, std::list<CString>& files) override {
    for (const CString& file : templates)
      if (file.Find((u"." + extension).GetString()) > 0) files.push_back(file);
  }
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return materials; }
  Weldment::CostingDefaultsChecksInterface* GetCostingDefaultsChecks() override { return &checks; }
  void SaveOwnCostingDefaults(const CString& section) override {
    // Logs the section and then really saves it, so that a test can check both which saves were
    // asked for and what reached the registry.
    saved.push_back(section);
    defaults.SaveSection(section, root);
  }

  // The names of the values written under the defaults key.
  std::set<std::u16string> Written() const {
    std::set<std::u16string> names;
    HKEY key = nullptr;
    const CString path = root + u"Costing Options\\Costing Defaults";
    // A root nothing was saved under has no such key, and the empty set is the answer for it.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
      char16_t name[256];
      // RegEnumValueW overwrites the length with that of the name it found, without the
      // terminator, so it has to be set to the full buffer for each value.
      DWORD length = 256;
      if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.insert(std::u16string(name, length));
    }
    RegCloseKey(key);
    return names;
  }

  Weldment::CostingDefaults defaults{nullptr, nullptr};
  CString root;
  std::vector<CString> templates;
  std::shared_ptr<Materials> materials = std::make_shared<Materials>();
  std::vector<CString> saved;
  // Built with a pointer to this project, so a project must stay where it was made; the tests hold
  // theirs in shared pointers.
  Weldment::CostingDefaultsChecks checks{nullptr, this};
};

// The value names of one group, as the defaults record writes them.
std::set<std::u16string> GroupNames(const char16_t* group) {
  PrivateRegistry();
  auto project = std::make_shared<DefaultsProject>();
  // Saves through the record itself, so the project's saved list is not involved. As the root is
  // new, the names found are exactly those of this group, and the tests compare against them
  // instead of a list of their own.
  project->defaults.SaveSection(group, project->root);
  return project->Written();
}

class auCostingDefaultsTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    PrivateRegistry();
    LeakCheckedTest::SetUp();
    project = std::make_shared<DefaultsProject>();
    dispatch.Attach(mrvCreateCostingDefaults(project));
    ASSERT_NE(dispatch, nullptr);
    ASSERT_EQ(dispatch->QueryInterface(&vtable), S_OK);
  }
  void TearDown() override {
    // Both references go before the base class finishes, so that the object is gone by then unless
    // something else still holds it.
    vtable.Release();
    dispatch.Release();
    LeakCheckedTest::TearDown();
  }

  long Get(const char16_t* name) {
    CComVariant result;
    EXPECT_EQ(com::DispatchInvoke(dispatch, name, DISPATCH_PROPERTYGET, nullptr, 0, &result), S_OK) << CString(name).ToUtf8();
    // -999 marks an answer of the wrong type; -1 would not do, since some members answer it.
    return result.vt == VT_I4 ? result.lVal : -999;
  }
  void Put(const char16_t* name, long value) {
    CComVariant argument(static_cast<int>(value));
    EXPECT_EQ(com::DispatchInvoke(dispatch, name, DISPATCH_PROPERTYPUT, &argument, 1, nullptr), S_OK) << CString(name).ToUtf8();
  }
  long Call(const char16_t* name, long first) {
    CComVariant argument(static_cast<int>(first)), result;
    EXPECT_EQ(com::DispatchInvoke(dispatch, name, DISPATCH_METHOD, &argument, 1, &result), S_OK) << CString(name).ToUtf8();
    return result.vt == VT_I4 ? result.lVal : -999;
  }
  CString CallText(const char16_t* name, long first) {
    CComVariant argument(static_cast<int>(first)), result;
    EXPECT_EQ(com::DispatchInvoke(dispatch, name, DISPATCH_METHOD, &argument, 1, &result), S_OK) << CString(name).ToUtf8();
    // A null string reads as empty, so this helper cannot tell a missing name from a cleared one.
    return result.vt == VT_BSTR && result.bstrVal ? CString(result.bstrVal) : CString();
  }
  void Call(const char16_t* name, long first, const VARIANT& second) {
    // Plain VARIANT copies are not cleared at the end: the number has nothing to free, and the
    // text behind second still belongs to the caller.
    const VARIANT arguments[2] = {CComVariant(static_cast<int>(first)), second};
    EXPECT_EQ(com::DispatchInvoke(dispatch, name, DISPATCH_METHOD, arguments, 2, nullptr), S_OK) << CString(name).ToUtf8();
  }
  void SetText(const char16_t* name, long first, const CString& text) {
    // second owns the string and clears it only after the call has returned.
    CComVariant second(text.GetString());
    Call(name, first, second);
  }

  std::shared_ptr<DefaultsProject> project;
  CComPtr<IDispatch> dispatch;
  CComPtr<ICostingDefaults> vtable;
};

TEST_F(auCostingDefaultsTest, StockPutsTakeOnlyTheEnginesCodesAndWriteTheStockGroup) {
  struct Case {
    const char* what;
    const char16_t* property;
    long value;
    bool taken;
    int stored;  // when taken, as the registry reads back
    long read;   // as a script reads it back
  } cases[] = {
      {"machining block", u"MachiningStockBodyType", 1, true, 1, 1},
      {"machining plate", u"MachiningStockBodyType", 2, true, 2, 2},
      {"custom stock body is stored 5, read 4", u"MachiningStockBodyType", 5, true, 5, 4},
      {"no stock is stored -1, read 0", u"MachiningStockBodyType", -1, true, -1, 0},
      {"4 is how scripts see 5, not a code", u"MachiningStockBodyType", 4, false, 0, 0},
      {"0 is how scripts see none", u"MachiningStockBodyType", 0, false, 0, 0},
      {"unknown machining code", u"MachiningStockBodyType", 7, false, 0, 0},
      {"blank: flat pattern", u"SheetmetalBlankSizeType", 1, true, 1, 1},
      {"blank: bounding box", u"SheetmetalBlankSizeType", 0, true, 0, 0},
      {"blank: custom sheet size", u"SheetmetalBlankSizeType", 2, false, 0, 0},
      {"blank: -1", u"SheetmetalBlankSizeType", -1, false, 0, 0},
      {"structural 2", u"StructuralMemberStockType", 2, true, 2, 2},
      {"structural 0", u"StructuralMemberStockType", 0, false, 0, 0},
      {"structural -3", u"StructuralMemberStockType", -3, false, 0, 0},
  };
  const auto storedOf = [](Weldment::CostingDefaults& defaults, const char16_t* property) {
    const CString name(property);
    if (name == u"MachiningStockBodyType") return defaults.GetMachiningStockBodyType();
    if (name == u"SheetmetalBlankSizeType") return defaults.GetSheetmetalBlankSizeType();
    return defaults.GetStructuralMemberStockType();
  };
  const std::set<std::u16string> stockGroup = GroupNames(u"Stock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own project, so the value before the put is the engine's default and
    // anything found in the registry comes from this one put.
    auto fresh = std::make_shared<DefaultsProject>();
    CComPtr<IDispatch> object;
    object.Attach(mrvCreateCostingDefaults(fresh));
    // Get and Put of the fixture go through dispatch, so it is pointed at this case's object;
    // vtable still refers to the one made in SetUp.
    dispatch = object;
    const long before = Get(c.property);
    Put(c.property, c.value);
    EXPECT_EQ(Get(c.property), c.taken ? c.read : before);
    if (c.taken) {
      EXPECT_EQ(fresh->saved, std::vector<CString>{u"Stock"});
      // One changed property writes the whole Stock group, not just its own value.
      EXPECT_EQ(fresh->Written(), stockGroup);
      // A new record loaded from the registry shows the raw stored code, for example 5 where the
      // script's getter answers 4.
      Weldment::CostingDefaults reread(nullptr, nullptr);
      Weldment::CostingDefaults::LoadFromRegistry(&reread, fresh->root);
      EXPECT_EQ(storedOf(reread, c.property), c.stored);
    } else {
      EXPECT_TRUE(fresh->saved.empty());
      EXPECT_TRUE(fresh->Written().empty());
    }
  }
}

TEST_F(auCostingDefaultsTest, QuantitiesAreWholeNumbersOfAtLeastOne) {
  const char16_t* properties[] = {u"TotalNumberOfPartsForSingleBody", u"TotalNumberOfPartsForMultibody",
                                  u"LotSizeForSingleBody", u"LotSizeForMultibody"};
  const std::set<std::u16string> quantityGroup = GroupNames(u"Quantity");
  for (const char16_t* property : properties) {
    SCOPED_TRACE(CString(property).ToUtf8());
    project->saved.clear();
    // The four properties share one project, so after the first round the group is already in the
    // registry; a refusal is therefore checked against this snapshot and not against an empty set.
    const std::set<std::u16string> before = project->Written();
    for (long refused : {-1L, 0L, -5L}) {
      Put(property, refused);
      // 100 is the default, and each property still has it here because its own put of 25 comes
      // only after the refusals.
      EXPECT_EQ(Get(property), 100) << refused;
    }
    EXPECT_TRUE(project->saved.empty());
    EXPECT_EQ(project->Written(), before);
    Put(property, 25);
    EXPECT_EQ(Get(property), 25);
    EXPECT_EQ(project->saved, std::vector<CString>{u"Quantity"});
  }
  EXPECT_EQ(project->Written(), quantityGroup);
  Weldment::CostingDefaults reread(nullptr, nullptr);
  Weldment::CostingDefaults::LoadFromRegistry(&reread, project->root);
  EXPECT_EQ(reread.GetLotSizeForMultibody(), 25);
  EXPECT_EQ(reread.GetTotalNumberOfPartsForSingleBody(), 25);
  EXPECT_EQ(reread.GetLotSizeForAssembly(), 100);  // not reachable from scripts
}

TEST_F(auCostingDefaultsTest, ManufacturingMethodByCategory) {
  // Engine defaults: general 1 (machining), sheet metal 0, structural member 3.
  struct Read {
    long category;
    long method;
  } reads[] = {{0, 0}, {1, 1}, {5, 1}, {3, 2}, {2, -1}, {4, -1}, {7, 0}, {-1, 0}};
  // The method codes are not the stored body types: the structural member's default of 3 reads as
  // 2. Category 5 shares the general body's value, 2 and 4 answer -1, and a category such as 7
  // reads 0.
  for (const Read& r : reads) EXPECT_EQ(Call(u"GetManufacturingMethod", r.category), r.method) << r.category;

  struct Set {
    const char* what;
    long category;
    long method;
    bool taken;
    long readBack;  // GetManufacturingMethod(category) afterwards
    bool saved;
  } sets[] = {
      {"sheet metal costed as machined reads 6", 0, 1, true, 6, true},
      {"the second machining code on sheet metal", 0, 6, true, 6, true},
      {"sheet metal back to sheet metal", 0, 0, true, 0, true},
      {"plastic for sheet metal", 0, 3, false, 0, false},
      {"casting for a general body", 1, 4, true, 4, true},
      {"category 5 is the general body", 5, 5, true, 5, true},
      {"sheet metal for a general body", 1, 0, false, 5, false},
      {"weldment for a general body", 1, 2, false, 5, false},
      {"weldment for a structural member", 3, 2, true, 2, true},
      {"machining for a structural member", 3, 1, true, 1, true},
      {"category 2 has no method", 2, 1, false, -1, false},
      {"category 4 has no method", 4, 1, false, -1, false},
      {"unknown code for a general body", 1, 99, false, 5, false},
      {"negative code", 0, -1, false, 0, false},
      {"a category outside 0-5 changes nothing but writes", 9, 1, true, 0, true},
  };
  // The rows run in order on one project and build on each other. General bodies take 4 and then
  // 5, so the refused rows after them read 5; reordering the table would change the expected
  // values.
  for (const Set& s : sets) {
    SCOPED_TRACE(s.what);
    project->saved.clear();
    const CComVariant method(static_cast<int>(s.method));
    Call(u"SetManufacturingMethod", s.category, method);
    EXPECT_EQ(Call(u"GetManufacturingMethod", s.category), s.readBack);
    EXPECT_EQ(project->saved, s.saved ? std::vector<CString>{u"Method"} : std::vector<CString>{});
  }
  // The dispatch and vtable calls do not show a refusal, so the class behind the interface is
  // fetched for the bool its method returns.
  auto* object = static_cast<auCostingDefaults*>(CCmdTarget::FromIDispatch(dispatch));
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->SetManufacturingMethod(1, 7));
  EXPECT_TRUE(object->SetManufacturingMethod(1, 1));
  // Across all the rows only the Method group's names were written.
  EXPECT_EQ(project->Written(), GroupNames(u"Method"));
}

TEST_F(auCostingDefaultsTest, TemplatesOnlyFromTheEnginesListOfTheirKind) {
  // Stored paths are canonical: the folder is taken in that form so that the expectations read plainly.
  const fs::path folder = fs::canonical(fs::path(PrivateRegistry())) / "templates";
  // The folder sub holds nothing, but it must exist for the path sub/../mill.mrvctm to resolve on
  // disk.
  fs::create_directories(folder / "sub");
  // stray.mrvctm and sheet.mrvcts.bak are real files left out of the project's list, so their
  // refusal cannot come from a missing file.
  for (const char* name : {"parts.mrvctc", "sheet.mrvcts", "mill.mrvctm", "stray.mrvctm", "sheet.mrvcts.bak"})
    std::ofstream(folder / name) << "template";
  // Listed although it is a folder: being on the list is not enough to be taken.
  fs::create_directories(folder / "dir.mrvctm");
  const auto path = [&](const std::string& name) { return CString::FromUtf8((folder / name).string().c_str()); };
  project->templates = {path("parts.mrvctc"), path("sheet.mrvcts"), path("mill.mrvctm"), path("dir.mrvctm")};
  project->defaults.SetMultiBodyTemplate(u"old.mrvctc");
  project->defaults.SetSheetMetalTemplate(u"old.mrvcts");
  project->defaults.SetMachiningTemplate(u"old.mrvctm");

  struct Case {
    const char* what;
    long kind;
    CString name;
    CString stored;  // empty: refused, the old name stays
  } cases[] = {
      {"multibody", 0, path("parts.mrvctc"), path("parts.mrvctc")},
      {"sheet metal", 1, path("sheet.mrvcts"), path("sheet.mrvcts")},
      {"machining, any other kind", 7, path("mill.mrvctm"), path("mill.mrvctm")},
      {"a path with .. that resolves to a listed file", 2, path("sub/../mill.mrvctm"), path("mill.mrvctm")},
      {"the wrong kind's extension", 0, path("sheet.mrvcts"), u""},
      {"a file the engine does not list", 2, path("stray.mrvctm"), u""},
      {"a listed folder", 2, path("dir.mrvctm"), u""},
      {"a missing file", 2, path("gone.mrvctm"), u""},
      {"a relative name", 2, u"mill.mrvctm", u""},
      {"an extension inside the name", 1, path("sheet.mrvcts.bak"), u""},
  };
  const std::set<std::u16string> templateGroup = GroupNames(u"Template");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project->saved.clear();
    // Read anew for each row, since earlier rows change it. Kinds 7 and 2 share the machining
    // template, so the refused rows of kind 2 must leave the path that the row of kind 7 stored.
    const CString before = CallText(u"GetTemplateName", c.kind);
    SetText(u"SetTemplateName", c.kind, c.name);
    const CString after = CallText(u"GetTemplateName", c.kind);
    if (c.stored.IsEmpty()) {
      EXPECT_EQ(after, before);
      EXPECT_TRUE(project->saved.empty());
    } else {
      EXPECT_EQ(after, c.stored);
      EXPECT_EQ(project->saved, std::vector<CString>{u"Template"});
      EXPECT_EQ(project->Written(), templateGroup);
    }
  }
  // An empty name clears the default, as before.
  SetText(u"SetTemplateName", 1, u"");
  EXPECT_EQ(CallText(u"GetTemplateName", 1), CString());
  EXPECT_EQ(project->defaults.GetAssemblyTemplate(), CString());  // not reachable from scripts
}

TEST_F(auCostingDefaultsTest, MaterialsOnlyFromTheDatabaseWithTheirIds) {
  struct Case {
    const char* what;
    const char16_t* member;
    long method;
    const char16_t* text;
    bool taken;
    const char16_t* className;  // of the method's group afterwards
    const char16_t* materialName;
    int id;
  } cases[] = {
      {"a class takes its first material's id", u"SetMaterialClass", 1, u"STEEL", true, u"Steel", u"Mild steel", 11},
      {"a material of the class", u"SetMaterialName", 1, u"tool steel", true, u"Steel", u"Tool steel", 12},
      {"the first class of a name holds the ids", u"SetMaterialName", 1, u"Spring steel", false, u"Steel",
       u"Tool steel", 12},
      {"a class that keeps the group's material", u"SetMaterialClass", 1, u"steel", true, u"Steel", u"Tool steel",
       12},
      {"no prefix match", u"SetMaterialClass", 1, u"steel 3", false, u"Steel", u"Tool steel", 12},
      {"whole name, case ignored", u"SetMaterialClass", 1, u"STEEL 304", true, u"steel 304", u"Stainless", 21},
      {"a material of another class", u"SetMaterialName", 1, u"Mild steel", false, u"steel 304", u"Stainless", 21},
      {"an unknown class", u"SetMaterialClass", 1, u"Unobtainium", false, u"steel 304", u"Stainless", 21},
      {"a class without materials", u"SetMaterialClass", 1, u"Empty", false, u"steel 304", u"Stainless", 21},
      {"code 6 is machining too", u"SetMaterialClass", 6, u"Plastics", true, u"Plastics", u"ABS", 0},
      {"code 2 is the structural member", u"SetMaterialClass", 2, u"Steel", true, u"Steel", u"Mild steel", 11},
      {"code 3 is plastic", u"SetMaterialClass", 3, u"Plastics", true, u"Plastics", u"ABS", 0},
  };
  const std::set<std::u16string> materialGroup = GroupNames(u"Material");
  // The rows depend on their order: the material set by the second row, Tool steel, is still there
  // in the fourth, where choosing the class again keeps it and its id 12. The two Steel classes
  // differ in their ids, 11 and 31 for Mild steel, which shows which one was used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project->saved.clear();
    SetText(c.member, c.method, c.text);
    EXPECT_EQ(CallText(u"GetMaterialClass", c.method), CString(c.className));
    EXPECT_EQ(CallText(u"GetMaterialName", c.method), CString(c.materialName));
    // Methods 1 and 6 share the machining group, which is why the last branch takes both.
    const int id = c.method == 2   ? project->defaults.GetStructuralMemberMaterialId()
                   : c.method == 3 ? project->defaults.GetPlasticMaterialId()
                                   : project->defaults.GetMachiningMaterialId();
    // The id of ABS is the text x7, which is no number, and is stored as 0.
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(project->saved, c.taken ? std::vector<CString>{u"Material"} : std::vector<CString>{});
  }
  EXPECT_EQ(project->Written(), materialGroup);
  // A code without a group reads empty and takes nothing.
  project->saved.clear();
  SetText(u"SetMaterialClass", 99, u"Steel");
  EXPECT_EQ(CallText(u"GetMaterialClass", 99), CString());
  EXPECT_TRUE(project->saved.empty());
}

TEST_F(auCostingDefaultsTest, VtableAnswersAndNoDefaults) {
  long value = 0;
  // The property accessors answer S_FALSE even when the value was stored or read, so the test goes
  // by the value and not by the result code.
  EXPECT_EQ(vtable->put_LotSizeForSingleBody(3), S_FALSE);
  EXPECT_EQ(vtable->get_LotSizeForSingleBody(&value), S_FALSE);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(vtable->SetManufacturingMethod(2, 1), S_OK);  // refused, still S_OK
  EXPECT_EQ(vtable->GetManufacturingMethod(1, &value), S_OK);
  EXPECT_EQ(value, 1);
  BSTR text = nullptr;
  EXPECT_EQ(vtable->GetTemplateName(0, &text), S_OK);
  // SysFreeString takes a null pointer, so the text needs no check first.
  SysFreeString(text);
  EXPECT_EQ(vtable->get_MachiningStockBodyType(nullptr), E_POINTER);

  // Without an engine every getter answers -1 or null and no setter writes.
  CComPtr<IDispatch> none;
  none.Attach(mrvCreateCostingDefaults(nullptr));
  CComQIPtr<ICostingDefaults> empty(none);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->put_MachiningStockBodyType(2), S_FALSE);
  EXPECT_EQ(empty->get_MachiningStockBodyType(&value), S_FALSE);
  // value held 1 before, so -1 shows that the getter writes its out parameter although it answers
  // S_FALSE.
  EXPECT_EQ(value, -1);
  EXPECT_EQ(empty->GetManufacturingMethod(1, &value), S_OK);
  EXPECT_EQ(value, -1);
  // text starts at a real string so that the null afterwards must come from the getter. The getter
  // does not free what it overwrites, hence the separate pointer kept for the release.
  BSTR kept = SysAllocString(u"x");
  text = kept;
  EXPECT_EQ(empty->GetMaterialName(1, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  SysFreeString(kept);
}

TEST_F(auCostingDefaultsTest, WithoutTheEnginesChecksNothingCheckedIsStored) {
  struct UncheckedProject : DefaultsProject {
    Weldment::CostingDefaultsChecksInterface* GetCostingDefaultsChecks() override { return nullptr; }
  };
  auto unchecked = std::make_shared<UncheckedProject>();
  dispatch.Release();
  dispatch.Attach(mrvCreateCostingDefaults(unchecked));
  // Put and Call expect S_OK, so a script sees no error when the checks are absent; only the
  // unchanged value and the empty registry show that nothing was stored.
  Put(u"LotSizeForSingleBody", 5);
  Put(u"MachiningStockBodyType", 2);
  Call(u"SetManufacturingMethod", 1, CComVariant(4));
  SetText(u"SetMaterialClass", 1, u"Steel");
  EXPECT_EQ(Get(u"LotSizeForSingleBody"), 100);
  EXPECT_TRUE(unchecked->saved.empty());
  EXPECT_TRUE(unchecked->Written().empty());
}

TEST(auCostingDefaults, MethodCodesAndBodyTypes) {
  EXPECT_EQ(auCostingDefaults::BodyTypeOf(6), 1);
  EXPECT_EQ(auCostingDefaults::BodyTypeOf(7), -1);
  // Code 6 is left out of the round trip: it maps to body type 1, which maps back to 1.
  for (long method = 0; method <= 5; ++method)
    EXPECT_EQ(auCostingDefaults::MethodOf(auCostingDefaults::BodyTypeOf(method)), method);
}

}  // namespace
