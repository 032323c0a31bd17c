// Material database files read into records: the file layout, the three database kinds, local names
// matched by position, unreadable files, and the database factory.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CustomMaterialDatabase.h"
#include "DINMaterialDatabase.h"
#include "Material.h"
#include "MaterialDatabase.h"
#include "MvMaterialDatabase.h"
#include "mmdMaterialDatabaseFactory.h"

#include "base/Path.h"

namespace Weldment {
namespace {

// Checks how material database files turn into classes, materials and properties, and how the
// factory makes and destroys the databases. Fixture paths start at the folder named by
// MRV_SOURCE_DIR, with an unset variable taken as an empty root. Tests get a database from the
// factory through Make, and DatabasePtr returns it there; class and material pointers are only
// borrowed from it. The host and standards kinds also need an EnglishFolderGuard in place before
// Make, because creating the database already reads the files.
CString SourcePath(const char16_t* relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return mrv::path::Combine(CString::FromUtf8(root ? root : ""), relative);
}

CString DataPath(const char16_t* relative) {
  return mrv::path::Combine(SourcePath(u"bridge/tests/data/materials"), relative);
}

// Ends in a slash because the tests append subpaths to it with a plain +.
CString GermanFolder() { return DataPath(u"german") + u"/"; }

// Returns the database to the factory instead of calling delete. unique_ptr skips the deleter for
// a null pointer, so a failed Create leaves nothing to destroy.
struct DatabaseDeleter {
  void operator()(MaterialDBInterface* database) const {
    mmdMaterialDatabaseFactory::Instance().DestroyDatabase(database);
  }
};
using DatabasePtr = std::unique_ptr<MaterialDBInterface, DatabaseDeleter>;

DatabasePtr Make(MaterialDbEnum kind, const CString& path, const CString& secondText = CString()) {
  return DatabasePtr(mmdMaterialDatabaseFactory::Instance().Create(kind, path, secondText));
}

// Folds the found flag and the out parameter into one pointer, null when nothing matches, so that
// a test can compare the result directly.
MaterialInterface* Find(MaterialDBInterface& database, const CString& name) {
  MaterialInterface* material = nullptr;
  return database.FindMaterial(name, material) ? material : nullptr;
}

// The host and standards databases read their English files from the shipped sample folder.
class EnglishFolderGuard {
 public:
  EnglishFolderGuard() { MaterialDatabase::SetEnglishMaterialFolderForTesting(SourcePath(u"resources/materials")); }
  // Clears the static folder setting so that later tests do not inherit it. The tests declare the
  // guard ahead of the database, so it is destroyed after the database.
  ~EnglishFolderGuard() { MaterialDatabase::SetEnglishMaterialFolderForTesting(CString()); }
};

}  // namespace

TEST(CustomMaterialDatabase, ReadsRecordsAsWritten) {
  DatabasePtr database = Make(CustomMaterialDb, DataPath(u"records.mrvmat"));
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetKind(), 2);
  EXPECT_EQ(database->GetFileTitleLower(), CString(u"records"));
  // A custom database has no separate local file, so both paths are the same.
  EXPECT_EQ(database->GetLocalFilePath(), database->GetFilePath());
  // Classifications at any depth, in document order.
  ASSERT_EQ(database->GetClasses().size(), 2u);
  MaterialClassInterface* edge = database->GetClasses()[0];
  EXPECT_EQ(edge->GetName(), CString(u"Edge \"Cases\""));
  ASSERT_EQ(edge->GetMaterials().size(), 3u);

  MaterialInterface* upper = edge->GetMaterials()[0];
  EXPECT_EQ(upper->GetName(), CString(u"Upper True"));
  EXPECT_EQ(upper->GetId(), CString()) << "custom files carry no host id";
  EXPECT_EQ(upper->GetEnvData(), 1) << "TRUE in capitals";
  EXPECT_EQ(upper->GetKind(), 2);
  MaterialProperty density;
  ASSERT_TRUE(upper->GetProperty(u"DENS", density));
  EXPECT_EQ(density.first, CString(u"Second density")) << "a repeated property keeps the later one";
  EXPECT_DOUBLE_EQ(density.second, 2000.5);
  // The value -1.0 tells two outcomes apart: a getter that fails leaves it alone, while a property
  // with an unreadable number succeeds and overwrites it with 0.
  double value = -1.0;
  EXPECT_FALSE(upper->GetThermalConductivity(value)) << "a property without display name is not read";
  EXPECT_EQ(value, -1.0);
  ASSERT_TRUE(upper->GetSpecificHeat(value));
  EXPECT_EQ(value, 0.0) << "a value that is no number reads as 0";
  EXPECT_FALSE(upper->GetProperty(u"dens", density)) << "keys are element names, case-sensitive";

