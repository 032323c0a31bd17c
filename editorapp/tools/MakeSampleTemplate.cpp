// Writes the sample sheet-metal template the editor's main job opens (resources/samples/templates), through
// the template store: make_sample_template <file.mrvcts>. Run again after a change to what it writes.
// A name ending in .mrvctm gets a machining template with the same general settings (the display tests
// open one).
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "MachiningTemplateInterface.h"
#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "mvcMaterialFullInfo.h"

// Makes a template through the store, changes its general settings and saves it to the path in
// argv[1]. The end of the name picks the branch: .mrvctm gives a machining template and returns
// from inside the try block, while every other name gives a sheet-metal template with two
// materials added. A failed step throws, and the one handler at the end prints the reason and
// returns 1. Wrong usage returns 2; success prints the path and returns 0. The store is declared
// before the templates, so it is destroyed after them.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: make_sample_template <file.mrvcts | file.mrvctm>\n"
                "  writes the sample sheet-metal (.mrvcts) or machining (.mrvctm) template through the store\n");
    return 0;
  }
  // The leading '-' test keeps a mistyped option from becoming the name of a written file.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make_sample_template <file.mrvcts | file.mrvctm>\n");
    return 2;
  }
  const CString path = CString::FromUtf8(argv[1]);
  // The store must go back through RatebookStore_Destroy, so that function is the deleter here
  // instead of plain delete.
  std::unique_ptr<TemplateManagerInterface, void (*)(TemplateManagerInterface*)> store(RatebookStore_Create(),
                                                                                         RatebookStore_Destroy);
  if (!store) {
    std::fprintf(stderr, "make_sample_template: the template store could not be made\n");
    return 1;
  }
  try {
    const std::string name = argv[1];
    // The length test comes first because size() - 7 is unsigned and would wrap for a shorter
    // name. "a.mrvctm" has 8 characters and is compared from position 1; a bare ".mrvctm" has 7
    // and falls through to sheet metal, as does an ending in capitals.
    if (name.size() > 7 && name.compare(name.size() - 7, 7, ".mrvctm") == 0) {
      std::unique_ptr<TemplateInterface> made = store->CreateTemplate(1);
      // Only a second view of the object: `made` keeps the ownership.
      auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
      if (!machining) throw TemplateErrorException("no machining template");
      std::unique_ptr<Weldment::mvmTemplateInfo> info = machining->GetTemplateInfo();
      if (!info) throw TemplateErrorException("the machining template has no general settings");
      info->units = 1;  // millimetres
      info->currency_name = u"Euro";
      info->currency_code = u"EUR";
      info->delimiter = 1;  // decimal comma
      machining->SetTemplateInfo(*info);
      if (!machining->SaveAs(path, false, true)) throw TemplateErrorException("the file could not be written");
      std::printf("%s\n", argv[1]);
      return 0;
    }
    std::unique_ptr<TemplateInterface> made = store->CreateTemplate(0);
    auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
    if (!sheetMetal) throw TemplateErrorException("no sheet-metal template");
    Weldment::mvcTemplateInfo info;
    // The current settings are read first, so that the fields not assigned below go back with the
    // values the template already had.
    sheetMetal->GetTemplateInfo(info);
    info.units = 1;  // millimetres
    info.currency_name = u"Euro";
    info.currency_code = u"EUR";
    info.delimiter = 1;  // decimal comma
    sheetMetal->SetTemplateInfo(info);
    // Inside the loop `name` is the material's name and hides the path string declared above.
    for (const auto& [name, specific, density] : {std::tuple{u"Mild steel", u"AISI 1020", 7870.0},
                                                  std::tuple{u"Stainless steel", u"AISI 304", 8000.0}}) {
      Weldment::mvcMaterialFullInfo material;
      material.name = name;
      material.specific_name = specific;
      material.density = density;
      material.general_name = u"Steel";
      material.material_db_name = u"Morvane Materials";
      sheetMetal->SetMaterial(material, 0);
    }
    if (!sheetMetal->SaveAs(path, false, true)) throw TemplateErrorException("the file could not be written");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_template: %s: %s\n", argv[1], error.what());
    return 1;
  }
  std::printf("%s\n", argv[1]);
  return 0;
}
