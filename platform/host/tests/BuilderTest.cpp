// The test builder and the sample documents: measures stay consistent as features are added, a built
// part opens in the host with its bodies, recogniser and persistent references, and the checked-in
// samples read back equal to what the builder makes (MRV_WRITE_SAMPLES=1 rewrites them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/DocumentFile.h"
#include "host/GeometryObjects.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

using host::TestModelBuilder;
using host::Vec3;
constexpr double kPi = std::numbers::pi;

TEST(TestModelBuilder, FeaturesCutTheirVolumeAndClaimIdsOnce) {
  TestModelBuilder b;
  // Lengths are in metres, and Hole takes a diameter and a depth. Each feature changes the volume
  // and face list of the block and claims the next feature id, so the order of this chain fixes
  // the numbers checked below.
  b.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.008, 0.02).Hole(0.008, 0.02).Pocket(0.01, 0.02, 0.03);
  const host::GeomBody& body = b.Geometry().bodies[0];
  // Two cylinders of radius 0.004, half of the 0.008 passed to Hole: 2 x pi x 0.004 x 0.004 x 0.02
  // is about 2.01e-6.
  double holes = 2 * kPi * 0.004 * 0.004 * 0.02;
  // The block holds 1.2e-4 and the pocket takes 6e-6, which leaves about 1.1199e-4 with the holes
  // gone. The tolerance only allows for rounding.
  EXPECT_NEAR(body.volume, 0.1 * 0.06 * 0.02 - holes - 0.02 * 0.03 * 0.01, 1e-15);
  EXPECT_EQ(body.recognised.holes[0].id, 1);
  EXPECT_EQ(body.recognised.holes[1].id, 2);
  // Holes and milled features share one run of ids: the pocket gets 3 and does not start again at
  // 1.
  EXPECT_EQ(body.recognised.milling[0].id, 3);
  EXPECT_EQ(b.LastFeatureId(), 3);
  // Six faces of the block, one wall for each hole, and five for the pocket: four sides and a
  // floor. New faces go to the end, so index 6 is the first hole's cylinder.
  EXPECT_EQ(body.faces.size(), 6u + 2u + 5u);
  EXPECT_TRUE(body.recognised.holes[0].faces.size() == 1 && body.faces[6].surface == host::SurfaceKind::Cylinder);
  // A hole needs a body to cut. A fresh builder has none and throws instead of making an empty
  // one.
  EXPECT_THROW(TestModelBuilder().Hole(0.01, 0.01), std::logic_error);
  // The pocket measures 0.02 each way and the block only 0.01. The builder refuses it, as the
  // volume left would be negative.
  EXPECT_THROW(TestModelBuilder().Block("B", {0, 0, 0}, {0.01, 0.01, 0.01}).Pocket(0.02, 0.02, 0.02), std::logic_error);

  // Part wraps the geometry unchanged in a single configuration, which also becomes the active
  // one.
  Morvhost::ModelDescription part = b.Part("Default", "Steel");
  ASSERT_EQ(part.configurations.size(), 1u);
  EXPECT_EQ(part.type, Morvhost::mrvDocPART);
  EXPECT_EQ(part.configurations[0].geometry, b.Geometry());
  EXPECT_EQ(part.activeConfiguration, CString(u"Default"));
}

