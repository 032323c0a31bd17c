// The template manager and the library's exports: which template each kind and path gives, the kinds
// that are refused, protected copies opened through the manager, the SQLite binding shared by managers,
// and the library loaded as another program loads it.
#include "TemplateManager.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MachiningTemplateInterface.h"
#include "ProtectedTemplateManagerInterface.h"
#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "ScopedEnvironment.h"
#include "StoreTestSupport.h"
#include "TemplateErrorException.h"
#include "WeldmentTemplateInterface.h"
#include "sqlite/SQLiteEntryPoints.h"

#include "base/Registry.h"

namespace {

namespace fs = std::filesystem;

using StoreManager = Weldment::TemplateManager;

int32_t AccessStateOf(TemplateInterface& tmpl) {
  if (auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(&tmpl)) return sheetMetal->GetAccessState();
  if (auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(&tmpl)) return machining->GetAccessState();
  if (auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(&tmpl)) return multibody->GetAccessState();
  ADD_FAILURE() << "a template of no known kind";
  return -1;
}

// Saves a new template of the kind under the path; as a protected copy when asked.
void SaveNewTemplate(TemplateManagerInterface& manager, int32_t kind, const CString& path, bool asProtectedCopy = false,
                     bool showDetailedCostingData = true) {
  auto created = manager.CreateTemplate(kind);
  ASSERT_NE(created, nullptr);
  bool saved = false;
  if (auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(created.get())) {
    saved = sheetMetal->SaveAs(path, asProtectedCopy, showDetailedCostingData) != nullptr;
  } else if (auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(created.get())) {
    saved = machining->SaveAs(path, asProtectedCopy, showDetailedCostingData) != nullptr;
  } else if (auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get())) {
    saved = multibody->SaveAs(path, asProtectedCopy, showDetailedCostingData) != nullptr;
  }
  // A protected copy answers empty whether it worked or not; the file tells.
  if (!asProtectedCopy) {
    ASSERT_TRUE(saved);
  }
  ASSERT_TRUE(fs::is_regular_file(path.ToUtf8()));
}

CString Notices;
void RecordNotice(const CString& text) { Notices += text; }

void* ManagerLookupWithoutBackupStep(const char* name) {
  if (std::string(name) == "sqlite3_backup_step") return nullptr;
  return MvcSQLite::LinkedSQLiteSymbol(name);
}

// Private temporary and registry folders for the protected copies, and the test program's own SQLite
// binding given back afterwards (the last manager clears the process-wide table).
class TemplateManager : public ::testing::Test {
 protected:
  void SetUp() override {
    m_env.Set("XDG_RUNTIME_DIR", m_folder.File(u"run").ToUtf8());
    m_env.Set("MRV_REGISTRY_DIR", m_folder.File(u"reg").ToUtf8());
    fs::create_directories(m_folder.File(u"run").ToUtf8());
    fs::permissions(m_folder.File(u"run").ToUtf8(), fs::perms::owner_all, fs::perm_options::replace);
    mrv::RegistryDropCachesForTesting();
    Notices = CString();
  }
  void TearDown() override {
    m_env.Restore();
    mrv::RegistryDropCachesForTesting();
    storetest::BindFaultingEntryPoints();
  }

  CString File(const char16_t* name) const { return m_folder.File(name); }

  storetest::ScratchFolder m_folder;

 private:
  storetest::ScopedEnvironment m_env;
};

