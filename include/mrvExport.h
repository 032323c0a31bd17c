// Export marks for the deliverables. Deliverables are built with hidden visibility: only what carries
// MRV_EXPORT is seen by other libraries. Exception and interface classes that cross libraries carry
// MRV_EXPORT_CLASS so that their type information is one for the whole process and `catch` works.
#pragma once

#define MRV_EXPORT __attribute__((visibility("default")))
#define MRV_EXPORT_CLASS __attribute__((visibility("default")))
#define MRV_EXTERN_C extern "C" MRV_EXPORT
