// What the custom operation tests share: an owner with settable answers, a document wrapper over a host
// stand-in document (ids, measuring and selection through the host's own interfaces), a setup cost that
// stands in for the custom setup under key 11, and scopes that put the real kinds and that setup into
// their factories for one test and give the previous entries back.
#pragma once

#include <list>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestNeutrals.h"
#include "CostEntityInterface.h"
#include "CustomOperations.h"
#include "HostModelCalls.h"
#include "ModelInterface.h"
#include "PartInterface.h"

#include "com/MemoryStream.h"

namespace customoptest {

using Weldment::CostEntityInterface;
using Weldment::CustomOperationFactory;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;
using Weldment::CustomSetupCostFactory;
using Weldment::ModelInterface;
using Weldment::mvcSetupCostInterface;
using Weldment::mvcSetupCostTypeEnum;

// Answers what the operations ask of their owner; everything else is neutral.
class FakeOwner : public CostEntityInterface {
 public:
  // Neither pointer is owned, and each is answered separately: a test can give the owner a
  // document and leave the part null.
  ModelInterface* model = nullptr;
  Weldment::PartInterface* part = nullptr;
  int32_t templateUnits = 1;
  double weight = 0.0;

  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0.0; }
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetMarkUpPercent() override { return 0.0; }
  int32_t GetTotalQuantity() override { return 1; }
  int32_t GetLotSize() override { return 1; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  ModelInterface* GetModel() override { return model; }
  Weldment::PartInterface* GetPartDocument() override { return part; }
  double GetStockWeight(bool, double*) override { return weight; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return nullptr; }
  // The conversions ignore templateUnits: 0.25 metres comes back as 0.25 whatever unit a test
  // sets, so only code that asks for the unit itself sees a change.
  double ToTemplateLength(double metres) override { return metres; }
  double ToTemplateArea(double squareMetres) override { return squareMetres; }
  double FromTemplateLength(double value) override { return value; }
  double ToTemplateVolume(double cubicMetres) override { return cubicMetres; }
  int32_t GetTemplateUnits() override { return templateUnits; }
  double GetMoldCost() override { return 0.0; }
};

// A document wrapper that asks the host document itself, as the real wrappers do.
class HostBackedModel : public ModelInterface {
 public:
  explicit HostBackedModel(Morvhost::IModelDocument* document) : m_document(document) {
    CComPtr<Morvhost::IModelExtension> extension;
    // The null check comes first, so a missing document or a failed extension just leaves
    // m_measure empty. Otherwise one measure object serves all later measuring calls.
    if (document && SUCCEEDED(document->Extension(&extension)) && extension) extension->CreateMeasure(&m_measure);
  }
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override {
    // Starts at 0 so that a call that fails without writing a type is reported as 0, not as an
    // undefined value.
    long type = 0;
    m_document->GetType(&type);
    return static_cast<int32_t>(type);
  }
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    // Counted before the lookup, so a lookup that finds nothing counts as well.
    ++lookups;
    // The leading :: is needed: without it the name would resolve to this method and hide the free
    // function.
    object = ::GetObjectByPersistentID(id, m_document);
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override {
    id = ::GetPersistentID(m_document, object);
  }
  double MeasureEntities(const std::list<CComPtr<IDispatch>>& entities) override {
    // Shared with MeasureEntitiesSecondary, so one call of each leaves measures at 2.
    ++measures;
    return ::MeasureEntities(m_measure, entities);
  }
  double MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& entities) override {
    ++measures;
    return ::MeasureEntitiesSecondary(m_measure, entities);
  }
  void ClearHostSelection() override { m_document->ClearSelection(VARIANT_TRUE); }
  // Nothing is selected in the host; only the sizes add up, so calls with 3 and 2 objects give 5.
  // ClearHostSelection does reach the host but leaves this total alone.
  void SelectHostEntities(const std::vector<CComPtr<IUnknown>>& objects) override { selected += objects.size(); }
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = m_document; }

  int lookups = 0;
  int measures = 0;
  size_t selected = 0;

 private:
  // A counted reference, which keeps the host document alive as long as the wrapper.
  CComPtr<Morvhost::IModelDocument> m_document;
  CComPtr<Morvhost::IMeasure> m_measure;
};

