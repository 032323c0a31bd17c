// Shared by the page tests: subscribers made from lambdas, and a page on a stand-in host application with
// the add-in's handler, its host page reached for the user's actions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "PropertyPage.h"
#include "PropertyPageEvents.h"
#include "PropertyPageHandler.h"
#include "PropertyPageRegistry.h"

#include "com/LeakCheck.h"
#include "host/HostApplication.h"

namespace pagetest {

template <class... Args>
class LambdaCallback final : public DelegateBase<Args...> {
 public:
  explicit LambdaCallback(std::function<void(Args...)> call, int* alive = nullptr) : m_call(std::move(call)), m_alive(alive) {
    if (m_alive) ++*m_alive;
  }
  ~LambdaCallback() override {
    if (m_alive) --*m_alive;
  }
  void Invoke(Args... args) override { m_call(args...); }

 private:
  std::function<void(Args...)> m_call;
  int* m_alive;
};

// Adds `call` to `list`; `alive` (when given) counts the callback objects not yet freed.
template <class... Args>
void Subscribe(PropertyPageEventList<Args...>& list, std::type_identity_t<std::function<void(Args...)>> call,
               int* alive = nullptr) {
  list.Add(std::make_unique<LambdaCallback<Args...>>(std::move(call), alive));
}

// A host application, the add-in's handler and a page on them; the registry starts empty. Every object
// is given back by the end of the test.
class PageFixture : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    PropertyPageRegistry::Instance().Reset();
    app = Morvhost::HostApplication::Create();
    handler = PropertyPageHandler::Create();
    page = std::make_unique<PropertyPage>(static_cast<Morvhost::IMorvApp*>(app.p), handler->GetUnknown());
  }
  void TearDown() override {
    page.reset();
    handler.Release();
    app.Release();
    PropertyPageRegistry::Instance().Reset();
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<Morvhost::HostPropertyPage> HostPage() const { return app->OpenPage(); }

  CComPtr<Morvhost::HostApplication> app;
  CComPtr<CComObject<PropertyPageHandler>> handler;
  std::unique_ptr<PropertyPage> page;
};

}  // namespace pagetest
