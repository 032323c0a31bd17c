// The geometry part of the document file: a full geometry reads back equal, and each damaged field is a
// clear error naming the element while the target geometry stays as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "host/ModelGeometryXml.h"
#include "host/TestModelBuilder.h"

namespace {

// Builds a geometry with a machined block, a turned shaft, a sheet metal bracket and a weldment,
// and passes it through the XML writer and reader. Xml() and Read() wrap the two directions, and
// the tests compare structures, texts and messages. The damage cases edit the text that Xml()
// yields, so they depend on the names, order and numbers set up here as much as on the writer's
// attribute order.
host::HostGeometry FullGeometry() {
  host::TestModelBuilder b;
  // Feature ids follow the order of these calls: the holes are 1 and 2, the pattern 3, the pocket
  // 4 and the chamfer 5. The pattern's {1, 2} and the expected texts below use those ids, so a
  // feature inserted earlier shifts them.
  b.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Material("Steel|AISI 1020", 7900)
      .Hole(0.008, 0.02)
      .TappedHole(0.005, 0.01, 0.006)
      .HolePattern({1, 2})
      .Pocket(0.01, 0.02, 0.03, 0.002)
      .Chamfer(1e-7)
      .Feature("Boss-Extrude1", "Extrusion")
      .FeatureFaces({1, 2})
      .SubFeature("Sketch1", "ProfileFeature")
      .Feature("Hole1", "HoleWzd", {}, true)
      .FeatureProperty("count", "2");
  b.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2).Turning(1, 2, 0.02, 1e-6, 0.005).BooleanFault(547);
  b.Block("Bracket", {0, 0, 0}, {0.2, 0.1, 0.002})
      .SheetMetal(0.002, 0.003, 0.25, 0.1)
      .Bend("Bend1", 1.5707963267948966, 0.003, 0.1)
      .CutPath("Outer", 0.7)
      .Punch("Louver", "tools/louver.mrvprt", 3)
      .Feature("Sheet-Metal1", "SheetMetal");
  // The bead and the cut list refer to the tubes by name, and the reader refuses a bead whose
  // member body does not exist, so these names must match.
  b.Member("Tube1", "profiles/tube 40x40.mrvprt", {0, 0, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003)
      .Member("Tube2", "profiles/tube 40x40.mrvprt", {0, 0.5, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003)
      .WeldBead("Fillet Bead1", 0.16, 0.004, {"Tube1", "Tube2"})
      .CutList("Cut-List-Item1", 3, {"Tube1", "Tube2"});
  return b.Build();
}

std::string Xml(const host::HostGeometry& g) {
  pugi::xml_document doc;
  host::WriteHostGeometry(doc.append_child("geometry"), g);
  std::ostringstream out;
  doc.save(out);
  return out.str();
}

// A syntax failure gives "not XML" without the "geometry: " prefix, so a damage case that broke
// the markup itself would fail its checks instead of passing by accident.
bool Read(const std::string& xml, host::HostGeometry& g, std::string& error) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) {
    error = "not XML";
    return false;
  }
  return host::ReadHostGeometry(doc.child("geometry"), g, error);
}

TEST(ReadHostGeometry, ReadsBackWhatWasWritten) {
  host::HostGeometry written = FullGeometry();
  host::HostGeometry read;
  std::string error;
  ASSERT_TRUE(Read(Xml(written), read, error)) << error;
  EXPECT_EQ(read, written);
  // Comparing the texts too would catch a written field that the equality operator leaves out.
  EXPECT_EQ(Xml(read), Xml(written));
}

