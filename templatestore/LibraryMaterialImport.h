// A library material of the host's material library brought into a sheet-metal or machining template
// through the template's MaterialView, found there, and removed again. The two kinds' material
// operations share it.
#pragma once

#include <cstdint>

#include "TemplateFrame.h"

#include "base/CString.h"

namespace Weldment {

class LibraryMaterialImport {
 public:
  // A library material as the material library describes it.
  struct LibraryMaterial {
    CString name;
    int32_t mv_id = -1;
    double density = -1.0;
    CString className;
    CString libraryName;
  };
  // From a material record of either kind (specific_name, mv_id, density, general_name, material_db_name).
  template <class Info>
  static LibraryMaterial Of(const Info& info) {
    return {info.specific_name, info.mv_id, info.density, info.general_name, info.material_db_name};
  }

  // The frame of a sheet-metal or machining template; its kind decides how a failed write is reported.
  // With keptStatements the look-up and the import run on statements the frame keeps prepared (for an
  // import made again at every row a page commits).
  explicit LibraryMaterialImport(TemplateFrame& frame, bool keptStatements = false)
      : m_frame(frame), m_kept(keptStatements) {}

  // The Specific id of the library material, 0 when the template does not hold it.
  // TemplateErrorException when the query does not prepare.
  int32_t Find(const LibraryMaterial& material) const;
  // Adds the library material, with its class and library where they are missing, as one recorded write
  // of the current change; an existing one is left as it is. specificId answers its Specific id; when
  // the write fails (TemplateErrorException, or TemplateBusyException for sheet metal) it keeps what
  // Find answered before the write.
  void Import(const LibraryMaterial& material, int32_t& specificId);
  // Removes a Specific row as a recorded write; what depends on it goes only as far as the schema's
  // triggers take it. Failures as for Import.
  void Delete(int32_t specificId);

 private:
  bool IsSheetMetal() const { return m_frame.Kind().kindCode == 0; }
  [[noreturn]] void ThrowWriteFailed(const char* what) const;

  TemplateFrame& m_frame;
  bool m_kept;
};

}  // namespace Weldment
