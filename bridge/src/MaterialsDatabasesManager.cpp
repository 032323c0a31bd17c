// The material databases manager: which host file becomes which database, lookups across the databases,
// class lists for choice lists, and the favourite materials kept in the per-user registry.
#include "MaterialsDatabasesManager.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "MaterialDatabase.h"
#include "mmdMaterialDatabaseFactory.h"
#include "mvuRegistry.h"

#include "base/Path.h"
#include "base/Registry.h"

namespace Weldment {

namespace {

// Turns the host's material files into database objects made by the factory, and answers lookups
// by class, name, id or file title across them. LoadDatabases fills the host, standards and custom
// slots, RebuildDatabaseLists derives the search lists from them, and LoadFavorites then resolves
// the registry's favourites against the result. Favourites are plain pointers into the databases,
// so code that destroys or clears a database must first drop them or note their names. Code that
// adds or removes a database must finish with RebuildDatabaseLists, or the derived lists keep
// stale pointers.
const char16_t kHostDatabaseName[] = u"morvane materials";
const char16_t kDinDatabaseName[] = u"morvane din materials";
const char16_t kHostFileName[] = u"morvane materials.mrvmat";
const char16_t kDinFileName[] = u"morvane din materials.mrvmat";
// A file of this name in a standard folder counts as a standard file, so it does not become a
// custom database; no branch of LoadDatabases makes a database from it either.
const char16_t kTestFileName[] = u"qzb test materials.mrvmat";

// The registry's limit for one favourite: 254 characters and the terminator.
constexpr DWORD kFavoriteUnits = 255;

bool EqualsNoCase(const CString& text, const char16_t* other) { return text.CompareNoCase(other) == 0; }

CString StandardFilePath(const CString& languageFolder, const char16_t* fileName) {
  return mrv::path::Combine(mrv::path::Combine(languageFolder, u"mrvmaterials"), fileName);
}

// "database|material|..." -> database and material; a text without "|" is a material name alone.
void SplitFavorite(const CString& text, CString& databaseName, CString& materialName) {
  // For "a db|S235|x" the bars are at 4 and 9, which gives database "a db" and material "S235" (4
  // characters from position 5). Without a second bar the material is everything after the first.
  const int first = text.Find(u'|');
  if (first < 0) {
    databaseName.Empty();
    materialName = text;
    return;
  }
  databaseName = text.Left(first);
  const int second = text.Find(u'|', first + 1);
  materialName = second < 0 ? text.Mid(first + 1) : text.Mid(first + 1, second - first - 1);
}

// Gives false for a missing, overlong, non-text or unterminated value, and leaves the caller's
// text as it was.
bool ReadFavoriteText(HKEY key, int64_t index, CString& text) {
  CString valueName;
  valueName.Format(u"_FavMaterial%lli", static_cast<long long>(index));
  char16_t buffer[kFavoriteUnits] = {};
  DWORD type = REG_NONE;
  // The size goes in as bytes, 255 * 2 = 510. A longer value makes the query fail with
  // ERROR_MORE_DATA, so it is refused, not cut short.
  DWORD size = sizeof(buffer);
  if (RegQueryValueExW(key, valueName.GetString(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
      ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // The registry hands back the stored bytes without promising a terminator, so the search stays
  // within the units actually returned. A value of size 0 has none and is refused below.
  const size_t units = size / sizeof(char16_t);
  const char16_t* end = std::find(buffer, buffer + units, u'\0');
  if (end == buffer + units) return false;  // no terminator: not a text the host wrote
  text = CString(buffer, static_cast<int>(end - buffer));
  return true;
}

}  // namespace

MaterialsDatabasesManager::MaterialsDatabasesManager(int16_t hostMajorVersion) : m_hostMajorVersion(hostMajorVersion) {}

MaterialsDatabasesManager::~MaterialsDatabasesManager() {
  // The order matters: favourites point into the databases, and DestroyDatabase still needs the
  // factory, which therefore goes last.
  m_favorites.clear();
  DestroyDatabase(m_hostDatabase);
  DestroyDatabase(m_dinDatabase);
  for (MaterialDBInterface* database : m_customDatabases) DestroyDatabase(database);
  mmdMaterialDatabaseFactory::DestroyInstance();
}

// Accepts null, so callers need not check for an absent database. It does not touch the members or
// lists that hold the pointer; each caller resets or replaces those itself.
void MaterialsDatabasesManager::DestroyDatabase(MaterialDBInterface* database) {
  if (database) mmdMaterialDatabaseFactory::Instance().DestroyDatabase(database);
}

// Builds the databases from the host's file list. With customOnly the host and standards databases
// stay as they are, and only the custom ones are made anew.
void MaterialsDatabasesManager::LoadDatabases(const CString& defaultLanguageFolder,
                                              const CString& currentLanguageFolder, const std::vector<CString>& files,
                                              bool customOnly) {
  // A repeated load replaces what an earlier one made: the custom databases always, the host and
  // standards databases when it loads those too. Favourites are read again below.
  m_favorites.clear();
  // From here until RebuildDatabaseLists runs, the standard and combined lists may still hold
  // destroyed databases, so nothing in between may search them.
  for (MaterialDBInterface* database : m_customDatabases) DestroyDatabase(database);
  m_customDatabases.clear();
  if (!customOnly) {
    DestroyDatabase(m_hostDatabase);
    DestroyDatabase(m_dinDatabase);
    m_hostDatabase = nullptr;
    m_dinDatabase = nullptr;
  }

  // Two folders times three names gives six standard paths. The whole path decides, not the name:
  // a file called like the host's but lying in another folder becomes a custom database.
  std::vector<CString> standardPaths;
  for (const CString* folder : {&defaultLanguageFolder, &currentLanguageFolder}) {
    for (const char16_t* fileName : {kHostFileName, kDinFileName, kTestFileName})
      standardPaths.push_back(StandardFilePath(*folder, fileName));
  }

  mmdMaterialDatabaseFactory& factory = mmdMaterialDatabaseFactory::Instance();
  for (const CString& file : files) {
    const bool isStandard = std::any_of(standardPaths.begin(), standardPaths.end(),
                                        [&](const CString& path) { return mrv::path::IsSamePath(file, path); });
    if (!isStandard) {
      // A file the factory makes no database for is left out, so the custom list holds no null
      // entries.
      if (MaterialDBInterface* database = factory.Create(CustomMaterialDb, file, CString()))
        m_customDatabases.push_back(database);
      continue;
    }
    // This test comes after the path check, so that a custom-only load skips the standard files
    // and does not take them for custom ones.
    if (customOnly) continue;
    const CString fileName = mrv::path::GetFileName(file);
    // The last of several files of one kind wins; the earlier database is not kept.
    if (EqualsNoCase(fileName, kDinFileName)) {
      DestroyDatabase(m_dinDatabase);
      // The database gets the current language folder even when the file itself lies in the
      // default language's folder.
      m_dinDatabase = factory.Create(DINMaterialDb, file, currentLanguageFolder);
    } else if (EqualsNoCase(fileName, kHostFileName)) {
      DestroyDatabase(m_hostDatabase);
      m_hostDatabase = factory.Create(MvMaterialDb, file, currentLanguageFolder);
    }
  }
  RebuildDatabaseLists();
  // Favourites come last because they are looked up by name in the databases just loaded.
  LoadFavorites();
}

// Derives both lists from the two single databases and the custom list. The standard list leaves
// out absent databases, while the combined list keeps host at index 0 and standards at index 1
// even when null, so custom databases start at index 2.
void MaterialsDatabasesManager::RebuildDatabaseLists() {
  m_standardDatabases.clear();
  if (m_hostDatabase) m_standardDatabases.push_back(m_hostDatabase);
  if (m_dinDatabase) m_standardDatabases.push_back(m_dinDatabase);
  m_allDatabases.clear();
  m_allDatabases.push_back(m_hostDatabase);
  m_allDatabases.push_back(m_dinDatabase);
  m_allDatabases.insert(m_allDatabases.end(), m_customDatabases.begin(), m_customDatabases.end());
}

// Destroys the custom databases read from the given files. Paths that match no custom database are
// skipped.
void MaterialsDatabasesManager::RemoveCustomDatabases(const std::vector<CString>& files) {
  for (const CString& file : files) {
    const auto it = std::find_if(m_customDatabases.begin(), m_customDatabases.end(), [&](MaterialDBInterface* db) {
      return mrv::path::IsSamePath(db->GetFilePath(), file);
    });
    if (it == m_customDatabases.end()) continue;
    MaterialDBInterface* database = *it;
    // Favourites only point at materials; those of the removed database would be left dangling.
    std::erase_if(m_favorites, [&](MaterialInterface* material) { return material->GetDatabase() == database; });
    // The pointer leaves the custom list before the database is destroyed. The favourites had to
    // go even earlier, as they are asked for their database.
    m_customDatabases.erase(it);
    DestroyDatabase(database);
  }
  RebuildDatabaseLists();
}

// Re-reads each known file into its existing database object, so pointers to the database and its
// place in the search order stay valid. A file not known yet is added at the end.
void MaterialsDatabasesManager::ReloadCustomDatabases(const std::vector<CString>& files) {
  for (const CString& file : files) {
    const auto it = std::find_if(m_customDatabases.begin(), m_customDatabases.end(), [&](MaterialDBInterface* db) {
      return mrv::path::IsSamePath(db->GetFilePath(), file);
    });
    if (it == m_customDatabases.end()) {
      if (MaterialDBInterface* database =
              mmdMaterialDatabaseFactory::Instance().Create(CustomMaterialDb, file, CString()))
        m_customDatabases.push_back(database);
      continue;
    }
    MaterialDBInterface* database = *it;
    // Clearing frees the materials the favourites point at: find them again by name once re-read.
    std::vector<std::pair<size_t, CString>> favoriteNames;
    // The position is stored along with a copy of the name, so that a favourite found again
    // returns to its old place in the user's order.
    for (size_t i = 0; i < m_favorites.size(); ++i) {
      if (m_favorites[i]->GetDatabase() == database) favoriteNames.emplace_back(i, m_favorites[i]->GetName());
    }
    database->Clear();
    // ReadMaterialFile is called through MaterialDatabase, hence the cast from the interface
    // pointer.
    if (auto* readable = dynamic_cast<MaterialDatabase*>(database)) readable->ReadMaterialFile(database->GetFilePath());
    for (const auto& [index, name] : favoriteNames) {
      MaterialInterface* material = nullptr;
      // A material gone from the file leaves null in its slot. The nulls are removed only after
      // the loop, since removing one earlier would shift the stored indexes.
      m_favorites[index] = database->FindMaterial(name, material) ? material : nullptr;
    }
    std::erase(m_favorites, nullptr);
  }
  RebuildDatabaseLists();
}

// Reads the favourites anew from the registry and returns the member list itself. If the key
// cannot be opened, the list is empty.
std::vector<MaterialInterface*>& MaterialsDatabasesManager::LoadFavorites() {
  m_favorites.clear();
  const CString keyPath = mvuGetHostRegistryRoot(static_cast<uint16_t>(m_hostMajorVersion)) + u"Material";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return m_favorites;

  int32_t count = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof(count);
  if (RegQueryValueExW(key, u"__NumOfFavs", nullptr, &type, reinterpret_cast<LPBYTE>(&count), &size) != ERROR_SUCCESS ||
      size == 0)
    count = 0;

  // Values are numbered from 1. The 64-bit counter can step past the largest 32-bit count without
  // overflow, and a negative count skips the loop. A number whose value cannot be read is passed
  // over, not taken as the end.
  for (int64_t i = 1; i <= count; ++i) {
    CString text;
    if (!ReadFavoriteText(key, i, text)) continue;
    CString databaseName;
    CString materialName;
    SplitFavorite(text, databaseName, materialName);
    MaterialInterface* material = nullptr;
    // The database name picks the one standard database to search. Other names, and a standard
    // name whose database is absent, fall through to the custom databases, where the first
    // material of that name wins whatever the file is called.
    if (m_hostDatabase && EqualsNoCase(databaseName, kHostDatabaseName)) {
      m_hostDatabase->FindMaterial(materialName, material);
    } else if (m_dinDatabase && EqualsNoCase(databaseName, kDinDatabaseName)) {
      m_dinDatabase->FindMaterial(materialName, material);
    } else {
      material = FindInCustomList(materialName);
    }
    if (material) m_favorites.push_back(material);
  }
  RegCloseKey(key);
  return m_favorites;
}

std::vector<MaterialInterface*>& MaterialsDatabasesManager::GetFavorites() { return m_favorites; }

// Matches either the material's own name or its local name, ignoring case; the first match in
// favourites order is returned.
MaterialInterface* MaterialsDatabasesManager::FindFavorite(const CString& name) {
  for (MaterialInterface* material : m_favorites) {
    if (material->GetName().CompareNoCase(name) == 0 || material->GetLocalName().CompareNoCase(name) == 0)
      return material;
  }
  return nullptr;
}

// Replaces the favourites in memory from four parallel lists, one material per index; the registry
// is not written. Lists of unequal length are refused before the old favourites are cleared. The
// entries are also corrected in the caller's vectors.
void MaterialsDatabasesManager::SetFavorites(std::vector<CString>& databaseNames, std::vector<CString>& classNames,
                                             std::vector<CString>& materialNames, std::vector<CString>& materialIds) {
  const size_t count = databaseNames.size();
  if (classNames.size() != count || materialNames.size() != count || materialIds.size() != count) return;
  m_favorites.clear();
  for (size_t i = 0; i < count; ++i) {
    // This has to come before the name comparison: an id that is found sets the database name to
    // the exact constant tested below and refreshes the class and material names used by the
    // lookup.
    ResolveMaterialById(materialIds[i], classNames[i], materialNames[i], databaseNames[i]);
    MaterialInterface* material = nullptr;
    if (!EqualsNoCase(databaseNames[i], kDinDatabaseName) && !EqualsNoCase(databaseNames[i], kHostDatabaseName))
      material = FindCustomMaterial(materialNames[i], databaseNames[i]);
    else
      material = FindMaterial(classNames[i], materialNames[i]);
    if (material) m_favorites.push_back(material);
  }
}

// Replaces outdated names by those of the material with this id. Unless both the host and the
// standards database are loaded, it changes nothing; otherwise databaseName is left in lower case
// even if the id is not found.
void MaterialsDatabasesManager::ResolveMaterialById(const CString& materialId, CString& className,
                                                    CString& materialName, CString& databaseName) {
  if (!m_hostDatabase || !m_dinDatabase) return;
  databaseName.MakeLower();
  MaterialInterface* material = nullptr;
  // The longer text is tested first, since a name such as "morvane din materials" also contains
  // "morvane" and would otherwise go to the host database.
  if (databaseName.Find(u"morvane din ") >= 0) {
    if (m_dinDatabase->FindMaterialById(materialId, material)) databaseName = kDinDatabaseName;
  } else if (databaseName.Find(u"morvane") >= 0) {
    if (m_hostDatabase->FindMaterialById(materialId, material)) databaseName = kHostDatabaseName;
  }
  if (!material) return;
  materialName = material->GetName();
  className = material->GetClassName();
}

// Finds a standard material by id and a custom one by name and file title. An id that is not
// found, or an absent standard database, falls back to the custom lookup. Unlike
// ResolveMaterialById it works on a copy of the database name and needs only the database
// concerned.
MaterialInterface* MaterialsDatabasesManager::FindMaterialByReference(const CString& materialId,
                                                                      const CString& materialName,
                                                                      const CString& databaseName) {
  CString lowered = databaseName;
  lowered.MakeLower();
  MaterialDBInterface* database = nullptr;
  if (lowered.Find(u"morvane din ") >= 0)
    database = m_dinDatabase;
  else if (lowered.Find(u"morvane") >= 0)
    database = m_hostDatabase;
  else
    return FindCustomMaterial(materialName, databaseName);
  MaterialInterface* material = nullptr;
  if (database && database->FindMaterialById(materialId, material)) return material;
  return FindCustomMaterial(materialName, databaseName);
}

MaterialInterface* MaterialsDatabasesManager::FindInDatabaseList(const CString& materialName,
                                                                 MaterialDBInterface* database) {
  // The pointer is looked up in the list before it is used, so one that is no longer listed gives
  // null. Null needs its own test because the combined list may itself contain null.
  if (!database || std::find(m_allDatabases.begin(), m_allDatabases.end(), database) == m_allDatabases.end())
    return nullptr;
  MaterialInterface* material = nullptr;
  return database->FindMaterial(materialName, material) ? material : nullptr;
}

// Searches the host database before the standards one and takes the first hit; custom databases
// are not searched.
MaterialInterface* MaterialsDatabasesManager::FindMaterial(const CString& className, const CString& materialName) {
  for (MaterialDBInterface* database : m_standardDatabases) {
    if (MaterialInterface* material = database->FindMaterialInClass(className, materialName)) return material;
  }
  return nullptr;
}

MaterialInterface* MaterialsDatabasesManager::FindInStandardDatabases(const CString& name) const {
  for (MaterialDBInterface* database : m_standardDatabases) {
    MaterialInterface* material = nullptr;
    if (database->FindMaterial(name, material)) return material;
  }
  return nullptr;
}

// Searches in list order, so of two custom databases with the same material name the earlier one
// answers.
MaterialInterface* MaterialsDatabasesManager::FindInCustomList(const CString& name) const {
  for (MaterialDBInterface* database : m_customDatabases) {
    MaterialInterface* material = nullptr;
    if (database->FindMaterial(name, material)) return material;
  }
  return nullptr;
}

// Covers the standard databases only; custom materials need one of the custom lookups.
MaterialInterface* MaterialsDatabasesManager::FindMaterialByName(const CString& name) {
  return FindInStandardDatabases(name);
}

// Standard databases go first, so a custom class with the same name as a standard one is not
// reached here.
MaterialClassInterface* MaterialsDatabasesManager::FindClass(const CString& className) {
  for (const auto* list : {&m_standardDatabases, &m_customDatabases}) {
    for (MaterialDBInterface* database : *list) {
      if (MaterialClassInterface* materialClass = database->FindClass(className)) return materialClass;
    }
  }
  return nullptr;
}

MaterialInterface* MaterialsDatabasesManager::FindCustomMaterial(const CString& materialName,
                                                                 const CString& databaseTitle) {
  for (MaterialDBInterface* database : m_customDatabases) {
    // The title need not be unique, since files in different folders can share it. The search
    // therefore goes on when a database with this title lacks the material.
    if (database->GetFileTitleLower().CompareNoCase(databaseTitle) != 0) continue;
    MaterialInterface* material = nullptr;
    if (database->FindMaterial(materialName, material)) return material;
  }
  return nullptr;
}

// A null database means all custom databases. Another pointer is only compared with the list, so
// one that is not a custom database gives null.
MaterialInterface* MaterialsDatabasesManager::FindInCustomDatabase(const CString& materialName,
                                                                   MaterialDBInterface* database) {
  for (MaterialDBInterface* custom : m_customDatabases) {
    if (database && custom != database) continue;
    MaterialInterface* material = nullptr;
    if (custom->FindMaterial(materialName, material)) return material;
  }
  return nullptr;
}

MaterialInterface* MaterialsDatabasesManager::FindInCustomDatabases(const CString& materialName) {
  return FindInCustomList(materialName);
}

// The first database with this title supplies the text, even if a later one shares the title.
// Without a match, text keeps its value.
void MaterialsDatabasesManager::GetCustomMaterialName(const CString& name, const CString& databaseTitle,
                                                      CString& text) {
  for (MaterialDBInterface* database : m_customDatabases) {
    if (database->GetFileTitleLower().CompareNoCase(databaseTitle) == 0) {
      text = database->GetMaterialName(name);
      return;
    }
  }
}

// The standards database is asked only when the host database gives an empty text. Without a host
// database, text stays unchanged.
void MaterialsDatabasesManager::GetHostMaterialText(const CString& name, CString& text) {
  if (!m_hostDatabase) return;
  text = m_hostDatabase->GetMaterialName(name);
  if (text.IsEmpty() && m_dinDatabase) text = m_dinDatabase->GetMaterialName(name);
}

// The names serve as both input and output: they are replaced by the found material's own
// spelling, or left alone when the result is false.
bool MaterialsDatabasesManager::ResolveMaterialNames(CString& className, CString& materialName) {
  MaterialInterface* material = FindMaterial(className, materialName);
  if (!material) return false;
  className = material->GetClassName();
  materialName = material->GetName();
  return true;
}

// Same lookup as ResolveMaterialNames, but the names come back in the user's language.
bool MaterialsDatabasesManager::ResolveLocalMaterialNames(CString& className, CString& materialName) {
  MaterialInterface* material = FindMaterial(className, materialName);
  if (!material) return false;
  className = material->GetLocalClassName();
  materialName = material->GetLocalName();
  return true;
}

// A class is hidden when any entry marked not visible lists its name or its display name, ignoring
// case. Visible entries are skipped and cannot bring back a class that another entry hides; with
// no entries nothing is hidden.
bool MaterialsDatabasesManager::IsHidden(MaterialClassInterface* materialClass) const {
  const CString name = materialClass->GetName();
  const CString displayName = materialClass->GetDisplayName();
  for (const MaterialEntry& entry : m_materialEntries) {
    if (entry.visible) continue;
    for (const CString& text : entry.names) {
      if (text.CompareNoCase(name) == 0 || text.CompareNoCase(displayName) == 0) return true;
    }
  }
  return false;
}

// Appends without clearing, so several databases can be gathered in one list; an absent database
// adds nothing.
void MaterialsDatabasesManager::AppendVisibleClasses(MaterialDBInterface* database,
                                                     std::vector<MaterialClassInterface*>& classes) const {
  if (!database) return;
  for (MaterialClassInterface* materialClass : database->GetClasses()) {
    if (!IsHidden(materialClass)) classes.push_back(materialClass);
  }
}

void MaterialsDatabasesManager::ListVisibleHostClasses(std::vector<MaterialClassInterface*>& classes) {
  AppendVisibleClasses(m_hostDatabase, classes);
}

void MaterialsDatabasesManager::ListVisibleDinClasses(std::vector<MaterialClassInterface*>& classes) {
  AppendVisibleClasses(m_dinDatabase, classes);
}

void MaterialsDatabasesManager::ListVisibleCustomClasses(std::vector<MaterialClassInterface*>& classes) {
  for (MaterialDBInterface* database : m_customDatabases) AppendVisibleClasses(database, classes);
}

// Hidden classes are not filtered out here, unlike in ListVisibleCustomClasses.
void MaterialsDatabasesManager::ListCustomMaterials(std::vector<MaterialInterface*>& materials) {
  for (MaterialDBInterface* database : m_customDatabases) {
    for (MaterialClassInterface* materialClass : database->GetClasses()) {
      const std::vector<MaterialInterface*>& classMaterials = materialClass->GetMaterials();
      materials.insert(materials.end(), classMaterials.begin(), classMaterials.end());
    }
  }
}

// Gives display names in database order, including those of hidden classes.
void MaterialsDatabasesManager::ListHostClasses(std::vector<CString>& names) {
  if (!m_hostDatabase) return;
  for (MaterialClassInterface* materialClass : m_hostDatabase->GetClasses())
    names.push_back(materialClass->GetDisplayName());
}

void MaterialsDatabasesManager::ListDinClasses(std::vector<CString>& names) {
  if (!m_dinDatabase) return;
  for (MaterialClassInterface* materialClass : m_dinDatabase->GetClasses())
    names.push_back(materialClass->GetDisplayName());
}

void MaterialsDatabasesManager::ListAllClasses(std::vector<MaterialClassInterface*>& classes) {
  // Custom classes go by their file, the host's by the name the user sees; classes without a database last.
  const auto before = [](MaterialClassInterface* a, MaterialClassInterface* b) {
    MaterialDBInterface* databaseA = a->GetDatabase();
    MaterialDBInterface* databaseB = b->GetDatabase();
    if (!databaseA) return false;
    if (!databaseB) return true;
    if (databaseA->GetKindValue() == CustomMaterialDb || databaseB->GetKindValue() == CustomMaterialDb)
      return databaseA->GetFileTitleLower().Compare(databaseB->GetFileTitleLower()) < 0;
    return a->GetDisplayName().Compare(b->GetDisplayName()) < 0;
  };
  std::vector<MaterialClassInterface*> group;
  const auto appendSorted = [&]() {
    // Classes of one custom file compare as equal, as only the file title counts for them. The
    // stable sort keeps them in the order their database lists them.
    std::stable_sort(group.begin(), group.end(), before);
    classes.insert(classes.end(), group.begin(), group.end());
    group.clear();
  };
  // Each group is sorted and appended on its own, so the result runs host, custom, standards,
  // whatever the names are.
  ListVisibleHostClasses(group);
  appendSorted();
  ListVisibleCustomClasses(group);
  appendSorted();
  ListVisibleDinClasses(group);
  appendSorted();
}

// Entries are read on each visibility check, so a new one takes effect at the next listing without
// a reload.
void MaterialsDatabasesManager::AddMaterialEntry(const MaterialEntry& entry) { m_materialEntries.push_back(entry); }

void MaterialsDatabasesManager::ClearMaterialEntries() { m_materialEntries.clear(); }

// Replaces text and returns its address, or returns null and leaves text alone. Only standard
// materials are found, as the lookup is FindMaterialByName.
CString* MaterialsDatabasesManager::GetMaterialDisplayName(CString& text) {
  MaterialInterface* material = FindMaterialByName(text);
  if (!material) return nullptr;
  text = material->GetLocalName();
  return &text;
}

// Works like GetMaterialDisplayName, but FindClass also covers the custom databases.
CString* MaterialsDatabasesManager::GetClassDisplayName(CString& text) {
  MaterialClassInterface* materialClass = FindClass(text);
  if (!materialClass) return nullptr;
  text = materialClass->GetDisplayName();
  return &text;
}

}  // namespace Weldment
