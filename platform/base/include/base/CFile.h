// The MFC file class and its exception family. As in MFC, failures are thrown as heap pointers
// (`throw new CFileException`, caught as `CException*` and released with Delete()), so that product
// code written for that convention works unchanged.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"

typedef UINT* PUINT;

class PLATFORM_API CException {
 public:
  explicit CException(BOOL bAutoDelete = TRUE) noexcept : m_bAutoDelete(bAutoDelete) {}
  CException(const CException&) = delete;
  CException& operator=(const CException&) = delete;
  virtual ~CException();

  // Frees an exception made with new; a static one (the memory exception) stays.
  void Delete() noexcept;
  // Copies the message (truncated, always terminated) into the buffer; FALSE when there is none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
  // The message as a string, for callers of our own.
  CString GetErrorMessage() const;

 protected:
  virtual CString MessageText() const;

 public:
  BOOL m_bAutoDelete;
};

class PLATFORM_API CMemoryException : public CException {
 public:
  CMemoryException() noexcept : CException(FALSE) {}

 protected:
  CString MessageText() const override;
};

class PLATFORM_API CFileException : public CException {
 public:
  // Numbered as MFC numbers them.
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);

  // The cause for a Win32 error code, and for an errno value.
  static int OsErrorToException(LONG lOsError) noexcept;
  static int ErrnoToException(int nErrno) noexcept;
  // Throw a new CFileException.
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;  // the Win32 error code, -1 when none
  CString m_strFileName;

 protected:
  CString MessageText() const override;
};

// Throws a new CFileException / the one memory exception, as the MFC helpers of these names do.
[[noreturn]] PLATFORM_API void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] PLATFORM_API void AfxThrowMemoryException();

// A binary file over a POSIX descriptor. Share modes are accepted but not enforced: this file system
// has no mandatory locks.
class PLATFORM_API CFile {
 public:
  enum OpenFlags {
    modeRead = 0x00000,
    modeWrite = 0x00001,
    modeReadWrite = 0x00002,
    shareCompat = 0x00000,
    shareExclusive = 0x00010,
    shareDenyWrite = 0x00020,
    shareDenyRead = 0x00030,
    shareDenyNone = 0x00040,
    modeNoInherit = 0x00080,
    typeUnicode = 0x00400,
    modeCreate = 0x01000,
    modeNoTruncate = 0x02000,
    typeText = 0x04000,
    typeBinary = 0x08000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
    // Not in MFC: the file is removed when it is closed, as a Win32 file opened with
    // FILE_FLAG_DELETE_ON_CLOSE is (here its name goes at once; the open file stays readable).
    osDeleteOnClose = 0x100000,
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  CFile() noexcept;
  // Opens or throws a CFileException.
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  // Closes without throwing.
  virtual ~CFile();

  // FALSE on failure, with the cause, the OS error and the file name in *pError when given.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Up to nCount bytes; fewer only at the end of the file. Throws on a read error.
  virtual UINT Read(void* lpBuf, UINT nCount);
  // All nCount bytes or a CFileException (diskFull when the device is full).
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  // Throws when closing reports an error (lost written data); the file is closed either way.
  virtual void Close();
  // Closes and ignores errors.
  virtual void Abort() noexcept;

  bool IsOpen() const noexcept { return m_fd >= 0; }
  CString GetFilePath() const { return m_strFileName; }
  // The name after the last separator.
  CString GetFileName() const;
  // The name without its extension.
  CString GetFileTitle() const;

  static void Remove(LPCTSTR lpszFileName);
  // Fails when the new name exists, as on Windows.
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

 private:
  void ThrowErrno(int nErrno) const;

  int m_fd;
  CString m_strFileName;
};
