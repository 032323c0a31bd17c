// Cost values of a host document as custom-property texts, for programs outside the system that look the
// functions up by name. A document wrapped by the running engine answers its live value; any other is
// read from its stored costing data without opening it in the engine (no templates, no registrations, no
// message boxes). Nothing throws across these functions.
#pragma once

#include <cstdint>

#include "mrvExport.h"

#include "host/MorvhostInterfaces.h"

// The text of a configuration's cost property `kind` (0-2 money as "%.2f", others texts) as UTF-16 into
// `output` of `outputSize` code units, truncated and zero-terminated as snprintf does; answers the length
// the whole text needs (without the zero). `value`, when given, receives a live money value.
MRV_EXTERN_C int32_t GetCostCustomPropValue(Morvhost::IModelDocument* document, int32_t configurationId,
                                            int32_t kind, char16_t* output, int32_t outputSize, double* value);

// The same for one body of a part, as UTF-8 into `buffer` of `bufferSize` bytes (never a partial
// character); answers the bytes the whole text needs (without the zero). A size of 0 writes nothing.
MRV_EXTERN_C int32_t GetCostCustomPropValueOfBody(Morvhost::IModelDocument* document, int32_t configurationId,
                                                  const char16_t* bodyName, int32_t kind, char* buffer,
                                                  int32_t bufferSize);

// Runs the pane's update of a costed document; true whenever the pane is there.
MRV_EXTERN_C bool RunClickToUpdateInCosting(Morvhost::IModelDocument* document);
MRV_EXTERN_C bool GetDataUpdatedStatusFromCosting(Morvhost::IModelDocument* document);
