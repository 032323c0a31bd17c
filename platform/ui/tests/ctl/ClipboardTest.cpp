// The clipboard: a registered CSV format carried between two windows, delayed rendering on request and
// when the owner goes, text conversions, the open/owner rules, and the global memory blocks under it.
#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <string>
#include <thread>

#include "../Recorder.h"
#include "base/LastError.h"
#include "base/Threads.h"
#include "ui/ctl/Clipboard.h"

using mrv::ui::ClipboardState;
using uitest::Recorder;

namespace {

// Makes a movable block holding the text and its terminator, which Read relies on to find the end.
// After a successful SetClipboardData the block belongs to the clipboard, so the tests do not free
// it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  std::memcpy(GlobalLock(h), bytes.c_str(), bytes.size() + 1);
  GlobalUnlock(h);
  return h;
}

// Copies the text while the block is locked, so the result stays valid after the unlock. A null
// handle gives a marker text, which turns a missing format into a failed comparison instead of a
// crash.
std::string Read(HANDLE h) {
  if (!h) return "<null>";
  std::string out(static_cast<const char*>(GlobalLock(h)));
  GlobalUnlock(h);
  return out;
}

// The clipboard is shared by all tests in the process, so it is reset both before and after each
// one. Clearing the log last in SetUp drops the creation messages of the two windows.
struct ClipboardFixture : ::testing::Test {
  HWND writer = nullptr;
  HWND reader = nullptr;
  void SetUp() override {
    Recorder::RegisterClasses();
    ClipboardState::Reset();
    writer = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
    reader = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
    Recorder::Clear();
  }
  void TearDown() override {
    // Some tests destroy the writer themselves. The reset follows the windows because an owner
    // being destroyed may still put data on the clipboard.
    if (IsWindow(writer)) DestroyWindow(writer);
    DestroyWindow(reader);
    ClipboardState::Reset();
  }
};

using Clipboard = ClipboardFixture;

}  // namespace

TEST(RegisterClipboardFormatW, SameNameSameIdIgnoringCase) {
  UINT csv = RegisterClipboardFormatW(u"CSV");
  EXPECT_GE(csv, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"csv"), csv);
  UINT other = RegisterClipboardFormatW(u"mteTEClipboardFormat");
  EXPECT_NE(other, csv);
  EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
  EXPECT_EQ(RegisterClipboardFormatW(nullptr), 0u);
  char16_t name[8] = {};
  // Returns the length without the terminator. The spelling of the first registration is kept,
  // although the name was registered again in lower case.
  EXPECT_EQ(GetClipboardFormatNameW(csv, name, 8), 3);
  EXPECT_EQ(std::u16string(name), u"CSV");
  EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 8), 0);  // predefined formats have no name
}

TEST_F(Clipboard, CarriesARegisteredCsvFormatBetweenTwoWindows) {
  const UINT csv = RegisterClipboardFormatW(u"CSV");
  ASSERT_TRUE(OpenClipboard(writer));
  // Emptying makes the window that opened the clipboard its owner, so it has to come before the
  // data is set.
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL data = Block("a,\"1,5\"\r\nb,2\r\n");
  EXPECT_EQ(SetClipboardData(csv, data), data);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), writer);

  EXPECT_TRUE(IsClipboardFormatAvailable(csv));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(Read(GetClipboardData(csv)), "a,\"1,5\"\r\nb,2\r\n");
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  // Enumeration starts from 0, and each answer is passed in to get the next. The 0 after csv marks
  // the end, so no other format was added.
  EXPECT_EQ(EnumClipboardFormats(0), csv);
  EXPECT_EQ(EnumClipboardFormats(csv), 0u);
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, DelayedRenderingAsksTheOwner) {
  const UINT csv = RegisterClipboardFormatW(u"CSV");
  int renders = 0;
  Recorder::SetHandler(writer, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_RENDERFORMAT) {
      ++renders;
      SetClipboardData(static_cast<UINT>(wp), Block("x,y\r\n"));  // without opening, as owners do
      return 0;
    }
    if (m == WM_RENDERALLFORMATS) {
      // Unlike the single-format request, this one arrives with the clipboard closed, so the owner
      // opens it itself and then makes sure it still is the owner.
      if (OpenClipboard(writer)) {
        if (GetClipboardOwner() == writer) SetClipboardData(CF_TEXT, Block("all"));
        CloseClipboard();
      }
      return 0;
    }
    return std::nullopt;
  });
  ASSERT_TRUE(OpenClipboard(writer));
  EmptyClipboard();
  // A null handle announces the format without data. The call returns null for success too, so the
  // availability check further down is what shows that it worked.
  EXPECT_EQ(SetClipboardData(csv, nullptr), nullptr);
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(csv));
  // Neither announcing a format nor asking whether it is available makes the owner render it.
  EXPECT_EQ(renders, 0);

  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(Read(GetClipboardData(csv)), "x,y\r\n");
  EXPECT_EQ(Read(GetClipboardData(csv)), "x,y\r\n");  // rendered once, then kept
  EXPECT_EQ(renders, 1);
  CloseClipboard();

  // The owner going renders what is still announced.
  DestroyWindow(writer);
  // The csv data was already rendered above, so CF_TEXT is the one format still owed. The log can
  // still be read by handle after the window is gone.
  EXPECT_EQ(Recorder::Messages(writer, {WM_RENDERALLFORMATS}).size(), 1u);
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "all");
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  CloseClipboard();
}

