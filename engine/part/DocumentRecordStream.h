#pragma once

#include "host/MorvhostInterfaces.h"
#include "mvuSerializableInterface.h"

namespace Weldment {

// Writes `version` and the record into the document's storage stream `streamName`. The record is
// serialised into memory first, so a record that cannot be written leaves the stream as it was.
// Returns true only when the document took every byte.
bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record);

}  // namespace Weldment
