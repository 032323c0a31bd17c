// The material databases manager: sorting the host's files into databases, lookups across them, class
// lists, removing and re-reading custom databases, and favourites read from the per-user registry.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaterialDatabase.h"
#include "MaterialsDatabasesManager.h"
#include "mmdMaterialDatabaseFactory.h"
#include "mvuRegistry.h"

#include "base/Path.h"
#include "base/Registry.h"

namespace {

using Manager = Weldment::MaterialsDatabasesManager;
using Weldment::CustomMaterialDb;
using Weldment::DINMaterialDb;
using Weldment::MaterialClassInterface;
using Weldment::MaterialDatabase;
using Weldment::MaterialDBInterface;
using Weldment::MaterialInterface;
using Weldment::mmdMaterialDatabaseFactory;
using Weldment::MvMaterialDb;

// Major version 40 keeps these favourites apart from any other test's settings ("Morvane 2032").
constexpr int16_t kHostMajor = 40;
// The year in this path goes with kHostMajor, so change the two together. If they part, the tests
// write favourites to one key while the manager reads another.
const CString kFavoritesKey = u"Software\\Morvane\\Morvane 2032\\Material";

// getenv returns null when the variable is unset, and the path is then built on an empty root. The
// sample files are found only when MRV_SOURCE_DIR names the source tree.
CString SourcePath(const char16_t* relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return mrv::path::Combine(CString::FromUtf8(root ? root : ""), relative);
}

CString DataPath(const char16_t* relative) {
  return mrv::path::Combine(SourcePath(u"bridge/tests/data/materials"), relative);
}

// The trailing slash matters because the file helpers append their relative part directly to the
// folder text.
CString DefaultFolder() { return DataPath(u"english") + u"/"; }
CString CurrentFolder() { return DataPath(u"german") + u"/"; }
// Title and folder together make this the host file. The same title under "elsewhere" is loaded as
// a custom database in SortsHostFilesIntoDatabases.
CString HostFile() { return CurrentFolder() + u"mrvmaterials/morvane materials.mrvmat"; }
CString DinFile() { return CurrentFolder() + u"mrvmaterials/morvane din materials.mrvmat"; }
CString ShopFile() { return SourcePath(u"resources/materials/Shop Stock.mrvmat"); }
CString RecordsFile() { return DataPath(u"records.mrvmat"); }

// A private registry folder for the program, the English sample files, and a clean favourites key.
class MaterialsDatabasesManager : public ::testing::Test {
 protected:
  // mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer of a std::string, and
  // the final name is known only after the call. The tests of the suite share this one folder;
  // SetUp clears the key between them.
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "MaterialsManagerTest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s_registryFolder = pattern;
  }
  static void TearDownTestSuite() {
    // The error_code overload keeps remove_all from throwing, so a folder that can't be deleted
    // does not fail the run.
    std::error_code ignored;
    std::filesystem::remove_all(s_registryFolder, ignored);
  }
  // The order counts: the variable names the private folder, dropping the caches makes the
  // registry forget what it read before, and only then is the key deleted. Deleted earlier, the
  // key could be one outside the suite's folder, and cached favourites could reach the next test.
  void SetUp() override {
    setenv("MRV_REGISTRY_DIR", s_registryFolder.c_str(), 1);
    mrv::RegistryDropCachesForTesting();
    RegDeleteTreeW(HKEY_CURRENT_USER, kFavoritesKey.GetString());
    MaterialDatabase::SetEnglishMaterialFolderForTesting(SourcePath(u"resources/materials"));
  }
  void TearDown() override {
    // The manager goes first, so it never lives on after the English folder it was loaded with has
    // been reset.
    m_manager.reset();
    MaterialDatabase::SetEnglishMaterialFolderForTesting(CString());
  }

