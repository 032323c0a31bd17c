// The byte-stream interfaces (ISequentialStream, IStream) with their structures and flags, and the ways
// to make one: over memory (CreateMemoryStream, CreateStreamOnHGlobal) and over a file
// (SHCreateStreamOnFileEx). Readers must handle short reads: a Read may deliver fewer bytes than asked
// and still succeed; 0 bytes with success is the end.
#pragma once

// glibc's <fcntl.h> defines LOCK_WRITE (a Linux lock mode) as a macro, which would turn the storage lock
// names below into numbers in any source that takes it first. Taken here and dropped, the names read the
// same whatever a source, or a batch of sources, includes before this header.
#include <fcntl.h>
#undef LOCK_WRITE

#include <cstdint>
#include <vector>

#include "base/Time.h"
#include "base/WinTypes.h"
#include "com/Unknown.h"

typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER;
typedef LARGE_INTEGER* PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER;
typedef ULARGE_INTEGER* PULARGE_INTEGER;

typedef HANDLE HGLOBAL;

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1, STATFLAG_NOOPEN = 2 };
enum STGTY { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };
enum STGC { STGC_DEFAULT = 0, STGC_OVERWRITE = 1, STGC_ONLYIFCURRENT = 2, STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4 };
enum LOCKTYPE { LOCK_WRITE = 1, LOCK_EXCLUSIVE = 2, LOCK_ONLYONCE = 4 };

#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_CREATE 0x00001000L
#define STGM_FAILIFTHERE 0x00000000L
#define STGM_DIRECT 0x00000000L
#define STGM_TRANSACTED 0x00010000L

typedef struct tagSTATSTG {
  LPOLESTR pwcsName;  // CoTaskMemAlloc'd; null with STATFLAG_NONAME and for memory streams
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
} STATSTG;

struct PLATFORM_API ISequentialStream : IUnknown {
  MRV_INTERFACE_ID("0C733A30-2A1C-11CE-ADE5-00AA0044773D");
  // S_OK with *pcbRead < cb is a short read (or the end, when 0); S_FALSE also reports a read cut short.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct PLATFORM_API IStream : ISequentialStream {
  MRV_INTERFACE_ID("0000000C-0000-0000-C000-000000000046");
  // A position before the start gives STG_E_INVALIDFUNCTION and leaves the position unchanged.
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  // A second stream on the same bytes with its own position.
  virtual HRESULT Clone(IStream** ppstm) = 0;
};
typedef IStream* LPSTREAM;

#define IID_ISequentialStream (__uuidof(ISequentialStream))
#define IID_IStream (__uuidof(IStream))

// A new, empty in-memory stream with one reference.
PLATFORM_API HRESULT CreateMemoryStream(IStream** ppstm);
// A new in-memory stream holding a copy of `bytes`, positioned at the start.
PLATFORM_API HRESULT CreateMemoryStream(const void* bytes, size_t size, IStream** ppstm);
// The bytes of an in-memory stream (made by the calls above or CreateStreamOnHGlobal); E_INVALIDARG for
// any other stream.
PLATFORM_API HRESULT GetMemoryStreamBytes(IStream* pstm, std::vector<uint8_t>* bytes);
// Reading an in-memory stream in place: *data and *size are the bytes from the stream's position to its
// end, valid until EndMemoryStreamRead moves the position past the first `consumed` of them. Meanwhile the
// bytes are pinned: Write and SetSize on the stream or any clone of it answer STG_E_ACCESSDENIED, so nothing
// grows or moves them under the reader; a second BeginMemoryStreamRead on the same stream does too.
// E_INVALIDARG for any other stream (read it with Read), and for an end without a begin or a `consumed`
// beyond the bytes handed out.
PLATFORM_API HRESULT BeginMemoryStreamRead(IStream* pstm, const uint8_t** data, ULONG* size);
PLATFORM_API HRESULT EndMemoryStreamRead(IStream* pstm, ULONG consumed);
// Writing an in-memory stream in place: *data and *size are room for at least `room` bytes at the stream's
// position (more when the stream has spare room there), valid until EndMemoryStreamWrite takes the first
// `used` of them as written: the stream grows to hold them (zeros fill a gap before the position) and the
// position moves past them. Until then the bytes are pinned as for reading in place, and the rest of the
// stream does not see the room: Write, SetSize, BeginMemoryStreamRead and a second BeginMemoryStreamWrite
// on the stream or any clone answer STG_E_ACCESSDENIED, as BeginMemoryStreamWrite does on a stream read in
// place. E_INVALIDARG for any other stream, and for an end without a begin or a `used` beyond the room
// handed out; STG_E_MEDIUMFULL or E_OUTOFMEMORY when the room cannot be had.
PLATFORM_API HRESULT BeginMemoryStreamWrite(IStream* pstm, ULONG room, uint8_t** data, ULONG* size);
PLATFORM_API HRESULT EndMemoryStreamWrite(IStream* pstm, ULONG used);
// Only the form CreateStreamOnHGlobal(nullptr, TRUE, &p) is served: a new memory block owned by the
// stream. A caller's memory handle gives E_INVALIDARG.
PLATFORM_API HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);

// A stream over a file. grfMode's access part (STGM_READ, STGM_WRITE, STGM_READWRITE) says what the
// stream may do; STGM_CREATE creates the file or empties an existing one; otherwise fCreate makes a new
// file only (an existing one gives HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)) and without it the file must
// exist. Failures as Windows reports them: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND),
// E_ACCESSDENIED (also for a folder). pstmTemplate must be null. Commit flushes to the disk.
PLATFORM_API HRESULT SHCreateStreamOnFileEx(LPCWSTR pszFile, DWORD grfMode, DWORD dwAttributes, BOOL fCreate,
                                            IStream* pstmTemplate, IStream** ppstm);
PLATFORM_API HRESULT SHCreateStreamOnFileW(LPCWSTR pszFile, DWORD grfMode, IStream** ppstm);