TEST(TestModelBuilder, BuiltPartServesItsGeometryThroughTheDocument) {
  // Taken before the application exists and read after the inner block, so it covers the
  // application, the document and each object handed out between.
  auto mark = com::RefLedger::Snapshot();
  {
    auto app = Morvhost::HostApplication::Create();
    auto doc = app->AddDocument(TestModelBuilder()
                                    .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
                                    .Hole(0.008, 0.02)
                                    .Feature("Boss-Extrude1", "Extrusion")
                                    .Part());
    CComQIPtr<Morvhost::IPartDocument> part(static_cast<Morvhost::IModelDocument*>(doc.p));
    ASSERT_TRUE(part);
    VARIANT bodies;
    ASSERT_EQ(part->GetBodies(0, VARIANT_TRUE, &bodies), S_OK);
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    LONG index = 0;
    IDispatch* first = nullptr;
    SafeArrayGetElement(bodies.parray, &index, &first);
    // Clearing the array here is fine because first has its own reference from
    // SafeArrayGetElement. body then takes another by query, after which first is released.
    VariantClear(&bodies);
    CComQIPtr<Morvhost::IBody> body(com::AsUnknown(first));
    first->Release();
    ASSERT_TRUE(body);

    // The recogniser comes from the part document by interface query.
    CComQIPtr<MVInternalLib::IMachiningFeatureRecognizer> recognizer(static_cast<Morvhost::IModelDocument*>(doc.p));
    ASSERT_TRUE(recognizer);
    const double a[3] = {0, 0, 1};
    ASSERT_EQ(recognizer->Recognize(body, a, a, 0, 0, nullptr), S_OK);
    long holes = 0;
    recognizer->GetHoleCount(&holes);
    // One, for the single Hole call in the chain above.
    EXPECT_EQ(holes, 1);

    // Persistent reference of a face and back; the same object comes back.
    CComPtr<Morvhost::IFace2> face;
    body->GetFirstFace(&face);
    CComPtr<Morvhost::IModelExtension> extension;
    ASSERT_EQ(doc->Extension(&extension), S_OK);
    VARIANT bytes;
    ASSERT_EQ(extension->GetPersistReference(face, &bytes), S_OK);
    long error = -1;
    CComPtr<IUnknown> back;
    ASSERT_EQ(extension->GetObjectByPersistReference(bytes, &error, &back), S_OK);
    // The bytes may go only now: the lookup above still read them.
    VariantClear(&bytes);
    EXPECT_EQ(back.p, static_cast<IUnknown*>(face.p));

    // The host drops its objects: the held body answers RPC_E_DISCONNECTED, a fresh one works.
    doc->DisconnectEntities();
    long faces = 0;
    // body is still referenced, so the object exists and can answer, but it no longer reaches the
    // document's geometry. The document and its part interface stay usable, as the next GetBodies
    // call shows.
    EXPECT_EQ(body->GetFaceCount(&faces), RPC_E_DISCONNECTED);
    ASSERT_EQ(part->GetBodies(0, VARIANT_TRUE, &bodies), S_OK);
    SafeArrayGetElement(bodies.parray, &index, &first);
    VariantClear(&bodies);
    CComQIPtr<Morvhost::IBody> again(com::AsUnknown(first));
    first->Release();
    // body is still held here, so its address cannot have been given to the new object. Different
    // pointers therefore really mean a newly made body.
    EXPECT_NE(again.p, body.p);
    EXPECT_EQ(again->GetFaceCount(&faces), S_OK);
    // Six faces of the block and the wall of the one hole. Feature adds an entry to the feature
    // list but no face.
    EXPECT_EQ(faces, 7);

    // Closing the document disconnects what is still held.
    app->CloseAll();
    long count = 0;
    EXPECT_EQ(body->GetFaceCount(&count), RPC_E_DISCONNECTED);
  }
  // Disconnecting an object does not free it. The ledger is read only after the block has ended
  // and the smart pointers for body, again and face have let go.
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

// ---- sample documents ----

struct Sample {
  // A bare file name; the test joins it to the folder from SampleFolder. The assemblies refer to
  // other samples by these same names, so renaming one means changing those references too.
  const char* file;
  Morvhost::ModelDescription description;
};

// An L bracket of 2 mm sheet, two flanges joined by one bend, as the host shows it with its flat pattern
// open: the blank of 211.2 x 80 mm (its -x face first, whose loops are the outline and the rims of two
// mounting holes of 8 mm), the bend's face owned by the edge flange's bend and the louver's face by the
// forming tool (two hits). The flat pattern is suppressed: the part is saved folded.
host::TestModelBuilder SheetMetalBracket() {
  // A copy of the block's body. It is edited by hand below and only then given to a second
  // builder, so its faces, edges, area and volume have to be kept in step here.
  host::GeomBody bracket = TestModelBuilder().Block("Bracket", {0, 0, 0}, {0.002, 0.2112, 0.08}).Build().bodies[0];
  const double r = 0.004;
  const double centres[2][2] = {{0.03, 0.02}, {0.03, 0.06}};  // y, z
  // New edges and faces continue the numbering from the counts the block already has. With its six
  // faces the two hole walls become 7 and 8, the bend 9 and the louver 10.
  int edge = static_cast<int>(bracket.edges.size());
  int face = static_cast<int>(bracket.faces.size());
  for (const auto& c : centres) {
    host::GeomEdge near, far;
    near.id = ++edge;
    near.curve = host::CurveKind::Circle;
    near.centre = {0, c[0], c[1]};
    near.axis = {1, 0, 0};
    near.radius = r;
    near.length = 2 * kPi * r;
    // Copies the whole near rim, its id included, so the id has to be set anew. Only the x of the
    // centre differs: 0 on one side of the sheet and 0.002 on the other.
    far = near;
    far.id = ++edge;
    far.centre.x = 0.002;
    bracket.edges.push_back(near);
    bracket.edges.push_back(far);
    // The flag is false for a loop that is not the outline. Each rim belongs to one flat face and
    // to the wall between them, so the same edge id appears in two faces.
    bracket.faces[0].loops.push_back({false, {near.id}});
    bracket.faces[1].loops.push_back({false, {far.id}});
    host::GeomFace wall;
    wall.id = ++face;
    wall.surface = host::SurfaceKind::Cylinder;
    wall.normal = {1, 0, 0};
    wall.origin = near.centre;
    wall.radius = r;
    wall.area = 2 * kPi * r * 0.002;
    wall.through = true;
    // The wall has no outline of its own but two rims; the near one takes the place of the outer
    // loop.
    wall.loops = {{true, {near.id}}, {false, {far.id}}};
    bracket.faces.push_back(wall);
  }
  // The area of both circles together, 2 x pi x 0.004 x 0.004, about 1.005e-4. It is taken from
  // each flat face, and times the thickness of 0.002 from the volume.
  const double holes = 2 * kPi * r * r;
  bracket.faces[0].area -= holes;
  bracket.faces[1].area -= holes;
  bracket.volume -= holes * 0.002;
  // Both walls add 2 x 2 x pi x 0.004 x 0.002, about 1.005e-4, while the openings take 2.011e-4
  // from the two flat faces. The surface shrinks by about 1.005e-4, because the radius is larger
  // than the thickness.
  bracket.area += 2 * 2 * kPi * r * 0.002 - 2 * holes;
  host::GeomFace bend;
  bend.id = ++face;
  bend.surface = host::SurfaceKind::Cylinder;
  bend.normal = {0, 0, 1};
  bend.origin = {0.004, 0.15, 0};
  bend.radius = 0.002;
  // A quarter of a cylinder: angle times radius times width, pi / 2 x 0.002 x 0.08, about 2.51e-4.
  bend.area = kPi / 2 * 0.002 * 0.08;
  bracket.faces.push_back(bend);
  host::GeomFace louver;
  louver.id = ++face;
  louver.surface = host::SurfaceKind::BSpline;
  louver.normal = {-1, 0, 0};
  louver.origin = {0, 0.1, 0.04};
  louver.area = 0.0003;
  bracket.faces.push_back(louver);

  TestModelBuilder b;
  // The order of the chain matters: FeatureFaces and FeatureProperty apply to the feature or
  // sub-feature added just before them. So the bend's face must follow EdgeBend1 and the louver's
  // face Louver1. The cut lengths come from the same sizes as the geometry: 2 x (0.2112 + 0.08) =
  // 0.5824 for the outline and about 0.0251 for each hole.
  b.Body(bracket)
      .SheetMetal(0.002, 0.002, 0.2112, 0.08)
      .Bend("EdgeBend1", kPi / 2, 0.002, 0.08)
      .CutPath("Outline", 2 * (0.2112 + 0.08))
      .CutPath("Hole1", 2 * kPi * r, true)
      .CutPath("Hole2", 2 * kPi * r, true)
      .Punch("Louver1", "forming tools/louver.mrvprt", 2)
      .Feature("Sheet-Metal1", "SheetMetal")
      .Feature("Base-Flange1", "BaseFlange")
      .Feature("Edge-Flange1", "EdgeFlange")
      .SubFeature("EdgeBend1", "OneBend")
      .FeatureFaces({bend.id})
      .Feature("Louver1", "FormToolInstance")
      .FeatureProperty("path", "forming tools/louver.mrvprt")
      .FeatureProperty("count", "2")
      .FeatureFaces({louver.id})
      .Feature("Flat-Pattern1", "FlatPattern", {}, true)
      .Feature("Cut list", "SolidBodyFolder")
      .SubFeature("Sheet<1>", "CutListFolder")
      .FeatureProperty("Sheet Metal Thickness", "0.002")
      .FeatureProperty("Bend Radius", "0.002");
  return b;
}

// The welded frame's members are cut from a profile of the host's profile library, named as the host names
// them: "weldment profiles", the standard, the shape, then the size as the file name.
constexpr const char* kFrameProfile = "weldment profiles/ISO/Square tube/40 x 40 x 3.mrvlfp";

// Builds every sample anew on each call. A change to any chain here changes what the test expects,
// and the checked-in files then have to be written again with MRV_WRITE_SAMPLES set.
std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  // HolePattern({1, 2}) names the ids claimed by the two equal holes before it, so these must stay
  // the first features cut. FeatureFaces names face ids instead, where 1 to 6 are the block's own.
  samples.push_back({"machined-block.mrvprt",
                     TestModelBuilder()
                         .Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03})
                         .Hole(0.0085, 0.03)
                         .Hole(0.0085, 0.03)
                         .HolePattern({1, 2})
                         .TappedHole(0.0068, 0.015, 0.008)
                         .Hole(0.011, 0.03, 1)
                         .Pocket(0.012, 0.04, 0.05, 0.004)
                         .Chamfer(4e-8)
                         .Feature("Boss-Extrude1", "Extrusion")
                         .FeatureFaces({1, 2, 3, 4, 5, 6})
                         .SubFeature("Sketch1", "ProfileFeature")
                         .Feature("M8 Clearance Hole1", "HoleWzd")
                         .FeatureFaces({7, 9})
                         .Feature("LPattern1", "LPattern")
                         .Feature("Cut-Extrude1", "Cut")
                         .Feature("Chamfer1", "Chamfer")
                         .Part("Default", "AISI 1020")});
  samples.push_back({"turned-shaft.mrvprt",
                     TestModelBuilder()
                         .Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25)
                         .Turning(4, 1, 0.02, 2.4e-5)
                         .Turning(1, 2, 0.02, 1.1e-6, 0.003)
                         .Turning(5, 6, 0.02, 8e-6)
                         .Chamfer(3e-8, true, {1, 0, 0})
                         .Feature("Revolve1", "Revolution")
                         .Feature("Groove1", "RevCut")
                         .Part("Default", "AISI 4140")});
  samples.push_back({"sheet-metal-bracket.mrvprt", SheetMetalBracket().Part("Default", "Galvanised steel")});
  // The posts stand 0.6 apart and are 0.04 wide, so the gap between them runs from x = 0.02 to
  // 0.58, and each rail is 0.56 long. The rails' centre lines at z = 0.02 and 0.78 lie half a
  // width inside the ends of the 0.8 posts. Beads and cut lists refer to members by name, so the
  // names must match.
  samples.push_back({"welded-frame.mrvprt",
                     TestModelBuilder()
                         .Member("Post1", kFrameProfile, {0, 0, 0}, {0, 0, 1}, 0.8, 0.04, 0.04, 0.003)
                         .Member("Post2", kFrameProfile, {0.6, 0, 0}, {0, 0, 1}, 0.8, 0.04, 0.04, 0.003)
                         .Member("Rail1", kFrameProfile, {0.02, 0, 0.78}, {1, 0, 0}, 0.56, 0.04, 0.04, 0.003)
                         .Member("Rail2", kFrameProfile, {0.02, 0, 0.02}, {1, 0, 0}, 0.56, 0.04, 0.04, 0.003)
                         .WeldBead("Fillet Bead1", 0.64, 0.003, {"Post1", "Rail1", "Rail2"})
                         .WeldSymbol(2, "Fillet")
                         .WeldBead("Fillet Bead2", 0.64, 0.003, {"Post2", "Rail1", "Rail2"})
                         .WeldSymbol(2, "Fillet")
                         .CutList("Cut-List-Item1", 3, {"Post1", "Post2"})
                         .CutList("Cut-List-Item2", 3, {"Rail1", "Rail2"})
                         .Part("Default", "S235")});
  // The pocket is 0.09 deep in a block 0.1 high and 0.02 smaller in both other directions, which
  // leaves a floor of 10 mm and, when centred, walls of 10 mm. The holes are 0.01 deep, just the
  // thickness of that floor.
  samples.push_back({"cast-housing.mrvprt",
                     TestModelBuilder()
                         .Block("Housing", {0, 0, 0}, {0.2, 0.15, 0.1})
                         .Material("Aluminium A356", 2680)
                         .Pocket(0.09, 0.18, 0.13, 0.01)
                         .Hole(0.012, 0.01)
                         .Hole(0.012, 0.01)
                         .Feature("Boss-Extrude1", "Extrusion")
                         .Feature("Shell1", "Shell")
                         .Feature("Draft1", "Draft")
                         .Feature("Fillet1", "Fillet")
                         .Feature("Mounting Holes", "HoleWzd")
                         .Part("Default", "Aluminium A356")});
  // Hollowed like the housing but with thin walls: 0.18 - 0.176 and 0.12 - 0.116 leave 2 mm on
  // each side, and 0.025 - 0.023 leaves a floor of 2 mm.
  samples.push_back({"plastic-cover.mrvprt",
                     TestModelBuilder()
                         .Block("Cover", {0, 0, 0}, {0.18, 0.12, 0.025})
                         .Material("ABS", 1050)
                         .Pocket(0.023, 0.176, 0.116, 0.003)
                         .Feature("Boss-Extrude1", "Extrusion")
                         .Feature("Shell1", "Shell")
                         .Feature("Draft1", "Draft")
                         .Feature("Fillet1", "VarFillet")
                         .Part("Default", "ABS")});
  // The feature list has a single imported entry, so nothing in it tells of the two holes; they
  // are found in the geometry alone.
  samples.push_back({"printed-bracket.mrvprt",
                     TestModelBuilder()
                         .Block("Printed", {0, 0, 0}, {0.06, 0.04, 0.03})
                         .Material("PLA", 1240)
                         .Hole(0.005, 0.03)
                         .Hole(0.005, 0.03)
                         .Feature("Imported1", "Imported")
                         .Part("Default", "PLA")});
  // The assembly refers to the parts beside it by their file names.
  Morvhost::ModelDescription assembly;
  assembly.type = Morvhost::mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration config;
  config.name = u"Default";
  config.id = 1;
  // Component name and file. The bracket's file appears twice under two names, so the assembly
  // holds two components of one document.
  const char* parts[][2] = {{"Block-1", "machined-block.mrvprt"},
                            {"Shaft-1", "turned-shaft.mrvprt"},
                            {"Bracket-1", "sheet-metal-bracket.mrvprt"},
                            {"Bracket-2", "sheet-metal-bracket.mrvprt"},
                            {"Cover-1", "plastic-cover.mrvprt"}};
  double offset = 0;
  for (const auto& p : parts) {
    Morvhost::ModelComponent c;
    c.name = CString::FromUtf8(p[0]);
    c.path = CString::FromUtf8(p[1]);
    c.configuration = u"Default";
    // Moves the components along x in steps of 0.25, from 0 for the block to 1.0 for the cover.
    c.transform[9] = offset;
    offset += 0.25;
    config.components.push_back(c);
  }
  assembly.configurations.push_back(config);
  samples.push_back({"gearbox-assembly.mrvasm", assembly});
  // The gearbox again, as a sub-assembly of a drive on the welded frame.
  Morvhost::ModelDescription drive;
  drive.type = Morvhost::mrvDocASSEMBLY;
  drive.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration driveConfig;
  driveConfig.name = u"Default";
  driveConfig.id = 1;
  const char* driveParts[][2] = {{"Frame-1", "welded-frame.mrvprt"}, {"Gearbox-1", "gearbox-assembly.mrvasm"}};
  // Starts again from 0, since the loop above left offset at 1.25.
  offset = 0;
  for (const auto& p : driveParts) {
    Morvhost::ModelComponent c;
    c.name = CString::FromUtf8(p[0]);
    c.path = CString::FromUtf8(p[1]);
    c.configuration = u"Default";
    c.transform[11] = offset;  // the gearbox on top of the frame
    // As much as the posts of the welded frame are long, so the second component starts at the
    // frame's top.
    offset += 0.8;
    driveConfig.components.push_back(c);
  }
  drive.configurations.push_back(driveConfig);
  samples.push_back({"drive-unit.mrvasm", drive});
  return samples;
}

