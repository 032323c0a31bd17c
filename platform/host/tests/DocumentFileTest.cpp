// The document package: round trips, hand-made packages of every kind, damaged packages and atomic saves.
#include "host/DocumentFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "HostModelTestSupport.h"

using namespace Morvhost;
using hosttest::ScratchFolder;

// Drives DocumentFile::Write and DocumentFile::Read through real files, each test in a scratch
// folder of its own. Packages come from three sources: a ModelDescription that Write saves,
// model.xml text packed by the test helpers, and valid or crafted bytes that are altered or copied
// from the source tree. Good packages are compared field by field after reading. Bad ones must
// fail with a message that names the file, while the file and, where checked, the caller's output
// stay as they were. No state passes from one test to the next.
TEST(DocumentFile, RoundTripKeepsEveryDocumentField) {
  ScratchFolder folder;
  ModelDescription d = hosttest::PartDescription();
  // The type must become an assembly before components are added, since Read refuses components in
  // a part.
  d.type = mrvDocASSEMBLY;
  d.configurations[0].components = {hosttest::Component(u"bracket-1", u"C:\\parts\\bracket.mrvprt", 0),
                                    hosttest::Component(u"plate-2", u"plate.mrvprt")};
  d.configurations[0].components[1].configuration = u"Thick";
  // One third has no finite binary or decimal form. A writer that printed too few digits would
  // bring back a neighbouring double and fail the exact comparison below.
  d.configurations[0].components[1].transform[11] = -1.0 / 3.0;
  // The three marks are split over the two components, so a reader that swapped them, or applied
  // one component's marks to the other, is caught.
  d.configurations[0].components[0].excluded = true;
  d.configurations[0].components[1].library = true;
  d.configurations[0].components[1].partshelf = true;
  // One byte more than 1 MiB, so copying in power-of-two blocks leaves a remainder. The fill steps
  // by 138 modulo 251 (0, 138, 25, 163, ...) and repeats every 251 bytes, which does not line up
  // with such blocks: a lost or repeated block changes the content.
  std::string big(1048577, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
  d.streams["WELDMENT_STORAGE"] = std::vector<uint8_t>(big.begin(), big.end());
  // A stream without bytes must come back as an entry of its own. A reader that dropped it would
  // fail the comparison of all streams at the end.
  d.streams["EMPTY"] = {};
  // The name needs characters outside ASCII and the value holds the characters XML reserves, so
  // both the encoding and the attribute escaping are put to use.
  d.properties.push_back({u"Ünïcode ✓", u"a<b>&\"c\""});

  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("a.mrvasm"), error)) << error;
  ModelDescription back;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("a.mrvasm"), back, error)) << error;

  EXPECT_EQ(back.type, mrvDocASSEMBLY);
  EXPECT_EQ(back.path, folder.Path("a.mrvasm"));
  EXPECT_EQ(back.activeConfiguration, u"Default");
  ASSERT_EQ(back.configurations.size(), 2u);
  EXPECT_EQ(back.configurations[1].id, 7);
  EXPECT_EQ(back.configurations[0].material, u"S235");
  EXPECT_EQ(back.configurations[0].materialDatabase, u"steels");
  ASSERT_EQ(back.configurations[0].properties.size(), 1u);
  EXPECT_EQ(back.configurations[0].properties[0].value, u"12.5");
  // One property came with PartDescription and one was pushed above, so the new one at index 1
  // also shows that the order is kept.
  ASSERT_EQ(back.properties.size(), 2u);
  EXPECT_EQ(back.properties[1].name, CString(u"Ünïcode ✓"));
  EXPECT_EQ(back.properties[1].value, u"a<b>&\"c\"");
  EXPECT_EQ(back.settings, d.settings);
  ASSERT_EQ(back.configurations[0].components.size(), 2u);
  const ModelComponent& c = back.configurations[0].components[1];
  EXPECT_EQ(c.configuration, u"Thick");
  EXPECT_EQ(c.suppression, 2);
  EXPECT_EQ(c.transform[11], -1.0 / 3.0);  // exact: shortest round-trip text
  EXPECT_EQ(back.configurations[0].components[0].path, u"C:\\parts\\bracket.mrvprt");
  // The costing marks, each kept on its own component.
  EXPECT_TRUE(back.configurations[0].components[0].excluded);
  EXPECT_FALSE(back.configurations[0].components[0].library || back.configurations[0].components[0].partshelf);
  EXPECT_TRUE(c.library && c.partshelf && !c.excluded);
  EXPECT_EQ(back.streams, d.streams);
}