  // Gives a manager loaded from exactly these files. The returned reference dies with the next
  // Load or with m_manager.reset(), and so do the databases and materials reached through it.
  Manager& Load(const std::vector<CString>& files) {
    // The new manager is constructed before the assignment destroys the old one. Since destroying
    // a manager also destroys the database factory, the databases must be loaded after this line,
    // not in between.
    m_manager = std::make_unique<Manager>(kHostMajor);
    ::testing::internal::CaptureStderr();
    // With false as the last argument the standard files are read along with the custom ones; true
    // would leave the standard databases as they are.
    m_manager->LoadDatabases(DefaultFolder(), CurrentFolder(), files, false);
    m_messages = ::testing::internal::GetCapturedStderr();
    return *m_manager;
  }
  Manager& LoadAll() { return Load({HostFile(), DinFile(), ShopFile()}); }

  static std::string s_registryFolder;
  std::unique_ptr<Manager> m_manager;
  // What the latest Load wrote to stderr. A test that calls LoadDatabases itself gets nothing
  // here.
  std::string m_messages;
};

std::string MaterialsDatabasesManager::s_registryFolder;

// Collects the names in list order, so one comparison checks content and order together. GetName
// gives the English name even with the German files loaded, while the local one comes from the
// display name.
std::vector<CString> Names(const std::vector<MaterialInterface*>& materials) {
  std::vector<CString> names;
  for (MaterialInterface* material : materials) names.push_back(material->GetName());
  return names;
}

std::vector<CString> Names(const std::vector<MaterialClassInterface*>& classes) {
  std::vector<CString> names;
  for (MaterialClassInterface* materialClass : classes) names.push_back(materialClass->GetName());
  return names;
}

}  // namespace

// Six files go in and five databases come out, two standard and three custom, because the "qzb
// test materials" file is dropped.
TEST_F(MaterialsDatabasesManager, SortsHostFilesIntoDatabases) {
  Manager& manager = Load({HostFile(), DinFile(), CurrentFolder() + u"mrvmaterials/qzb test materials.mrvmat",
                           ShopFile(), DataPath(u"elsewhere/morvane materials.mrvmat"), DataPath(u"malformed.mrvmat")});
  ASSERT_NE(manager.GetHostDatabase(), nullptr);
  ASSERT_NE(manager.GetDinDatabase(), nullptr);
  EXPECT_EQ(manager.GetHostDatabase()->GetKind(), MvMaterialDb);
  EXPECT_EQ(manager.GetDinDatabase()->GetKind(), DINMaterialDb);
  EXPECT_EQ(manager.GetHostDatabase()->GetClasses().size(), 3u);
  EXPECT_EQ(manager.GetDinDatabase()->GetClasses().size(), 2u);

  // The test file makes nothing; a host-named file elsewhere is custom; the broken file is named and
  // stays an empty database while the others load.
  const std::vector<MaterialDBInterface*>& custom = manager.GetCustomDatabases();
  // An ASSERT, because the lines below index up to custom[2] and must not run on a shorter list.
  ASSERT_EQ(custom.size(), 3u);
  EXPECT_EQ(custom[0]->GetFileTitleLower(), CString(u"shop stock"));
  EXPECT_EQ(custom[1]->GetFileTitleLower(), CString(u"morvane materials"));
  EXPECT_EQ(custom[1]->GetKind(), CustomMaterialDb);
  EXPECT_TRUE(custom[2]->GetClasses().empty());
  EXPECT_NE(m_messages.find(DataPath(u"malformed.mrvmat").ToUtf8()), std::string::npos) << m_messages;

  // The full list starts with the host and standards databases, followed by the custom ones in the
  // order their files were given.
  const std::vector<MaterialDBInterface*> expected = {manager.GetHostDatabase(), manager.GetDinDatabase(), custom[0],
                                                      custom[1], custom[2]};
  EXPECT_EQ(manager.GetAllDatabases(), expected);
  EXPECT_NE(manager.FindInDatabaseList(u"borrowed steel", custom[1]), nullptr);
  // A null database means no search at all, not a search everywhere: the same name was just found
  // in custom[1].
  EXPECT_EQ(manager.FindInDatabaseList(u"borrowed steel", nullptr), nullptr);
}

