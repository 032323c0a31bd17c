// The message box under the scripted modal runner: self-sizing, word and line breaking, the button row,
// the check box state after closing, painting and the ready-made yes/no boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "FixedTextScope.h"
#include "ScriptModuleScope.h"
#include "mvcMessageBox.h"
#include "mvcMessageBox2.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/TextMeasure.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

// The English texts and the empty layout the box needs from a language module.
constexpr char kMessageBoxScript[] = R"(
3057 DIALOGEX 0, 0, 200, 100
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
FONT 9, "Segoe UI"
BEGIN
END
STRINGTABLE
BEGIN
  3062 "No"
  3063 "Yes"
  3068 "OK"
  4017 "Cost Estimator"
  4048 "Retry"
  4049 "Ignore"
  4050 "Cancel"
END
)";

// A language module, fixed 7 x 14 text measuring and a clean runner; all restored afterwards.
class MessageBoxFixture : FixedTextScope, public ScriptModuleScope {
 public:
  // Base classes are built in the order listed, so fixed measuring is in force before the language
  // module is loaded and is undone after the module is gone. Reset then drops whatever an earlier
  // test left in the runner.
  MessageBoxFixture() : ScriptModuleScope("message_box_test.mrvres", kMessageBoxScript) { ModalRunner::Reset(); }
  // Failures are read before Reset clears the runner. Checking here covers each test that uses the
  // fixture without a line of its own.
  ~MessageBoxFixture() {
    EXPECT_EQ(ModalRunner::Failures(), 0);
    ModalRunner::Reset();
  }
};

// Looks at direct children only and returns the first match, or null if there is none. An empty
// text finds the first child without a caption.
HWND ChildWithText(HWND dialog, const CString& text) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    if (text == CString(buffer)) return child;
  }
  return nullptr;
}

// The result is in screen coordinates, so positions of two children may be subtracted from each
// other, but not compared with client coordinates.
CRect WindowRect(HWND hwnd) {
  CRect rect;
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

// The separator goes between words and not at the ends: 15 times "word" with blanks gives 15 x 4 +
// 14 = 74 characters. With 0 times the result is empty.
CString Repeat(const CString& word, int times, const CString& separator) {
  CString text;
  for (int i = 0; i < times; ++i) text += (i ? separator : CString()) + word;
  return text;
}

}  // namespace

