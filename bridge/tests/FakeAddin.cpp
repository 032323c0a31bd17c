// The bridge tests' host side.
#include "FakeAddin.h"

#include "PropertyPage.h"
#include "PropertyPageHandler.h"

// Holds at most one current property page. The handler is reused when a page is replaced and is
// released only by DestroyPropertyPage, which the destructor also runs.
FakeAddin::FakeAddin() = default;
FakeAddin::~FakeAddin() { DestroyPropertyPage(); }

PropertyPageInterface* FakeAddin::CreatePropertyPage() {
  if (!pageHandler) pageHandler = PropertyPageHandler::Create();
  DropPropertyPage();
  Morvhost::IMorvApp* app = host;
  page = std::make_unique<PropertyPage>(app, pageHandler ? pageHandler->GetUnknown() : nullptr);
  return page.get();
}

void FakeAddin::DestroyPropertyPage() {
  DropPropertyPage();
  pageHandler.Release();
}

void FakeAddin::DropPropertyPage() {
  if (!page) return;
  // During a dispatch, release() empties page at once, so a new one can be stored while the old
  // object lives until the callback returns.
  if (pageHandler && pageHandler->IsDispatching())
    pageHandler->RunAfterDispatch([old = page.release()] { delete old; });
  else
    page.reset();
}

Morvhost::IMorvApp* FakeAddin::GetHostApp() {
  if (!host) return nullptr;
  Morvhost::IMorvApp* app = host;
  // The caller receives a reference of its own and has to release it.
  app->AddRef();
  return app;
}

bool FakeAddin::GetCommandState(int32_t commandId) {
  commandStateQueries.push_back(commandId);
  return commandId == 868;
}