// A child owner (a grid on a page) goes with its parent: it still renders before it is destroyed.
TEST_F(Clipboard, AChildOwnerGoingWithItsParentRendersToo) {
  HWND child = Recorder::Create(WS_CHILD, 0, 0, 5, 5, writer);
  Recorder::SetHandler(child, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_RENDERALLFORMATS && OpenClipboard(child)) {
      SetClipboardData(CF_TEXT, Block("from the child"));
      CloseClipboard();
    }
    return std::nullopt;
  });
  ASSERT_TRUE(OpenClipboard(child));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, nullptr);
  CloseClipboard();
  // Destroys the parent and not the owner itself, so the rendering has to be triggered on the way
  // down through the children.
  DestroyWindow(writer);
  EXPECT_EQ(Recorder::Messages(child, {WM_RENDERALLFORMATS}).size(), 1u);
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "from the child");
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  CloseClipboard();
}

TEST_F(Clipboard, EmptyingByANewOwnerTellsTheOldOne) {
  ASSERT_TRUE(OpenClipboard(writer));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block("one"));
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(reader));
  // Takes the ownership over to reader, drops the old data and sends WM_DESTROYCLIPBOARD to
  // writer.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(Recorder::Messages(writer, {WM_DESTROYCLIPBOARD}).size(), 1u);
  EXPECT_EQ(GetClipboardOwner(), reader);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, TextFormatsAreMadeFromEachOther) {
  ASSERT_TRUE(OpenClipboard(writer));
  EmptyClipboard();
  // The literal is split before the e because e is a hex digit and would otherwise become part of
  // the \x9F escape. The seven bytes turn into the five units of "Grüße".
  SetClipboardData(CF_TEXT, Block("Gr\xC3\xBC\xC3\x9F" "e"));  // UTF-8: the "ANSI" code page
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(reader));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"Grüße");
  GlobalUnlock(wide);
  // Only CF_TEXT was set; the Unicode text made from it is counted as the second format.
  EXPECT_EQ(CountClipboardFormats(), 2);
  CloseClipboard();
}

TEST_F(Clipboard, OpenRulesAndCallsWithoutOpening) {
  // Nothing works on a clipboard the caller has not opened.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  ASSERT_TRUE(OpenClipboard(writer));
  EXPECT_FALSE(OpenClipboard(reader));  // held by another window
  EXPECT_EQ(GetOpenClipboardWindow(), writer);
  CloseClipboard();

  // Acts as if another program had the clipboard open, so even the former holder is turned away
  // until this is lifted.
  ClipboardState::SetHeldByOtherProgram(true);
  EXPECT_FALSE(OpenClipboard(writer));
  ClipboardState::SetHeldByOtherProgram(false);
  EXPECT_TRUE(OpenClipboard(writer));
  // Delayed rendering needs an owner: a clipboard opened for no window and emptied has none.
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST(GlobalAlloc, MovableBlocksLockCountAndFree) {
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 10u);
  // Each lock raises a count. Two locks need two unlocks: the first leaves 1 and returns TRUE, the
  // second reaches 0 and returns FALSE, with a last error of 0 to show that this is no failure.
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);  // movable handles are not their bytes
  EXPECT_EQ(p[9], 0);                   // zero-initialised
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // count reached 0
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A freed or unknown handle is refused, not followed.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  // GlobalFree returns null on success and the handle itself on failure, the reverse of what most
  // calls here do.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // A fixed block has no separate handle: its address is the handle, so locking it gives back the
  // same value.
  HGLOBAL fixed = GlobalAlloc(GPTR, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  HLOCAL local = LocalAlloc(LPTR, 8);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(static_cast<char*>(local)[7], 0);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST_F(Clipboard, AnOwnerOnAnotherThreadRendersOnRequest) {
  const UINT csv = RegisterClipboardFormatW(u"CSV");
  // The worker sets this flag last, so once the main thread sees it, the format is announced and
  // ownerThread is filled in.
  std::atomic<bool> announced{false};
  std::atomic<DWORD> ownerThread{0};
  std::thread worker([&] {
    HWND owner = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
    Recorder::SetHandler(owner, [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_RENDERFORMAT) return std::nullopt;
      SetClipboardData(static_cast<UINT>(wp), Block("from the worker"));
      return 0;
    });
    if (OpenClipboard(owner)) {
      EmptyClipboard();
      SetClipboardData(csv, nullptr);
      CloseClipboard();
    }
    ownerThread = GetCurrentThreadId();
    announced = true;
    // The render request is sent from the main thread and can be delivered only while this thread
    // is fetching messages, so without the loop GetClipboardData below would have no one to answer
    // it.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(owner);
  });
  while (!announced) std::this_thread::yield();
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(Read(GetClipboardData(csv)), "from the worker");
  CloseClipboard();
  // WM_QUIT makes GetMessageW return 0 and ends the worker's loop. The worker then destroys its
  // own window, which no other thread may do, and the join keeps the captured locals alive until
  // it has finished.
  PostThreadMessageW(ownerThread, WM_QUIT, 0, 0);
  worker.join();
}