TEST(mvcMessageBox, ShortBodyGivesStandardWidthAndTextHeight) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  box.SetContent(u"Caption", CString(), u"Saved.", 0, 0);
  box.AddButton(u"OK", IDOK);
  CRect rect, ok;
  CString caption;
  // The script is handed over before DoModal and runs while the box is open. The windows are gone
  // once DoModal returns, so sizes and texts are copied out through the references.
  ModalRunner::Expect([&](ModalContext& ctx) {
    rect = WindowRect(ctx.Window());
    caption = ctx.Record().caption;
    HWND button = ChildWithText(ctx.Window(), u"OK");
    ok = WindowRect(button);
    EXPECT_EQ(::GetFocus(), button);
    mrv::ui::TestInput::Click(button);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  // The body takes just 6 x 7 = 42 pixels, so the box keeps its standard width.
  EXPECT_EQ(rect.Width(), 370);
  EXPECT_EQ(rect.Height(), 90 + 14 + 5);  // one 14-pixel body line plus its spacing
  EXPECT_EQ(caption, CString(u"Caption"));
  EXPECT_EQ(ok.Width(), 75);
  EXPECT_EQ(ok.Height(), 22);
  // Centred on the screen.
  EXPECT_EQ(rect.left, (::GetSystemMetrics(SM_CXSCREEN) - 370) / 2);
}

TEST(mvcMessageBox, At144DpiTheBoxItsButtonsAndItsFrameShareOneScale) {
  struct Measured {
    CRect window, client, ok;
  };
  // Runs the same box at a given DPI. The scaling helper's single instance is dropped after each
  // DPI change, so the next use starts from the new value. The DPI goes back to 96 at the end, or
  // later tests would measure scaled boxes.
  auto measure = [](int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
    MessageBoxFixture fixture;
    mvcMessageBox box;
    box.SetContent(u"Caption", CString(), u"Saved.", 0, 0);
    box.AddButton(u"OK", IDOK);
    Measured m;
    ModalRunner::Expect([&](ModalContext& ctx) {
      m.window = WindowRect(ctx.Window());
      ::GetClientRect(ctx.Window(), &m.client);
      m.ok = WindowRect(ChildWithText(ctx.Window(), u"OK"));
      // Ends the box directly, without a click, as only the sizes matter here.
      ctx.End(IDOK);
    });
    box.DoModal();
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
    return m;
  };
  const Measured at96 = measure(96), at144 = measure(144);
  EXPECT_EQ(at144.window.Width(), MulDiv(at96.window.Width(), 144, 96));
  // MulDiv rounds to the nearest whole number: 75 x 1.5 = 112.5 becomes 113, and the height of 22
  // becomes 33.
  EXPECT_EQ(at144.ok.Width(), MulDiv(75, 144, 96));
  EXPECT_EQ(at144.ok.Height(), MulDiv(22, 144, 96));
  // The caption grows with the rest (23 to 35 pixels); the frame lines stay.
  EXPECT_EQ((at144.window.Height() - at144.client.Height()) - (at96.window.Height() - at96.client.Height()), 35 - 23);
}

TEST(mvcMessageBox, CaptionIsTheModuleTitleUntilSet) {
  MessageBoxFixture fixture;
  // SetContent is left out on purpose: the caption then has to come from the language module's
  // title string.
  mvcMessageBox box;
  box.AddStandardButton(0, IDOK);
  box.AddStandardButton(9, IDCANCEL);  // an unknown kind gets an empty caption
  HWND ok = nullptr;
  ModalRunner::Expect([&](ModalContext& ctx) {
    ok = ChildWithText(ctx.Window(), u"OK");
    EXPECT_NE(ok, nullptr);
    // Finds the button of the unknown kind by its empty caption, which shows that it is still
    // created.
    EXPECT_NE(ChildWithText(ctx.Window(), CString()), nullptr);
    ctx.End(IDOK);
  });
  box.DoModal();
  ASSERT_EQ(ModalRunner::History().size(), 1u);
  // The runner's history outlives the window, so the caption can be checked after the box has
  // closed.
  EXPECT_EQ(ModalRunner::History()[0].caption, CString(u"Cost Estimator"));
}

TEST(mvcMessageBox, FiveWideButtonsWidenTheBoxToTheRow) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  box.SetContent(CString(), CString(), u"Pick one.", 2, 0);
  const CString wide = u"A rather long caption";  // 21 units: 147 + 5 pixels
  // The added digit makes each caption unique for the lookup and brings it to 22 characters. The
  // results run from 100 to 104.
  for (int i = 0; i < 5; ++i) box.AddButton(wide + CString(std::u16string(1, char16_t(u'1' + i)).c_str()), 100 + i);
  CRect rect, first, last;
  ModalRunner::Expect([&](ModalContext& ctx) {
    rect = WindowRect(ctx.Window());
    first = WindowRect(ChildWithText(ctx.Window(), wide + u"1"));
    last = WindowRect(ChildWithText(ctx.Window(), wide + u"5"));
    mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), wide + u"4"));
  });
  // The fourth button was added with 100 + 3.
  EXPECT_EQ(box.DoModal(), 103);
  const int buttonWidth = 22 * 7 + 5;
  // A button is 22 x 7 + 5 = 159 wide, so the row gives (7 + 159) x 5 + 14 = 844, well beyond the
  // standard 370.
  EXPECT_EQ(rect.Width(), (7 + buttonWidth) * 5 + 14);
  EXPECT_EQ(first.Width(), buttonWidth);
  EXPECT_EQ(last.left - first.left, 4 * (buttonWidth + 7));
}

TEST(mvcMessageBox, OwnButtonSizesFollowCaptions) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  // The last argument is 1 here, and the two buttons come out with different widths.
  box.SetContent(CString(), CString(), u"Sizes.", 0, 1);
  box.AddButton(u"OK", IDOK);
  box.AddButton(u"A rather long caption", IDCANCEL);
  CRect small, large;
  ModalRunner::Expect([&](ModalContext& ctx) {
    small = WindowRect(ChildWithText(ctx.Window(), u"OK"));
    large = WindowRect(ChildWithText(ctx.Window(), u"A rather long caption"));
    ctx.End(IDOK);
  });
  box.DoModal();
  // "OK" would need only 2 x 7 + 5 = 19 pixels, so the minimum of 75 applies. The long caption
  // takes 21 x 7 + 5 = 152.
  EXPECT_EQ(small.Width(), 75);
  EXPECT_EQ(large.Width(), 21 * 7 + 5);
  EXPECT_EQ(large.left - small.left, 75 + 7);
}

