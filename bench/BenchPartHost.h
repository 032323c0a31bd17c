// What the engine benchmarks on a part document share: a part sink that hands out its document, an add-in
// that answers the host application, the active document and its sink, the first body of the part, the part
// opened with all of them, and a private settings folder for the project (removed at exit).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AddinInterface.h"
#include "NeutralAddin.h"
#include "ModelDocInterface.h"
#include "PartDoc.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace benchparthost {

// A document sink that only hands out its document: a part's (type 1) or an assembly's (type 2).
template <class Interface, int32_t kDocType>
class BenchDocumentSink : public Interface {
 public:
  explicit BenchDocumentSink(Morvhost::IModelDocument* document) : m_document(document) {}
  int32_t GetDocType() override { return kDocType; }
  Morvhost::IModelDocument* GetHostDoc() override {
    m_document.p->AddRef();
    return m_document;
  }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
};

using BenchSink = BenchDocumentSink<PartDocInterface, 1>;

// The add-in the project asks for the host application and the one open part.
class BenchAddin : public NeutralAddin {
 public:
  BenchAddin(Morvhost::IMorvApp* app, Morvhost::IModelDocument* document, ModelDocInterface* sink)
      : m_app(app), m_document(document), m_sink(sink) {}
  Morvhost::IMorvApp* GetHostApp() override {
    m_app->AddRef();
    return m_app;
  }
  Morvhost::IModelDocument* GetActiveDoc() override {
    m_document->AddRef();
    return m_document;
  }
  int16_t GetHostMajorVersion() override { return 90; }
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument*) override { return m_sink; }
  int32_t CountPartDocs() override { return 1; }

 private:
  Morvhost::IMorvApp* m_app;
  Morvhost::IModelDocument* m_document;
  ModelDocInterface* m_sink;
};

// The first body of the part, or null.
inline CComPtr<Morvhost::IBody> FirstBody(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  CComPtr<Morvhost::IBody> body;
  ULONG fetched = 0;
  if (bodies) bodies->Next(1, &body, &fetched);
  return body;
}

// The part the builder describes, open in a host application, with its first body, its sink and the add-in.
struct BenchPart {
  explicit BenchPart(host::TestModelBuilder& builder)
      : app(Morvhost::HostApplication::Create()),
        document(app->AddDocument(builder.Part())),
        model(static_cast<Morvhost::IModelDocument*>(document.p)),
        hostBody(FirstBody(model)),
        sink(model),
        addin(app, model, &sink) {}
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  CComPtr<Morvhost::IModelDocument> model;
  CComPtr<Morvhost::IBody> hostBody;
  BenchSink sink;
  BenchAddin addin;
};

// The settings the project writes go to a private folder named after the benchmark, made once.
inline void UsePrivateRegistry(const char* name) {
  static const bool done = [name] {
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(name) + "-registry-XXXXXX")).string();
    if (!mkdtemp(folder.data())) return false;
    setenv("MRV_REGISTRY_DIR", folder.c_str(), 1);
    static std::string* kept = new std::string(folder);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*kept, ignored);
    });
    return true;
  }();
  (void)done;
}

}  // namespace benchparthost