  EXPECT_EQ(edge->GetMaterials()[1]->GetEnvData(), 0) << "missing envdata";
  EXPECT_EQ(edge->GetMaterials()[2]->GetEnvData(), 0) << "\"yes\" is not true";

  MaterialInterface* none = nullptr;
  // Custom records have no host id to match, so a search by id finds nothing here.
  EXPECT_FALSE(database->FindMaterialById(u"77", none));
  EXPECT_FALSE(database->FindMaterialById(u"", none));
}

TEST(CustomMaterialDatabase, CustomRecordsAnswerWithTheirOwnNames) {
  DatabasePtr database = Make(CustomMaterialDb, DataPath(u"records.mrvmat"));
  ASSERT_TRUE(database);
  MaterialInterface* quoted = Find(*database, u"o'brien's \"ALLOY\"");
  ASSERT_NE(quoted, nullptr) << "names with quotes are found like any other";
  // Local names belong to the databases that have a translated file. On a custom record the
  // setters have no visible effect, and the getters keep answering with the record's own name and
  // class.
  quoted->SetLocalName(u"Ignored");
  quoted->SetLocalClassName(u"Ignored");
  EXPECT_EQ(quoted->GetLocalName(), quoted->GetName());
  EXPECT_EQ(quoted->GetLocalClassName(), CString(u"Edge \"Cases\""));
  // The search ignores case but returns the stored spelling: UPPER TRUE gives Upper True.
  EXPECT_EQ(database->GetMaterialName(u"UPPER TRUE"), CString(u"Upper True"));
  EXPECT_EQ(database->GetMaterialName(u"nothing"), CString());

  // The title is written through the argument, so the preset text shows that it was really
  // replaced. A material without a database leaves it as it was.
  CString title = u"unchanged";
  quoted->GetDatabaseTitle(title);
  EXPECT_EQ(title, CString(u"records"));
  EXPECT_EQ(quoted->GetDatabasePath(), database->GetFilePath());
  EXPECT_EQ(quoted->GetDatabase(), database.get());

  // A class without materials has no display name and is found by its name only.
  MaterialClassInterface* empty = database->GetClasses()[1];
  EXPECT_EQ(empty->GetDisplayName(), CString());
  EXPECT_EQ(database->FindClass(u"empty class"), empty);
  EXPECT_EQ(database->FindClass(u""), nullptr);
  EXPECT_EQ(database->GetClasses()[0]->GetDisplayName(), CString(u"Edge \"Cases\""));
  // Both names are compared without regard to case, and the material must belong to the named
  // class: No Envdata is found in the first class but not in Empty Class.
  EXPECT_EQ(database->FindMaterialInClass(u"EDGE \"CASES\"", u"no envdata"),
            database->GetClasses()[0]->GetMaterials()[1]);
  EXPECT_EQ(database->FindMaterialInClass(u"Empty Class", u"No Envdata"), nullptr);

  // Comes last: no class or material pointer taken above is read once the list has been emptied.
  database->Clear();
  EXPECT_TRUE(database->GetClasses().empty());
}

