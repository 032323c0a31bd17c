// Opening template files from outside through the store, as the editor and the engine do.
#include "TemplateFuzzing.h"

#include <unistd.h>

#include <exception>

#include "FuzzSupport.h"
#include "TemplateManager.h"

namespace fuzz {

void OpenAsEveryKind(const std::string& file, bool forEditing) {
  const CString path = CString::FromUtf8(file);
  Weldment::TemplateManager manager;
  for (int32_t kind : {Weldment::SheetMetalKind, Weldment::MachiningKind, Weldment::MultibodyKind}) {
    try {
      auto opened = forEditing ? manager.OpenTemplateIfExists(kind, path) : manager.OpenTemplate(kind, path);
    } catch (const std::exception&) {
      // TemplateErrorException and its kin: a template that cannot be opened, reported to the user.
    }
  }
}

std::string ExtractionFolder() {
  return Scratch() + "/run/mrvcosting-" + std::to_string(static_cast<unsigned long>(geteuid())) + "/ctmp";
}

}  // namespace fuzz
