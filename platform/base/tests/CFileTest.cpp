// CFile reads, writes and failures, and the pointer-thrown exception family.
#include "base/CFile.h"

#include <cstring>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "base/FileSystem.h"

TEST(CFile, ReadsShortOnlyAtTheEnd) {
  ScratchFolder dir;
  // The scratch folder hands out the same file under two spellings: this Windows one goes to
  // CFile, and the Posix one is compared with GetFilePath further down.
  const CString name = dir.Windows("data.bin");
  {
    // The writer lives in its own scope and is closed explicitly, so the ten bytes are complete
    // before a second CFile opens the same name.
    CFile file;
    ASSERT_TRUE(file.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
  }
  CFile file(name, CFile::modeRead | CFile::shareDenyNone);
  EXPECT_EQ(file.GetLength(), 10u);
  char buffer[100] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Four of the ten bytes are consumed, so a request for 100 gets the remaining 6. The short count
  // is the sign of the end, and the following read returns 0 without throwing.
  EXPECT_EQ(file.Read(buffer, 100), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(file.Read(buffer, 100), 0u);
  // An offset from the end is negative to move back: 10 - 3 = 7, which leaves exactly "789" to
  // read.
  EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file.GetFilePath(), dir.Posix("data.bin"));
  EXPECT_EQ(file.GetFileName(), CString(u"data.bin"));
  EXPECT_EQ(file.GetFileTitle(), CString(u"data"));

  // Failures are thrown as pointers, so each handler catches a pointer and ends with Delete() to
  // let the object decide how it is released.
  try {
    file.Seek(-1, CFile::begin);
    ADD_FAILURE() << "a seek before the start must throw";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::badSeek);
    e->Delete();
  }
  // Caught here through the base class pointer, so the dynamic_cast is what proves that the
  // concrete type is still CFileException.
  try {
    file.Write("x", 1);  // opened for reading
    ADD_FAILURE() << "a write to a read-only descriptor must throw";
  } catch (CException* e) {
    EXPECT_NE(dynamic_cast<CFileException*>(e), nullptr);
    e->Delete();
  }
}

