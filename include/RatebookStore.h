// The exports of the template store library: the one way to make and free its template manager. The
// receiver keeps the manager in a shared pointer whose deleter is RatebookStore_Destroy, so that the
// library that allocated it frees it. Nothing throws across these functions.
#pragma once

#include "TemplateManagerInterface.h"
#include "mrvExport.h"

// A new manager; null when it could not be made.
MRV_EXTERN_C TemplateManagerInterface* RatebookStore_Create();
// Frees a manager made by RatebookStore_Create of this library; any other pointer, or null, is left
// alone.
MRV_EXTERN_C void RatebookStore_Destroy(TemplateManagerInterface* manager);
