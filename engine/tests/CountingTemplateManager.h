// A template manager that hands every call to another and counts the templates opened for reading: how
// the tests see whether a template copy was opened and checked or taken as checked before.
#pragma once

#include <memory>
#include <utility>

#include "TemplateManagerInterface.h"

namespace enginetest {

class CountingTemplateManager : public TemplateManagerInterface {
 public:
  explicit CountingTemplateManager(std::shared_ptr<TemplateManagerInterface> inner) : m_inner(std::move(inner)) {}

  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) override {
    ++opened;
    return m_inner->OpenTemplate(kind, path);
  }
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override {
    return m_inner->OpenTemplateIfExists(kind, path);
  }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) override { return m_inner->CreateTemplate(kind); }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override {
    return m_inner->GetProtectedTemplateManager();
  }

  int opened = 0;

 private:
  std::shared_ptr<TemplateManagerInterface> m_inner;
};

}  // namespace enginetest
