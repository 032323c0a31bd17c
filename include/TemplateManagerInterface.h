// The template store's entry object: opens and creates templates of the three kinds. Templates it hands
// out are owned by the caller and must be destroyed before the manager.
#pragma once

#include <cstdint>
#include <memory>

#include "TemplateInterface.h"
#include "mrvExport.h"

#include "base/CString.h"

class ProtectedTemplateManagerInterface;

class MRV_EXPORT_CLASS TemplateManagerInterface {
 public:
  virtual ~TemplateManagerInterface() = default;
  // Kinds: 0 sheet metal, 1 machining, 2 multibody. Opening for reading (mode 0), for editing (mode 1),
  // or a new template; TemplateErrorException when a template cannot be constructed.
  virtual std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) = 0;
  virtual std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) = 0;
  virtual std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) = 0;
  virtual std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() = 0;
};
