// The template calls and page answers a custom operations page gives its body, shared by the machining
// and sheet-metal pages; each page adds the name check and the class dialog, which differ by template.
#pragma once

#include <cstdint>
#include <vector>

#include "process/mteCustomOpsPageBody.h"

namespace Weldment {

// Page: the page's costing base (it answers GetTemplate, GetDecimalSeparator and IsActive).
template <class Page>
class mteCustomOpsTemplateSite : public mteCustomOpsPageSite {
 protected:
  explicit mteCustomOpsTemplateSite(Page& page) : m_page(page) {}

  bool HasTemplate() const override { return m_page.GetTemplate() != nullptr; }
  std::vector<CustomOperationInfo> ReadOperations() override {
    return mteCustomOpsPageBody::ReadAll(m_page.GetTemplate()->GetAllCustomOperations());
  }
  void WriteOperation(CustomOperationInfo& operation) override { m_page.GetTemplate()->SetCustomOperation(operation); }
  void DeleteOperation(int32_t id) override { m_page.GetTemplate()->DeleteCustomOperation(id); }
  CString StoredMaterialClass(const CString& name) override {
    CString classes;
    m_page.GetTemplate()->GetCustomOperationMaterialClass(name, classes);
    return classes;
  }
  void PushUndoPoint() override { m_page.GetTemplate()->PushUndoPoint(); }
  int32_t GetUndoCount() override { return m_page.GetTemplate()->GetUndoCount(); }
  void Undo() override { m_page.GetTemplate()->Undo(nullptr); }
  CString TemplatePath() override {
    return m_page.GetTemplate() ? m_page.GetTemplate()->GetTemplatePath() : CString();
  }
  CString DecimalSeparator() const override { return m_page.GetDecimalSeparator(); }
  bool IsPageActive() const override { return m_page.IsActive() != 0; }
  CWnd* MessageParent() override { return m_page.m_hWnd ? &m_page : nullptr; }

 private:
  Page& m_page;
};

}  // namespace Weldment