TEST(CFile, OpenFailuresFillTheException) {
  ScratchFolder dir;
  dir.MakeFolder("folder");
  // Each row pairs a path with the portable cause and the OS code it must give: a missing last
  // component, a missing parent folder, and a name that exists but is a folder.
  struct Case {
    std::string name;
    int cause;
    LONG osError;
  } cases[] = {
      {"missing.bin", CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {"nofolder/x.bin", CFileException::badPath, ERROR_PATH_NOT_FOUND},
      {"folder", CFileException::accessDenied, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    CFile file;
    // With an exception object passed in, Open reports failure by returning false and filling that
    // object, so no try block is needed in this loop.
    CFileException error;
    EXPECT_FALSE(file.Open(dir.Windows(c.name), CFile::modeRead, &error)) << c.name;
    EXPECT_EQ(error.m_cause, c.cause) << c.name;
    EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
    EXPECT_EQ(error.m_strFileName, dir.Windows(c.name));
    EXPECT_FALSE(error.GetErrorMessage().IsEmpty());
    EXPECT_FALSE(file.IsOpen());
  }
  // The constructor has no return value to report with, so the same missing file arrives as a
  // thrown exception instead.
  try {
    CFile file(dir.Windows("missing.bin"), CFile::modeRead);
    ADD_FAILURE() << "the opening constructor must throw";
  } catch (CException* e) {
    auto* fileError = dynamic_cast<CFileException*>(e);
    ASSERT_NE(fileError, nullptr);
    EXPECT_EQ(fileError->m_cause, CFileException::fileNotFound);
    // Twelve units hold 11 characters and the terminator, so a length of 11 shows the message was
    // longer than the buffer and was cut.
    WCHAR text[12];
    EXPECT_TRUE(e->GetErrorMessage(text, 12));
    EXPECT_EQ(CString(text).GetLength(), 11);  // cut to the buffer and terminated
    e->Delete();
  }
}

TEST(CFile, CreateTruncatesUnlessToldNot) {
  ScratchFolder dir;
  dir.Write("f", "old text");
  {
    // modeNoTruncate cancels the emptying that modeCreate does to an existing file, so the 8 bytes
    // of "old text" survive.
    CFile file(dir.Windows("f"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(file.GetLength(), 8u);
    // Opening does not place the position at the end; without this seek the "!" would overwrite
    // the first byte instead of extending the text to 9 bytes.
    file.SeekToEnd();
    file.Write("!", 1);
  }
  EXPECT_EQ(dir.Read("f"), "old text!");
  {
    // The same flags without modeNoTruncate empty the file on opening. Six bytes are then written
    // and SetLength(3) cuts them back to "abc".
    CFile file(dir.Windows("f"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("abcdef", 6);
    file.SetLength(3);
    file.Flush();
  }
  EXPECT_EQ(dir.Read("f"), "abc");
}

TEST(CFile, DeleteOnCloseKeepsTheOpenFileReadable) {
  ScratchFolder dir;
  dir.Write("ccc1.TMP", "reduced copy");
  {
    // The scope matters: leaving it destroys the CFile, which closes it, and that close is what
    // removes the file checked for below.
    CFile file;
    ASSERT_TRUE(file.Open(dir.Windows("ccc1.TMP"), CFile::modeRead | CFile::osDeleteOnClose));
    char buffer[32];
    const UINT n = file.Read(buffer, static_cast<UINT>(file.GetLength()));
    EXPECT_EQ(std::string(buffer, n), "reduced copy");
  }
  EXPECT_FALSE(dir.Exists("ccc1.TMP"));
}

TEST(CFile, RemoveAndRenameThrowOnFailure) {
  ScratchFolder dir;
  dir.Write("a", "A");
  dir.Write("b", "B");
  try {
    // Rename must refuse an existing target rather than replace it, which is what a plain POSIX
    // rename would do. The reads after the handler confirm that both files kept their contents.
    CFile::Rename(dir.Windows("a"), dir.Windows("b"));
    ADD_FAILURE() << "renaming onto an existing file must throw";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    e->Delete();
  }
  EXPECT_EQ(dir.Read("a"), "A");
  EXPECT_EQ(dir.Read("b"), "B");
  CFile::Rename(dir.Windows("a"), dir.Windows("c"));
  EXPECT_EQ(dir.Read("c"), "A");
  CFile::Remove(dir.Windows("c"));
  EXPECT_FALSE(dir.Exists("c"));
  try {
    // The file was removed just above, so this second call meets a missing name and must report
    // the path it was given.
    CFile::Remove(dir.Windows("c"));
    ADD_FAILURE() << "removing a missing file must throw";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_strFileName, dir.Windows("c"));
    e->Delete();
  }
}

TEST(CMemoryException, IsOneStaticObjectThatDeleteKeeps) {
  // Holds the address caught in the first round. The second round compares against it, which shows
  // that both throws delivered the same object and that it outlived Delete().
  CException* first = nullptr;
  for (int i = 0; i < 2; ++i) {
    try {
      AfxThrowMemoryException();
    } catch (CException* e) {
      EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
      EXPECT_FALSE(e->GetErrorMessage().IsEmpty());
      if (first) {
        EXPECT_EQ(e, first);
      }
      first = e;
      e->Delete();  // must not free the static object
    }
  }
}

TEST(CFileException, MapsOsErrorsAsMfcDoes) {
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_SUCCESS), CFileException::none);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_FILE_NOT_FOUND), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_PATH_NOT_FOUND), CFileException::badPath);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_ACCESS_DENIED), CFileException::accessDenied);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_SHARING_VIOLATION), CFileException::sharingViolation);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_DISK_FULL), CFileException::diskFull);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_HANDLE_EOF), CFileException::endOfFile);
  // A code with no mapping of its own falls back to genericException rather than to none, so an
  // unfamiliar failure is not taken for success.
  EXPECT_EQ(CFileException::OsErrorToException(99999), CFileException::genericException);
  // The errno route has its own mapping function, and a full disk must end in the same cause as it
  // does by the OS code above.
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
}
