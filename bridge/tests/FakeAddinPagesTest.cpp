// The test add-in's property-manager pages, which the engine's page tests build on: a new page replaces
// (and closes) the previous one, and a page destroyed from its own Closed subscriber goes only after the
// callback has returned.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeAddin.h"
#include "PropertyPageGroupBoxInterface.h"

#include "com/LeakCheck.h"

namespace fakeaddinpagestest {

template <class... Args>
class CallOnRaise final : public DelegateBase<Args...> {
 public:
  explicit CallOnRaise(std::function<void()> call) : m_call(std::move(call)) {}
  void Invoke(Args...) override { m_call(); }

 private:
  std::function<void()> m_call;
};

class FakeAddinPages : public com::LeakCheckedTest {};

TEST_F(FakeAddinPages, ANewPageClosesThePreviousAndAPageDestroyedFromClosedGoesAfterTheCallback) {
  auto addin = std::make_unique<FakeAddin>();
  addin->host = Morvhost::HostApplication::Create();
  PropertyPageInterface* first = addin->CreatePropertyPage();
  first->Create(u"First", 8195);
  CComPtr<Morvhost::HostPropertyPage> firstHost = addin->host->OpenPage();
  ASSERT_TRUE(firstHost);
  PropertyPageInterface* second = addin->CreatePropertyPage();
  EXPECT_TRUE(firstHost->IsClosed());
  EXPECT_EQ(addin->CurrentPropertyPage(), second);

  second->Create(u"Second", 8195);
  std::unique_ptr<PropertyPageGroupBoxInterface> box(second->AddGroupBox(u"Box"));
  CComPtr<Morvhost::HostPropertyPage> secondHost = addin->host->OpenPage();
  const auto hostPageRefs = [&] {
    secondHost->AddRef();
    return secondHost->Release();
  };
  ULONG refsInLaterSubscriber = 0;
  box->GetEvents()->Closed.Add(std::make_unique<CallOnRaise<>>([&] { addin->DestroyPropertyPage(); }));
  box->GetEvents()->Closed.Add(std::make_unique<CallOnRaise<>>([&] { refsInLaterSubscriber = hostPageRefs(); }));
  ASSERT_EQ(secondHost->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  EXPECT_EQ(addin->CurrentPropertyPage(), nullptr);
  // While the later subscriber ran, the wrapper still held its reference (and the host its own for the
  // callback); both were given back once the callback returned.
  EXPECT_EQ(refsInLaterSubscriber, hostPageRefs() + 2);
  box.reset();
  firstHost.Release();
  secondHost.Release();
  addin.reset();
}

}  // namespace fakeaddinpagestest