TEST_F(MaterialsDatabasesManager, StandardFilesOfEitherFolderAndCustomOnly) {
  // The default-language host file is a standard file too; the last standards file of a list wins.
  Manager& manager = Load({DefaultFolder() + u"MRVMATERIALS/Morvane Materials.mrvmat", DinFile()});
  // The path above is written with other capitals than HostFile() uses and is still recognised as
  // the host file.
  ASSERT_NE(manager.GetHostDatabase(), nullptr);
  EXPECT_TRUE(manager.GetCustomDatabases().empty());
  EXPECT_EQ(manager.GetHostDatabase()->GetClasses()[0]->GetDisplayName(), CString()) << "no local names";

  // A second load into the same manager, now custom-only. The German host file is in the list, so
  // the class would show a local name if that file were read; the empty display name proves it was
  // passed over.
  manager.LoadDatabases(DefaultFolder(), CurrentFolder(), {DinFile(), HostFile(), ShopFile()}, true);
  EXPECT_EQ(manager.GetCustomDatabases().size(), 1u);
  EXPECT_EQ(manager.GetHostDatabase()->GetClasses()[0]->GetDisplayName(), CString())
      << "custom-only keeps the standard databases it had";
  // Host, standards and the one custom database: 2 + 1 = 3.
  EXPECT_EQ(manager.GetAllDatabases().size(), 3u);
}

