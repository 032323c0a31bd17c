// Entry points for a libFuzzer-style harness: each reads the bytes as a package of its kind, through the
// same bounded reader the applications use, and writes it back. Any input must end in a clean result or
// an OfficeError; a broken model invariant aborts, so that the fuzzer reports it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Platform.h"

extern "C" {
PLATFORM_API int OfficeFuzzWorkbook(const uint8_t* data, size_t size);
PLATFORM_API int OfficeFuzzDocument(const uint8_t* data, size_t size);
PLATFORM_API int OfficeFuzzPackage(const uint8_t* data, size_t size);
}
