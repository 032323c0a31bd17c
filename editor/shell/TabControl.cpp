#include "TabControl.h"

#include "mteCostingDocument.h"

#include "ui/WinUser.h"

namespace Weldment {

TabControl::TabControl(HINSTANCE languageModule, HINSTANCE libraryModule)
    : m_languageModule(languageModule), m_libraryModule(libraryModule) {}

TabControl::~TabControl() { CloseAllDocuments(); }

void TabControl::AddDocument(std::unique_ptr<mteCostingDocument> document) {
  if (!document) return;
  document->SetMainWindow(this, m_languageModule, m_libraryModule);
  document->CreateDocumentWindow(m_parent);
  const int kind = document->GetTemplateKind();
  bool replaced = false;
  for (auto& held : m_documents) {
    if (held && held->GetTemplateKind() == kind) {
      held->DestroyDocumentWindow();
      held = std::move(document);
      replaced = true;
      break;
    }
  }
  if (!replaced) m_documents.push_back(std::move(document));
  m_selected = 0;
  iShowSelected();
  LayoutChanged();
}

void TabControl::CloseAllDocuments() {
  for (auto& held : m_documents)
    if (held) held->DestroyDocumentWindow();
  m_documents.clear();
  m_selected = -1;
}

mteCostingDocument* TabControl::GetDocumentAt(int index) const {
  if (index < 0 || index >= static_cast<int>(m_documents.size())) return nullptr;
  mteCostingDocument* document = m_documents[index].get();
  return document && ::IsWindow(document->m_hWnd) ? document : nullptr;
}

mteCostingDocument* TabControl::GetSelectedDocument() const { return GetDocumentAt(m_selected); }

mteCostingDocument* TabControl::GetDocumentOfKind(int kind) const {
  for (int i = 0; i < static_cast<int>(m_documents.size()); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (document && document->GetTemplateKind() == kind) return document;
  }
  return nullptr;
}

bool TabControl::SelectDocument(int index) {
  if (index < 0 || index >= static_cast<int>(m_documents.size())) return false;
  int answer = 0;
  SelectionChanging(answer);
  if (answer < 0) return false;
  if (mteCostingDocument* old = GetSelectedDocument()) old->ShowWindow(SW_HIDE);
  m_selected = index;
  iShowSelected();
  LayoutChanged();
  return true;
}

void TabControl::SetVisible(bool visible) {
  m_visible = visible;
  iShowSelected();
}

void TabControl::iShowSelected() {
  for (int i = 0; i < static_cast<int>(m_documents.size()); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (document) document->ShowWindow(i == m_selected && m_visible ? SW_SHOW : SW_HIDE);
  }
}

}  // namespace Weldment
