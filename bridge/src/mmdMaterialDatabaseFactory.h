// The process-wide factory of material databases, keyed by database kind. Its owner (the material
// manager, and the bridge's deleter of the manager) may destroy it; made again, it registers the three
// kinds again, so a later manager in the same process still gets its databases.
#pragma once

#include "MaterialManagerInterface.h"
#include "mvcDefaultFactoryError.h"
#include "mvuFactory.h"

#include "base/CString.h"

namespace Weldment {

class mmdMaterialDatabaseFactory final
    : public mvuFactory<MaterialDBInterface, const CString&, const CString&, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvcDefaultFactoryError<MaterialDbEnum, MaterialDBInterface>> {
 public:
  // Made on first use, with the host, standards and custom kinds registered.
  static mmdMaterialDatabaseFactory& Instance();
  static bool Exists();
  // Destroys the factory and its registrations; nothing happens when there is none.
  static void DestroyInstance();

  // Destroys a database through the destroy function of its own kind.
  bool DestroyDatabase(MaterialDBInterface* database);

 private:
  mmdMaterialDatabaseFactory();
  ~mmdMaterialDatabaseFactory() = default;
};

}  // namespace Weldment
