// A test client library: creates a class by ProgID and calls one of its members by name through
// IDispatch, as another library of the system would.
#include "com/ClassFactory.h"
#include "com/Dispatch.h"

STDAPI ClientInvoke(const char16_t* progId, const char16_t* member, const VARIANT* args, UINT count,
                    VARIANT* result) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  IDispatch* object = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, &object);
  if (FAILED(hr)) return hr;
  hr = com::DispatchInvoke(object, member, DISPATCH_METHOD, args, count, result);
  object->Release();
  return hr;
}
