// Machining feature records read back from a body's costing data: a hole (its setups, steps, added
// operations and sub-holes), a hole pattern (its member holes), a stock side's facing (its face
// references, which resolve to nothing here, and passes), a milling feature (its passes and the hole of
// hole mode) or a removal volume (its passes, faces and kept host body), over a real template, or a whole
// machined body's record (made without a document). The first input byte picks the record (bit 4: removal
// volume, else bit 3: machined body, else bit 0: pattern, else bit 1: facing, else bit 2: milling) and the
// stream's manners (0x80: cannot tell its size, 0x40: short reads); the rest is the stream, starting with
// its format version. Contracts: damage ends in mvuReadError, the feature or body is destroyed cleanly
// whatever was read, and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FakeMachiningBody.h"
#include "FuzzSupport.h"
// The engine's headers take the host's types from its precompiled header.
#include "host/GeometryInterfaces.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "VolumeFeature.h"
#include "mvmFaceFeat.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"
#include "mvuStreamReader.h"
#include "../../common/tests/FakeArchiveStream.h"

namespace {

using namespace Weldment;
using namespace Weldment::machiningtest;

struct HoleBody : FakeMachiningBody, mvmHoleBodyInterface {
  mvuVec3d GetStockDirection() override { return mvuVec3d(0, 0, 1); }
  void RemoveCutPath(const CString&) override {}
  bool IsCutPathResetSet() override { return false; }
  void ExpandCompoundHole(mvmHoleStepOwnerInterface&) override {}
  void SelectFaces(const std::vector<IDispatch*>&, bool) override {}
};

// The process-wide setting the records are read in: texts, units and a template with one material and
// one machine, made once.
struct Setting {
  Setting() {
    fuzz::Scratch();
    setenv("MRV_SOURCE_DIR", MRV_FUZZ_SOURCE_DIR, 0);
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    body.machiningTemplate = store->Get();
    const int material = store->AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    body.machineIds = {store->AddMachine(45.0, 15.0, 0.0, 1e6)};
  }
  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  HoleBody body;
};

Setting& TheSetting() {
  static Setting* setting = new Setting();  // kept to the end of the process: the template outlives inputs
  return *setting;
}

MachiningBody* EngineBody() {
  static char body;
  return reinterpret_cast<MachiningBody*>(&body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setting& setting = TheSetting();
  if (size < 1) return 0;
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const uint8_t plan = data[0];
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  mvmGeometricWrapper wrapper;
  wrapper.SelectBody(EngineBody());
  try {
    mvuStreamReader reader(&stream);
    reader.ReadVersion();
    if (plan & 0x10) {
      VolumeFeatureInterface* volume =
          VolumeFeatureFactory::Instance().Create(mvmFeatureTypeEnum::RemovalVolume, &setting.body, &wrapper);
      fuzz::Require(volume != nullptr, "the volume factory makes a removal volume");
      try {
        volume->Read(reader);
      } catch (...) {
        VolumeFeatureFactory::Instance().Destroy(volume);
        throw;
      }
      VolumeFeatureFactory::Instance().Destroy(volume);
    } else if (plan & 8) {
      MachiningBody body(nullptr, mvuPersistentID());
      body.Read(reader);
    } else if (plan & 1) {
      mvmPatternedHoleInterface* pattern =
          mvmPatternedHoleFactory::Instance().Create(mvmFeatureTypeEnum::PatternedHole, &setting.body, &wrapper, 0);
      fuzz::Require(pattern != nullptr, "the pattern factory makes a pattern");
      try {
        pattern->Read(reader);
      } catch (...) {
        mvmPatternedHoleFactory::Instance().Destroy(pattern);
        throw;
      }
      mvmPatternedHoleFactory::Instance().Destroy(pattern);
    } else if (plan & 2) {
      std::vector<CComPtr<IDispatch>> noFaces;
      mvmFaceFeatInterface* face = mvmFaceFactory::Instance().Create(mvmFeatureTypeEnum::Facing, &setting.body,
                                                                      nullptr, noFaces, 0.0, StockSidePlusX);
      fuzz::Require(face != nullptr, "the face factory makes a facing");
      try {
        face->Read(reader);
      } catch (...) {
        mvmFaceFactory::Instance().Destroy(face);
        throw;
      }
      mvmFaceFactory::Instance().Destroy(face);
    } else if (plan & 4) {
      mvmMillingFeatInterface* milling =
          mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, &setting.body, &wrapper, 0);
      fuzz::Require(milling != nullptr, "the milling factory makes a milling feature");
      try {
        milling->Read(reader);
      } catch (...) {
        mvmMillFeatFactory::Instance().Destroy(milling);
        throw;
      }
      mvmMillFeatFactory::Instance().Destroy(milling);
    } else {
      mvmHoleInterface* hole =
          mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, &setting.body, &wrapper, 0, nullptr);
      fuzz::Require(hole != nullptr, "the hole factory makes a hole");
      try {
        hole->Read(reader);
      } catch (...) {
        mvmHoleFactory::Instance().Destroy(hole);
        throw;
      }
      mvmHoleFactory::Instance().Destroy(hole);
    }
  } catch (const mvuStreamReader::mvuReadError&) {
  }
  fuzz::Require(stream.refs == 1, "the reader lets go of the stream");
  return 0;
}
