// The material database factory: one instance per library, with the three database kinds registered.
#include "mmdMaterialDatabaseFactory.h"

#include "CustomMaterialDatabase.h"
#include "DINMaterialDatabase.h"
#include "MvMaterialDatabase.h"

namespace Weldment {

namespace {

// The constant null initializer is in place before any load-time constructor runs, so the Instance
// call made by g_registeredAtLoad below finds a valid empty pointer.
mmdMaterialDatabaseFactory* g_instance = nullptr;

template <class Database>
MaterialDBInterface* CreateDatabase(const CString& filePath, const CString& secondText) {
  return new Database(filePath, secondText);
}

template <class Database>
MaterialDBInterface* CreateEmptyDatabase(MaterialDBInterface*, const CString& filePath, const CString& secondText) {
  // The first parameter has no name because it isn't used; it only makes the signature fit what
  // Register takes.
  return Database::CreateEmpty(filePath, secondText);
}

void DeleteDatabase(MaterialDBInterface* database) { delete database; }

// Made at load time, as the registrations are.
[[maybe_unused]] const bool g_registeredAtLoad = (mmdMaterialDatabaseFactory::Instance(), true);

}  // namespace

mmdMaterialDatabaseFactory::mmdMaterialDatabaseFactory() {
  Register(MvMaterialDb, &CreateDatabase<MvMaterialDatabase>, &DeleteDatabase,
           &CreateEmptyDatabase<MvMaterialDatabase>);
  Register(DINMaterialDb, &CreateDatabase<DINMaterialDatabase>, &DeleteDatabase,
           &CreateEmptyDatabase<DINMaterialDatabase>);
  Register(CustomMaterialDb, &CreateDatabase<CustomMaterialDatabase>, &DeleteDatabase,
           &CreateEmptyDatabase<CustomMaterialDatabase>);
}

mmdMaterialDatabaseFactory& mmdMaterialDatabaseFactory::Instance() {
  // A reference handed out earlier dangles after DestroyInstance, so ask for the instance again
  // instead of keeping it across that call.
  if (!g_instance) g_instance = new mmdMaterialDatabaseFactory;
  return *g_instance;
}

bool mmdMaterialDatabaseFactory::Exists() { return g_instance != nullptr; }

void mmdMaterialDatabaseFactory::DestroyInstance() {
  delete g_instance;
  // Clearing the pointer makes Exists answer false and lets the next Instance call build a new
  // factory.
  g_instance = nullptr;
}

bool mmdMaterialDatabaseFactory::DestroyDatabase(MaterialDBInterface* database) {
  if (!database) return false;
  // The kind comes from the object itself, so callers need only the interface pointer. It must
  // still be alive and report the kind it was made under.
  return Destroy(static_cast<MaterialDbEnum>(database->GetKindValue()), database);
}

}  // namespace Weldment