// A material built without an owner still stores properties, but it has no class or database to
// ask, so the getters for those return empty text or null.
TEST(Material, PropertiesAndMissingOwners) {
  Material material(nullptr);
  double density = -1.0;
  EXPECT_FALSE(material.GetDensity(density));
  EXPECT_EQ(density, -1.0) << "left unchanged";
  material.SetProperty(u"DENS", MaterialProperty(u"Density", 7.5));
  // Setting a key again replaces the name and the value together, so DENS ends as Mass density
  // with 8.0, not 7.5.
  material.SetProperty(u"DENS", MaterialProperty(u"Mass density", 8.0));
  MaterialProperty property;
  ASSERT_TRUE(material.GetProperty(u"DENS", property));
  EXPECT_EQ(property.first, CString(u"Mass density"));
  EXPECT_TRUE(material.GetDensity(density));
  EXPECT_EQ(density, 8.0);

  CString title = u"unchanged";
  material.GetDatabaseTitle(title);
  EXPECT_EQ(title, CString(u"unchanged"));
  EXPECT_EQ(material.GetDatabasePath(), CString());
  EXPECT_EQ(material.GetClassName(), CString());
  EXPECT_EQ(material.GetDatabase(), nullptr);
  // Unlike the custom records above, a material without an owner keeps the local name it is given.
  material.SetLocalName(u"Lokal");
  EXPECT_EQ(material.GetLocalName(), CString(u"Lokal"));
}

// Ids, properties and English names come from the English file, and the local file adds only
// display names, paired by index. The class at index 1 therefore shows as Aluminiumlegierungen,
// and the one at index 2 answers to KUNSTSTOFFE.
TEST(MvMaterialDatabase, TakesEnglishRecordsAndLocalNamesByPosition) {
  EnglishFolderGuard englishFolder;
  const CString localFile = GermanFolder() + u"mrvmaterials/morvane materials.mrvmat";
  DatabasePtr database = Make(MvMaterialDb, localFile, GermanFolder());
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetKind(), 0);
  EXPECT_TRUE(mrv::path::IsSamePath(database->GetLocalFilePath(), localFile));
  // The local file's extra class and extra material are ignored.
  ASSERT_EQ(database->GetClasses().size(), 3u);
  ASSERT_EQ(database->GetClasses()[0]->GetMaterials().size(), 2u);

  MaterialInterface* steel = Find(*database, u"PLAIN carbon steel");
  ASSERT_NE(steel, nullptr);
  EXPECT_EQ(Find(*database, u"unlegierter baustahl"), steel) << "found by local name too";
  EXPECT_EQ(steel->GetId(), CString(u"1001"));
  EXPECT_EQ(steel->GetLocalName(), CString(u"Unlegierter Baustahl"));
  EXPECT_EQ(steel->GetLocalClassName(), CString(u"Stahl"));
  EXPECT_EQ(steel->GetClassName(), CString(u"Steel"));
  EXPECT_EQ(steel->GetEnvData(), 1);
  double density = 0.0;
  ASSERT_TRUE(steel->GetDensity(density));
  EXPECT_EQ(density, 7800.0);

  EXPECT_EQ(database->GetClasses()[1]->GetDisplayName(), CString(u"Aluminiumlegierungen"));
  EXPECT_EQ(database->FindClass(u"KUNSTSTOFFE"), database->GetClasses()[2]);
  // A local name works as a search key, but the answer is the English name.
  EXPECT_EQ(database->GetMaterialName(u"legierung 6061"), CString(u"6061 Alloy"));
  EXPECT_EQ(Find(*database, u"Nur hier"), nullptr);

  MaterialInterface* byId = nullptr;
  ASSERT_TRUE(database->FindMaterialById(u"2002", byId));
  EXPECT_EQ(byId->GetName(), CString(u"1060 Alloy"));
  EXPECT_EQ(byId->GetEnvData(), 0);
}

TEST(MvMaterialDatabase, HostFileOfAnotherFolderGivesNoLocalNames) {
  EnglishFolderGuard englishFolder;
  // The file lies in the folder elsewhere, not under the language folder passed as the second
  // text. Creation still succeeds, but its names are not taken over, so a search for one of them
  // fails.
  DatabasePtr database = Make(MvMaterialDb, DataPath(u"elsewhere/morvane materials.mrvmat"), GermanFolder());
  ASSERT_TRUE(database);
  ASSERT_EQ(database->GetClasses().size(), 3u) << "the records still come from the English file";
  EXPECT_EQ(database->GetClasses()[0]->GetMaterials()[0]->GetLocalName(), CString());
  EXPECT_EQ(Find(*database, u"Borrowed Steel"), nullptr);
}

