// Visibility mark for the platform layers. Their classes are marked so that type information and
// vtables are one for the process even when a hidden deliverable includes the header.
#pragma once

#define PLATFORM_API __attribute__((visibility("default")))
