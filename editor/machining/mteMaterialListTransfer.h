// The spreadsheet export of a material page's list and the update of the page from a spreadsheet, which
// the page's export/update panel starts. The page only hands itself over; the transfer reads and writes.
#pragma once

namespace Weldment {

class mteTabBase;

class mteMaterialListTransfer {
 public:
  virtual ~mteMaterialListTransfer() = default;
  virtual void Export(mteTabBase& page) = 0;
  // Only ever started on the unfiltered list.
  virtual void Update(mteTabBase& page) = 0;
};

}  // namespace Weldment
