// The host windows the main job's sample scripts saved after costing (task pane and costing tab), at 96 and
// 144 DPI, against references a person has looked at. The pictures come from the sample script tests, which
// run first (CTest fixture); MRV_WRITE_REFERENCES=1 copies them over the references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/draw/ImageCompare.h"

namespace {

namespace fs = std::filesystem;

TEST(HostMainWindow, PicturesOfTheSampleScriptsAfterCostingMatchTheirReferences) {
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  const fs::path reference = fs::path(MRV_SOURCE_ROOT) / "automation/tests/reference";
  for (const char* sample : {"machined-block", "turned-shaft", "sheet-metal-bracket", "cast-housing", "plastic-cover",
                             "printed-bracket", "welded-frame"})
    for (int dpi : {96, 144}) {
      const std::string name = std::string(sample) + "-" + std::to_string(dpi) + ".png";
      SCOPED_TRACE(name);
      const fs::path actual = fs::path(MRV_SAMPLE_PICTURES) / name;
      ASSERT_TRUE(fs::exists(actual)) << "no picture; the sample script's test writes " << actual;
      if (write && std::string(write) == "1")
        fs::copy_file(actual, reference / name, fs::copy_options::overwrite_existing);
      ASSERT_TRUE(fs::exists(reference / name)) << "no reference; MRV_WRITE_REFERENCES=1 writes " << reference / name;
      EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference / name, 0), "") << "picture at " << actual;
    }
}

}  // namespace