// The round trip would not notice a mistake that Write and Read share. Here the XML is written by
// hand, so Read has to accept the format on its own, from packages that hold nothing but
// model.xml.
TEST(DocumentFile, HandMadePackagesOfEveryKindRead) {
  ScratchFolder folder;
  struct Case {
    int type;
    std::string body;
  } cases[] = {
      {mrvDocPART, "<properties><property name=\"Cost\" value=\"3\"/></properties>"},
      {mrvDocASSEMBLY,
       "<components><component name=\"p-1\" path=\"p.mrvprt\" suppression=\"3\" transform=\"1 0 0 0 1 0 0 0 1 0 0 "
       "0.25\"/></components>"},
      {mrvDocDRAWING, ""},
  };
  for (const Case& c : cases) {
    // The file name has no extension, so the kind has to come from the type field inside
    // model.xml.
    std::string file = folder.File("doc" + std::to_string(c.type));
    ASSERT_TRUE(hosttest::WritePackage(file, {{"model.xml", hosttest::MinimalModelXml(c.type, c.body)}}));
    ModelDescription d;
    std::string error;
    ASSERT_TRUE(DocumentFile::Read(CString::FromUtf8(file), d, error)) << c.type << ": " << error;
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.configurations.size(), 1u);
  }
}

// Each case makes one bad file from scratch or from a good package, and a single loop checks the
// same promises for all of them: Read fails, says where and why, and changes neither its output
// nor the file.
TEST(DocumentFile, DamagedPackagesGiveAClearErrorAndStayUntouched) {
  ScratchFolder folder;
  // A valid document to damage.
  ModelDescription d = hosttest::PartDescription();
  d.streams["WELDMENT_STORAGE"] = std::vector<uint8_t>(4000, 0x5A);
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("good.mrvprt"), error)) << error;
  std::string good = hosttest::ReadBytes(folder.File("good.mrvprt"));
  std::string flipped = good;
  // The search starts at offset 10 to step over the first entry's signature at offset 0.
  size_t at = flipped.find("PK\x03\x04", 10);  // second local entry: the stream's data follows its header
  ASSERT_NE(at, std::string::npos);
  // ZIP numbers are little-endian: bytes 2C 01 give 0x012C, which is 300. The casts to uint8_t
  // keep bytes of 0x80 and above from being sign-extended into the result.
  auto u16 = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(flipped[i]) | static_cast<uint8_t>(flipped[i + 1]) << 8); };
  // A local header has 30 fixed bytes, then the name and the extra field, whose lengths stand at
  // 26 and 28. For the 24 characters of streams/WELDMENT_STORAGE and no extra field, the data
  // begins at 54.
  size_t data = at + 30 + u16(at + 26) + u16(at + 28);
  // These are the low 16 bits of the compressed size, enough for a 4000-byte stream.
  size_t stored = u16(at + 18);
  // A writer may leave the size in the local header at zero and give it after the data. The flip
  // would then miss the stream, so the test stops here instead.
  ASSERT_GT(stored, 2u);
  // One bit changes in the middle of the compressed data. The headers and the directory stay
  // valid, so the package still opens and the damage shows when the stream is read.
  flipped[data + stored / 2] ^= 0x40;

  const std::string streamsList = "<streams><stream name=\"S\" size=\"3\"/></streams>";
  // The lambdas that capture by reference use good, flipped and streamsList, so they have to run
  // while this test's locals exist.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* expected;
  } cases[] = {
      {"empty file", [](const std::string& f) { hosttest::WriteBytes(f, ""); }, "not a host document"},
      {"plain text", [](const std::string& f) { hosttest::WriteBytes(f, "hello, not a zip"); }, "not a host document"},
      {"truncated", [&](const std::string& f) { hosttest::WriteBytes(f, good.substr(0, good.size() / 2)); },
       "not a host document"},
      {"flipped byte", [&](const std::string& f) { hosttest::WriteBytes(f, flipped); }, "damaged"},
      {"no model", [](const std::string& f) { hosttest::WritePackage(f, {{"streams/S", "abc"}}); }, "model.xml is missing"},
      {"zip of something else", [](const std::string& f) { hosttest::WritePackage(f, {{"notes.txt", "hi"}}); },
       "model.xml is missing"},
      {"not xml", [](const std::string& f) { hosttest::WritePackage(f, {{"model.xml", "<a><b></a>"}}); },
       "not readable XML"},
      {"missing type",
       [](const std::string& f) {
         hosttest::WritePackage(f, {{"model.xml", "<morvane-document version=\"1\" active-configuration=\"D\"/>"}});
       },
       "missing field \"type\""},
      {"wrong type", [](const std::string& f) { hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(7)}}); },
       "field \"type\""},
      {"short transform",
       [](const std::string& f) {
         // Three numbers stand where the accepted assembly in the test above gives twelve.
         hosttest::WritePackage(
             f, {{"model.xml", hosttest::MinimalModelXml(2, "<components><component name=\"a\" path=\"a.mrvprt\" "
                                                            "suppression=\"2\" transform=\"1 2 3\"/></components>")}});
       },
       "transform"},
      {"components in a part",
       [](const std::string& f) {
         // Even an element without any component in it is refused in a part.
         hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(1, "<components/>")}});
       },
       "only assemblies"},
      {"unknown active configuration",
       [](const std::string& f) {
         std::string xml = hosttest::MinimalModelXml(1);
         // The count 30 is the exact length of the text searched for, quotes included. If the
         // helper's wording changed, find would give npos and replace would throw, so the case
         // cannot pass unnoticed on unchanged XML.
         xml.replace(xml.find("active-configuration=\"Default\""), 30, "active-configuration=\"Other\"");
         hosttest::WritePackage(f, {{"model.xml", xml}});
       },
       "does not exist"},
      {"stream shorter than listed",
       [&](const std::string& f) {
         hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(1, "", streamsList)}, {"streams/S", "ab"}});
       },
       "the file is damaged: storage stream \"S\" holds 2 bytes, model.xml lists 3"},
      {"stream listed but missing",
       [&](const std::string& f) {
         hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(1, "", streamsList)}});
       },
       "listed but missing"},
      {"stream not listed",
       [](const std::string& f) {
         // The reverse of the case before: the bytes are there but model.xml does not mention
         // them. The list and the entries must agree in both directions.
         hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(1)}, {"streams/S", "abc"}});
       },
       "not listed"},
      {"escaping entry",
       [](const std::string& f) {
         hosttest::WritePackage(f, {{"model.xml", hosttest::MinimalModelXml(1)}, {"../evil", "x"}});
       },
       "unexpected entry"},
  };
  for (const Case& c : cases) {
    std::string file = folder.File("bad.mrvprt");
    c.make(file);
    std::string before = hosttest::ReadBytes(file);
    // The output starts with two configurations while MinimalModelXml gives one, so a Read that
    // filled it before failing would change the count.
    ModelDescription out = hosttest::PartDescription();
    std::string message;
    EXPECT_FALSE(DocumentFile::Read(CString::FromUtf8(file), out, message)) << c.name;
    EXPECT_NE(message.find(file), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(out.configurations.size(), 2u) << c.name << ": output changed on failure";
    EXPECT_EQ(hosttest::ReadBytes(file), before) << c.name;
  }
}

