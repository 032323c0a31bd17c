// The checks of a costing default before it is stored.
#include "CostingDefaultsChecks.h"

#include <climits>
#include <filesystem>
#include <list>
#include <memory>
#include <system_error>

#include "CostingAppBridgeInterface.h"
#include "MaterialManagerInterface.h"
#include "WeldmentPrjInterface.h"

#include "base/Path.h"

namespace Weldment {

namespace fs = std::filesystem;

namespace {

// The canonical form of an existing path; empty when it does not exist.
CString CanonicalOf(const CString& path) {
  if (path.IsEmpty()) return CString();
  std::error_code error;
  // The error_code form reports a missing path through `error` instead of throwing. Symbolic links
  // and ".." are resolved, so a later folder test judges where the file really is, not how its
  // path was written.
  const fs::path resolved = fs::canonical(fs::path(mrv::path::ToSystem(mrv::path::ToPosix(path))), error);
  return error ? CString() : mrv::path::FromSystem(resolved.string());
}

// Inside `folder` (its canonical form when it exists, else its normalised text), compared ignoring case
// as paths are everywhere in the system.
bool LiesInFolder(const CString& canonicalFile, const CString& folder) {
  CString root = CanonicalOf(folder);
  if (root.IsEmpty()) root = mrv::path::Normalize(folder);
  // A relative or empty root could match by text alone, so such a folder contains nothing.
  if (root.IsEmpty() || !mrv::path::IsAbsolute(root)) return false;
  // The closing separator keeps a folder from matching a sibling with a longer name:
  // "/data/Templates/" is no prefix of "/data/Templates2/a.x".
  root = mrv::path::AddTrailingSeparator(root);
  // The file must be longer than the root, so the folder itself does not count as lying inside it.
  return canonicalFile.GetLength() > root.GetLength() &&
         canonicalFile.Left(root.GetLength()).CompareNoCase(root.GetString()) == 0;
}

}  // namespace

bool IsDefaultMethodCode(DefaultMethodKind kind, int code) {
  switch (kind) {
    case DefaultMethodKind::General:
      return code == 1 || code == 4 || code == 5 || code == 6;
    case DefaultMethodKind::SheetMetal:
      return code == 0 || code == 1;
    case DefaultMethodKind::StructuralMember:
      return code == 3 || code == 1 || code == 4 || code == 5 || code == 6;
  }
  // Reached for a kind value outside the enumerators handled above; such a kind accepts no code.
  return false;
}

bool IsDefaultStockType(DefaultStockKind kind, int code) {
  switch (kind) {
    case DefaultStockKind::Machining:
      return code == -1 || code == 1 || code == 2 || code == 3 || code == 5;
    case DefaultStockKind::SheetMetalBlank:
      return code == 0 || code == 1;
    case DefaultStockKind::StructuralMember:
      return code == 1 || code == 2;
  }
  return false;
}

bool IsDefaultQuantity(long long value) { return value >= 1 && value <= INT_MAX; }

bool ParseDefaultQuantity(const CString& text, int& value) {
  CString digits = text;
  digits.Trim();
  // INT_MAX, 2147483647, has ten digits, so longer texts are refused, leading zeros included. Ten
  // digits reach 9999999999 at most, which the long long below holds without overflow.
  if (digits.IsEmpty() || digits.GetLength() > 10) return false;
  long long number = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    const char16_t ch = digits[i];
    // Signs, decimal points and group separators are refused too: "+5", "2.5" and "1,000" all
    // fail.
    if (ch < u'0' || ch > u'9') return false;
    number = number * 10 + (ch - u'0');
  }
  if (number < 1 || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

// Tests existence, file type, extension and then location, each on the resolved file. `canonical`
// is written only on success, so a caller's earlier value survives a refusal.
bool CostingDefaultsChecks::CheckTemplatePath(const CString& path, const CString& extension, CString& canonical) {
  if (path.IsEmpty() || extension.IsEmpty()) return false;
  const CString file = CanonicalOf(path);
  if (file.IsEmpty()) return false;
  std::error_code error;
  if (!fs::is_regular_file(fs::path(mrv::path::ToSystem(file)), error)) return false;
  // Callers pass the extension without its dot, which is added here to match what GetExtension
  // returns.
  const CString wanted = u"." + extension;
  if (mrv::path::GetExtension(file).CompareNoCase(wanted.GetString()) != 0) return false;

  bool inside = false;
  if (m_bridge) {
    std::list<CString> folders;
    m_bridge->GetTemplateFolders(folders);
    for (const CString& folder : folders)
      if (LiesInFolder(file, folder)) inside = true;
  }
  // A file outside the bridge's folders can still pass when the project lists it. Listed entries
  // are resolved as well, so both sides are compared in canonical form.
  if (!inside) {
    if (m_project) {
      std::list<CString> listed;
      m_project->GetTemplateFiles(extension, listed);
      for (const CString& entry : listed)
        if (mrv::path::IsSamePath(CanonicalOf(entry), file)) inside = true;
    }
  }
  if (!inside) return false;
  canonical = file;
  return true;
}

// Reads blanks, an optional sign and then digits up to the first other character: " -12a" gives
// -12, "7.5" gives 7 and "abc" gives 0.
int DefaultMaterialId(const CString& idText) {
  int i = 0;
  const int length = idText.GetLength();
  while (i < length && (idText[i] == u' ' || idText[i] == u'\t')) ++i;
  bool negative = false;
  if (i < length && (idText[i] == u'-' || idText[i] == u'+')) negative = idText[i++] == u'-';
  long long number = 0;
  for (; i < length && idText[i] >= u'0' && idText[i] <= u'9'; ++i) {
    number = number * 10 + (idText[i] - u'0');
    // Testing after each digit stops the number long before long long could overflow. An id too
    // large for an int, such as 2147483648, becomes 0.
    if (number > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -number : number);
}

std::vector<MaterialClassInterface*> CostingDefaultsChecks::ListMaterialClasses() {
  std::vector<MaterialClassInterface*> classes;
  std::shared_ptr<MaterialManagerInterface> manager = m_project ? m_project->GetMaterialManager() : nullptr;
  // The bridge's manager is used when there is no project or the project has no manager; without
  // either the list is empty.
  if (!manager && m_bridge) manager = m_bridge->GetMaterialManager();
  if (manager) manager->ListAllClasses(classes);
  return classes;
}

MaterialClassInterface* FindDefaultMaterialClass(const std::vector<MaterialClassInterface*>& classes,
                                                 const CString& className) {
  for (MaterialClassInterface* materialClass : classes)
    if (materialClass && materialClass->GetName().CompareNoCase(className.GetString()) == 0) return materialClass;
  return nullptr;
}

// Accepts a null class, so the result of a class search can be passed straight in, as
// LookupMaterial does.
MaterialInterface* FindDefaultMaterial(MaterialClassInterface* materialClass, const CString& materialName) {
  if (!materialClass) return nullptr;
  for (MaterialInterface* material : materialClass->GetMaterials())
    if (material && material->GetName().CompareNoCase(materialName.GetString()) == 0) return material;
  return nullptr;
}

bool CostingDefaultsChecks::LookupMaterial(const CString& className, const CString& materialName,
                                           DefaultMaterialChoice& choice) {
  MaterialClassInterface* materialClass = FindDefaultMaterialClass(ListMaterialClasses(), className);
  MaterialInterface* material = FindDefaultMaterial(materialClass, materialName);
  if (!material) return false;
  // The choice takes the database's spelling, not the caller's: a search for "steel" stores
  // "Steel" if the class is named so. A failed search leaves `choice` unchanged.
  choice.className = materialClass->GetName();
  choice.materialName = material->GetName();
  choice.id = DefaultMaterialId(material->GetId());
  return true;
}

bool CostingDefaultsChecks::LookupMaterialClass(const CString& className, DefaultMaterialChoice& choice) {
  MaterialClassInterface* materialClass = FindDefaultMaterialClass(ListMaterialClasses(), className);
  if (!materialClass) return false;
  choice.className = materialClass->GetName();
  // Cleared first because a class without materials still succeeds, then with an empty material
  // name and id 0.
  choice.materialName.Empty();
  choice.id = 0;
  for (MaterialInterface* material : materialClass->GetMaterials()) {
    if (!material) continue;
    choice.materialName = material->GetName();
    choice.id = DefaultMaterialId(material->GetId());
    break;
  }
  return true;
}

}  // namespace Weldment
