// An exception class owned by one hidden library and thrown from another.
#pragma once

#include <stdexcept>

#include "mrvExport.h"

class MRV_EXPORT_CLASS BuildProbeError : public std::runtime_error {
 public:
  BuildProbeError(const char* what, int code);
  ~BuildProbeError() override;
  int Code() const { return m_code; }

 private:
  int m_code;
};

MRV_EXTERN_C void BuildProbe_Throw(int code);
MRV_EXTERN_C int BuildProbeA_Increment();
MRV_EXTERN_C int BuildProbeB_Increment();