// The part document wrapper of the same host document: only its selection is asked.
class HostBackedPart : public Weldment::PartInterface {
 public:
  explicit HostBackedPart(Morvhost::IModelDocument* document) : m_document(document) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  // A fixed answer, unlike HostBackedModel, which asks the host for its type.
  int32_t GetDocType() override { return 1; }
  void ClearHostSelection() override { m_document->ClearSelection(VARIANT_TRUE); }

 private:
  CComPtr<Morvhost::IModelDocument> m_document;
};

// The custom setup stand-in: bound to its operation, stores one number, and fails its calculation while
// the template row is gone.
struct FakeCustomSetup : configtest::RecordingSetup {
  explicit FakeCustomSetup(CustomOperationInterface& operation)
      : configtest::RecordingSetup(static_cast<int32_t>(mvcSetupCostTypeEnum::CustomSetup), CString(u"setup")),
        operation(&operation) {
    // Every setup built through this constructor is listed until its destructor runs, copies from
    // CopyFakeSetup included, so a test can check Live() for setups that were not freed.
    Live().insert(this);
  }
  ~FakeCustomSetup() override { Live().erase(this); }
  // The flag is shared by all setups, so setting it to false makes each of them fail until it is
  // set back.
  bool Update() override { return RowExists(); }
  // Writes exactly the one number that Read takes back; the two must stay matched, or whatever
  // follows in the archive would be read from the wrong place.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer << value; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader >> value; }

  // A static inside the function gives one set to all test sources that include this header,
  // without a separate definition.
  static std::set<FakeCustomSetup*>& Live() {
    static std::set<FakeCustomSetup*> live;
    return live;
  }
  // Returned by reference so that tests can assign to it. CustomOperationScope sets it to true
  // again, so a false from an earlier test does not carry over.
  static bool& RowExists() {
    static bool exists = true;
    return exists;
  }

  // Points back at the operation without owning it.
  CustomOperationInterface* operation;
  double value = 5.0;
};

inline mvcSetupCostInterface* MakeFakeSetup(CustomOperationInterface& operation) {
  return new FakeCustomSetup(operation);
}
// Registered beside MakeFakeSetup in the same factory entry, so what was made with new here is
// also deleted here.
inline void DestroyFakeSetup(mvcSetupCostInterface* setup) { delete setup; }
inline mvcSetupCostInterface* CopyFakeSetup(mvcSetupCostInterface* source, CustomOperationInterface& operation) {
  auto* copy = new FakeCustomSetup(operation);
  // The cast holds only for setups made by this entry. A source value of 7.5 replaces the copy's
  // default 5.0, while the binding goes to the new operation, not the source's.
  copy->value = static_cast<FakeCustomSetup*>(source)->value;
  return copy;
}

