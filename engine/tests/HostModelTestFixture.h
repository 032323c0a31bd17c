// A host application handing out a new proxy per request (so that a pointer compare where a same-object
// query belongs fails) and one part document made from a TestModelBuilder, released before the leak check.
#pragma once

#include <gtest/gtest.h>

#include "com/LeakCheck.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace enginetest {

class HostModelTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = Morvhost::HostApplication::Create();
    app->SetDistinctProxies(true);
  }
  void TearDown() override {
    model = nullptr;
    document = nullptr;
    if (app) app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  void Open(Morvhost::ModelDescription description) {
    document = app->AddDocument(std::move(description));
    model = static_cast<Morvhost::IModelDocument*>(document.p);
  }
  // The body of the active configuration called `name`.
  CComPtr<Morvhost::IBody> Body(const char16_t* name) {
    CComQIPtr<Morvhost::IPartDocument> part(model);
    CComVariant bodies;
    part->GetBodies(-1, VARIANT_FALSE, &bodies);
    if (bodies.vt != (VT_ARRAY | VT_DISPATCH)) return nullptr;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(bodies.parray, &i, &item);
      CComQIPtr<Morvhost::IBody> body(item);
      CComBSTR text;
      if (body && SUCCEEDED(body->GetName(&text)) && text.m_str && CString(text.m_str) == name)
        return CComPtr<Morvhost::IBody>(body.p);
    }
    return nullptr;
  }
  CComPtr<Morvhost::IFeature> Feature(long id) {
    CComPtr<Morvhost::IFeatureManager> manager;
    model->FeatureManager(&manager);
    CComPtr<Morvhost::IFeature> feature;
    if (manager) manager->FeatureById(id, &feature);
    return feature;
  }

  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  CComPtr<Morvhost::IModelDocument> model;
};

// The count of references an object holds, read without changing it.
inline ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

}  // namespace enginetest
