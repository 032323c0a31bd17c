// Machining template: Export of the rows one document uses.
// Operations not yet built report TemplateErrorException.
#include "machining/MachiningTemplate.h"

namespace Weldment {

void MachiningTemplate::ExportUsedDataToBuffer(const MachiningUsedData&, std::vector<unsigned char>&) { NotBuilt("ExportUsedDataToBuffer"); }

}  // namespace Weldment
