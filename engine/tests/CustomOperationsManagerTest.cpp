// The document's custom operation definitions: adding, editing and removing by name, the stored record
// with its version gates, its order and its damage checks, the name numbers, and the making of operations
// by kind with the part's and the assembly's refusals.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestNeutrals.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EngineFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace customoperationsmanagertest {

using Weldment::CostEntityInterface;
using Weldment::CreateCustomOperation;
using Weldment::CreateDocumentCustomOperation;
using Weldment::CustomOperationFactory;
using Weldment::CustomOperationInfo;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;
using Weldment::CustomOperationsManager;

// A stream written by `write` after the version, read back from its start past the version.
class Archive {
 public:
  // The version goes in first because Reader takes it off with ReadVersion; `write` then continues
  // on the same writer. The flush comes before the writer goes out of scope, so the stream is
  // complete when a test first asks for the reader.
  template <class Write>
  Archive(int version, Write write) : m_stream(MemoryStream::Create()) {
    mvuStreamWriter writer(m_stream);
    writer << version;
    write(writer);
    writer.Flush();
  }
  // Each call rewinds the stream and builds a new reader, so one archive can be read several times
  // from the start. The new reader replaces the one before it, so a reference from an earlier call
  // must not be used afterwards.
  mvuStreamReader& Reader() {
    LARGE_INTEGER zero{};
    m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    m_reader = std::make_unique<mvuStreamReader>(m_stream);
    m_reader->ReadVersion();
    return *m_reader;
  }

 private:
  CComPtr<MemoryStream> m_stream;
  std::unique_ptr<mvuStreamReader> m_reader;
};

// One definition as a document of `version` holds it.
void WriteStoredDefinition(mvuStreamWriter& writer, int version, const CString& name, int type, double cost,
                           double setupCost, int unitType, double time) {
  // The leading 3 is the id and the 1 the setup distribution, which the version test checks. The
  // unit type follows from version 11 and the time from version 15, so a version 10 record ends at
  // the type and a version 14 record at the unit type.
  writer << name << 3 << 1 << cost << setupCost << type;
  if (version >= 11) writer << unitType;
  if (version >= 15) writer << time;
}

// Looks up with `at`, so a missing name throws and fails the test instead of quietly adding an
// empty definition. The result belongs to the manager and must not be used after its definition is
// removed.
const CustomOperationInfo& At(const CustomOperationsManager& manager, const char16_t* name) {
  return manager.Definitions().at(CString(name));
}

TEST(CustomOperationsManager, AddRefusesATakenNameAndTellsCaseApart) {
  CustomOperationsManager manager;
  // The arguments run name, cost, type, setup cost, setup distribution, unit type, as the field
  // checks below show: 2.5 is the cost and 40.0 the setup cost.
  EXPECT_TRUE(manager.AddOperation(u"Paint", 2.5, 2, 40.0, 1, 4));
  // The refused call brings different values in every argument but the name, so the field checks
  // below would show if it had overwritten the first definition.
  EXPECT_FALSE(manager.AddOperation(u"Paint", 9.0, 3, 1.0, 0, 0));
  EXPECT_TRUE(manager.AddOperation(u"paint", 1.0, 0, 0.0, -1, -1));
  ASSERT_EQ(manager.Definitions().size(), 2u);
  const CustomOperationInfo& paint = At(manager, u"Paint");
  EXPECT_EQ(paint.name, CString(u"Paint"));
  // An added definition gets id 0; an id other than 0 comes in these tests from a stored record.
  EXPECT_EQ(paint.id, 0);
  EXPECT_EQ(paint.type, 2);
  EXPECT_DOUBLE_EQ(paint.cost, 2.5);
  EXPECT_DOUBLE_EQ(paint.setup_cost, 40.0);
  EXPECT_EQ(paint.setup_distribution, 1);
  EXPECT_EQ(paint.unit_type, 4);
  EXPECT_FALSE(paint.always_include);
  EXPECT_DOUBLE_EQ(paint.time, 0.0);
  // An assembly operation keeps its time in seconds and its hourly rate, and no setup cost.
  EXPECT_TRUE(manager.AddOperation(u"Assemble", 1800.0, 10, 60.0, 1, 29));
  // Type 10 places the same arguments differently: the 1800.0 given as cost lands in the time, the
  // 60.0 given as setup cost lands in the cost, and the setup cost stays 0.
  const CustomOperationInfo& assemble = At(manager, u"Assemble");
  EXPECT_DOUBLE_EQ(assemble.cost, 60.0);
  EXPECT_DOUBLE_EQ(assemble.setup_cost, 0.0);
  EXPECT_DOUBLE_EQ(assemble.time, 1800.0);
  manager.RemoveOperation(u"paint");
  // Removing a name nobody holds does nothing: of Paint, paint and Assemble, just paint is gone
  // afterwards.
  manager.RemoveOperation(u"absent");
  EXPECT_EQ(manager.Definitions().size(), 2u);
  EXPECT_EQ(manager.Definitions().count(CString(u"paint")), 0u);
}