TEST_F(TemplateManager, EachKindOpensItsFilesAndFlagsTheOtherKind) {
  StoreManager manager(&MvcSQLite::LinkedSQLiteSymbol, &RecordNotice);
  const CString sheetMetal = File(u"Shop.mrvcts");
  const CString machining = File(u"Mill.mrvctm");
  SaveNewTemplate(manager, 0, sheetMetal);
  SaveNewTemplate(manager, 1, machining);

  struct Case {
    int32_t kind;
    CString path;
    bool forEditing;
    bool validDocType;
    int32_t accessState;
  };
  const Case cases[] = {
      {0, sheetMetal, false, true, 1}, {1, machining, false, true, 1},  // current files are read in place
      {0, machining, false, false, 0}, {1, sheetMetal, false, false, 0},
      {0, sheetMetal, true, true, 2},  {1, machining, true, true, 2},   // no other editor has them
      {1, sheetMetal, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " on " << c.path.ToUtf8() << (c.forEditing ? " (edit)" : ""));
    auto tmpl = c.forEditing ? manager.OpenTemplateIfExists(c.kind, c.path) : manager.OpenTemplate(c.kind, c.path);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->GetTemplateType(), c.kind);
    EXPECT_EQ(tmpl->IsValidDocType(), c.validDocType);
    EXPECT_EQ(AccessStateOf(*tmpl), c.accessState);
  }
  EXPECT_TRUE(Notices.IsEmpty());
}

TEST_F(TemplateManager, MissingFilesAndFoldersGiveNoTemplateAndLeaveNoFile) {
  StoreManager manager;
  const CString missing = File(u"Missing.mrvcts");
  const CString folder = File(u"Folder.mrvctm");
  fs::create_directories(folder.ToUtf8());
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(manager.OpenTemplate(kind, missing), nullptr);
    EXPECT_EQ(manager.OpenTemplate(kind, folder), nullptr);
  }
  // Editing looks at the path before the kind.
  for (int32_t kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(manager.OpenTemplateIfExists(kind, missing), nullptr);
    EXPECT_EQ(manager.OpenTemplateIfExists(kind, folder), nullptr);
  }
  EXPECT_FALSE(fs::exists(missing.ToUtf8()));
}

TEST_F(TemplateManager, UnknownKindsAreRefusedAndNewTemplatesHaveTheirKind) {
  StoreManager manager;
  const CString sheetMetal = File(u"Shop.mrvcts");
  SaveNewTemplate(manager, 0, sheetMetal);
  for (int32_t kind : {3, -1, 100}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(manager.OpenTemplate(kind, sheetMetal), TemplateErrorException);
    EXPECT_THROW(manager.OpenTemplate(kind, File(u"Missing.mrvcts")), TemplateErrorException);
    EXPECT_THROW(manager.OpenTemplateIfExists(kind, sheetMetal), TemplateErrorException);
    EXPECT_EQ(manager.CreateTemplate(kind), nullptr);
  }
  for (int32_t kind : {0, 1, 2}) {
    auto created = manager.CreateTemplate(kind);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetTemplateType(), kind);
    EXPECT_EQ(AccessStateOf(*created), 0);
  }
}

TEST_F(TemplateManager, MultibodyTemplatesOpenOnThePathAndMissingOnesLeaveNothing) {
  StoreManager manager;
  const CString line = File(u"Line.mrvctc");
  SaveNewTemplate(manager, 2, line);
  auto read = manager.OpenTemplate(2, line);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetTemplateType(), 2);
  read.reset();
  auto edited = manager.OpenTemplateIfExists(2, line);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(AccessStateOf(*edited), 2);
  edited.reset();
  // A file that is no template fails and is kept; a read of a missing path leaves no empty database there.
  const CString damaged = File(u"Damaged.mrvctc");
  storetest::WriteBytes(damaged, "not opened");
  EXPECT_THROW(manager.OpenTemplate(2, damaged), TemplateErrorException);
  EXPECT_EQ(storetest::ReadBytes(damaged), "not opened");
  const CString missing = File(u"Missing.mrvctc");
  EXPECT_THROW(manager.OpenTemplate(2, missing), TemplateErrorException);
  EXPECT_FALSE(fs::exists(missing.ToUtf8()));
}

TEST_F(TemplateManager, AFileThatIsNoTemplateFailsToOpenAndIsKept) {
  StoreManager manager;
  const CString damaged = File(u"Damaged.mrvcts");
  storetest::WriteBytes(damaged, "this is not a database, only text of some length");
  EXPECT_THROW(manager.OpenTemplate(0, damaged), TemplateErrorException);
  EXPECT_THROW(manager.OpenTemplateIfExists(0, damaged), TemplateErrorException);
  EXPECT_EQ(storetest::ReadBytes(damaged), "this is not a database, only text of some length");
}