TEST(DocumentFile, StoredSizeLargerThanTheFileIsRefused) {
  ScratchFolder folder;
  ModelDescription d = hosttest::PartDescription();
  d.streams["S"] = std::vector<uint8_t>(3000, 1);
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("x.mrvprt"), error)) << error;
  // Raise the stream's compressed size in its central directory record beyond the file's size.
  std::string bytes = hosttest::ReadBytes(folder.File("x.mrvprt"));
  // The last central directory record belongs to the stream, which is stored after model.xml. The
  // name check below confirms it before any byte is changed.
  size_t central = bytes.rfind("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  ASSERT_NE(bytes.find("streams/S", central), std::string::npos);
  // The compressed size starts at offset 20 of the record, low byte first. Two bytes of 0x7F make
  // its lower half 0x7F7F, or 32639.
  bytes[central + 20] = '\x7F';
  bytes[central + 21] = '\x7F';
  hosttest::WriteBytes(folder.File("x.mrvprt"), bytes);
  ModelDescription out;
  EXPECT_FALSE(DocumentFile::Read(folder.Path("x.mrvprt"), out, error));
  EXPECT_NE(error.find("x.mrvprt"), std::string::npos) << error;
}

TEST(DocumentFile, SaveReplacesWholeOrNotAtAll) {
  ScratchFolder folder;
  ModelDescription d = hosttest::PartDescription();
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("p.mrvprt"), error)) << error;
  d.properties[0].value = u"Changed";
  ASSERT_TRUE(DocumentFile::Write(d, folder.Path("p.mrvprt"), error)) << error;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.mrvprt"});  // no temporary file left behind
  ModelDescription back;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("p.mrvprt"), back, error));
  EXPECT_EQ(back.properties[0].value, u"Changed");

  // Three writes now fail for different reasons: a stream name that leaves the package, a folder
  // that does not exist and a description without configurations. The last folder listing shows
  // that none of them left a file behind, temporary or otherwise.
  d.streams["../escape"] = {1};
  std::string before = hosttest::ReadBytes(folder.File("p.mrvprt"));
  EXPECT_FALSE(DocumentFile::Write(d, folder.Path("p.mrvprt"), error));
  EXPECT_NE(error.find("../escape"), std::string::npos);
  EXPECT_EQ(hosttest::ReadBytes(folder.File("p.mrvprt")), before);
  EXPECT_FALSE(DocumentFile::Write(hosttest::PartDescription(), folder.Path("missing/p.mrvprt"), error));
  ModelDescription noConfiguration;
  EXPECT_FALSE(DocumentFile::Write(noConfiguration, folder.Path("n.mrvprt"), error));
  EXPECT_NE(error.find("not written"), std::string::npos) << error;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.mrvprt"});
}