// The expectations run against one loaded set and compare pointers, so they prove that different
// spellings lead to the same material object and not just to an equal name.
TEST_F(MaterialsDatabasesManager, LooksUpByClassNameIdAndDatabase) {
  Manager& manager = LoadAll();
  MaterialInterface* steel = manager.FindMaterial(u"steel", u"PLAIN CARBON STEEL");
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(manager.FindMaterial(u"Stahl", u"Unlegierter Baustahl"), steel) << "local class and material names";
  // The material exists, but under Steel, so the class really narrows the search.
  EXPECT_EQ(manager.FindMaterial(u"Aluminium Alloys", u"Plain Carbon Steel"), nullptr);
  MaterialInterface* s355 = manager.FindMaterial(u"Structural Steel", u"1.0570 (S355J2)");
  ASSERT_NE(s355, nullptr);
  EXPECT_EQ(s355->GetDatabase(), manager.GetDinDatabase());
  EXPECT_EQ(manager.FindMaterial(u"Shop Metals", u"Brass CZ121"), nullptr) << "custom databases are not searched";

  EXPECT_EQ(manager.FindMaterialByName(u"unlegierter baustahl"), steel);
  EXPECT_EQ(manager.FindMaterialByName(u"Brass CZ121"), nullptr);
  // Unlike FindMaterial, FindClass does reach into the custom databases.
  EXPECT_EQ(manager.FindClass(u"shop plastics"), manager.GetCustomDatabases()[0]->GetClasses()[1]);
  EXPECT_EQ(manager.FindClass(u"Gusseisen"), manager.GetDinDatabase()->GetClasses()[1]);

  MaterialInterface* brass = manager.FindCustomMaterial(u"brass cz121", u"Shop Stock");
  ASSERT_NE(brass, nullptr);
  EXPECT_EQ(manager.FindCustomMaterial(u"Brass CZ121", u"other"), nullptr);
  EXPECT_EQ(manager.FindInCustomDatabases(u"BRASS CZ121"), brass);
  EXPECT_EQ(manager.FindInCustomDatabase(u"Brass CZ121", manager.GetCustomDatabases()[0]), brass);
  EXPECT_EQ(manager.FindInCustomDatabase(u"Brass CZ121", manager.GetHostDatabase()), nullptr);

  // By reference: the id in the named host database, else the name in a custom database of that title.
  EXPECT_EQ(manager.FindMaterialByReference(u"1001", u"", u"Morvane Materials"), steel);
  // The id is matched ignoring case as well: "d-1570" finds the material that is stored under
  // D-1570.
  EXPECT_EQ(manager.FindMaterialByReference(u"d-1570", u"", u"MORVANE DIN Materials"), s355);
  EXPECT_EQ(manager.FindMaterialByReference(u"", u"Brass CZ121", u"shop stock"), brass);
  // With a host database named, an unknown id ends the search. The name would match here, but it
  // is not tried as a fallback.
  EXPECT_EQ(manager.FindMaterialByReference(u"999", u"Plain Carbon Steel", u"morvane materials"), nullptr);

  // Starts with a text that no lookup returns, so a call that wrote nothing would show up in the
  // comparison.
  CString text = u"unchanged";
  manager.GetCustomMaterialName(u"copper c101", u"shop stock", text);
  EXPECT_EQ(text, CString(u"Copper C101"));
  manager.GetHostMaterialText(u"legierung 6061", text);
  EXPECT_EQ(text, CString(u"6061 Alloy"));
  manager.GetHostMaterialText(u"1.0038 (S235JR) de", text);
  EXPECT_EQ(text, CString(u"1.0038 (S235JR)")) << "the standards database answers when the host's does not";

  // Both strings are input and output: local names go in, and the English ones are written back
  // over them. The second call then turns that result round, so the two calls depend on their
  // order.
  CString className = u"STAHL";
  CString materialName = u"unlegierter baustahl";
  ASSERT_TRUE(manager.ResolveMaterialNames(className, materialName));
  EXPECT_EQ(className, CString(u"Steel"));
  EXPECT_EQ(materialName, CString(u"Plain Carbon Steel"));
  ASSERT_TRUE(manager.ResolveLocalMaterialNames(className, materialName));
  EXPECT_EQ(className, CString(u"Stahl"));
  EXPECT_EQ(materialName, CString(u"Unlegierter Baustahl"));
  // materialName still holds a valid name here, so the failure comes from the class alone, and
  // className must stay as it was.
  className = u"Nothing";
  EXPECT_FALSE(manager.ResolveMaterialNames(className, materialName));
  EXPECT_EQ(className, CString(u"Nothing"));

  // Success returns the address of the caller's own string, rewritten to the local name. A failed
  // lookup returns null and leaves the string alone, as "Nothing" shows below.
  CString display = u"plain carbon steel";
  EXPECT_EQ(manager.GetMaterialDisplayName(display), &display);
  EXPECT_EQ(display, CString(u"Unlegierter Baustahl"));
  display = u"Plastics";
  EXPECT_EQ(manager.GetClassDisplayName(display), &display);
  EXPECT_EQ(display, CString(u"Kunststoffe"));
  display = u"Nothing";
  EXPECT_EQ(manager.GetMaterialDisplayName(display), nullptr);
  EXPECT_EQ(manager.GetClassDisplayName(display), nullptr);
  EXPECT_EQ(display, CString(u"Nothing"));
}

// The id is looked up only in the database that the text names. Extra words after a known name are
// ignored, and the text is cut back to the plain lower-case name, so "Morvane DIN Materials 2032"
// comes back as "morvane din materials".
TEST_F(MaterialsDatabasesManager, ResolvesHostIdsIntoNames) {
  Manager& manager = LoadAll();
  struct Case {
    const char16_t* id;
    const char16_t* database;
    const char16_t* className;
    const char16_t* materialName;
    const char16_t* databaseAfter;
  } cases[] = {
      {u"D-1570", u"Morvane DIN Materials 2032", u"Structural Steel", u"1.0570 (S355J2)", u"morvane din materials"},
      {u"2001", u"MORVANE Materials (metric)", u"Aluminium Alloys", u"6061 Alloy", u"morvane materials"},
      {u"2001", u"Morvane DIN Materials", u"c", u"m", u"morvane din materials"},  // not in that database
      {u"1001", u"Shop Stock", u"c", u"m", u"shop stock"},
  };
  for (const Case& c : cases) {
    // "c" and "m" are marks that no material uses. Where a row expects them back, the id was not
    // resolved and the names were left alone, though the database text is still put in lower case.
    CString className = u"c";
    CString materialName = u"m";
    CString database = c.database;
    manager.ResolveMaterialById(c.id, className, materialName, database);
    EXPECT_EQ(className, CString(c.className)) << CString(c.database).ToUtf8();
    EXPECT_EQ(materialName, CString(c.materialName)) << CString(c.database).ToUtf8();
    EXPECT_EQ(database, CString(c.databaseAfter));
  }
  // Without both standard databases nothing is resolved, not even the lower-casing.
  Manager& hostOnly = Load({HostFile()});
  // The second Load has destroyed the manager that the reference above points to, so only hostOnly
  // may be used from here on.
  CString className = u"c";
  CString materialName = u"m";
  CString database = u"Morvane Materials";
  hostOnly.ResolveMaterialById(u"1001", className, materialName, database);
  EXPECT_EQ(database, CString(u"Morvane Materials"));
  EXPECT_EQ(materialName, CString(u"m"));
}

