// A part's costing data read back from its document: the whole configuration list, or one configuration
// record, with its bodies, custom operations, setups, weld features and embedded template, in a stand-in
// part of two bodies; or, as another part reads a referenced document's data, one body's property text
// from it. The first input byte picks the read (bit 0: one configuration record; bit 1: the text of body
// "Body A" of configuration 3, its kind from bits 2-5) and the stream's manners (0x80: cannot tell its
// size, 0x40: short reads); the rest is the stream, starting with its format version. Contracts: damage ends in mvuReadError, a damaged record leaves no file in the
// private temporary folder, and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "FakePartDocument.h"
#include "FuzzSupport.h"
#include "PartConfigurationManager.h"
#include "RecordSetting.h"
#include "EmbeddedTemplate.h"
#include "mvuStreamReader.h"
#include "../../common/tests/FakeArchiveStream.h"

#include "base/TempFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RecordSetting& setting = fuzz::TheRecordSetting();
  if (size < 1) return 0;
  // The recording factories log every call for the record tests; over a fuzzing run that log would grow
  // without end.
  std::vector<std::string>().swap(configtest::FactoryLog());
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const uint8_t plan = data[0];
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  bool damaged = false;
  try {
    mvuStreamReader reader(&stream);
    reader.ReadVersion();
    if (plan & 2) {
      Weldment::ConfigurationManager stored(nullptr);
      stored.GetBodyPropertyTextFromStream(reader, 3, u"Body A", nullptr, ((plan >> 2) & 0xF) % 9);
    } else if (plan & 1) {
      Weldment::ConfigurationData configuration(1, setting.Part());
      configuration.Read(reader);
    } else {
      Weldment::ConfigurationManager manager(setting.Part());
      manager.Read(reader);
    }
  } catch (const mvuStreamReader::mvuReadError&) {
    damaged = true;
  }
  Weldment::CostingReadProblem::Take();
  const std::vector<std::string> files = fuzz::PrivateTemporaryFiles();
  if (damaged) fuzz::Require(files.empty(), "a damaged record leaves no temporary file");
  // A record read whole may have extracted its template; the next input starts without it.
  for (const std::string& file : files) std::filesystem::remove_all(file);
  fuzz::Require(stream.refs == 1, "the reader lets go of the stream");
  return 0;
}
