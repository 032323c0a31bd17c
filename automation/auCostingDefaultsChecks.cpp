// The checks a costing default passes before a script may store it.
#include "auCostingDefaultsChecks.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "MaterialManagerInterface.h"
#include "WeldmentPrjInterface.h"

#include "base/Path.h"

namespace auCostingDefaultsChecks {

namespace {

// The canonical form of an existing regular file; empty for anything else.
std::string CanonicalRegularFile(const CString& path) {
  if (path.IsEmpty()) return std::string();
  // With a null buffer realpath allocates the result itself, so it is copied and freed at once,
  // before the later returns.
  char* resolved = ::realpath(mrv::path::ToSystem(path).c_str(), nullptr);
  if (!resolved) return std::string();
  std::string canonical(resolved);
  ::free(resolved);
  struct stat info {};
  if (::stat(canonical.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  return canonical;
}

bool HasExtension(const std::string& path, const CString& extension) {
  return mrv::path::CompareNoCase(mrv::path::GetExtension(CString::FromUtf8(path.c_str())), u"." + extension) == 0;
}

}  // namespace

bool IsQuantity(long value) { return value >= 1 && value <= INT_MAX; }

bool IsMachiningStockType(long value) { return value == -1 || value == 1 || value == 2 || value == 3 || value == 5; }

bool IsBlankSizeType(long value) { return value == 0 || value == 1; }

bool IsStructuralStockType(long value) { return value == 1 || value == 2; }

bool IsMethodCode(long value) { return value >= 0 && value <= 6; }

CString FindTemplateFile(WeldmentPrjInterface& project, const CString& extension, const CString& name) {
  // The extension is tested on the resolved file, so a link ending in ".mrvctc" that leads to a
  // ".txt" file is refused.
  const std::string wanted = CanonicalRegularFile(name);
  if (wanted.empty() || !HasExtension(wanted, extension)) return CString();
  std::list<CString> files;
  project.GetTemplateFiles(extension, files);
  // A listed file that no longer exists canonicalises to an empty string and cannot match, since
  // `wanted` is not empty here.
  for (const CString& file : files)
    if (CanonicalRegularFile(file) == wanted) return file;
  return CString();
}

int MaterialIdOf(const CString& idText) {
  long long value = 0;
  // "12ab" gives 12 and "ab" gives 0. The range test runs after each digit, so `value` cannot
  // overflow its long long, and "2147483648" gives 0 rather than a wrapped number.
  for (int i = 0; i < idText.GetLength(); ++i) {
    const char16_t ch = idText[i];
    if (ch < u'0' || ch > u'9') break;
    value = value * 10 + (ch - u'0');
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(value);
}

bool FindMaterial(Weldment::MaterialManagerInterface& materials, const CString& className,
                  const CString& materialName, bool firstWhenMissing, MaterialChoice& choice) {
  std::vector<Weldment::MaterialClassInterface*> classes;
  materials.ListAllClasses(classes);
  for (Weldment::MaterialClassInterface* group : classes) {
    if (!group || group->GetName().CompareNoCase(className) != 0) continue;
    // Only the first class of a name counts: the pages take the id from it too.
    const std::vector<Weldment::MaterialInterface*>& list = group->GetMaterials();
    Weldment::MaterialInterface* found = nullptr;
    for (Weldment::MaterialInterface* material : list) {
      // An empty material name matches nothing here, so it gives the class's first material when
      // `firstWhenMissing` is set and a failure otherwise.
      if (material && !materialName.IsEmpty() && material->GetName().CompareNoCase(materialName) == 0) {
        found = material;
        break;
      }
    }
    if (!found && firstWhenMissing && !list.empty()) found = list.front();
    // This also catches a null first entry taken as the fallback. `choice` is filled only past
    // this point, so a failed search leaves it as the caller had it.
    if (!found) return false;
    choice.className = group->GetName();
    choice.materialName = found->GetName();
    choice.materialId = MaterialIdOf(found->GetId());
    return true;
  }
  return false;
}

}  // namespace auCostingDefaultsChecks