TEST_F(MaterialsDatabasesManager, FavoritesComeFromTheRegistry) {
  // The values are written before the manager is made, so they are in place whenever it reads
  // them. With a count of 5 the names _FavMaterial1 to _FavMaterial5 are looked at, and a missing
  // or unsuitable one is skipped without ending the loop.
  mvuWriteRegistryDword(u"__NumOfFavs", 5, kFavoritesKey);
  // The parts are database, material and class, split by "|". The entries below leave out the
  // class, and one of them the database too.
  mvuWriteRegistryString(u"_FavMaterial1", u"morvane materials|Plain Carbon Steel|Steel", kFavoritesKey);
  // 2 is missing.
  mvuWriteRegistryString(u"_FavMaterial3", u"Morvane DIN Materials|1.0570 (S355J2)", kFavoritesKey);
  mvuWriteRegistryString(u"_FavMaterial4", u"Brass CZ121", kFavoritesKey);
  mvuWriteRegistryDword(u"_FavMaterial5", 7, kFavoritesKey);                           // not a text
  mvuWriteRegistryString(u"_FavMaterial6", u"shop stock|Copper C101", kFavoritesKey);  // beyond the count
  Manager& manager = LoadAll();
  // Skipped slots leave no gaps: registry entries 1, 3 and 4 become favourites 0, 1 and 2.
  EXPECT_EQ(Names(manager.GetFavorites()),
            (std::vector<CString>{u"Plain Carbon Steel", u"1.0570 (S355J2)", u"Brass CZ121"}));
  EXPECT_EQ(manager.FindFavorite(u"UNLEGIERTER BAUSTAHL"), manager.GetFavorites()[0]);
  // ABS is a material of the host database but not a favourite, so the search stays within the
  // favourites.
  EXPECT_EQ(manager.FindFavorite(u"ABS"), nullptr);

  // A text longer than 254 characters is skipped; the database name decides where the name is looked for.
  mvuWriteRegistryDword(u"__NumOfFavs", 3, kFavoritesKey);
  // Plain Carbon Steel belongs to the host database. Because the entry names the standards
  // database, it is not found and is dropped.
  mvuWriteRegistryString(u"_FavMaterial1", u"Morvane DIN Materials|Plain Carbon Steel", kFavoritesKey);
  // The prefix has 23 characters, so the text is 23 + 240 = 263 long and passes the limit,
  // although its database and name are good.
  mvuWriteRegistryString(u"_FavMaterial2", CString(u"shop stock|Brass CZ121|") + CString(u'x', 240), kFavoritesKey);
  mvuWriteRegistryString(u"_FavMaterial3", u"anything|Copper C101", kFavoritesKey);
  // LoadFavorites reads the key afresh and replaces the old list. Entry 4 is still in the
  // registry, but the new count of 3 shuts it out.
  EXPECT_EQ(Names(manager.LoadFavorites()), (std::vector<CString>{u"Copper C101"}));
}

