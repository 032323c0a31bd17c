// What the stock-preview tests share: a drag-handle handler that answers the host as the add-in's handler
// does (1, 5 and 9 become its three lists), a part sink that makes one per request, an owner body that
// records what the preview asks, and a fixture with a simulated host, the engine project over it and a
// leak check at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "HostModelTestFixture.h"
#include "ManipulatorHandlerInterface.h"
#include "ModelDocInterface.h"
#include "StockPreviewOwnerInterface.h"
#include "WeldmentPrj.h"

#include "com/RefLedger.h"
#include "host/Manipulator.h"
#include "host/PropertyPageInterfaces.h"
#include "host/TestModelBuilder.h"
#include "ui/mfc/ModalRunner.h"

namespace previewtest {

// Lives by its COM references, starting at none, as the add-in's handler does.
class PreviewHandler final : public Morvhost::IMvManipulatorHandler2, public ManipulatorHandlerInterface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != Morvhost::IMvManipulatorHandler2::kIID)
      return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IMvManipulatorHandler2*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  ULONG Count() const { return m_ref; }
  IUnknown* GetComObject() override {
    AddRef();
    return static_cast<Morvhost::IMvManipulatorHandler2*>(this);
  }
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
    ManipulatorNotify1(manipulator);
    return S_OK;
  }
  HRESULT OnHandleSelected(IDispatch*, long) override { return S_OK; }
  HRESULT OnHandleLmbSelected(IDispatch*) override { return S_OK; }
  HRESULT OnHandleRmbSelected(IDispatch*, long) override { return S_OK; }
  HRESULT OnEndDrag() override {
    ManipulatorNotify5();
    return S_OK;
  }
  HRESULT OnDelete(IDispatch*) override { return S_OK; }
  HRESULT OnDoubleValueChanging(IDispatch*, long, double*) override { return S_OK; }
  HRESULT OnEndNoDrag(IDispatch*, long) override { return S_OK; }
  HRESULT OnDoubleValueChanged(IDispatch* manipulator, long, double* value, VARIANT_BOOL* keep) override {
    ManipulatorNotify9(manipulator, *value);
    if (keep) *keep = VARIANT_FALSE;
    return S_OK;
  }
  HRESULT OnItemSetFocus(IDispatch*, long) override { return S_OK; }
  HRESULT OnStringValueChanged(IDispatch*, long, BSTR*) override { return E_NOTIMPL; }

 private:
  ULONG m_ref = 0;
  com::RefLedger::Token m_token{"test::PreviewHandler"};
};

class PreviewSink final : public PartDocInterface {
 public:
  int32_t GetDocType() override { return 1; }
  Morvhost::IModelDocument* GetHostDoc() override { return nullptr; }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  ManipulatorHandlerInterface* CreateManipulatorHandler() override {
    last = new PreviewHandler();
    ++made;
    return last;
  }
  PreviewHandler* last = nullptr;  // not held: alive while the host or the preview holds it
  int made = 0;
};

// Records in order: "refresh", "stock", "resize <side>".
class PreviewOwner final : public Weldment::StockPreviewOwnerInterface {
 public:
  bool hasTemplate = true;
  int32_t units = 1;  // millimetre
  mvuVec3d storedMinus, storedPlus;
  std::vector<std::string> calls;

  bool GetTemplateUnits(int32_t& value) override {
    if (!hasTemplate) return false;
    value = units;
    return true;
  }
  bool RefreshStockBox() override {
    calls.push_back("refresh");
    return true;
  }
  void GetStoredStockOffsets(mvuVec3d& minus, mvuVec3d& plus) override {
    minus = storedMinus;
    plus = storedPlus;
  }
  void RaiseStockChanged() override { calls.push_back("stock"); }
  void RaiseResizeError(Weldment::ResizeErrorEnum side) override {
    calls.push_back("resize " + std::to_string(static_cast<int>(side)));
  }
};

// A host with one part document, the engine project over it, a sink and an owner.
class PreviewTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    enginetest::HostModelTest::SetUp();
    mrv::mfc::ModalRunner::Reset();
    addin = std::make_unique<FakeEngineAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(nullptr, addin.get());
    // The project without a bridge says so; what the previews show comes after.
    mrv::mfc::ModalRunner::Reset();
  }
  void TearDown() override {
    EXPECT_TRUE(mrv::mfc::ModalRunner::History().empty()) << "a message box was shown";
    project.reset();
    addin.reset();
    mrv::mfc::ModalRunner::Reset();
    enginetest::HostModelTest::TearDown();
  }
  // A part with one block body between the corners.
  CComPtr<Morvhost::IBody> OpenBlock(const host::Vec3& min, const host::Vec3& max) {
    Open(host::TestModelBuilder().Block("Block", min, max).Part());
    return Body(u"Block");
  }
  const std::vector<Morvhost::DisplayedBody>& Shown() const { return document->DisplayList(); }
  // The manipulator the host made with `name`, null when none.
  Morvhost::HostManipulator* Handle(const char16_t* name) const {
    for (const auto& manipulator : document->Manipulators())
      if (!manipulator->State().removed && manipulator->State().name == name) return manipulator.p;
    return nullptr;
  }
  static CComPtr<Morvhost::IBody> Temporary(Morvhost::IBody* body) { return CComPtr<Morvhost::IBody>(body); }
  static void BoxOf(Morvhost::IBody* body, double (&box)[6]) {
    for (double& v : box) v = 0;
    if (body) body->GetBodyBox(box);
  }

  std::unique_ptr<FakeEngineAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  PreviewSink sink;
  PreviewOwner owner;
};

}  // namespace previewtest