TEST(mvcMessageBox, LongBodyWrapsAtBlanksWithinTextWidth) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  // Eight words with blanks take 39 characters or 273 pixels, and a ninth would bring the line to
  // 308, past the text width. The 40 words must therefore be broken several times.
  box.SetContent(CString(), CString(), Repeat(u"word", 40, u" ") + u"\nsecond paragraph", 0, 0);
  box.AddButton(u"OK", IDOK);
  CRect rect;
  ModalRunner::Expect([&](ModalContext& ctx) {
    rect = WindowRect(ctx.Window());
    ctx.End(IDOK);
  });
  box.DoModal();
  const std::vector<CString>& lines = box.GetBodyLines();
  ASSERT_GE(lines.size(), 4u);
  for (const CString& line : lines) {
    EXPECT_LT(line.GetLength() * 7, 300);
    // Trim changes the string it is called on, so it works on a copy. Equality means that no blank
    // is left over at a line's start or end where the text was broken.
    EXPECT_EQ(line, CString(line).Trim());
  }
  // The line feed starts a new line of its own, whatever room the last wrapped line still had.
  EXPECT_EQ(lines.back(), CString(u"second paragraph"));
  EXPECT_EQ(rect.Width(), 370);
  EXPECT_EQ(rect.Height(), 90 + static_cast<int>(lines.size()) * (14 + 5));
}

TEST(mvcMessageBox, ShortTextWithLineFeedsKeepsItsLines) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  box.SetContent(CString(), CString(), u"Saved.\nClose now?", 0, 0);
  box.AddButton(u"OK", IDOK);
  CRect rect;
  ModalRunner::Expect([&](ModalContext& ctx) {
    rect = WindowRect(ctx.Window());
    ctx.End(IDOK);
  });
  box.DoModal();
  ASSERT_EQ(box.GetBodyLines().size(), 2u);
  EXPECT_EQ(box.GetBodyLines()[1], CString(u"Close now?"));
  // Two lines of 14 pixels plus 5 of spacing each: 90 + 38 = 128.
  EXPECT_EQ(rect.Height(), 90 + 2 * (14 + 5));
}

TEST(mvcMessageBox, WordTooWideAloneIsItsOwnLine) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  const CString longWord = Repeat(u"x", 50, CString());  // 350 pixels
  box.SetContent(CString(), CString(), u"a " + longWord + u" b", 0, 0);
  box.AddButton(u"OK", IDOK);
  ModalRunner::Expect([](ModalContext& ctx) { ctx.End(IDOK); });
  box.DoModal();
  // The widest word widens the text: 350 + 10.
  EXPECT_EQ(box.GetTextWidth(), 360);
  // The long word shares its line with neither neighbour: the lines are "a", the word and "b".
  ASSERT_EQ(box.GetBodyLines().size(), 3u);
  EXPECT_EQ(box.GetBodyLines()[1], longWord);
}

TEST(mvcMessageBox2, BreaksOnlyAtLineFeedsAndWidensToLongestLine) {
  MessageBoxFixture fixture;
  mvcMessageBox2 box;
  const CString longLine = Repeat(u"word", 15, u" ");  // 74 units: 518 pixels
  // Two line feeds follow "first", yet three lines are expected below: the empty line between them
  // is dropped.
  box.SetContent(CString(), CString(), u"first\n\n" + longLine + u"\nlast", 0, 0);
  box.AddButton(u"OK", IDOK);
  CRect rect;
  ModalRunner::Expect([&](ModalContext& ctx) {
    rect = WindowRect(ctx.Window());
    ctx.End(IDOK);
  });
  box.DoModal();
  ASSERT_EQ(box.GetBodyLines().size(), 3u);
  EXPECT_EQ(box.GetBodyLines()[1], longLine);
  EXPECT_EQ(box.GetTextWidth(), 518 + 10);
  // The longest line is not wrapped but widens the box: 10 + 60 + 528 = 598.
  EXPECT_EQ(rect.Width(), 10 + 60 + 528);
}