TEST_F(MaterialsDatabasesManager, NoFavoritesWithoutKey) {
  // SetUp has deleted the key, so there is no count to read and the list stays empty.
  Manager& manager = LoadAll();
  EXPECT_TRUE(manager.GetFavorites().empty());
}

TEST_F(MaterialsDatabasesManager, SetFavoritesResolvesEachRow) {
  // The four lists are read side by side, one row for each favourite. Row 0 is found by its id,
  // row 1 by name in a custom database, and row 2 by name after its id fails, a fallback that
  // FindMaterialByReference does not make.
  Manager& manager = LoadAll();
  std::vector<CString> databases = {u"Morvane DIN Materials 2032", u"shop stock", u"morvane materials"};
  std::vector<CString> classes = {u"", u"Shop Metals", u"Plastics"};
  std::vector<CString> materials = {u"", u"Copper C101", u"ABS"};
  std::vector<CString> ids = {u"D-6025", u"", u"unknown"};
  manager.SetFavorites(databases, classes, materials, ids);
  EXPECT_EQ(Names(manager.GetFavorites()), (std::vector<CString>{u"0.6025 (EN-GJL-250)", u"Copper C101", u"ABS"}));
  // The lists are also written to: the database text is reduced to its plain name and the class
  // found through the id fills the blank.
  EXPECT_EQ(databases[0], CString(u"morvane din materials"));
  EXPECT_EQ(classes[0], CString(u"Cast Iron"));

  std::vector<CString> shorter = {u"shop stock"};
  // One database against three entries in the other lists: the call is ignored as a whole, so the
  // earlier three favourites remain.
  manager.SetFavorites(shorter, classes, materials, ids);
  EXPECT_EQ(manager.GetFavorites().size(), 3u) << "lists of different lengths change nothing";
}

TEST_F(MaterialsDatabasesManager, ClassListsHideEntriesAndKeepGroupOrder) {
  Manager& manager = Load({HostFile(), DinFile(), ShopFile(), RecordsFile()});
  std::vector<MaterialClassInterface*> classes;
  manager.ListAllClasses(classes);
  // Host classes by display name, then custom classes by database title, then the standards classes.
  const std::vector<CString> all = {u"Aluminium Alloys", u"Plastics",         u"Steel",
                                    u"Edge \"Cases\"",   u"Empty Class",      u"Shop Metals",
                                    u"Shop Plastics",    u"Structural Steel", u"Cast Iron"};
  // The sort uses the German display names (Aluminiumlegierungen, Kunststoffe, Stahl), though the
  // English names are compared here. "records" comes before "shop stock" although it was loaded
  // after it.
  EXPECT_EQ(Names(classes), all);

  manager.AddMaterialEntry({{u"PLASTICS", u"baustahl"}, true});
  // The list methods append to the vector they are given, so it has to be emptied before each new
  // check.
  classes.clear();
  manager.ListVisibleHostClasses(classes);
  EXPECT_EQ(classes.size(), 3u) << "an entry marked visible hides nothing";

  // Hidden names match ignoring case, in English or in the local language: "baustahl" hides
  // Structural Steel. Three of the nine classes go, which leaves six.
  manager.AddMaterialEntry({{u"PLASTICS", u"baustahl", u"shop metals"}, false});
  classes.clear();
  manager.ListVisibleHostClasses(classes);
  manager.ListVisibleCustomClasses(classes);
  manager.ListVisibleDinClasses(classes);
  // The visible lists keep the order of loading instead of sorting: Steel comes first, and the
  // shop's class stands before those of "records".
  EXPECT_EQ(Names(classes), (std::vector<CString>{u"Steel", u"Aluminium Alloys", u"Shop Plastics", u"Edge \"Cases\"",
                                                  u"Empty Class", u"Cast Iron"}));
  manager.ClearMaterialEntries();
  classes.clear();
  manager.ListVisibleDinClasses(classes);
  EXPECT_EQ(classes.size(), 2u);

  std::vector<CString> names;
  // The CString lists hold the local display names, unlike the class pointers above, which were
  // compared by their English names.
  manager.ListHostClasses(names);
  manager.ListDinClasses(names);
  EXPECT_EQ(names,
            (std::vector<CString>{u"Stahl", u"Aluminiumlegierungen", u"Kunststoffe", u"Baustahl", u"Gusseisen"}));
  std::vector<MaterialInterface*> materials;
  manager.ListCustomMaterials(materials);
  EXPECT_EQ(materials.size(), 6u);
}