// Inputs that once overflowed the stack (features nested 16,000 deep) or allocated an entry's stated
// 512 MiB before reading a byte of it (a 137-byte package): each is refused as damage, named, untouched.
TEST(DocumentFile, CraftedPackagesAreRefusedWithoutDeepRecursionOrStatedSizeAllocation) {
  ScratchFolder folder;
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  // The stated 536870911 bytes are 512 MiB less one. The message has to report 0 bytes read
  // against that figure.
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"fault2-features-16000-deep.mrvprt", "features are nested more than 256 levels deep"},
      {"fault6-entry-states-512MiB.mrvprt", "model.xml is truncated (0 of 536870911 bytes)"},
  };
  for (const Case& c : cases) {
    const std::string bytes = hosttest::ReadBytes(std::string(root) + "/fuzz/corpus/host_document/" + c.input);
    // An input that came back empty would exercise the empty-file refusal instead of the crafted
    // one.
    ASSERT_FALSE(bytes.empty()) << c.input;
    const std::string file = folder.File("crafted.mrvprt");
    hosttest::WriteBytes(file, bytes);
    ModelDescription out;
    std::string message;
    EXPECT_FALSE(DocumentFile::Read(CString::FromUtf8(file), out, message)) << c.input;
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // message begins with the file's path.
    EXPECT_EQ(message.rfind(file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.input << ": " << message;
    EXPECT_EQ(hosttest::ReadBytes(file), bytes) << c.input;
  }
}
