// The error every object-model call of the Office stand-in raises when it fails: the result code a real
// automation call would have returned and a text naming what failed on which file and part. The Word
// and Excel wrappers catch it where their automation calls catch and turn it into their own automation
// error (a COM error, an OLE exception), so which operations absorb a failure stays theirs to decide.
#pragma once

#include <stdexcept>
#include <string>

#include "base/CString.h"
#include "com/Unknown.h"

namespace mrv::office {

// Result codes used besides the common ones of com/Unknown.h.
constexpr HRESULT kDispUnknownName = static_cast<HRESULT>(0x80020006);  // DISP_E_UNKNOWNNAME
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000B);         // DISP_E_BADINDEX
constexpr HRESULT kDisconnected = static_cast<HRESULT>(0x80010108);     // RPC_E_DISCONNECTED
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005);     // E_ACCESSDENIED
constexpr HRESULT kFileFailure = static_cast<HRESULT>(0x800A03EC);      // the spreadsheet's generic failure
constexpr HRESULT kBadFormat = static_cast<HRESULT>(0x80030109);        // STG_E_INVALIDHEADER-like: not a package

class PLATFORM_API OfficeError : public std::runtime_error {
 public:
  OfficeError(HRESULT hr, const std::string& text) : std::runtime_error(text), m_hr(hr) {}
  HRESULT Result() const noexcept { return m_hr; }
  CString Text() const { return CString::FromUtf8(what()); }

 private:
  HRESULT m_hr;
};

// "<file>: <part>: <problem>", the form every reading and writing error takes.
PLATFORM_API std::string DescribeFailure(const CString& file, const std::string& part, const std::string& problem);
[[noreturn]] PLATFORM_API void ThrowFailure(HRESULT hr, const CString& file, const std::string& part,
                                            const std::string& problem);

}  // namespace mrv::office