TEST_F(MaterialsDatabasesManager, RemovingAndReloadingCustomDatabasesKeepsFavoritesSound) {
  Manager& manager = Load({HostFile(), ShopFile(), RecordsFile()});
  std::vector<CString> databases = {u"shop stock", u"records", u"morvane materials"};
  std::vector<CString> classes = {u"", u"", u"Steel"};
  std::vector<CString> materials = {u"Brass CZ121", u"No Envdata", u"Plain Carbon Steel"};
  std::vector<CString> ids = {u"", u"", u""};
  // One favourite from each custom database and one from the host, so that reloading and removing
  // can be told apart by which of them survive.
  manager.SetFavorites(databases, classes, materials, ids);
  ASSERT_EQ(manager.GetFavorites().size(), 3u);

  // Re-reading a database replaces its materials; its favourites are found again.
  MaterialDBInterface* shop = manager.GetCustomDatabases()[0];
  manager.ReloadCustomDatabases({ShopFile(), DataPath(u"elsewhere/morvane materials.mrvmat")});
  // The database object itself is kept and refilled, so a pointer to the database outlives a
  // reload. Pointers to its materials must be fetched again.
  EXPECT_EQ(manager.GetCustomDatabases()[0], shop);
  EXPECT_EQ(manager.GetCustomDatabases().size(), 3u) << "an unknown path is added";
  // The full list holds two entries more than the custom one, here 3 + 2 = 5, even though no DIN
  // file was given.
  EXPECT_EQ(manager.GetAllDatabases().size(), 5u);
  EXPECT_EQ(Names(manager.GetFavorites()),
            (std::vector<CString>{u"Brass CZ121", u"No Envdata", u"Plain Carbon Steel"}));
  // Comparing pointers matters here: a favourite still pointing at a material from before the
  // reload could not equal the one looked up now.
  EXPECT_EQ(manager.GetFavorites()[0], manager.FindCustomMaterial(u"Brass CZ121", u"shop stock"));

  // A removed database takes its favourites with it; the path matches ignoring case.
  CString upper = RecordsFile();
  // Only the file name changes its case. The second path in the call below was never loaded and
  // must be passed over without effect.
  upper.Replace(u"records.mrvmat", u"RECORDS.MRVMAT");
  manager.RemoveCustomDatabases({upper, u"/not/loaded.mrvmat"});
  EXPECT_EQ(manager.GetCustomDatabases().size(), 2u);
  EXPECT_EQ(manager.GetAllDatabases().size(), 4u);
  EXPECT_EQ(Names(manager.GetFavorites()), (std::vector<CString>{u"Brass CZ121", u"Plain Carbon Steel"}));
  EXPECT_EQ(manager.FindFavorite(u"No Envdata"), nullptr);
}

TEST_F(MaterialsDatabasesManager, DestructionDestroysTheFactory) {
  LoadAll();
  // The factory is shared by the whole process and not held by the test, so its existence is asked
  // of the class itself.
  EXPECT_TRUE(mmdMaterialDatabaseFactory::Exists());
  m_manager.reset();
  EXPECT_FALSE(mmdMaterialDatabaseFactory::Exists());
  // A later manager in the same process still gets its databases.
  Manager& again = LoadAll();
  // Loading again has to bring the factory back, which is also what lets a test call Load twice.
  EXPECT_NE(again.GetHostDatabase(), nullptr);
  EXPECT_EQ(again.GetCustomDatabases().size(), 1u);
}
