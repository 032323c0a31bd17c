// The stored form of a part configuration read back from fixtures of every format version the reader
// knows, and the embedded template copy carried through a write and a read.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyInterface.h"
#include "ConfigTestBodies.h"
#include "ConfigurationData.h"
#include "CustomOperationBase.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EmbeddedTemplate.h"
#include "FakePartDocument.h"
#include "PartConfigurationManager.h"
#include "MachiningTemplateInterface.h"
#include "WeldmentTemplateInterface.h"

#include "base/Path.h"

namespace recordtest::config_record_test {

using Weldment::BodyInterface;
using Weldment::ConfigurationData;
using Weldment::ConfigurationManager;
using Weldment::CostingReadProblem;
using Weldment::MachiningTemplateInterface;

namespace {

// The fixtures: a single-body configuration (3) and a two-body configuration (5, current), written with
// the fields each version holds. Version 10 carries an old baseline, version 15 hides detailed costs.
StoredPart FixturePart(int version) {
  StoredConfiguration single;
  single.id = 3;
  single.bodies = {{1, 1, u"Body A", 20.0}};
  single.total = 20.0;
  single.material = 15.0;
  single.manufacturing = 5.0;
  single.quantity = 7;
  single.lotSize = 8;
  single.markup0 = 0.1;
  single.markup1 = 0.2;
  single.markupApplied = true;
  single.markupType = 1;
  single.templatePath = u"C:\\Templates\\single.mrvctc";
  const double figures[6] = {1.5, 2.5, 3.5, 4.5, 99.0, -1.0};
  std::copy(std::begin(figures), std::end(figures), single.figures);
  single.storedTemplatePath = u"D:\\stored.mrvctc";

  StoredConfiguration multi;
  multi.id = 5;
  // From version 11 the summary tells a custom-cost body by its costing kind 2.
  multi.bodies = {{1, 1, u"Body A", 30.0}, {0, version >= 11 ? 2 : 0, u"Body B", 40.0}};
  multi.total = 70.0;
  multi.material = 50.0;
  multi.manufacturing = 20.0;
  multi.templatePath = u"C:\\Templates\\shop.mrvctc";

  StoredPart part;
  part.version = version;
  part.configurations = {single, multi};
  part.currentId = 5;
  part.showDetails = version < 15;
  return part;
}

const StoredConfiguration& OldBaseline() {
  static const StoredConfiguration baseline = [] {
    // A full record read by a configuration that has no body summary, so it holds no body records.
    StoredConfiguration c;
    c.id = 9;
    c.total = 1.0;
    return c;
  }();
  return baseline;
}

std::vector<uint8_t> FixtureBytes(int version) {
  StoredPart part = FixturePart(version);
  if (version == 10) part.oldBaseline = &OldBaseline();
  return WriteStoredPart(part);
}

std::string FixturePath(int version) {
  const char* data = std::getenv("MRV_TEST_DATA");
  return std::string(data ? data : ".") + "/config-records/part-v" + std::to_string(version) + ".bin";
}

std::vector<uint8_t> ReadFixture(int version) {
  std::ifstream in(FixturePath(version), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<CString> BodyNames(ConfigurationData* configuration) {
  std::vector<CString> names;
  for (BodyInterface* body : configuration->GetBodies()) names.push_back(body->GetName());
  return names;
}

}  // namespace

class ConfigurationDataRecord : public RecordTest {};

// The committed fixtures are exactly what the format gives for each version. Run with MRV_WRITE_FIXTURES=1
// to write them again after a deliberate change of the fixtures.
TEST_F(ConfigurationDataRecord, FixturesFollowTheFormat) {
  for (int version : {4, 6, 10, 12, 15}) {
    SCOPED_TRACE(version);
    if (std::getenv("MRV_WRITE_FIXTURES")) {
      std::filesystem::create_directories(std::filesystem::path(FixturePath(version)).parent_path());
      const std::vector<uint8_t> bytes = FixtureBytes(version);
      std::ofstream(FixturePath(version), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(ReadFixture(version), FixtureBytes(version));
  }
}

// Each version reads into the same configurations; fields a version does not hold keep their defaults.
TEST_F(ConfigurationDataRecord, FixturesOfEveryVersionRead) {
  struct Case {
    int version;
    int singleQuantity;            // dropped before version 5 for a single body
    const char16_t* templatePath;  // from version 6
    const char16_t* storedPath;    // from version 12, with the other figures
    double totalOverride;
    double operationsCost;
    int customCostBodies;          // from version 11 the summary makes body B under its class
  } cases[] = {
      {4, 100, u"", u"", -1.0, 0.0, 0},
      {6, 7, u"C:\\Templates\\single.mrvctc", u"", -1.0, 0.0, 0},
      {10, 7, u"C:\\Templates\\single.mrvctc", u"", -1.0, 0.0, 0},
      {12, 7, u"C:\\Templates\\single.mrvctc", u"D:\\stored.mrvctc", 99.0, 1.5, 1},
      {15, 7, u"C:\\Templates\\single.mrvctc", u"D:\\stored.mrvctc", 99.0, 1.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<uint8_t> bytes = ReadFixture(c.version);
    ASSERT_FALSE(bytes.empty()) << FixturePath(c.version);
    ConfigurationManager manager(part.get());
    mvuStreamReader reader = Reader(bytes);
    ASSERT_NO_THROW(manager.Read(reader)) << CostingReadProblem::Take();
    EXPECT_FALSE(reader.HasBytes(1)) << "the whole record was read";

    ConfigurationData* single = manager.FindConfiguration(3);
    ConfigurationData* multi = manager.FindConfiguration(5);
    ASSERT_TRUE(single && multi);
    EXPECT_EQ(manager.GetConfigurations().size(), 2u);
    EXPECT_EQ(manager.GetCurrentConfiguration(), multi);
    EXPECT_EQ(BodyNames(single), std::vector<CString>{u"Body A"});
    EXPECT_EQ(BodyNames(multi), (std::vector<CString>{u"Body A", u"Body B"}));
    EXPECT_EQ(multi->GetBodies().back()->GetClassKind(), 0);
    int customCost = 0;
    for (BodyInterface* body : multi->GetBodies()) customCost += body->GetBodyType() == 2 ? 1 : 0;
    EXPECT_EQ(customCost, c.customCostBodies);

    EXPECT_DOUBLE_EQ(single->GetTotalCost(false, nullptr), 20.0);
    EXPECT_DOUBLE_EQ(single->GetSavedTotal(nullptr), 20.0);
    EXPECT_DOUBLE_EQ(single->GetMaterialCost(), 15.0);
    EXPECT_EQ(single->GetTotalQuantity(), c.singleQuantity);
    EXPECT_EQ(single->GetLotSize(), c.singleQuantity == 100 ? 100 : 8);
    EXPECT_EQ(single->GetMarkUpType(), 1);
    EXPECT_TRUE(single->IsMarkUpApplied());
    EXPECT_DOUBLE_EQ(single->GetMarkUpPercent(), 0.2);
    EXPECT_EQ(single->GetTemplatePath(), CString(c.templatePath));
    EXPECT_EQ(single->GetStoredTemplatePath(), CString(c.storedPath));
    EXPECT_DOUBLE_EQ(single->GetTotalCostOverride(), c.totalOverride);
    EXPECT_DOUBLE_EQ(single->GetOperationsCost(), c.operationsCost);
    EXPECT_EQ(single->GetBodyCount(), 1) << "the summary count is forgotten after the read";
    // No ".mrvctc" template is known: the multibody configuration keeps its stored path, unapplied.
    EXPECT_EQ(multi->GetTemplatePath(), CString(c.version >= 6 ? u"C:\\Templates\\shop.mrvctc" : u""));
    EXPECT_FALSE(multi->GetWeldmentTemplate());
    EXPECT_TRUE(part->hasCostingData);
    EXPECT_TRUE(env->TemporaryFiles().empty());
  }
}

// The embedded copy: the rows the configuration uses, written as bytes and read back as a private
// temporary template file registered with the project; a configuration without template writes 0.
TEST_F(ConfigurationDataRecord, EmbeddedTemplateRoundTrip) {
  const CString shop = env->File("shop.mrvctc");
  env->MakeMultibodyTemplate(shop, {1, 2});

  ConfigurationData withTemplate(1, part.get());
  withTemplate.GetWorkingTemplatePath() = shop;
  ConfigurationData without(2, part.get());
  std::vector<uint8_t> bytes[2];
  int i = 0;
  for (ConfigurationData* configuration : {&withTemplate, &without}) {
    bytes[i++] = Bytes([&](mvuStreamWriter& writer) {
      writer << 15;
      configuration->Write(writer);
    });
  }
  // Record: operation names (flag, count), then the template's byte count.
  auto templateCount = [](const std::vector<uint8_t>& record) {
    int32_t count = 0;
    std::memcpy(&count, record.data() + 4 + 1 + 4, 4);
    return count;
  };
  EXPECT_GT(templateCount(bytes[0]), 0);
  EXPECT_EQ(templateCount(bytes[1]), 0);

  ConfigurationData readWithout(2, part.get());
  mvuStreamReader plain = Reader(bytes[1]);
  readWithout.Read(plain);
  EXPECT_TRUE(readWithout.GetWorkingTemplatePath().IsEmpty());
  EXPECT_TRUE(env->TemporaryFiles().empty());

  ConfigurationData readWith(1, part.get());
  mvuStreamReader reader = Reader(bytes[0]);
  readWith.Read(reader);
  const CString working = readWith.GetWorkingTemplatePath();
  ASSERT_FALSE(working.IsEmpty());
  EXPECT_NE(working, shop);
  EXPECT_EQ(env->TemporaryFiles(), std::vector<std::string>{mrv::path::GetFileName(working).ToUtf8()});
  const std::vector<CString>& registered = project->GetTemporaryFiles();
  EXPECT_NE(std::find(registered.begin(), registered.end(), mrv::path::GetFileName(working)), registered.end());
  std::unique_ptr<TemplateInterface> opened = env->bridge.manager->OpenTemplate(2, working);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->IsValidDocType());
}

// Damaged records: a read error, nothing taken into the configuration, no temporary file.
TEST_F(ConfigurationDataRecord, DamagedRecordChangesNothing) {
  const std::string notATemplate = "plain text where a template database belongs, long enough to be bytes";
  struct Case {
    const char* what;
    StoredConfiguration stored;
  } cases[] = {
      {"template count beyond the stream", [] {
         StoredConfiguration c;
         c.templateCount = 1000000;
         return c;
       }()},
      {"template bytes that are no database", [&] {
         StoredConfiguration c;
         c.templateBytes.assign(notATemplate.begin(), notATemplate.end());
         return c;
       }()},
      {"a custom operation of a stand-in", [] {
         StoredConfiguration c;
         c.customOperations = 1;
         return c;
       }()},
      {"a weld feature of a kind without a class", [] {
         StoredConfiguration c;
         c.weldKind = 0;
         return c;
       }()},
      {"an unknown weld feature kind", [] {
         StoredConfiguration c;
         c.weldKind = 7;
         return c;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigurationData configuration(1, part.get());
    configuration.SetTotalQuantity(42);
    const std::vector<uint8_t> bytes = Bytes([&](mvuStreamWriter& writer) {
      writer << 15;
      WriteStoredConfiguration(writer, 15, c.stored);
    });
    mvuStreamReader reader = Reader(bytes);
    EXPECT_THROW(configuration.Read(reader), mvuStreamReader::mvuReadError);
    EXPECT_EQ(configuration.GetTotalQuantity(), 42);
    EXPECT_TRUE(configuration.GetCustomOperations().empty());
    EXPECT_TRUE(configuration.GetWeldFeatures().empty());
    EXPECT_TRUE(configuration.GetWorkingTemplatePath().IsEmpty());
    EXPECT_TRUE(env->TemporaryFiles().empty());
    CostingReadProblem::Take();
  }
}

// The assembly operation is made by the configuration itself, not the factory: it is created, written,
// read, copied with its configuration and freed, and nothing of it outlives its owners.
TEST_F(ConfigurationDataRecord, AssemblyOperationRoundTrip) {
  const int32_t live = Weldment::CountLiveCustomOperations();
  {
    ConfigurationData configuration(1, part.get());
    auto* made = dynamic_cast<Weldment::AssemblyOperation*>(Weldment::CreateCustomOperation(10, &configuration));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetUnitType(), 29);
    EXPECT_EQ(made->GetHourlyRate(), 0.0);
    EXPECT_FALSE(made->IsHourlyRateSetByUser());
    made->SetName(u"Assemble");
    made->SetTimeSeconds(1800.0);
    made->SetHourlyRate(60.0, true);
    made->SetUnitType(30);
    configuration.AddCustomOperation(made);

    const std::vector<uint8_t> bytes = Bytes([&](mvuStreamWriter& writer) {
      writer << 15;
      configuration.Write(writer);
    });
    ConfigurationData read(1, part.get());
    mvuStreamReader reader = Reader(bytes);
    read.Read(reader);
    ConfigurationData copied(read, part.get(), 2);
    for (ConfigurationData* owner : {&read, &copied}) {
      ASSERT_EQ(owner->GetCustomOperations().size(), 1u);
      auto* operation = dynamic_cast<Weldment::AssemblyOperation*>(owner->GetCustomOperations().front());
      ASSERT_NE(operation, nullptr);
      EXPECT_NE(operation, made);
      EXPECT_EQ(operation->GetOwner(), owner);
      EXPECT_EQ(operation->GetName(), CString(u"Assemble"));
      EXPECT_EQ(operation->GetTimeSeconds(), 1800.0);
      EXPECT_EQ(operation->GetHourlyRate(), 60.0);
      EXPECT_EQ(operation->GetUnitType(), 30);
    }
    EXPECT_NE(copied.GetCustomOperations().front(), read.GetCustomOperations().front());
    const std::vector<uint8_t> again = Bytes([&](mvuStreamWriter& writer) {
      writer << 15;
      read.Write(writer);
    });
    EXPECT_EQ(again, bytes);
    copied.RemoveCustomOperation(copied.GetCustomOperations().front());
    EXPECT_TRUE(copied.GetCustomOperations().empty());
  }
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), live);
}

// The fuzz seeds of assembly operations in a configuration record (after their first byte, the fuzz plan):
// two read whole with their values, and ids counted past the stream end the read with nothing taken.
TEST_F(ConfigurationDataRecord, AssemblyOperationSeedsReadWholeOrNotAtAll) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  auto seed = [&](const char* name) {
    std::ifstream in(std::string(root) + "/fuzz/corpus/configuration_record/" + name, std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (!bytes.empty()) bytes.erase(bytes.begin());
    return bytes;
  };
  const int32_t live = Weldment::CountLiveCustomOperations();
  {
    const std::vector<uint8_t> whole = seed("record-assembly-operations-v15.bin");
    ASSERT_FALSE(whole.empty());
    ConfigurationData configuration(1, part.get());
    mvuStreamReader reader = Reader(whole);
    configuration.Read(reader);
    ASSERT_EQ(configuration.GetCustomOperations().size(), 2u);
    auto* first = dynamic_cast<Weldment::AssemblyOperation*>(configuration.GetCustomOperations().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), CString(u"Assemble"));
    EXPECT_EQ(first->GetTimeSeconds(), 1800.0);
    EXPECT_EQ(first->GetHourlyRate(), 60.0);
    EXPECT_TRUE(first->IsHourlyRateSetByUser());

    const std::vector<uint8_t> damaged = seed("fault-assembly-operation-ids-beyond-the-stream.bin");
    ASSERT_FALSE(damaged.empty());
    ConfigurationData untouched(2, part.get());
    mvuStreamReader damagedReader = Reader(damaged);
    EXPECT_THROW(untouched.Read(damagedReader), mvuStreamReader::mvuReadError);
    EXPECT_TRUE(untouched.GetCustomOperations().empty());
    CostingReadProblem::Take();
  }
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), live);
}

namespace {

// A body that carries an embedded machining template and records the file it is pointed at.
class ExtractingBody : public configtest::ConfigTestBody {
 public:
  using ConfigTestBody::ConfigTestBody;
  const CString& GetWorkingTemplatePath() override { return working; }
  bool OpenTemplateFile(CString path) override {
    opened.push_back(path);
    return true;
  }
  CString working;
  std::vector<CString> opened;
};

}  // namespace

// Extraction writes the body's template as "<body name>__<template file name>" inside the folder, one
// plain component whatever the body is called; a file already there is kept and the body is pointed at it.
TEST_F(ConfigurationDataRecord, ExportBodyTemplateNeverLeavesTheFolderNorOverwrites) {
  const CString working = env->File("working.mrvctm");
  {
    std::unique_ptr<TemplateInterface> created = env->bridge.manager->CreateTemplate(1);
    auto* machining = dynamic_cast<MachiningTemplateInterface*>(created.get());
    ASSERT_TRUE(machining && machining->SaveAs(working, false, true));
  }
  const std::string folder = env->File("out").ToUtf8();
  std::filesystem::create_directories(folder);
  ConfigurationData configuration(1, part.get());
  struct Case {
    const char16_t* bodyName;
    const char* file;
  } cases[] = {
      {u"Body 1", "Body 1__shop.mrvctm"},
      {u"../../escape", "_.._escape__shop.mrvctm"},
  };
  for (const Case& c : cases) {
    ExtractingBody body(1, &configuration, mvuPersistentID());
    body.name = c.bodyName;
    body.templatePath = u"C:\\Templates\\shop.mrvctm";
    body.working = working;
    configuration.ExportBodyTemplate(&body, CString::FromUtf8(folder), false);
    const std::string target = folder + "/" + c.file;
    EXPECT_TRUE(std::filesystem::is_regular_file(target)) << c.file;
    EXPECT_EQ(body.opened, std::vector<CString>{CString::FromUtf8(target)});
  }
  EXPECT_FALSE(std::filesystem::exists(env->File("escape__shop.mrvctm").ToUtf8()));

  // Already there: kept as it is, and still used.
  const std::string existing = folder + "/Body 2__shop.mrvctm";
  std::ofstream(existing) << "the user's own file";
  ExtractingBody body(1, &configuration, mvuPersistentID());
  body.name = u"Body 2";
  body.templatePath = u"shop.mrvctm";
  body.working = working;
  configuration.ExportBodyTemplate(&body, CString::FromUtf8(folder), false);
  std::ifstream in(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
  EXPECT_EQ(body.opened, std::vector<CString>{CString::FromUtf8(existing)});
}

}  // namespace recordtest::config_record_test
