// The add-in's wrapper of a host property-manager page, made by AddinInterface::CreatePropertyPage on the
// host application and the add-in's page handler, both held for the wrapper's life.
#pragma once

#include "PropertyPageInterface.h"

#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "host/PropertyPageInterfaces.h"

class PropertyPage final : public PropertyPageInterface {
 public:
  // Either may be null; then Create makes no page.
  PropertyPage(Morvhost::IMorvApp* host, IUnknown* handler);
  // Closes a host page still open, as not accepted.
  ~PropertyPage() override;

  void Show() override;
  void Create(const CString& title, int32_t options) override;
  PropertyPageGroupBoxInterface* AddGroupBox(const CString& caption) override;

 private:
  CComPtr<Morvhost::IMorvApp> m_host;
  CComPtr<IUnknown> m_handler;
  CComPtr<Morvhost::IPropertyManagerPage> m_page;
};