TEST(ReadHostGeometry, DamagedFieldsGiveAnErrorNamingTheElement) {
  struct Case {
    const char* what;
    std::string from, to;  // a bit of the good XML and its damaged form
    const char* expected;  // part of the message
  };
  const std::string good = Xml(FullGeometry());
  // Each edit keeps the XML well formed so that the reader, not the parser, refuses it. For
  // example, boxMax x goes from 0.1 to -0.1 while boxMin x is 0, and "99 " put before a loop's
  // edge list names an edge that does not exist.
  const Case cases[] = {
      {"volume missing", "volume=\"0.000", "volumf=\"0.000", "<body name=\"Block\">: attribute \"volume\" is missing"},
      {"area not a number", "<face id=\"1\" surface=\"plane\" area=\"", "<face id=\"1\" surface=\"plane\" area=\"x",
       "<face id=\"1\"> in <body name=\"Block\">: attribute \"area\" is not a number"},
      {"unknown surface", "surface=\"cylinder\"", "surface=\"tube\"", "not a known surface kind"},
      {"unknown curve", "curve=\"circle\"", "curve=\"spiral\"", "not a known curve kind"},
      {"loop to a missing edge", "<loop outer=\"1\" edges=\"", "<loop outer=\"1\" edges=\"99 ",
       "refers to edge 99"},
      {"box inside out", "boxMax=\"0.1 0.06 0.02\"", "boxMax=\"-0.1 0.06 0.02\"", "boxMin lies beyond boxMax"},
      {"hole on a missing face", "<hole id=\"1\" volumeId=\"1\" axis=\"0 0 -1\" faces=\"",
       "<hole id=\"1\" volumeId=\"1\" axis=\"0 0 -1\" faces=\"77 ", "refers to face 77"},
      {"feature id twice", "<hole id=\"2\"", "<hole id=\"1\"", "feature id 1 is used twice"},
      {"pattern of a non-hole", "members=\"1 2\"", "members=\"1 9\"", "member 9 is not a hole"},
      {"bool not 0/1", "suppressed=\"1\"", "suppressed=\"yes\"", "attribute \"suppressed\" is not 0 or 1"},
      {"feature on a missing body", "<featureBody name=\"Bracket\"", "<featureBody name=\"Nothing\"",
       "refers to body \"Nothing\""},
      {"unknown element", "<vertex ", "<vortex ", "unexpected element <vortex>"},
      {"vector of two", "axis=\"0 0 -1\"", "axis=\"0 0\"", "is not three numbers"},
      {"weld bead on a missing body", "<member body=\"Tube2\"", "<member body=\"Tube9\"", "refers to body \"Tube9\""},
  };
  for (const Case& c : cases) {
    std::string xml = good;
    size_t at = xml.find(c.from);
    // Stops the test when the writer's format has changed and the text to damage is gone;
    // replace() at npos would throw.
    ASSERT_NE(at, std::string::npos) << c.what;
    // Only the first match is damaged, which is why the volume case expects "Block", the first
    // body.
    xml.replace(at, c.from.size(), c.to);
    // The target starts full, not empty, so a reader that cleared or partly filled it before
    // failing would show up.
    host::HostGeometry g = FullGeometry();
    host::HostGeometry before = g;
    std::string error;
    EXPECT_FALSE(Read(xml, g, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 matches at the start only, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(error.rfind("geometry: ", 0), 0u) << error;
    EXPECT_EQ(g, before) << c.what;
  }
}

TEST(ReadHostGeometry, NegativeMeasuresAreRefused) {
  std::string error;
  host::HostGeometry g;
  EXPECT_FALSE(Read("<geometry><body name=\"B\" volume=\"-1\" area=\"0\" boxMin=\"0 0 0\" boxMax=\"1 1 1\"/></geometry>",
                    g, error));
  EXPECT_NE(error.find("\"volume\" is negative"), std::string::npos) << error;
  // Both bodies are valid alone; only the repeated name is wrong. Names must be unique because
  // features and weld beads find their bodies by them.
  EXPECT_FALSE(Read("<geometry><body name=\"B\" volume=\"1\" area=\"0\" boxMin=\"0 0 0\" boxMax=\"1 1 1\"/>"
                    "<body name=\"B\" volume=\"1\" area=\"0\" boxMin=\"0 0 0\" boxMax=\"1 1 1\"/></geometry>",
                    g, error));
  EXPECT_NE(error.find("a second body has this name"), std::string::npos) << error;
}

TEST(PrintHostGeometry, ListsBodiesFeaturesAndWeldment) {
  std::ostringstream out;
  host::PrintHostGeometry(out, FullGeometry());
  std::string text = out.str();
  // "turning 1" shows that ids start again for each body, as the block already has a hole 1.
  // "(suppressed)" comes from the Hole1 feature.
  for (const char* expected : {"body \"Block\" solid", "hole 1 diameter 0.008", "milling 4 type 1", "chamfer 5",
                            "turning 1 kind 1", "sheet metal thickness 0.002", "feature 1 \"Boss-Extrude1\" Extrusion",
                            "(suppressed)", "member \"Tube1\"", "weld bead \"Fillet Bead1\"", "cut list"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
