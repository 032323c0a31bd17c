// The Win32 resource calls over resource modules, and the file names of resource modules: a library's
// own module beside it and the language modules below it.
#include "ui/res/Resources.h"

#include <algorithm>
#include <cstring>

#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Path.h"
#include "ui/res/ResourceKey.h"
#include "ResourceModuleTable.h"

using mrv::res::ResourceKey;
using mrv::res::ResourceModuleTable;
using mrv::res::RawResource;

namespace {

// Answers the Win32 resource calls from modules kept in ResourceModuleTable, and works out the
// paths where module files are looked for. A module handle is first resolved through the table,
// then the module is searched by number or by ResourceKey. FindResourceW gives out the address of
// the module's RawResource as its handle, and LoadResource passes the same address on as HGLOBAL.
// The calls that take such a handle therefore ask the table for its owner before they read it.
// Layouts take another path: they are handed out parsed, as optional values.
bool EndsWithNoCase(const CString& text, const char16_t* tail) {
  const CString end(tail);
  return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

// "libEstimatePane.so.1", "EstimatePane.dll", "EstimatePane" -> "EstimatePane".
CString LibraryStem(const CString& library) {
  CString name = mrv::path::GetFileName(mrv::path::ToPosix(library));
  const int so = name.Find(u".so");
  // ".so" counts only at the end of the name or before a further dot, so "my.sound" stays whole.
  // In "libEstimatePane.so.1" it is found at 15 and the character at 18 is a dot, so the version
  // goes too.
  if (so > 0 && (so + 3 == name.GetLength() || name[so + 3] == u'.')) {
    name = name.Left(so);
    // Only names with ".so" lose "lib"; "library.dll" becomes "library". The length test keeps
    // "lib.so" from ending as an empty stem.
    if (name.GetLength() > 3 && name.Left(3) == u"lib") name = name.Mid(3);
  } else if (EndsWithNoCase(name, u".dll") || EndsWithNoCase(name, u".exe")) {
    name = name.Left(name.GetLength() - 4);
  }
  return name;
}

// Layouts carry no bytes: their content is only to be had parsed.
bool IsLayoutType(const ResourceKey& type) {
  // The number test comes first because a type may also be given by text, and such a type is never
  // a layout.
  return type.IsNumber() && (type.Id() == 4 || type.Id() == 5 || type.Id() == 6 || type.Id() == 9);
}

}  // namespace

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto module = ResourceModuleTable::Instance().Resolve(hInstance);
  // An id above 0xFFFF is treated as not found rather than cut down to 16 bits, where it could hit
  // another string.
  const std::u16string* text = module && uID <= 0xFFFF ? module->FindString(uID) : nullptr;
  if (cchBufferMax == 0) {
    // The module stays loaded as long as the caller may use its handle, so its text may be lent.
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = text ? text->c_str() : nullptr;
  } else {
    // One place is kept for the terminator: a 10-character text with a buffer of 5 copies 4
    // characters and returns 4.
    const size_t count = text ? std::min(text->size(), static_cast<size_t>(cchBufferMax - 1)) : 0;
    if (count) std::memcpy(lpBuffer, text->data(), count * sizeof(WCHAR));
    // This also runs when there is no text, so the caller's buffer then holds an empty string.
    lpBuffer[count] = 0;
    if (text) return static_cast<int>(count);
  }
  if (!text) {
    SetLastError(module ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // Only a buffer size of 0 gets here, so the length returned is the full one, to go with the lent
  // pointer.
  return static_cast<int>(text->size());
}

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (!lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto module = ResourceModuleTable::Instance().Resolve(hModule);
  if (!module) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const ResourceKey type = ResourceKey::FromArgument(lpType);
  const RawResource* found = module->FindResource(type, ResourceKey::FromArgument(lpName));
  if (!found) {
    // The type is looked up again only to choose the error: a known type means that just the name
    // is missing.
    SetLastError(module->HasType(type) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  // The handle is an address inside the module, so it must not be used once the module is gone.
  return reinterpret_cast<HRSRC>(const_cast<RawResource*>(found));
}

HGLOBAL LoadResource(HMODULE /*hModule*/, HRSRC hResInfo) {
  // The owner is found from the resource handle alone, which is why the module argument is
  // ignored.
  if (!hResInfo || !ResourceModuleTable::Instance().FindOwner(hResInfo)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(hResInfo);
}

LPVOID LockResource(HGLOBAL hResData) {
  // Unlike its neighbours, this call sets no last error when it returns null.
  if (!hResData || !ResourceModuleTable::Instance().FindOwner(hResData)) return nullptr;
  auto* resource = static_cast<RawResource*>(hResData);
  if (IsLayoutType(resource->type)) return nullptr;
  static BYTE empty = 0;  // an empty raw resource still has an address
  return resource->bytes.empty() ? &empty : resource->bytes.data();
}

DWORD SizeofResource(HMODULE /*hModule*/, HRSRC hResInfo) {
  if (!hResInfo || !ResourceModuleTable::Instance().FindOwner(hResInfo)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(reinterpret_cast<const RawResource*>(hResInfo)->bytes.size());
}

// FALSE is the Win32 answer for success here; the handle points into the module, so there is
// nothing to release.
BOOL FreeResource(HGLOBAL /*hResData*/) { return FALSE; }

namespace mrv::res {

HINSTANCE LoadResourceModule(const CString& path, CString* error) {
  return ResourceModuleTable::Instance().Load(path, error);
}

BOOL FreeResourceModule(HINSTANCE module) { return ResourceModuleTable::Instance().Free(module) ? TRUE : FALSE; }

HINSTANCE FindResourceModule(const CString& path) { return ResourceModuleTable::Instance().Find(path); }

bool IsResourceModule(HINSTANCE module) { return ResourceModuleTable::Instance().IsLoaded(module); }

CString GetResourceModulePath(HINSTANCE module) {
  const auto resolved = ResourceModuleTable::Instance().Resolve(module);
  return resolved ? resolved->Path() : CString();
}

CString OwnResourceModulePath(const CString& libraryPath) {
  const CString posix = path::ToPosix(libraryPath);
  return path::Combine(path::GetFolder(posix), LibraryStem(posix) + kResourceModuleExtension);
}

CString ResourceModuleFileName(const CString& windowsName) {
  CString name = path::ToPosix(windowsName);
  // The folder part of the name is kept, and a name that already has the extension is not given a
  // second one.
  if (EndsWithNoCase(name, kResourceModuleExtension)) return name;
  if (EndsWithNoCase(name, u".dll")) name = name.Left(name.GetLength() - 4);
  return name + kResourceModuleExtension;
}

CString LanguageModulePath(const CString& moduleFolder, const CString& language, const CString& library) {
  CString stem = LibraryStem(library);
  // "EstimatePane.dll" gives the stem "EstimatePaneResU", and a library already named that way
  // keeps its name.
  if (!EndsWithNoCase(stem, u"ResU")) stem += u"ResU";
  const CString folder = path::Combine(path::Combine(moduleFolder, u"lang"), path::ToPosix(language));
  return path::Combine(folder, stem + kResourceModuleExtension);
}

HINSTANCE LoadLanguageModule(const CString& moduleFolder, const CString& language, const CString& library) {
  for (const CString& candidate : {language, CString(kDefaultLanguage)}) {
    if (candidate.IsEmpty()) continue;
    const CString file = LanguageModulePath(moduleFolder, candidate, library);
    if (!PathFileExistsW(file) || PathIsDirectoryW(file)) continue;
    // A module that is already loaded is returned as it is, without another call to Load.
    if (HINSTANCE loaded = FindResourceModule(file)) return loaded;
    // An existing file that cannot be read is the answer too: no silent fallback past a broken module.
    return LoadResourceModule(file);
  }
  // Reached only when no candidate exists as a file.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

std::optional<DialogLayout> GetDialogLayout(HINSTANCE module, LPCWSTR name) {
  const auto resolved = ResourceModuleTable::Instance().Resolve(module);
  const DialogLayout* layout = resolved && name ? resolved->FindDialog(ResourceKey::FromArgument(name)) : nullptr;
  if (!layout) return std::nullopt;
  // The layout is returned by value, not lent by pointer as raw bytes are.
  return *layout;
}

std::optional<MenuLayout> GetMenuLayout(HINSTANCE module, LPCWSTR name) {
  const auto resolved = ResourceModuleTable::Instance().Resolve(module);
  const MenuLayout* layout = resolved && name ? resolved->FindMenu(ResourceKey::FromArgument(name)) : nullptr;
  if (!layout) return std::nullopt;
  return *layout;
}

std::optional<AcceleratorTable> GetAcceleratorTable(HINSTANCE module, LPCWSTR name) {
  const auto resolved = ResourceModuleTable::Instance().Resolve(module);
  const AcceleratorTable* table =
      resolved && name ? resolved->FindAccelerators(ResourceKey::FromArgument(name)) : nullptr;
  // A null name, an unresolved module and an unknown name all end here alike.
  if (!table) return std::nullopt;
  return *table;
}

}  // namespace mrv::res