TEST(mvcMessageBox, TickedCheckBoxIsReadAfterClosing) {
  MessageBoxFixture fixture;
  // The unticked run matters too: a box that reported true regardless would pass with the ticked
  // one alone.
  for (const bool tick : {true, false}) {
    mvcMessageBox box;
    box.SetContent(CString(), CString(), u"Again?", 2, 0);
    box.AddButton(u"OK", IDOK);
    box.SetCheckBoxText(u"Do not ask again");
    ModalRunner::Expect([&](ModalContext& ctx) {
      HWND check = ChildWithText(ctx.Window(), u"Do not ask again");
      ASSERT_NE(check, nullptr);
      // The check box text has 16 characters, 112 pixels, plus 20.
      EXPECT_EQ(WindowRect(check).Width(), 16 * 7 + 20);
      if (tick) mrv::ui::TestInput::Click(check);
      mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), u"OK"));
    });
    EXPECT_EQ(box.DoModal(), IDOK);
    // The check box window no longer exists at this point, so the box must have stored its state
    // while closing.
    EXPECT_EQ(box.IsChecked(), tick);
  }
}

TEST(mvcMessageBox, PaintsWhiteAreaAndBarOutline) {
  MessageBoxFixture fixture;
  mvcMessageBox box;
  box.SetContent(CString(), u"Heading", u"Body", 5, 0);
  box.AddButton(u"OK", IDOK);
  COLORREF top = 0, bar = 0, below = 0;
  ModalRunner::Expect([&](ModalContext& ctx) {
    CRect client;
    ::GetClientRect(ctx.Window(), &client);
    // The box is painted into a 32-bit memory bitmap of the client size, so single pixels can be
    // read without a screen.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
    // The previous bitmap is kept, to be selected back before the new one is deleted: a bitmap
    // cannot be deleted while it is selected in a device context.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(ctx.Window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    top = ::GetPixel(dc, 5, 5);
    // The row 35 pixels above the bottom edge holds the bar's outline, while the pixel 2 above the
    // edge lies in the bar below it.
    bar = ::GetPixel(dc, client.Width() / 2, client.Height() - 35);
    below = ::GetPixel(dc, 5, client.Height() - 2);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ctx.End(IDOK);
  });
  box.DoModal();
  EXPECT_EQ(top, RGB(255, 255, 255));
  EXPECT_EQ(bar, RGB(0xD1, 0xD1, 0xD1));
  EXPECT_NE(below, RGB(255, 255, 255));
  ASSERT_EQ(box.GetHeadingLines().size(), 1u);
}

TEST(mvcAskYesNo, TrueOnlyForYes) {
  MessageBoxFixture fixture;
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(nullptr);  // the given module is made current only while the box runs
  struct Case {
    const char16_t* press;  // null: closed without a button
    bool expected;
  };
  // Three ways of closing times two ways of breaking lines make six boxes. Closing without a
  // button has to count as "no".
  for (const Case& c : {Case{u"Yes", true}, Case{u"No", false}, Case{nullptr, false}}) {
    for (const bool linesOnly : {false, true}) {
      ModalRunner::Expect([&](ModalContext& ctx) {
        EXPECT_EQ(AfxGetResourceHandle(), fixture.m_module);
        if (c.press)
          mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), c.press));
        else
          ctx.Cancel();
      });
      EXPECT_EQ(mvcAskYesNo(fixture.m_module, u"Delete the template?", nullptr, linesOnly), c.expected);
      // The handle must be null again after each box, which shows that the function restores what
      // it found and does not leave its own module current.
      EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    }
  }
  // Puts back the handle from before the test, so the fixture cleans up in the state it was
  // created in.
  AfxSetResourceHandle(before);
}

TEST(mvcAskYesNoCancel, ReturnsPressedButtonsResult) {
  MessageBoxFixture fixture;
  // Only the first entry spells out the pair type; the bare braces after it take the same type.
  for (const auto& [press, expected] : {std::pair{u"Yes", IDYES}, {u"No", IDNO}, {u"Cancel", IDCANCEL}}) {
    // The text is captured through a new variable, as C++17 does not allow a lambda to capture a
    // structured binding directly.
    ModalRunner::Expect([press = press](ModalContext& ctx) { mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), press)); });
    EXPECT_EQ(mvcAskYesNoCancel(fixture.m_module, u"Save changes?", nullptr, false), expected);
  }
  // From the keys, as a person answers: the buttons share one control id, so Enter must press the focused
  // button itself, not the first one found by that id.
  for (const auto& [tabs, expected] : {std::pair{0, IDYES}, {1, IDNO}, {2, IDCANCEL}}) {
    SCOPED_TRACE(tabs);
    ModalRunner::Expect([tabs = tabs](ModalContext&) {
      // The focus begins on "Yes", so 0, 1 and 2 tabs reach "Yes", "No" and "Cancel".
      for (int i = 0; i < tabs; ++i) mrv::ui::TestInput::Key(VK_TAB);
      mrv::ui::TestInput::Key(VK_RETURN);
    });
    EXPECT_EQ(mvcAskYesNoCancel(fixture.m_module, u"Save changes?", nullptr, false), expected);
  }
}

