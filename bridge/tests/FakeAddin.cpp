// The bridge tests' host side.
#include "FakeAddin.h"

FakeAddin::FakeAddin() = default;
FakeAddin::~FakeAddin() = default;

Morvhost::IMorvApp* FakeAddin::GetHostApp() {
  if (!host) return nullptr;
  Morvhost::IMorvApp* app = host;
  app->AddRef();
  return app;
}

bool FakeAddin::GetCommandState(int32_t commandId) {
  commandStateQueries.push_back(commandId);
  return commandId == 868;
}
