// Drag-arrow manipulators: made by the document's factory with the owner's handler; dragging a handle
// gives 2, then 9 per step with the values a host sends, then 5, and only the user's lock toggle gives 1;
// a text edit the owner does not implement is fine; removal and closing let go of the handler.
#include <gtest/gtest.h>

#include <cmath>

#include "com/RefLedger.h"
#include "host/HostApplication.h"
#include "host/Manipulator.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {

// The manipulator's owner, reduced to what the test observes: it records the dragged values and
// the toggled objects and answers the other calls with S_OK or a refusal. Counted from 1 in
// declaration order, its On... methods match the numbers in the host's callback record: toggled is
// 1, value changed is 9, text changed is 11.
class TestManipulatorHandler final : public IMvManipulatorHandler2 {
 public:
  std::vector<double> values;
  // Addresses kept for an identity check and not dereferenced, so no reference is taken on them.
  std::vector<IDispatch*> toggled;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != IMvManipulatorHandler2::kIID)
      return E_NOINTERFACE;
    *ppv = static_cast<IMvManipulatorHandler2*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The new count is copied first, because m_ref no longer exists once the object has deleted
    // itself.
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  ULONG Count() const { return m_ref; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT OnHandleToggled(IDispatch* manipulator) override {
    toggled.push_back(manipulator);
    return S_OK;
  }
  HRESULT OnHandleSelected(IDispatch*, long) override { return S_OK; }
  HRESULT OnHandleLmbSelected(IDispatch*) override { return S_OK; }
  HRESULT OnHandleRmbSelected(IDispatch*, long) override { return S_OK; }
  HRESULT OnEndDrag() override { return S_OK; }
  HRESULT OnDelete(IDispatch*) override { return S_OK; }
  HRESULT OnDoubleValueChanging(IDispatch*, long, double*) override { return S_OK; }
  HRESULT OnEndNoDrag(IDispatch*, long) override { return S_OK; }
  // Records the value and answers FALSE through keep; both pointers are used as given, so the host
  // must pass two valid ones.
  HRESULT OnDoubleValueChanged(IDispatch*, long, double* value, VARIANT_BOOL* keep) override {
    values.push_back(*value);  // a copy: the host's value is left as it is
    *keep = VARIANT_FALSE;
    return S_OK;
  }
  HRESULT OnItemSetFocus(IDispatch*, long) override { return S_OK; }
  HRESULT OnStringValueChanged(IDispatch*, long, BSTR*) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the creator, which is why the test holds the handler by a plain pointer and
  // calls Release itself.
  ULONG m_ref = 1;
  com::RefLedger::Token m_token{"test::ManipulatorHandler"};
};

}  // namespace

TEST(HostManipulator, DragFromTenToFifteenCentimetresInThreeSteps) {
  // Taken before the scope opens, so that whatever is created inside has to be gone again when the
  // ledger is compared after it.
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
    TestManipulatorHandler* handler = new TestManipulatorHandler();
    CComQIPtr<IManipulatorFactory> factory(static_cast<IModelDocument*>(doc));
    CComPtr<IManipulator> manipulator;
    EXPECT_EQ(factory->CreateManipulator(2, handler, &manipulator), E_INVALIDARG);  // only drag arrows
    ASSERT_EQ(factory->CreateManipulator(1, handler, &manipulator), S_OK);
    // One reference is the test's and one the manipulator's; had the refused call above kept the
    // handler too, this would be 3.
    EXPECT_EQ(handler->Count(), 2u);  // the host holds the handler while the manipulator is there
    CComPtr<IDragArrowManipulator> arrow;
    manipulator->GetSpecific(&arrow);
    arrow->SetFixedLength(0);
    arrow->SetLengthOffset(0.0);
    arrow->SetLength(0.10);
    arrow->Update(VARIANT_FALSE);
    VARIANT_BOOL shown = VARIANT_FALSE;
    manipulator->Show(nullptr, &shown);

    // A borrowed pointer to the host's own class, valid while manipulator holds its reference.
    HostManipulator* host = static_cast<HostManipulator*>(manipulator.p);
    ASSERT_EQ(host->DoDrag(0, 0.10, 0.15, 3), S_OK);
    ASSERT_EQ(handler->values.size(), 3u);
    // Three steps over 0.05 give 0.1167, 0.1333 and 0.15. The first two are compared with a
    // tolerance, but the last has to be exactly the end value, so a sum of rounded steps would not
    // do.
    EXPECT_NEAR(handler->values[0], 0.10 + 0.05 / 3, 1e-15);
    EXPECT_NEAR(handler->values[1], 0.10 + 0.10 / 3, 1e-15);
    EXPECT_EQ(handler->values[2], 0.15);
    double length = 0;
    arrow->GetLength(&length);
    EXPECT_EQ(length, 0.15);
    // An entry reads as the callback's number, its arguments and the handler's result; the values
    // appear with 15 significant digits.
    EXPECT_EQ(host->Callbacks(), (std::vector<std::string>{"2(0)=0", "9(0,0.116666666666667)=0",
                                                            "9(0,0.133333333333333)=0", "9(0,0.15)=0", "5()=0"}));
    EXPECT_TRUE(handler->toggled.empty()) << "a drag is not a lock toggle";
    ASSERT_EQ(host->DoToggleLock(), S_OK);
    ASSERT_EQ(handler->toggled.size(), 1u);
    // Compared by address, so the cast spells out which IDispatch base of the object is meant.
    EXPECT_EQ(handler->toggled[0], static_cast<IDispatch*>(static_cast<IManipulator*>(host)));
    EXPECT_EQ(host->Callbacks().back(), "1()=0");
    EXPECT_FALSE(host->State().locked) << "the arrow's lock is the owner's to set";
    EXPECT_EQ(host->DoEditText(0, u"0.2"), S_OK);  // E_NOTIMPL from the owner is fine
    // The owner's failure is still recorded as its result, in decimal, although DoEditText itself
    // returned S_OK.
    EXPECT_EQ(host->Callbacks().back(), "11(0)=" + std::to_string(static_cast<long>(E_NOTIMPL)));

    manipulator->Remove();
    EXPECT_EQ(handler->Count(), 1u);
    // The object outlives Remove because manipulator still refers to it; what fails is driving it
    // without a handler.
    EXPECT_EQ(host->DoDrag(0, 0.15, 0.2, 1), E_UNEXPECTED);
    EXPECT_EQ(host->DoToggleLock(), E_UNEXPECTED);
    // Drops the last reference and deletes the handler, so the pointer must not be used after
    // this.
    handler->Release();
    arrow.Release();
    manipulator.Release();
    app->CloseAll();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}
