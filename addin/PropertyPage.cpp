// The property-manager page wrapper: creates the host page with the add-in's handler and adds group boxes
// whose identifiers come from the page registry.
#include "PropertyPage.h"

#include "PropertyPageGroupBox.h"
#include "PropertyPageRegistry.h"

#include "host/AddinInterfaces.h"

namespace {
// The host's group box option for the add-in's boxes.
constexpr long kPageGroupBoxOptions = 12;
}  // namespace

PropertyPage::PropertyPage(Morvhost::IMorvApp* host, IUnknown* handler) : m_host(host), m_handler(handler) {}

PropertyPage::~PropertyPage() {
  if (m_page) m_page->Close(VARIANT_FALSE);
  m_page.Release();
  m_handler.Release();
  m_host.Release();
}

void PropertyPage::Show() {
  long status = 0;
  if (m_page) m_page->Show(&status);
}

void PropertyPage::Create(const CString& title, int32_t options) {
  if (!m_host || !m_handler) return;
  CComQIPtr<Morvhost::IAddinServices> services(com::AsUnknown(m_host.p));
  if (!services) return;
  CComPtr<Morvhost::IPropertyManagerPage> page;
  long errors = 0;
  services->CreatePropertyManagerPage(CComBSTR(title), options, m_handler, &errors, &page);
  m_page = page;
}

PropertyPageGroupBoxInterface* PropertyPage::AddGroupBox(const CString& caption) {
  if (!m_page) return nullptr;
  const int32_t id = PropertyPageRegistry::Instance().NextId();
  CComPtr<Morvhost::IPropertyManagerPageGroup> group;
  m_page->AddGroupBox(id, CComBSTR(caption), kPageGroupBoxOptions, &group);
  return new PropertyPageGroupBox(group.p, id);
}
