// The painter keeps an assembly's faces between loads: each edit that changes what is shown must still show.
#include "host/ModelViewPainter.h"

#include <gtest/gtest.h>

#include <string>

#include "host/HostApplication.h"

// The suite bears the class's name, so the class is named in full.
using Morvhost::HostDocument;

namespace {

size_t SelectedCount(const Morvhost::ModelViewPainter& painter) {
  size_t n = 0;
  for (const auto& polygon : painter.Polygons()) n += polygon.selected;
  return n;
}

size_t CountOf(const Morvhost::ModelViewPainter& painter, const std::string& bodyKey) {
  size_t n = 0;
  for (const auto& polygon : painter.Polygons()) n += polygon.bodyKey == bodyKey;
  return n;
}

}  // namespace

TEST(ModelViewPainter, ShowsEveryEditOfTheAssemblyOrItsPartsButNotTheAddinsStreams) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  CComPtr<Morvhost::IModelDocument> opened;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(CString::FromUtf8(std::string(MRV_SOURCE_ROOT) + "/resources/samples/gearbox-assembly.mrvasm")), 2, 1,
               CComBSTR(u""), &errors, &warnings, &opened);
  ASSERT_TRUE(opened);
  auto* assembly = static_cast<HostDocument*>(opened.p);
  const std::string shaft = "component:1:Shaft-1";
  {
    Morvhost::ModelViewPainter painter;
    painter.Load(assembly);
    const size_t all = painter.Polygons().size();
    const size_t shaftFaces = CountOf(painter, shaft);
    ASSERT_GT(shaftFaces, 0u);
    EXPECT_EQ(SelectedCount(painter), 0u);

    // An add-in's data is no change of the model: the same scene.
    CComPtr<IUnknown> stream;
    ASSERT_EQ(assembly->OpenStorageStream(CComBSTR(u"Costing"), VARIANT_TRUE, &stream), S_OK);
    painter.Load(assembly);
    EXPECT_EQ(painter.Polygons().size(), all);

    // The selection alone changes: marked, then unmarked.
    assembly->UserSelect({u"Shaft-1"});
    painter.Load(assembly);
    EXPECT_EQ(SelectedCount(painter), shaftFaces);
    assembly->UserClearSelection();
    painter.Load(assembly);
    EXPECT_EQ(SelectedCount(painter), 0u);

    // The assembly edited: a component suppressed is gone.
    assembly->NoteEdit();
    for (auto& component : assembly->Description().ActiveConfiguration()->components)
      if (component.name == u"Shaft-1") component.suppression = Morvhost::mrvComponentSuppressed;
    painter.Load(assembly);
    EXPECT_EQ(CountOf(painter, shaft), 0u);
    EXPECT_EQ(painter.Polygons().size(), all - shaftFaces);

    // A part edited in its own document: its hidden bodies leave the assembly's scene too.
    Morvhost::ModelComponent bracket;
    ASSERT_TRUE(assembly->FindComponent(assembly->ActiveConfigurationId(), u"Bracket-1", &bracket, nullptr));
    std::string error;
    CComPtr<HostDocument> part = app->OpenDocument(bracket.path, error);
    ASSERT_TRUE(part) << error;
    part->NoteEdit();
    for (auto& body : part->ActiveGeometry().bodies) body.visible = false;
    painter.Load(assembly);
    EXPECT_EQ(CountOf(painter, "component:1:Bracket-1"), 0u);
    EXPECT_LT(painter.Polygons().size(), all - shaftFaces);
  }
  opened = nullptr;
  app->CloseAll();
}