TEST(DINMaterialDatabase, FindsIdsIgnoringCase) {
  EnglishFolderGuard englishFolder;
  DatabasePtr database =
      Make(DINMaterialDb, GermanFolder() + u"mrvmaterials/morvane din materials.mrvmat", GermanFolder());
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetKind(), 1);
  // The title is the file name without folder and extension, in lower case.
  EXPECT_EQ(database->GetFileTitleLower(), CString(u"morvane din materials"));
  MaterialInterface* material = nullptr;
  ASSERT_TRUE(database->FindMaterialById(u"d-1570", material));
  EXPECT_EQ(material->GetName(), CString(u"1.0570 (S355J2)"));
  EXPECT_EQ(material->GetKind(), 1);
  // Local class names are matched for this kind as well, here for the class at index 1.
  EXPECT_EQ(database->GetClasses()[1]->GetDisplayName(), CString(u"Gusseisen"));
}

// A file that cannot be parsed and one that does not exist end alike: the factory still returns a
// database, without classes, and the path appears on stderr.
TEST(CustomMaterialDatabase, UnreadableFileGivesEmptyDatabaseAndNamesTheFile) {
  for (const char16_t* name : {u"malformed.mrvmat", u"missing.mrvmat"}) {
    const CString path = DataPath(name);
    ::testing::internal::CaptureStderr();
    // The file is read inside Make, so the capture must already be running. It ends before the
    // expectations, so that their own output is not swallowed.
    DatabasePtr database = Make(CustomMaterialDb, path);
    const std::string message = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->GetClasses().empty()) << path.ToUtf8();
    EXPECT_NE(message.find(path.ToUtf8()), std::string::npos) << message;
  }
}

TEST(mmdMaterialDatabaseFactory, CreatesEachKindAndNothingElse) {
  mmdMaterialDatabaseFactory& factory = mmdMaterialDatabaseFactory::Instance();
  // The known kinds report 0 to 2, so 3 is the first value without a database class.
  EXPECT_EQ(factory.Create(static_cast<MaterialDbEnum>(3), u"x.mrvmat", u""), nullptr);
  DatabasePtr prototype = Make(CustomMaterialDb, DataPath(u"records.mrvmat"));
  ASSERT_TRUE(prototype);
  DatabasePtr copy(factory.CreateFrom(CustomMaterialDb, prototype.get(), DataPath(u"records.mrvmat"), u""));
  ASSERT_TRUE(copy);
  // The factory returns the interface type, so the cast is what proves which class was created.
  EXPECT_NE(dynamic_cast<CustomMaterialDatabase*>(copy.get()), nullptr);
  EXPECT_TRUE(copy->GetClasses().empty()) << "a copy reads no file";
  EXPECT_EQ(factory.CreateFrom(CustomMaterialDb, nullptr, u"x", u""), nullptr);
  // The kind argument decides the class, not the prototype: a custom prototype still yields a host
  // database here and a DIN one below.
  DatabasePtr host(factory.CreateFrom(MvMaterialDb, prototype.get(), u"h.mrvmat", u"/lang/"));
  EXPECT_NE(dynamic_cast<MvMaterialDatabase*>(host.get()), nullptr);
  DatabasePtr din(factory.CreateFrom(DINMaterialDb, prototype.get(), u"d.mrvmat", u"/lang/"));
  EXPECT_NE(dynamic_cast<DINMaterialDatabase*>(din.get()), nullptr);
}

TEST(mmdMaterialDatabaseFactory, MadeAgainAfterDestructionRegistersEveryKind) {
  mmdMaterialDatabaseFactory::Instance();
  mmdMaterialDatabaseFactory::DestroyInstance();
  EXPECT_FALSE(mmdMaterialDatabaseFactory::Exists());
  mmdMaterialDatabaseFactory::DestroyInstance();  // nothing to destroy
  // Make calls Instance, which builds a new factory after the destruction. Reading two classes
  // shows that it can create and load again, and the deleter uses this same new factory.
  DatabasePtr database = Make(CustomMaterialDb, DataPath(u"records.mrvmat"));
  EXPECT_TRUE(mmdMaterialDatabaseFactory::Exists());
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetClasses().size(), 2u);
}

}  // namespace Weldment
