// Resource libraries loaded as data through the base layer's module calls (LoadLibraryExW with
// LOAD_LIBRARY_AS_DATAFILE, GetModuleHandleW of their path, FreeLibrary): a Windows resource library
// "StudioLinkResU.dll" is the resource module file "StudioLinkResU.mrvres" in the same folder. The base layer
// sits below this one, so the routines are installed when this library is loaded.
#include "base/LastError.h"
#include "base/Module.h"
#include "ui/res/Resources.h"

namespace {

HMODULE LoadDataModule(const CString& path) {
  return mrv::res::LoadResourceModule(mrv::res::ResourceModuleFileName(path));
}

HMODULE FindDataModule(const CString& path) {
  return mrv::res::FindResourceModule(mrv::res::ResourceModuleFileName(path));
}

bool FreeDataModule(HMODULE module) {
  return mrv::res::IsResourceModule(module) && mrv::res::FreeResourceModule(module);
}

CString DataModuleFileName(HMODULE module) {
  return mrv::res::IsResourceModule(module) ? mrv::res::GetResourceModulePath(module) : CString();
}

const mrv::DataModuleLoader kLoader{LoadDataModule, FindDataModule, FreeDataModule, DataModuleFileName};

struct InstallLoader {
  InstallLoader() { mrv::SetDataModuleLoader(&kLoader); }
} g_installLoader;

}  // namespace