TEST(mvcShowWarning, ShowsOneOkButtonWithMessage) {
  MessageBoxFixture fixture;
  int buttons = 0;
  // Both boxes run this script and add to one counter. It counts all direct children, so a stray
  // check box or label would also push the total above 2.
  auto script = [&](ModalContext& ctx) {
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) ++buttons;
    mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), u"OK"));
  };
  ModalRunner::Expect(script);
  mvcShowWarning(fixture.m_module, u"Rates are out of date.", nullptr, true);
  ModalRunner::Expect(script);
  mvcShowInformation(fixture.m_module, u"Done.", nullptr, u"Estimate");
  EXPECT_EQ(buttons, 2);
  ASSERT_EQ(ModalRunner::History().size(), 2u);
  // A caption passed by the caller takes the place of the module's title.
  EXPECT_EQ(ModalRunner::History()[1].caption, CString(u"Estimate"));
  EXPECT_EQ(ModalRunner::History()[0].result, IDOK);
}

TEST(mvcMessageBox, ShippedEnglishModuleGivesLayoutCaptionAndButtonTexts) {
  MessageBoxFixture fixture;
  const char* root = std::getenv("MRV_SOURCE_DIR");
  // This must stop the test before the path is built, because making a std::string from a null
  // pointer is undefined.
  ASSERT_NE(root, nullptr) << "MRV_SOURCE_DIR must name the source tree (ctest sets it)";
  const CString path = CString::FromUtf8(std::string(root) + "/resources/lang/english/StudioLinkResU.mrvres");
  CString error;
  HINSTANCE shipped = mrv::res::LoadResourceModule(path, &error);
  ASSERT_NE(shipped, nullptr) << path.ToUtf8() << ": " << error.ToUtf8();

  ModalRunner::Expect([&](ModalContext& ctx) {
    // The fixture's module is loaded as well, so this confirms that the texts come from the
    // shipped one.
    EXPECT_EQ(AfxGetResourceHandle(), shipped);
    EXPECT_NE(ChildWithText(ctx.Window(), u"Yes"), nullptr);
    EXPECT_NE(ChildWithText(ctx.Window(), u"No"), nullptr);
    mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), u"Cancel"));
  });
  EXPECT_EQ(mvcAskYesNoCancel(shipped, u"Save changes?", nullptr, false), IDCANCEL);

  // Every standard button kind, in kind order, and the caption, from the shipped file alone.
  AfxSetResourceHandle(shipped);
  std::vector<CString> texts;
  {
    mvcMessageBox box;
    box.SetContent(CString(), CString(), u"Texts.", 0, 1);
    // Kinds 0 to 5 get the results 100 to 105, so a click on "Retry", kind 3, ends the box with
    // 103.
    for (int kind = 0; kind <= 5; ++kind) box.AddStandardButton(kind, 100 + kind);
    ModalRunner::Expect([&](ModalContext& ctx) {
      // The children are visited in window order, which is also the order in which the texts are
      // compared below.
      for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        WCHAR buffer[64] = {};
        ::GetWindowTextW(child, buffer, 64);
        texts.emplace_back(buffer);
      }
      mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), u"Retry"));
    });
    EXPECT_EQ(box.DoModal(), 103);
  }
  mvcMessageBox titled;
  titled.AddStandardButton(0, IDOK);
  ModalRunner::Expect([](ModalContext& ctx) { ctx.End(IDOK); });
  titled.DoModal();
  // Another module becomes current before the shipped one is freed. Otherwise the resource handle
  // would refer to an unloaded module.
  AfxSetResourceHandle(fixture.m_module);
  mrv::res::FreeResourceModule(shipped);

  EXPECT_EQ(texts, (std::vector<CString>{u"OK", u"Yes", u"No", u"Retry", u"Ignore", u"Cancel"}));
  ASSERT_EQ(ModalRunner::History().size(), 3u);
  // The third box in the history is the one without content: the question and the box with all
  // button kinds ran before it.
  EXPECT_EQ(ModalRunner::History()[2].caption, CString(u"Cost Estimator"));
}