// An edit onto a name another definition holds is refused: neither definition is lost.
TEST(CustomOperationsManager, EditReplacesTheDefinitionOrRefusesAndKeepsBoth) {
  // `names` is the complete list of keys after the edit, in the container's order. A rename moves
  // the key, so A to C leaves B and C with no A behind.
  struct Case {
    const char* what;
    const char16_t* from;
    const char16_t* to;
    bool accepted;
    std::vector<CString> names;
  } cases[] = {
      {"a name nobody holds", u"C", u"D", false, {u"A", u"B"}},
      {"onto a name another definition holds", u"A", u"B", false, {u"A", u"B"}},
      {"to a new name", u"A", u"C", true, {u"B", u"C"}},
      {"under the same name", u"A", u"A", true, {u"A", u"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CustomOperationsManager manager;
    manager.AddOperation(u"A", 1.0, 2, 10.0, 1, 4);
    manager.AddOperation(u"B", 2.0, 3, 20.0, 0, 0);
    // Starts from fresh A and B in each case, since an accepted edit would change what the next
    // case finds. An edit whose source name is unknown answers false and does not create the
    // target.
    EXPECT_EQ(manager.EditOperation(c.from, c.to, 5.0, 7, 50.0, 2, 17), c.accepted);
    std::vector<CString> names;
    for (const auto& entry : manager.Definitions()) names.push_back(entry.first);
    EXPECT_EQ(names, c.names);
    // B is never the source of an edit, so its cost must be 2.0 in all four cases, including the
    // refused rename onto it.
    EXPECT_DOUBLE_EQ(At(manager, u"B").cost, 2.0);
    // After an accepted edit the new values are found under the target name; after a refused one A
    // must still carry 1.0, type 2 and unit 4.
    const CustomOperationInfo& edited = At(manager, c.accepted ? c.to : u"A");
    EXPECT_DOUBLE_EQ(edited.cost, c.accepted ? 5.0 : 1.0);
    EXPECT_EQ(edited.type, c.accepted ? 7 : 2);
    EXPECT_EQ(edited.unit_type, c.accepted ? 17 : 4);
  }
}

using CustomOperationsManager_Record = ::testing::Test;

// Names are stored in the order of their UTF-16 code units: a character beyond U+FFFF (a surrogate pair,
// 0xD800...) comes before U+E000, unlike in code point order.
TEST_F(CustomOperationsManager_Record, RoundTripsInUtf16OrderAndNumbersStartAgain) {
  // In UTF-16 this is the pair 0xD800 0xDC00. Its first unit is below 0xE000 although its code
  // point is above it, so the two orders give different results.
  const CString beyond(u"\U00010000");
  CustomOperationsManager manager;
  // The names go in unsorted, so a sorted record cannot come from the order of adding.
  for (const char16_t* name : {u"b", u"\uE000", u"B", u"a"}) manager.AddOperation(name, 1.0, 2, 0.0, -1, 4);
  manager.AddOperation(beyond, 1.0, 2, 0.0, -1, 4);
  manager.AddOperation(u"Assemble", 1800.0, 10, 60.0, 1, 29);
  // Numbers are counted for each name apart and begin at 1. The name need not be a definition:
  // neither Paint nor Cut is added here.
  EXPECT_EQ(manager.NextNumber(u"Paint"), 1);
  EXPECT_EQ(manager.NextNumber(u"Paint"), 2);
  EXPECT_EQ(manager.NextNumber(u"Cut"), 1);
  Archive archive(15, [&](mvuStreamWriter& writer) { manager.Write(writer); });

  // The record is first read value by value, without the manager's Read. A mistake in the layout
  // that Write and Read shared would cancel out in a round trip and go unnoticed.
  mvuStreamReader& raw = archive.Reader();
  int count = 0;
  raw >> count;
  std::vector<CString> stored;
  for (int i = 0; i < count; ++i) {
    CString name;
    int id = 0, distribution = 0, type = 0, unitType = 0;
    double cost = 0, setupCost = 0, time = 0;
    // This is the version 15 order, with unit type and time at the end. A change to it makes
    // stored documents unreadable and must be matched in WriteStoredDefinition.
    raw >> name >> id >> distribution >> cost >> setupCost >> type >> unitType >> time;
    stored.push_back(name);
    if (name == CString(u"Assemble")) {
      EXPECT_DOUBLE_EQ(cost, 60.0);
      EXPECT_DOUBLE_EQ(setupCost, 0.0);
      EXPECT_DOUBLE_EQ(time, 1800.0);
      EXPECT_EQ(type, 10);
    }
  }
  // By first code unit: A 0x41, B 0x42, a 0x61, b 0x62, then 0xD800 and 0xE000.
  EXPECT_EQ(stored, (std::vector<CString>{u"Assemble", u"B", u"a", u"b", beyond, u"\uE000"}));

  CustomOperationsManager reloaded;
  // This second call of Reader replaces the reader that `raw` refers to, so `raw` is finished from
  // here on.
  reloaded.Read(archive.Reader());
  ASSERT_EQ(reloaded.Definitions().size(), 6u);
  std::vector<CString> names;
  for (const CustomOperationInfo& info : reloaded.GetDefinitions()) names.push_back(info.name);
  EXPECT_EQ(names, stored);
  EXPECT_DOUBLE_EQ(At(reloaded, u"Assemble").time, 1800.0);
  EXPECT_EQ(At(reloaded, u"a").unit_type, 4);
  // The numbers are not stored.
  EXPECT_EQ(reloaded.NextNumber(u"Paint"), 1);
}

TEST_F(CustomOperationsManager_Record, OlderVersionsReadWithTheDefaults) {
  // The versions stand on both sides of the gates: 10 has neither unit type nor time and reads -1
  // and 0.0, 14 has the unit type alone, 15 has both.
  struct Case {
    int version;
    int unitType;
    double time;
  } cases[] = {{10, -1, 0.0}, {14, 29, 0.0}, {15, 29, 1800.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Archive archive(c.version, [&](mvuStreamWriter& writer) {
      writer << 1;
      WriteStoredDefinition(writer, c.version, u"Assemble", 10, 60.0, 0.0, 29, 1800.0);
      // A marker behind the single record. If Read took a value too many or too few for the
      // version, the next value read would not be 77.
      writer << 77;
    });
    CustomOperationsManager manager;
    mvuStreamReader& reader = archive.Reader();
    manager.Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 77);
    const CustomOperationInfo& read = At(manager, u"Assemble");
    EXPECT_EQ(read.id, 3);
    EXPECT_EQ(read.setup_distribution, 1);
    EXPECT_EQ(read.type, 10);
    EXPECT_EQ(read.unit_type, c.unitType);
    EXPECT_DOUBLE_EQ(read.time, c.time);
  }
}

// Reading adds to what is held; a name held already keeps its own definition.
TEST_F(CustomOperationsManager_Record, ReadKeepsTheDefinitionAlreadyHeld) {
  Archive archive(15, [](mvuStreamWriter& writer) {
    writer << 2;
    WriteStoredDefinition(writer, 15, u"Deburr", 2, 1.0, 0.0, 4, 0.0);
    WriteStoredDefinition(writer, 15, u"Paint", 2, 9.0, 0.0, 4, 0.0);
  });
  CustomOperationsManager manager;
  // The held cost 2.5 differs from the stored 9.0, so the cost left after the read tells which
  // definition won. The clash does not cost the other record its place: Deburr is still added.
  manager.AddOperation(u"Paint", 2.5, 2, 0.0, -1, 4);
  manager.Read(archive.Reader());
  EXPECT_EQ(manager.Definitions().size(), 2u);
  EXPECT_DOUBLE_EQ(At(manager, u"Paint").cost, 2.5);
  EXPECT_DOUBLE_EQ(At(manager, u"Deburr").cost, 1.0);
}

// A damaged count ends the read before anything is reserved or taken over.
TEST_F(CustomOperationsManager_Record, ADamagedCountEndsTheReadAndAddsNothing) {
  // `count` is what the record claims and `written` how many definitions really follow. In the
  // last case two good records follow a claim of 3, and even those two must not be taken over.
  struct Case {
    const char* what;
    int count;
    int written;
  } cases[] = {
      {"negative", -1, 1},
      {"absurd", 0x7fffffff, 1},
      {"past the bytes left", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive archive(15, [&](mvuStreamWriter& writer) {
      writer << c.count;
      for (int i = 0; i < c.written; ++i) WriteStoredDefinition(writer, 15, i ? u"Two" : u"One", 2, 1.0, 0.0, 4, 0.0);
    });
    CustomOperationsManager manager;
    manager.AddOperation(u"Held", 1.0, 2, 0.0, -1, 4);
    EXPECT_THROW(manager.Read(archive.Reader()), mvuStreamReader::mvuReadError);
    // Held must be the one definition left: the failed read neither adds to the manager nor clears
    // it.
    ASSERT_EQ(manager.Definitions().size(), 1u);
    EXPECT_EQ(manager.Definitions().begin()->first, CString(u"Held"));
  }
}

// ---- making operations ----

struct KindOperation : configtest::NeutralOperation {
  // Answers just the kind and owner it was given; everything else comes from NeutralOperation.
  // That lets a test see which kind the factory was asked for.
  KindOperation(int32_t kind, CostEntityInterface* owner) : kind(kind), owner(owner) {}
  int32_t GetKind() const override { return kind; }
  CostEntityInterface* GetOwner() const override { return owner; }
  int32_t kind;
  CostEntityInterface* owner;
};

// Stands a small operation kind in for the registered ones while a test runs.
template <int Kind>
struct StandInKind {
  static CustomOperationInterface* Create(CostEntityInterface* owner) { return new KindOperation(Kind, owner); }
  static CustomOperationInterface* Copy(CustomOperationInterface*, CostEntityInterface* owner) {
    return new KindOperation(Kind, owner);
  }
  static void Destroy(CustomOperationInterface* operation) { delete operation; }
  StandInKind() {
    CustomOperationFactory::Entry entry;
    entry.create = &Create;
    entry.destroy = &Destroy;
    entry.createFrom = &Copy;
    real = CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum(Kind), entry);
  }
  // The factory is one instance shared by the whole process. Without this restore, later tests
  // would get KindOperation objects for this kind.
  ~StandInKind() { CustomOperationFactory::Instance().Exchange(CustomOperationSelectionEnum(Kind), real); }
  CustomOperationFactory::Entry real;
};

TEST(CreateDocumentCustomOperation, PartAndAssemblyRefusals) {
  StandInKind<0> part;
  StandInKind<6> body;
  StandInKind<8> component;
  StandInKind<9> assembly;
  StandInKind<2> face;
  struct Case {
    const char* what;
    int32_t kind;
    bool assemblyDocument;
    // Differs from `kind` in one accepted case: kind 0 asked for in an assembly comes back as 8.
    int32_t made;  // -1: none
  } cases[] = {
      {"a part makes no assembly operation", 9, false, -1},
      {"a part makes body operations", 6, false, 6},
      {"a part makes per-part operations", 0, false, 0},
      {"an assembly makes no body operation", 6, true, -1},
      {"an assembly makes a per-part request per component", 0, true, 8},
      {"an assembly makes assembly operations", 9, true, 9},
      {"other kinds pass", 2, true, 2},
      {"a kind nobody registered", 42, false, -1},
      {"the assembly operation is made past the factory", 10, true, 10},
  };
  // No owner is needed: these cases differ in the kind and the document flag alone.
  CostEntityInterface* entity = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CustomOperationInterface* made = CreateDocumentCustomOperation(c.kind, entity, c.assemblyDocument);
    if (c.made < 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), c.made);
    if (c.made == 10) {
      // The factory did not make kind 10, so it must answer false and leave the object alone. It
      // is then released through DestroyCustomOperation, the way that fits both origins.
      EXPECT_FALSE(CustomOperationFactory::Instance().DestroyOperation(made));
      Weldment::DestroyCustomOperation(made);
    } else {
      EXPECT_TRUE(CustomOperationFactory::Instance().DestroyOperation(made));
    }
  }
  // This call takes no document flag, so the part and assembly refusals do not enter: kind 6 is
  // made as asked.
  CustomOperationInterface* direct = CreateCustomOperation(6, entity);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->GetKind(), 6);
  EXPECT_TRUE(CustomOperationFactory::Instance().DestroyOperation(direct));
}

}  // namespace customoperationsmanagertest
