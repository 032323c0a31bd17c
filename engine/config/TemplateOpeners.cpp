// Typed template openers and the engine-wide accessors of the configurations.
#include "TemplateOpeners.h"

#include "EngineAccessors.h"

namespace Weldment {

namespace {

// The template manager's kinds.
constexpr int32_t kSheetMetalKind = 0;
constexpr int32_t kMachiningKind = 1;
constexpr int32_t kMultibodyKind = 2;

// Shared by the three typed openers below, which differ only in kind and type. A mode other than 1
// or 2 leaves `opened` null and so gives an empty result.
template <class Typed>
std::shared_ptr<Typed> OpenTyped(TemplateManagerInterface* manager, int32_t mode, int32_t kind, const CString& path) {
  if (!manager) return {};
  std::unique_ptr<TemplateInterface> opened;
  if (mode == 1)
    opened = manager->OpenTemplate(kind, path);
  else if (mode == 2)
    opened = manager->OpenTemplateIfExists(kind, path);
  if (!opened) return {};
  Typed* typed = dynamic_cast<Typed*>(opened.get());
  if (!typed) return {};  // the object is dropped with `opened`
  // Released only after the cast has succeeded, so exactly one owner exists at each moment. Should
  // the shared_ptr fail to allocate its control block, its constructor deletes the object itself.
  opened.release();
  return std::shared_ptr<Typed>(typed);
}

}  // namespace

std::shared_ptr<SheetMetalTemplateInterface> OpenSheetMetalTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                    const CString& path) {
  return OpenTyped<SheetMetalTemplateInterface>(manager, mode, kSheetMetalKind, path);
}

std::shared_ptr<MachiningTemplateInterface> OpenMachiningTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                  const CString& path) {
  return OpenTyped<MachiningTemplateInterface>(manager, mode, kMachiningKind, path);
}

std::shared_ptr<WeldmentTemplateInterface> OpenMultibodyTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                 const CString& path) {
  return OpenTyped<WeldmentTemplateInterface>(manager, mode, kMultibodyKind, path);
}

AddinInterface* GetAddin() { return GetAddinInterface(); }

// The old references go first, so `items` must not be this array's own Data(). A null or empty
// source leaves the array empty.
void InterfaceArray::Assign(IUnknown* const* items, int64_t count) {
  Clear();
  if (!items || count <= 0) return;
  // Sized for the full count, though null elements are skipped: for {a, null, b} three slots are
  // allocated, two are filled and Count() is 2.
  m_items = new IUnknown*[static_cast<size_t>(count)];
  for (int64_t i = 0; i < count; ++i) {
    if (!items[i]) continue;
    items[i]->AddRef();
    m_items[m_count++] = items[i];
  }
}

void InterfaceArray::Clear() {
  for (int64_t i = 0; i < m_count; ++i) m_items[i]->Release();
  delete[] m_items;
  // Resetting both fields makes a second Clear, or the destructor after it, harmless.
  m_items = nullptr;
  m_count = 0;
}

}  // namespace Weldment
