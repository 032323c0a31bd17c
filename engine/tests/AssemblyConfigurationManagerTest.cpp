// The assembly configuration manager with doubles of the configuration data: its record written and read
// back, the property texts from a stored summary and from the loaded data, the current flag, and records
// that are cut short or damaged, which leave the manager and its owner as they were.
#include <regex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyConfigurationManager.h"
#include "AssemblyTestSupport.h"
#include "EmbeddedTemplate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "NeutralAssembly.h"

#include "com/Stream.h"

using assemblytest::FakeAssemblyConfiguration;
using Weldment::AssemblyConfigInterface;

namespace {

using AcmtBytes = std::vector<uint8_t>;
using Acm = Weldment::AssemblyConfigurationManager;

// The owner as the manager's read sees it: whether it is a sub-assembly component, its costing mode and
// whether it holds stored costing data.
class AcmtOwner : public NeutralAssembly {
 public:
  // The three stored values start as a top-level assembly without costing. A test sets nested
  // before the read to get the treatment of a sub-assembly, and then looks at mode and costingData
  // for what the manager wrote into its owner.
  bool IsComponentAssembly() override { return nested; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  void SetHasCostingData(bool has) override { costingData = has; }
  bool HasCostingData() override { return costingData; }

  bool nested = false;
  int32_t mode = 0;
  bool costingData = false;
};

// The fixed name tells a configuration the manager had made from one a test added. A configuration
// read from a record ends with its stored name, so "made" remains only where nothing was read into
// it.
std::unique_ptr<AssemblyConfigInterface> AcmtMakeConfiguration(int32_t id, Weldment::AssemblyInterface*) {
  return std::make_unique<FakeAssemblyConfiguration>(id, u"made");
}

// The manager owns the configuration; the returned pointer is borrowed and is good only while the
// manager keeps that entry.
FakeAssemblyConfiguration* AcmtAdd(Acm& manager, int32_t id, const char16_t* name,
                                  double total) {
  auto owned = std::make_unique<FakeAssemblyConfiguration>(id, name);
  // Taken before the move below, which leaves owned empty.
  FakeAssemblyConfiguration* configuration = owned.get();
  configuration->totalCost = total;
  // Fixed fractions of the total keep the cost texts apart: 250.0 gives 62.50 for material and
  // 125.00 for manufacturing, so a mixed-up property kind shows.
  configuration->materialCost = total / 4;
  configuration->manufacturingCost = total / 2;
  configuration->templatePath = u"C:\\Templates\\assembly.mrvctc";
  configuration->costTimeStamp = u"01-02-2026 03:04:05";
  manager.Adopt(std::move(owned));
  return configuration;
}

// The manager's record behind a version word.
AcmtBytes AcmtWrite(Acm& manager, int version = 15) {
  // The version takes the first four bytes, so the manager's own record starts at byte 4. The
  // tests that patch single bytes count on this layout.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    manager.Write(writer);
    // The bytes are collected after the flush and after the writer's scope has ended, so nothing
    // the writer still holds can be missing from them.
    writer.Flush();
  }
  AcmtBytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Gives a stream ready to be read from its first byte. Writing leaves the position at the end, so
// without the seek a reader would find no data. An empty vector skips the write and gives an empty
// stream.
CComPtr<IStream> AcmtStream(const AcmtBytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  ULONG written = 0;
  if (!bytes.empty()) memory->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER start{};
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  return memory;
}

void AcmtRead(Acm& manager, const AcmtBytes& bytes) {
  CComPtr<IStream> stream = AcmtStream(bytes);
  mvuStreamReader reader(stream);
  // The version must be consumed first, because the manager's read starts right behind it. A read
  // error is not caught here and reaches the caller, which the damage tests expect.
  reader.ReadVersion();
  manager.Read(reader);
}

// Each query builds its own stream, since answering one moves the reader on. No manager takes
// part: the text comes from the stored bytes alone.
CString AcmtStreamText(const AcmtBytes& bytes, int32_t id, int32_t kind) {
  CComPtr<IStream> stream = AcmtStream(bytes);
  mvuStreamReader reader(stream);
  reader.ReadVersion();
  return Weldment::GetAssemblyPropertyTextFromStream(reader, id, kind);
}

// The fixture registers the test maker of configuration data.
class AssemblyConfigurationManager : public ::testing::Test {
 protected:
  // The maker is shared by all managers, so the one found here is kept and put back in TearDown.
  // Otherwise later tests would go on making doubles.
  void SetUp() override { libraryMaker = Acm::SetConfigurationFactory(&AcmtMakeConfiguration); }
  void TearDown() override {
    // The problems the read errors noted are nobody's to show.
    Weldment::CostingReadProblem::Take();
    Acm::SetConfigurationFactory(libraryMaker);
    // Back to no maker of baselines, the state on which the damaged baseline flag in another test
    // depends for its read error.
    Acm::SetBaselineFactory(nullptr);
  }
  Weldment::AssemblyConfigFactory libraryMaker = nullptr;
};

}  // namespace

TEST_F(AssemblyConfigurationManager, RecordRoundTripsConfigurationsCurrentAndTheOwnersMarks) {
  AcmtOwner writerOwner;
  Acm written(&writerOwner);
  AcmtAdd(written, 1, u"Default", 250.0);
  AcmtAdd(written, 3, u"Light", 120.0);
  // The second configuration is made current, so a read that simply took the first one would be
  // noticed.
  ASSERT_TRUE(written.ActivateConfiguration(3));
  EXPECT_EQ(written.GetCurrentName(), u"Light");
  const AcmtBytes bytes = AcmtWrite(written);

  AcmtOwner owner;
  owner.nested = true;
  Acm read(&owner);
  AcmtRead(read, bytes);
  ASSERT_EQ(read.GetConfigurations().size(), 2u);
  auto* first = dynamic_cast<FakeAssemblyConfiguration*>(read.Find(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetTotalCost(), 250.0);
  EXPECT_EQ(first->GetName(), u"Default");
  ASSERT_TRUE(read.GetCurrent());
  EXPECT_EQ(read.GetCurrent()->GetConfigurationId(), 3);
  EXPECT_EQ(read.GetCurrentName(), u"Light");
  // A sub-assembly's stored data is its saved costing.
  EXPECT_EQ(owner.mode, 2);
  EXPECT_TRUE(owner.costingData);
  EXPECT_EQ(read.GetConfigurationTotalCost(1), 250.0);
  EXPECT_EQ(read.GetConfigurationTotalCost(42), 120.0);  // an absent id answers for the current one
}

TEST_F(AssemblyConfigurationManager, StoredSummaryAnswersThePropertyTexts) {
  AcmtOwner owner;
  Acm manager(&owner);
  AcmtAdd(manager, 1, u"Default", 250.0);
  AcmtAdd(manager, 2, u"Other", 99.5);
  const AcmtBytes bytes = AcmtWrite(manager);
  // Kinds 0, 1 and 2 are the total, the material and the manufacturing cost with two decimals, and
  // kind 4 is the template's file name without its folder. A kind the summary does not answer and
  // an unknown id, here 5, both give N/A.
  struct Case {
    int32_t id, kind;
    const char* text;
  } cases[] = {
      {1, 0, "250.00"}, {1, 1, "62.50"}, {1, 2, "125.00"}, {2, 0, "99.50"},
      {1, 4, "assembly.mrvctc"}, {1, 3, "N/A"}, {1, 8, "N/A"}, {5, 0, "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.kind));
    EXPECT_EQ(AcmtStreamText(bytes, c.id, c.kind).ToUtf8(), c.text);
  }
  // The save date, zero-padded.
  EXPECT_TRUE(std::regex_match(AcmtStreamText(bytes, 1, 7).ToUtf8(),
                               std::regex(R"(\d\d-\d\d-\d\d\d\d \d\d:\d\d:\d\d)")))
      << AcmtStreamText(bytes, 1, 7).ToUtf8();
  // Streams before version 12 hold no summary.
  AcmtBytes old = bytes;
  // The low byte of the version word turns 15 into 11. The summary bytes stay in place, so the
  // version alone decides the answer.
  old[0] = 11;
  for (int kind = 0; kind <= 8; ++kind) EXPECT_EQ(AcmtStreamText(old, 1, kind), u"N/A") << kind;
}

TEST_F(AssemblyConfigurationManager, LoadedPropertyTextsComeFromTheConfiguration) {
  AcmtOwner owner;
  Acm manager(&owner);
  AcmtAdd(manager, 1, u"Default", 250.0);
  // Starts at a figure no cost here has, so the check below proves that the call filled it in.
  double value = -1.0;
  EXPECT_EQ(manager.GetPropertyText(1, 0, &value), u"250.00");
  EXPECT_EQ(value, 250.0);
  EXPECT_EQ(manager.GetPropertyText(1, 2), u"125.00");
  EXPECT_EQ(manager.GetPropertyText(1, 4), u"assembly.mrvctc");
  EXPECT_EQ(manager.GetPropertyText(1, 7), u"01-02-2026 03:04:05");
  EXPECT_EQ(manager.GetPropertyText(1, 8), u"EUR");
  // Loaded data answers an unknown kind or an absent id with an empty text, where the stored
  // summary answers N/A.
  EXPECT_EQ(manager.GetPropertyText(1, 9), u"");
  EXPECT_EQ(manager.GetPropertyText(4, 0), u"");
}

TEST_F(AssemblyConfigurationManager, AbsentCurrentFlagActivatesIdZero) {
  // With ids 0 and 2 the read makes 0 current; with id 2 alone nothing becomes current, as there
  // is no id 0 to activate.
  struct Case {
    std::vector<int32_t> ids;
    int32_t current;  // -1: none
  } cases[] = {{{0, 2}, 0}, {{2}, -1}};
  for (const Case& c : cases) {
    AcmtOwner owner;
    Acm written(&owner);
    for (int32_t id : c.ids) AcmtAdd(written, id, u"c", 1.0);
    AcmtBytes bytes = AcmtWrite(written);  // nothing current: the flag is false and no id follows
    Acm read(&owner);
    AcmtRead(read, bytes);
    EXPECT_EQ(read.GetCurrent() ? read.GetCurrent()->GetConfigurationId() : -1, c.current);
  }
}

// Every prefix of a good record, and records damaged in ways a length-free format cannot pass over.
TEST_F(AssemblyConfigurationManager, CutShortOrDamagedRecordsAreReadErrorsThatChangeNothing) {
  AcmtOwner writerOwner;
  Acm written(&writerOwner);
  AcmtAdd(written, 1, u"Default", 250.0);
  AcmtAdd(written, 2, u"Other", 10.0);
  written.ActivateConfiguration(2);
  const AcmtBytes good = AcmtWrite(written);

  std::vector<std::pair<std::string, AcmtBytes>> damaged;
  // Starts at 4 so that the version word is whole and the error comes from the record itself. It
  // stops one byte short of the full size, because the complete record is good.
  for (size_t size = 4; size < good.size(); ++size)
    damaged.emplace_back("cut at " + std::to_string(size), AcmtBytes(good.begin(), good.begin() + size));
  AcmtBytes negative = good;
  // Bytes 4 to 7 hold the number of configurations; all bits set make it -1 as a signed 32-bit
  // value.
  negative[4] = 0xFF, negative[5] = 0xFF, negative[6] = 0xFF, negative[7] = 0xFF;
  damaged.emplace_back("negative count", negative);
  AcmtBytes baseline = good;
  baseline.back() = 1;  // a baseline flag with no baseline maker
  damaged.emplace_back("baseline", baseline);

  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    // The starting state differs from what a good read would leave: id 7 is not in the record,
    // mode 1 is not 2, and there is no costing data. A read that changed anything before failing
    // would therefore show.
    AcmtOwner owner;
    owner.nested = true;
    owner.mode = 1;
    Acm manager(&owner);
    AcmtAdd(manager, 7, u"Kept", 5.0);
    manager.ActivateConfiguration(7);
    EXPECT_THROW(AcmtRead(manager, bytes), mvuStreamReader::mvuReadError);
    ASSERT_EQ(manager.GetConfigurations().size(), 1u);
    ASSERT_TRUE(manager.GetCurrent());
    EXPECT_EQ(manager.GetCurrent()->GetConfigurationId(), 7);
    EXPECT_EQ(owner.mode, 1);
    EXPECT_FALSE(owner.costingData);
  }

  // Without a maker of configuration data a stored configuration cannot be read either.
  Acm::SetConfigurationFactory(nullptr);
  AcmtOwner owner;
  Acm manager(&owner);
  // These are the undamaged bytes, so the missing maker is the only reason for the error. The
  // manager stays empty.
  EXPECT_THROW(AcmtRead(manager, good), mvuStreamReader::mvuReadError);
  EXPECT_TRUE(manager.IsEmpty());
}

TEST_F(AssemblyConfigurationManager, ConfigurationsFollowTheHostIdsAndTheFallbacksOfTheCosts) {
  AcmtOwner owner;
  Acm manager(&owner);
  // With no configuration at all the answer is -1.0, which cannot be taken for a cost of zero.
  EXPECT_EQ(manager.GetCurrentOperationsCost(), -1.0);
  manager.EnsureConfiguration(0);
  manager.EnsureConfiguration(4);
  // Asking twice for the same id adds nothing, hence two configurations and not three.
  manager.EnsureConfiguration(4);
  ASSERT_EQ(manager.GetConfigurations().size(), 2u);
  dynamic_cast<FakeAssemblyConfiguration*>(manager.Find(0))->operationsCost = 3.0;
  dynamic_cast<FakeAssemblyConfiguration*>(manager.Find(4))->operationsCost = 8.0;
  // Nothing is active yet, and the figure of id 0 answers: 3.0. Once 4 is active its own 8.0 does.
  EXPECT_EQ(manager.GetCurrentOperationsCost(), 3.0);
  manager.ActivateConfiguration(4);
  EXPECT_EQ(manager.GetCurrentOperationsCost(), 8.0);
  // Id 4 is current and not in the list, so its removal must also clear the current pointer, which
  // would otherwise point at a freed object.
  manager.RemoveConfigurationsNotIn({0});
  EXPECT_EQ(manager.GetCurrent(), nullptr);
  EXPECT_EQ(manager.GetConfigurations().size(), 1u);
  // A failed activation keeps the name of the last one.
  manager.ActivateConfiguration(0);
  EXPECT_FALSE(manager.ActivateConfiguration(9));
  EXPECT_EQ(manager.GetCurrentName(), u"made");
}

TEST_F(AssemblyConfigurationManager, BaselineNeedsACurrentConfiguration) {
  // Stores a single 5 and refuses anything else on reading, so a reader that stands at the wrong
  // place in the record fails here.
  struct Baseline : Weldment::AssemblyBaselineInterface {
    mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer << 5; }
    mvuStreamReader& Read(mvuStreamReader& reader) override {
      int value = 0;
      reader >> value;
      if (value != 5) throw mvuStreamReader::mvuReadError();
      return reader;
    }
    void SetPicture(Gdiplus::Bitmap*) override {}
  };
  Acm::SetBaselineFactory(
      [](AssemblyConfigInterface*) { return std::make_unique<Baseline>(); });
  AcmtOwner owner;
  Acm manager(&owner);
  AcmtAdd(manager, 1, u"Default", 1.0);
  // Both calls pass the same null, so the activation between them is what lets the second one make
  // a baseline.
  manager.SetBaseline(nullptr);
  EXPECT_EQ(manager.GetBaseline(), nullptr);
  manager.ActivateConfiguration(1);
  manager.SetBaseline(nullptr);
  ASSERT_NE(manager.GetBaseline(), nullptr);
  Acm read(&owner);
  AcmtRead(read, AcmtWrite(manager));
  EXPECT_NE(read.GetBaseline(), nullptr);
}