// A template whose header reads but whose pages are damaged is refused on open with SQLite's finding, for
// reading and for editing, and the file is kept as it was.
TEST_F(TemplateManager, ATemplateWithDamagedPagesIsRefusedWithTheFinding) {
  StoreManager manager;
  const CString damaged = File(u"Damaged.mrvcts");
  SaveNewTemplate(manager, 0, damaged);
  std::string bytes = storetest::ReadBytes(damaged);
  const size_t pageSize = (size_t(uint8_t(bytes[16])) << 8 | uint8_t(bytes[17])) * (bytes[16] == 0 && bytes[17] == 1 ? 65536 : 1);
  ASSERT_GE(bytes.size(), 3 * pageSize);
  bytes[bytes.size() - pageSize] = '\x07';  // the last page's kind: no b-tree page is of kind 7
  storetest::WriteBytes(damaged, bytes);
  for (bool forEditing : {false, true}) {
    SCOPED_TRACE(forEditing ? "edit" : "read");
    try {
      forEditing ? manager.OpenTemplateIfExists(0, damaged) : manager.OpenTemplate(0, damaged);
      ADD_FAILURE() << "the damaged template opened";
    } catch (const TemplateErrorException& error) {
      EXPECT_NE(std::string(error.what()).find("the template file is damaged ("), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(damaged.ToUtf8()), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(storetest::ReadBytes(damaged), bytes);
}

TEST_F(TemplateManager, ProtectedCopiesOpenThroughTheManager) {
  StoreManager manager;
  ASSERT_NE(manager.GetProtectedTemplateManager(), nullptr);
  EXPECT_EQ(manager.GetProtectedTemplateManager(), manager.GetProtectedTemplateManager());
  const std::pair<int32_t, const char16_t*> kinds[] = {{0, u"Shop_Limited Access Copy_No Cost_01.mrvcts"},
                                                       {1, u"Mill_Limited Access Copy_No Cost_01.mrvctm"}};
  for (const auto& [kind, name] : kinds) {
    SCOPED_TRACE(kind);
    const CString copy = File(name);
    SaveNewTemplate(manager, kind, copy, true, false);
    // The file is the archive, not a database that plain tools could open.
    EXPECT_EQ(storetest::ReadBytes(copy).substr(0, 2), "PK");

    auto read = manager.OpenTemplate(kind, copy);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsValidDocType());
    EXPECT_TRUE(read->IsProtectedCopy());
    EXPECT_FALSE(read->GetShowDetailedCostingData());
    const CString extracted = manager.GetProtectedTemplateManager()->GetExtractedPath(copy);
    EXPECT_FALSE(extracted.IsEmpty());
    EXPECT_NE(extracted, copy);

    auto edited = manager.OpenTemplateIfExists(kind, copy);
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->IsProtectedCopy());
    EXPECT_EQ(AccessStateOf(*edited), 2);
  }
}

TEST_F(TemplateManager, MissingSQLiteIsShownAndEveryTemplateFails) {
  const CString sheetMetal = File(u"Shop.mrvcts");
  {
    StoreManager working(&MvcSQLite::LinkedSQLiteSymbol, &RecordNotice);
    SaveNewTemplate(working, 0, sheetMetal);
  }
  StoreManager manager(&ManagerLookupWithoutBackupStep, &RecordNotice);
  EXPECT_FALSE(manager.IsSQLiteLoaded());
  EXPECT_EQ(Notices, CString(StoreManager::kSQLiteMissingText));
  EXPECT_NE(manager.GetProtectedTemplateManager(), nullptr);
  EXPECT_THROW(manager.OpenTemplate(0, sheetMetal), TemplateErrorException);
  EXPECT_THROW(manager.OpenTemplateIfExists(1, sheetMetal), TemplateErrorException);
  EXPECT_THROW(manager.CreateTemplate(0), TemplateErrorException);
  EXPECT_THROW(manager.CreateTemplate(1), TemplateErrorException);
  // No library at all.
  Notices = CString();
  StoreManager none(nullptr, &RecordNotice);
  EXPECT_FALSE(none.IsSQLiteLoaded());
  EXPECT_EQ(Notices, CString(StoreManager::kSQLiteMissingText));
}

TEST_F(TemplateManager, TheLastManagerToGoClearsTheSQLiteBinding) {
  auto first = std::make_unique<StoreManager>();
  auto second = std::make_unique<StoreManager>();
  EXPECT_TRUE(first->IsSQLiteLoaded());
  EXPECT_TRUE(MvcSQLite::SQLiteReady());
  second.reset();
  EXPECT_TRUE(MvcSQLite::SQLiteReady());
  EXPECT_NE(first->CreateTemplate(0), nullptr);
  first.reset();
  EXPECT_FALSE(MvcSQLite::SQLiteReady());
}

// --- the library as the bridge loads it ---

std::string LibraryPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "libRatebookStore.so").string();
}

