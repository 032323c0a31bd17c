// The protected-copy service the template frame calls: packing a saved template into a protected copy
// and giving an openable path for one.
#pragma once

#include <cstdint>

#include "mrvExport.h"

#include "base/CString.h"

class MRV_EXPORT_CLASS ProtectedTemplateManagerInterface {
 public:
  virtual ~ProtectedTemplateManagerInterface() = default;
  // Replaces the template file by a protected copy of itself; 1 done, 0 not.
  virtual int32_t ProtectTemplate(const CString& path) = 0;
  // 1 with the path of an extracted copy when the source is a protected copy, else 0.
  virtual int32_t ExtractTemplate(const CString& source, CString& extracted) = 0;
  // The extracted copy recorded for the source (ignoring case); empty when none.
  virtual CString GetExtractedPath(const CString& source) = 0;
};
