#pragma once

#include "host/MorvhostInterfaces.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

namespace Weldment {

// Writes `version` and the record into the document's storage stream `streamName`. The record is
// serialised into memory first, so a record that cannot be written leaves the stream as it was.
// Returns true only when the document took every byte.
bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record);

// The problems a document shows when its record cannot be read, each led by the document's name.
CString LaterVersionProblem(const CString& document, int version);
// What the reader noted before its read error, or that the data is damaged.
CString DamagedRecordProblem(const CString& document);
CString UnreadableTemplateProblem(const CString& document);

}  // namespace Weldment