// The library stays loaded for the rest of the test program.
struct LoadedStore {
  void* handle = nullptr;
  decltype(&RatebookStore_Create) create = nullptr;
  decltype(&RatebookStore_Destroy) destroy = nullptr;
};

const LoadedStore& Store() {
  static const LoadedStore store = [] {
    LoadedStore loaded;
    loaded.handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded.handle) return loaded;
    loaded.create = reinterpret_cast<decltype(&RatebookStore_Create)>(dlsym(loaded.handle, "RatebookStore_Create"));
    loaded.destroy = reinterpret_cast<decltype(&RatebookStore_Destroy)>(dlsym(loaded.handle, "RatebookStore_Destroy"));
    return loaded;
  }();
  return store;
}

class NotAManager : public TemplateManagerInterface {
 public:
  explicit NotAManager(int& destroyed) : m_destroyed(destroyed) {}
  ~NotAManager() override { ++m_destroyed; }
  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t, const CString&) override { return nullptr; }
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t, const CString&) override { return nullptr; }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t) override { return nullptr; }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override { return nullptr; }

 private:
  int& m_destroyed;
};

class RatebookStore : public TemplateManager {
 protected:
  void SetUp() override {
    TemplateManager::SetUp();
    ASSERT_NE(Store().handle, nullptr) << "cannot load " << LibraryPath() << ": " << dlerror();
    ASSERT_NE(Store().create, nullptr);
    ASSERT_NE(Store().destroy, nullptr);
  }
};

TEST_F(RatebookStore, ExportsMakeAManagerThatOpensTemplates) {
  std::shared_ptr<TemplateManagerInterface> manager(Store().create(), Store().destroy);
  ASSERT_NE(manager, nullptr);
  const CString path = File(u"Shop.mrvcts");
  SaveNewTemplate(*manager, 0, path);
  {
    auto read = manager->OpenTemplate(0, path);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsValidDocType());
  }
  // The store's failure crosses into the caller as the one exception type.
  EXPECT_THROW(manager->OpenTemplate(3, path), TemplateErrorException);
  EXPECT_EQ(manager->CreateTemplate(3), nullptr);

  // A second manager of the library does not take SQLite away from the first when it goes.
  Store().destroy(Store().create());
  EXPECT_NE(manager->OpenTemplate(0, path), nullptr);
}

TEST_F(RatebookStore, DestroyLeavesPointersItDidNotMakeAlone) {
  int destroyed = 0;
  {
    NotAManager foreign(destroyed);
    Store().destroy(&foreign);
    EXPECT_EQ(destroyed, 0);
  }
  destroyed = 0;
  // A manager of the same class made by another copy of the store's code is not this library's either.
  StoreManager other;
  Store().destroy(&other);
  EXPECT_NE(other.GetProtectedTemplateManager(), nullptr);
  Store().destroy(nullptr);

  TemplateManagerInterface* made = Store().create();
  ASSERT_NE(made, nullptr);
  Store().destroy(made);
  // Freed once; the stale pointer is then a stranger too.
  Store().destroy(made);
}

}  // namespace
