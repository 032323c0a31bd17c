// The row reader that every list operation of every template interface hands out. The caller owns it and
// must destroy it before the template it came from.
#pragma once

#include <memory>

#include "mrvExport.h"

namespace Weldment {

template <class T>
class MRV_EXPORT_CLASS TemplateReaderInterface {
 public:
  virtual ~TemplateReaderInterface() = default;
  // Starts over at the first row; TemplateErrorException when SQLite refuses.
  virtual void Reset() = 0;
  // The next row as a new record, or none at the end (a failed step also ends the rows).
  virtual std::unique_ptr<T> GetNext() = 0;
  // Fills the record from the next row; false at the end, the record then unchanged.
  virtual bool ReadNext(T& record) = 0;
  // Moves to the next row; TemplateErrorException when there is none.
  virtual void Step() = 0;
};

}  // namespace Weldment