// The real kinds 0-9 and the setup stand-in under key 11 for the length of one test.
class CustomOperationScope {
 public:
  CustomOperationScope() {
    for (int key = 0; key <= 9; ++key) {
      const auto kind = static_cast<CustomOperationSelectionEnum>(key);
      // Exchange installs the real entry and hands back the old one. Pushing in key order makes
      // m_previous[key] the old entry of that key, which the destructor relies on.
      m_previous.push_back(CustomOperationFactory::Instance().Exchange(kind, Weldment::CustomOperationEntry(kind)));
    }
    CustomSetupCostFactory::Entry setup;
    setup.create = &MakeFakeSetup;
    setup.destroy = &DestroyFakeSetup;
    setup.createFrom = &CopyFakeSetup;
    m_previousSetup = CustomSetupCostFactory::Instance().Exchange(mvcSetupCostTypeEnum::CustomSetup, setup);
    FakeCustomSetup::RowExists() = true;
    // Puts in a finder that answers null, so operations under test find no context assembly.
    m_previousFinder = Weldment::SetContextAssemblyFinder(&NoAssembly);
  }
  // Operations freed through the factory must be gone before this runs, since it swaps the entries
  // back. Declare the scope ahead of them, so that it is destroyed last.
  ~CustomOperationScope() {
    for (int key = 0; key <= 9; ++key)
      CustomOperationFactory::Instance().Exchange(static_cast<CustomOperationSelectionEnum>(key), m_previous[key]);
    CustomSetupCostFactory::Instance().Exchange(mvcSetupCostTypeEnum::CustomSetup, m_previousSetup);
    Weldment::SetContextAssemblyFinder(m_previousFinder);
  }
  // A copy would put the saved entries back a second time, possibly over those of a later scope.
  CustomOperationScope(const CustomOperationScope&) = delete;
  CustomOperationScope& operator=(const CustomOperationScope&) = delete;

  // Static, so its address fits the plain function pointer that the finder setting takes.
  static ModelInterface* NoAssembly(bool) { return nullptr; }

 private:
  std::vector<CustomOperationFactory::Entry> m_previous;
  CustomSetupCostFactory::Entry m_previousSetup;
  Weldment::ContextAssemblyFinder m_previousFinder = nullptr;
};

// Made and destroyed through the factory, as owners do (kind 10 directly).
struct OperationDeleter {
  void operator()(CustomOperationInterface* operation) const {
    // Kind 10 came from new in MakeOperation and so needs delete; the other kinds go back to the
    // factory that made them. The kind has to be read while the object still exists.
    if (operation && operation->GetKind() == 10)
      delete static_cast<Weldment::DeletableCustomOperationInterface*>(operation);
    else
      CustomOperationFactory::Instance().DestroyOperation(operation);
  }
};
using OperationPtr = std::unique_ptr<CustomOperationInterface, OperationDeleter>;

// Kinds 0 to 9 come from whatever entries the factory holds at that moment, so a
// CustomOperationScope should be active. The owner is passed on as a plain pointer and stays the
// caller's.
inline OperationPtr MakeOperation(int kind, CostEntityInterface* owner) {
  if (kind == 10) return OperationPtr(new Weldment::AssemblyOperation(owner));
  const auto key = static_cast<CustomOperationSelectionEnum>(kind);
  return OperationPtr(CustomOperationFactory::Instance().Create(key, owner));
}

// An archive in memory that starts with its format version.
class OperationArchive {
 public:
  // The stream is declared before the writer because the writer is built on it. The version goes
  // in first, as Reader() takes it off before anything else.
  explicit OperationArchive(int version) : m_stream(MemoryStream::Create()), m_writer(m_stream) { m_writer << version; }
  mvuStreamWriter& Writer() { return m_writer; }
  mvuStreamReader& Reader() {
    // Buffered output must reach the stream before it is rewound, or the reader would miss the
    // last values.
    m_writer.Flush();
    LARGE_INTEGER zero{};
    m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    // Each call starts again from the beginning and replaces the previous reader, so references
    // from earlier calls become invalid. Finish writing first, because the rewind moves the
    // position of the same stream.
    m_reader = std::make_unique<mvuStreamReader>(m_stream);
    // Consumes the leading version, leaving the reader at the first value the test wrote.
    m_reader->ReadVersion();
    return *m_reader;
  }
  // The result includes the version at the front, so two archives compare equal only if their
  // versions match too.
  std::vector<uint8_t> Bytes() {
    m_writer.Flush();
    return m_stream->Bytes();
  }

 private:
  CComPtr<MemoryStream> m_stream;
  mvuStreamWriter m_writer;
  std::unique_ptr<mvuStreamReader> m_reader;
};

}  // namespace customoptest
