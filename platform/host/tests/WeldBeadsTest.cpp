// A cosmetic weld bead answers its weld symbol (size, text items) and its segments in order; both survive
// the document file, and a damaged symbol element is refused naming it.
#include <gtest/gtest.h>
#include <zip.h>

#include "HostModelTestSupport.h"
#include "com/LeakCheck.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"
#include "host/WeldInterfaces.h"

using namespace Morvhost;

namespace {

// Builds a plate with one weld bead, writes it to a document file, reads it back and checks the
// bead's symbol and segments through the host's interfaces, so the values have passed through the
// file. The file's XML is then altered to hold a bad symbol item, and reading that must fail. Text
// comes back as strings the caller frees, and array elements as interfaces the caller releases.
class WeldBeadDetails : public com::LeakCheckedTest {
 protected:
  void TearDown() override {
    // The application goes before the base class runs its own TearDown, so the reference held here
    // is released by then.
    if (app) app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<HostApplication> app;
};

// Takes over the string and frees it, so the caller's pointer is stale afterwards; null gives an
// empty result.
std::string BeadText(BSTR text) {
  std::string out = CString(text ? text : u"").ToUtf8();
  SysFreeString(text);
  return out;
}

}  // namespace

TEST_F(WeldBeadDetails, SymbolAndSegmentsComeFromTheModelAndSurviveTheFile) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.2, 0.2, 0.01});
  b.WeldBead("Bead1", 0.06, 0.005, {"Plate"})
      .WeldSymbol(2, "")
      .WeldSymbol(6, "  Fillet ")
      .WeldSegment("Edge1", 0.01)
      .WeldSegment("Edge2", 0.02)
      .WeldSegment("Edge3", 0.03);
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(b.Part(), folder.Path("weld.mrvprt"), error)) << error;
  ModelDescription read;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("weld.mrvprt"), read, error)) << error;
  EXPECT_EQ(read.configurations[0].geometry, b.Part().configurations[0].geometry);

  app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(read);
  CComPtr<IFeature> feature;
  ASSERT_EQ(doc->FeatureByName(CComBSTR(u"Bead1"), &feature), S_OK);
  CComPtr<IDispatch> data;
  feature->GetDefinition(&data);
  CComQIPtr<IWeldBeadDetails> details(data);
  ASSERT_TRUE(details);
  CComQIPtr<IWeldBead> bead(details);  // the data object's other roles stay reachable
  EXPECT_TRUE(bead);

  CComPtr<IWeldSymbol> symbol;
  ASSERT_EQ(details->GetWeldSymbol(&symbol), S_OK);
  double size = 0;
  symbol->GetWeldSize(&size);
  EXPECT_EQ(size, 0.005);
  BSTR text = nullptr;
  // Item 2 is empty, so a reader takes item 6 and turns it into the bead type.
  symbol->GetText(2, &text);
  EXPECT_EQ(BeadText(text), "");
  symbol->GetText(6, &text);
  // A copy, because text is used again for the output of GetBeadTypeText, which trims "  Fillet "
  // to "Fillet".
  CComBSTR item6(text);
  SysFreeString(text);
  details->GetBeadTypeText(item6, &text);
  EXPECT_EQ(BeadText(text), "Fillet");
  EXPECT_EQ(symbol->GetText(9, &text), E_INVALIDARG);

  long count = 0;
  details->GetSegmentCount(&count);
  EXPECT_EQ(count, 3);
  VARIANT segments;
  ASSERT_EQ(details->GetSegments(&segments), S_OK);
  double total = 0;
  for (LONG i = 0; i < count; ++i) {
    IDispatch* item = nullptr;
    SafeArrayGetElement(segments.parray, &i, &item);
    CComQIPtr<IWeldSegment> segment(item);
    // SafeArrayGetElement added a reference; segment holds its own, so this one is given back.
    item->Release();
    long index = -1;
    double length = 0;
    segment->GetIndex(&index);
    segment->GetLength(&length);
    segment->GetName(&text);
    EXPECT_EQ(index, i);
    // The index counts from 0 but the names from 1.
    EXPECT_EQ(BeadText(text), "Edge" + std::to_string(i + 1));
    total += length;
  }
  VariantClear(&segments);
  // 0.01 + 0.02 + 0.03 is the bead length given to WeldBead.
  EXPECT_NEAR(total, 0.06, 1e-12);

  // An item outside 1-8 is damage.
  std::string xml;
  {
    zip_t* archive = zip_open(folder.File("weld.mrvprt").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(archive);
    zip_stat_t stat;
    zip_stat(archive, "model.xml", 0, &stat);
    // zip_fread writes into memory the caller provides, so the string first grows to the entry's
    // uncompressed size.
    xml.resize(stat.size);
    zip_file_t* entry = zip_fopen(archive, "model.xml", 0);
    zip_fread(entry, xml.data(), stat.size);
    zip_fclose(entry);
    zip_close(archive);
  }
  const size_t at = xml.find("item=\"6\"");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 8, "item=\"9\"");
  ASSERT_TRUE(hosttest::WritePackage(folder.File("bad.mrvprt"), {{"model.xml", xml}}));
  ModelDescription bad;
  EXPECT_FALSE(DocumentFile::Read(folder.Path("bad.mrvprt"), bad, error));
  EXPECT_NE(error.find("symbol"), std::string::npos) << error;
}