// The source tree: from the test environment, else from where this file was compiled.
std::filesystem::path SampleFolder() {
  if (const char* source = std::getenv("MRV_SOURCE_DIR")) return std::filesystem::path(source) / "resources" / "samples";
  std::error_code ec;
  auto here = std::filesystem::weakly_canonical(std::filesystem::path(__FILE__), ec);
  // Four steps up from platform/host/tests/BuilderTest.cpp: to tests, host, platform and then the
  // root. The path is made canonical first, because a ".." left in it would make the steps count
  // wrongly. Moving this file to another depth means changing their number.
  return here.parent_path().parent_path().parent_path().parent_path() / "resources" / "samples";
}

TEST(SampleDocuments, EachSampleOpensAndHoldsWhatTheBuilderMakes) {
  std::filesystem::path folder = SampleFolder();
  // Tests the resources folder and not the samples folder inside it. So a write run can create a
  // missing samples folder, while a normal run without it fails at the first read instead of being
  // skipped.
  if (!std::filesystem::exists(folder.parent_path())) GTEST_SKIP() << "no source tree at " << folder;
  // Only the presence of the variable counts; setting it to 0 also turns writing on.
  bool write = std::getenv("MRV_WRITE_SAMPLES") != nullptr;
  if (write) std::filesystem::create_directories(folder);
  for (const Sample& s : Samples()) {
    CString path = CString::FromUtf8((folder / s.file).string());
    std::string error;
    if (write) {
      // In a write run the file is read back right after this, so the checks below test the round
      // trip through the file format. Otherwise they compare the checked-in file with what the
      // builder makes today.
      ASSERT_TRUE(Morvhost::DocumentFile::Write(s.description, path, error)) << error;
    }
    Morvhost::ModelDescription read;
    ASSERT_TRUE(Morvhost::DocumentFile::Read(path, read, error)) << s.file << ": " << error;
    EXPECT_EQ(read.type, s.description.type) << s.file;
    // An ASSERT, since the loop below uses the index of the configurations read for the expected
    // ones as well.
    ASSERT_EQ(read.configurations.size(), s.description.configurations.size()) << s.file;
    for (size_t i = 0; i < read.configurations.size(); ++i) {
      EXPECT_EQ(read.configurations[i].geometry, s.description.configurations[i].geometry) << s.file;
      EXPECT_EQ(read.configurations[i].components.size(), s.description.configurations[i].components.size());
    }
  }
}

}  // namespace
