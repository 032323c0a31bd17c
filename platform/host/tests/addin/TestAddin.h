// Identities of the test add-ins, shared with the tests that register and drive them.
#pragma once

#include "com/Unknown.h"

// Connects, adds one menu item per document type and, when its item is picked, writes a stream into the
// active document and shows a notification.
inline constexpr CLSID CLSID_HostTestAddin = com_detail::ParseGuid("F42A0600-5259-412F-8664-5841F1DC0875");
#define HOST_TEST_ADDIN_CLSID_TEXT u"{F42A0600-5259-412F-8664-5841F1DC0875}"
// Refuses to connect.
inline constexpr CLSID CLSID_HostTestFailingAddin = com_detail::ParseGuid("96A51ED0-CDEF-4713-8E34-BB6ACF5999C2");
#define HOST_TEST_FAILING_ADDIN_CLSID_TEXT u"{96A51ED0-CDEF-4713-8E34-BB6ACF5999C2}"
// The stream the add-in's command writes, and what it writes.
#define HOST_TEST_ADDIN_STREAM u"ADDIN_STORAGE"
#define HOST_TEST_ADDIN_STREAM_TEXT "costed by the test add-in"
