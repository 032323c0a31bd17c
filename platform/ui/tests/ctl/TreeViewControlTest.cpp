// The tree view control: items and navigation, selection and expansion with their notifications, label
// editing through the edit child, hit testing, deletion, keyboard and mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../Recorder.h"
#include "ui/TestInput.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/draw/WinGdi.h"

using mrv::ui::TestInput;
using mrv::ui::TreeViewMetrics;
using uitest::Recorder;

namespace {

// A copy of what one notification said, since the structure behind lParam is good only during the
// call. For TVN_KEYDOWN the action field holds the virtual key, and for label edits newItem holds
// the edited item.
struct TreeNote {
  UINT code;
  UINT action;
  HTREEITEM oldItem;
  HTREEITEM newItem;
  std::u16string text;  // TVN_ENDLABELEDIT: the typed text, "<null>" when cancelled
};

// A parent window recording the tree's notifications; `answer` decides what it returns per code.
struct TreeFixture : ::testing::Test {
  HWND parent = nullptr;
  HWND tree = nullptr;
  std::vector<TreeNote> notes;
  // When empty, every notification is answered with 0, which allows selection and expansion but
  // rejects an edited label.
  std::function<LRESULT(NMHDR*)> answer;

  // Builds the windows with the style a test needs, so it must run before any other helper. It is
  // not done in SetUp because the style differs from test to test.
  void Make(DWORD style) {
    Recorder::RegisterClasses();
    parent = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 400);
    Recorder::SetHandler(parent, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_NOTIFY) return std::nullopt;
      auto* h = reinterpret_cast<NMHDR*>(l);
      // The member is assigned only after CreateWindowExW returns, so notifications sent during
      // the first creation do not match and are not recorded.
      if (h->hwndFrom != tree) return std::nullopt;
      TreeNote n{h->code, 0, nullptr, nullptr, {}};
      // The code decides which structure lParam points to, so the cast must come after this check.
      // Deletions fill the old item; expansion and drag fill the new one; selection changes fill
      // both.
      if (h->code == TVN_SELCHANGINGW || h->code == TVN_SELCHANGEDW || h->code == TVN_ITEMEXPANDINGW ||
          h->code == TVN_ITEMEXPANDEDW || h->code == TVN_DELETEITEMW || h->code == TVN_BEGINDRAGW) {
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(l);
        n.action = nm->action;
        n.oldItem = nm->itemOld.hItem;
        n.newItem = nm->itemNew.hItem;
      } else if (h->code == TVN_ENDLABELEDITW || h->code == TVN_BEGINLABELEDITW) {
        auto* di = reinterpret_cast<NMTVDISPINFOW*>(l);
        n.newItem = di->item.hItem;
        n.text = di->item.pszText ? std::u16string(di->item.pszText) : u"<null>";
      } else if (h->code == TVN_KEYDOWN) {
        n.action = reinterpret_cast<NMTVKEYDOWN*>(l)->wVKey;
      }
      // The note is stored before the answer is computed, so a refused request still appears in
      // the list.
      notes.push_back(n);
      return answer ? answer(h) : 0;
    });
    tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 200, parent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(tree, nullptr);
    // Keys from TestInput go to the focused window. The focus notification this causes is filtered
    // out by Codes.
    SetFocus(tree);
  }

  void TearDown() override {
    // Destroying the parent destroys the tree with it.
    if (parent) DestroyWindow(parent);
    TestInput::Reset();
  }

  // Returns null when the control refuses the insert. The state is not in the mask, so a new item
  // starts collapsed and unselected.
  HTREEITEM Insert(HTREEITEM parentItem, const char16_t* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parentItem;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }

  // The item is left null for codes that need no starting point, such as the root, the caret or
  // the first visible row.
  HTREEITEM Next(UINT code, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }

  std::u16string Text(HTREEITEM item) {
    char16_t buffer[64] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = 64;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return u"<none>";
    return buffer;
  }

  // Searches from the newest note back. If the code never came, the test fails but still gets a
  // valid empty note to compare. The reference points into the vector, so it must not be kept
  // across a new notification or a clear.
  const TreeNote& Last(UINT code) {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
      if (it->code == code) return *it;
    static const TreeNote none{};
    ADD_FAILURE() << "no notification " << code;
    return none;
  }

  // Leaves out focus and custom draw codes, which come from activation and painting and not from
  // the action under test. Tests that index the notes directly still count those entries.
  std::vector<UINT> Codes() {
    std::vector<UINT> out;
    for (auto& n : notes)
      if (n.code != NM_SETFOCUS && n.code != NM_KILLFOCUS && n.code != NM_CUSTOMDRAW) out.push_back(n.code);
    return out;
  }

  RECT Rect(HTREEITEM item, bool textOnly) {
    RECT r{};
    // TVM_GETITEMRECT reads the item handle from the first bytes of the rectangle it then fills.
    // Copying the bytes avoids writing a handle through a pointer to RECT.
    std::memcpy(&r, &item, sizeof item);
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)));
    return r;
  }

  // Gives FALSE when the owner refuses the change or the handle is not known.
  BOOL Select(HTREEITEM item) { return static_cast<BOOL>(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item))); }
};

using SysTreeView32 = TreeFixture;

TEST_F(SysTreeView32, InsertsInOrderAndNavigates) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT);
  // Items are inserted out of order so that insertion order cannot pass for display order. The
  // roots grow as b, then a b, then a b d, then a b C d.
  HTREEITEM b = Insert(TVI_ROOT, u"b");
  HTREEITEM a = Insert(TVI_ROOT, u"a", TVI_FIRST);
  HTREEITEM d = Insert(TVI_ROOT, u"d");
  HTREEITEM c = Insert(TVI_ROOT, u"C", TVI_SORT);  // sorted ignoring case: between b and d
  HTREEITEM b2 = Insert(b, u"b2");
  HTREEITEM b1 = Insert(b, u"b1", TVI_FIRST);
  HTREEITEM b15 = Insert(b, u"b1.5", b1);  // after a sibling
  ASSERT_TRUE(a && b && c && d && b1 && b15 && b2);
  // Four roots and three children: items under a collapsed parent count too.
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 7);

  std::vector<std::u16string> roots;
  for (HTREEITEM h = Next(TVGN_ROOT); h; h = Next(TVGN_NEXT, h)) roots.push_back(Text(h));
  EXPECT_EQ(roots, (std::vector<std::u16string>{u"a", u"b", u"C", u"d"}));
  std::vector<std::u16string> kids;
  for (HTREEITEM h = Next(TVGN_CHILD, b); h; h = Next(TVGN_NEXT, h)) kids.push_back(Text(h));
  EXPECT_EQ(kids, (std::vector<std::u16string>{u"b1", u"b1.5", u"b2"}));

  // Asking for a child of null gives the first root. While b is collapsed its next visible row is
  // C, and inserting items selects none, so the caret is null.
  struct Case {
    UINT code;
    HTREEITEM from;
    HTREEITEM expected;
  } cases[] = {
      {TVGN_PARENT, b2, b},          {TVGN_PARENT, b, nullptr},         {TVGN_PREVIOUS, a, nullptr},
      {TVGN_PREVIOUS, c, b},         {TVGN_CHILD, nullptr, a},          {TVGN_CHILD, a, nullptr},
      {TVGN_NEXTVISIBLE, b, c},      {TVGN_FIRSTVISIBLE, nullptr, a},   {TVGN_LASTVISIBLE, nullptr, d},
      {TVGN_NEXTVISIBLE, b1, nullptr},  // hidden under a collapsed parent
      {TVGN_CARET, nullptr, nullptr},
  };
  for (const auto& k : cases) EXPECT_EQ(Next(k.code, k.from), k.expected) << "code " << k.code;

  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, b), b1);
  // The shown rows are now a, b, b1, b1.5, b2, C, d, so the step from the last child climbs out of
  // the branch to C.
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, b2), c);
  EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, c), b2);
}

// The control keeps its shown rows between messages; every change of shape must be seen by the next ask.
TEST_F(SysTreeView32, ShownRowsFollowEveryChangeOfShape) {
  Make(TVS_HASBUTTONS);
  HTREEITEM b = Insert(TVI_ROOT, u"b");
  HTREEITEM a = Insert(TVI_ROOT, u"a");
  // b2 goes in before b1 so that the later sort step has an order to change.
  HTREEITEM b2 = Insert(b, u"b2");
  HTREEITEM b1 = Insert(b, u"b1");
  HTREEITEM b11 = Insert(b1, u"b11");
  HTREEITEM a1 = Insert(a, u"a1");
  auto expand = [&](HTREEITEM h, UINT code) { SendMessageW(tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(h)); };
  // Writes the state bit through TVM_SETITEMW and not TVM_EXPAND, a second way for the shown rows
  // to change. The mask limits the write to TVIS_EXPANDED.
  auto setExpanded = [&](HTREEITEM h, bool on) {
    TVITEMW it{};
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.stateMask = TVIS_EXPANDED;
    it.state = on ? TVIS_EXPANDED : 0;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  };
  auto remove = [&](HTREEITEM h) { SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(h)); };
  // The steps build on each other, so their order matters and a new one must fit the tree left by
  // the one before. Collapsing b keeps b1 open, so b12 is back when b is reopened; collapse with
  // reset then removes b12 for good, and opening b later shows only b1 and b2.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::u16string> shown;
  } steps[] = {
      {"nothing expanded", [] {}, {u"b", u"a"}},
      {"expand", [&] { expand(b, TVE_EXPAND); }, {u"b", u"b2", u"b1", u"a"}},
      {"expand a grandchild", [&] { expand(b1, TVE_EXPAND); }, {u"b", u"b2", u"b1", u"b11", u"a"}},
      {"insert under a shown row", [&] { Insert(b1, u"b12"); }, {u"b", u"b2", u"b1", u"b11", u"b12", u"a"}},
      {"sort the children", [&] { SendMessageW(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(b)); },
       {u"b", u"b1", u"b11", u"b12", u"b2", u"a"}},
      {"delete a shown row", [&] { remove(b11); }, {u"b", u"b1", u"b12", u"b2", u"a"}},
      {"collapse", [&] { expand(b, TVE_COLLAPSE); }, {u"b", u"a"}},
      {"toggle", [&] { expand(a, TVE_TOGGLE); }, {u"b", u"a", u"a1"}},
      {"state set by the owner", [&] { setExpanded(b, true); }, {u"b", u"b1", u"b12", u"b2", u"a", u"a1"}},
      {"state cleared by the owner", [&] { setExpanded(a, false); }, {u"b", u"b1", u"b12", u"b2", u"a"}},
      {"collapse and reset", [&] { expand(b1, TVE_COLLAPSE | TVE_COLLAPSERESET); }, {u"b", u"b1", u"b2", u"a"}},
      {"ensure visible opens the parent",
       [&] { SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(a1)); },
       {u"b", u"b1", u"b2", u"a", u"a1"}},
      {"collapse, then select a hidden row", [&] { expand(b, TVE_COLLAPSE); Select(b2); },
       {u"b", u"b1", u"b2", u"a", u"a1"}},
      {"delete a parent", [&] { remove(b); }, {u"a", u"a1"}},
  };
  const int height = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  for (const Step& step : steps) {
    step.change();
    std::vector<std::u16string> shown;
    HTREEITEM last = nullptr;
    // Walks the shown rows forwards and checks each against the way back and against its position,
    // so a stale row list shows up in at least one of the three.
    for (HTREEITEM h = Next(TVGN_FIRSTVISIBLE); h; h = Next(TVGN_NEXTVISIBLE, h)) {
      // The first row must have nothing before it, since last starts as null.
      EXPECT_EQ(Next(TVGN_PREVIOUSVISIBLE, h), last) << step.what;
      // Nothing is scrolled, so the third row, with two rows already collected, must start at
      // twice the row height.
      EXPECT_EQ(Rect(h, false).top, static_cast<LONG>(shown.size()) * height) << step.what;
      shown.push_back(Text(h));
      last = h;
    }
    EXPECT_EQ(shown, step.shown) << step.what;
    // The last visible row must be the one where the walk ended.
    EXPECT_EQ(Next(TVGN_LASTVISIBLE), last) << step.what;
  }
}

TEST_F(SysTreeView32, RefusesHandlesItDoesNotHold) {
  Make(0);
  HTREEITEM a = Insert(TVI_ROOT, u"a");
  // Leaves a handle that was once valid, which is a different case from the made-up value below.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a));
  auto bogus = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(0x1234));
  // Both handles go through every message that takes one. The control has to look a handle up
  // before following it, because neither leads to a live item.
  for (HTREEITEM h : {a, bogus}) {
    EXPECT_EQ(Text(h), u"<none>");
    EXPECT_EQ(Insert(h, u"child"), nullptr);
    EXPECT_EQ(Next(TVGN_NEXT, h), nullptr);
    EXPECT_EQ(Next(TVGN_PARENT, h), nullptr);
    EXPECT_FALSE(Select(h));
    EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(h)));
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(h)));
    EXPECT_EQ(SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(h)), 0);
    RECT r{};
    std::memcpy(&r, &h, sizeof h);
    EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  }
  // The inserts refused above must not have left items behind.
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(SysTreeView32, SelectItemNotifiesAndCanBeRefused) {
  Make(0);
  HTREEITEM a = Insert(TVI_ROOT, u"a");
  HTREEITEM b = Insert(TVI_ROOT, u"b");
  // Drops what the setup produced, so that index 0 below is the first note of the selection.
  notes.clear();
  EXPECT_TRUE(Select(a));
  ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
  // A selection made by message carries neither the mouse nor the keyboard as its cause.
  EXPECT_EQ(notes[0].action, static_cast<UINT>(TVC_UNKNOWN));
  EXPECT_EQ(notes[0].oldItem, nullptr);
  EXPECT_EQ(notes[0].newItem, a);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_SELECTED), TVIS_SELECTED);

  notes.clear();
  EXPECT_TRUE(Select(a));  // already the caret: nothing
  EXPECT_TRUE(notes.empty());

  // TRUE to TVN_SELCHANGINGW refuses the change. Only the question is then recorded, no
  // TVN_SELCHANGEDW follows, and neither the caret nor the selected state moves to b.
  answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_SELCHANGINGW ? TRUE : 0; };
  EXPECT_FALSE(Select(b));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGW}));
  EXPECT_EQ(Next(TVGN_CARET), a);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b), TVIS_SELECTED), 0);

  // The keyboard is refused the same way and says it is the keyboard.
  notes.clear();
  TestInput::Key(VK_DOWN);
  ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGINGW}));
  // Index 1, because TVN_KEYDOWN is sent before the key has its effect.
  EXPECT_EQ(notes[1].action, static_cast<UINT>(TVC_BYKEYBOARD));
  EXPECT_EQ(Next(TVGN_CARET), a);
  answer = nullptr;
  // The same key with no refusal moves the caret from a to b, which shows that the answer alone
  // held it back.
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(Next(TVGN_CARET), b);
}

TEST_F(SysTreeView32, ExpandIsSilentButUserExpandNotifiesAndCanBeRefused) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT);
  HTREEITEM a = Insert(TVI_ROOT, u"a");
  HTREEITEM a1 = Insert(a, u"a1");
  HTREEITEM leaf = Insert(TVI_ROOT, u"leaf");
  // Cleared so that the empty check below covers just the two expand messages.
  notes.clear();
  EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
  EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(leaf)));  // no children
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED));
  // Closed again so that the click below has something to open.
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));

  // A click on the button expands with both notifications.
  RECT row = Rect(a, false);
  // Half an indent from the left is the middle of the root level's button column, which exists
  // because the style has lines at root.
  POINT button{TreeViewMetrics::kDefaultIndent / 2, (row.top + row.bottom) / 2};
  TestInput::Click(tree, button);
  // The button acts on the press, so no click or selection follows.
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  EXPECT_EQ(notes[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(Next(TVGN_NEXTVISIBLE, a), a1);

  // The owner refuses the collapse: the item stays open and no TVN_ITEMEXPANDED comes.
  notes.clear();
  // Refuses only the collapse; an expansion would still get 0 and go through.
  answer = [](NMHDR* h) -> LRESULT {
    return h->code == TVN_ITEMEXPANDINGW && reinterpret_cast<NMTREEVIEWW*>(h)->action == TVE_COLLAPSE;
  };
  // The left arrow acts on the caret, so a is selected first and the notes of that selection are
  // dropped.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  notes.clear();
  TestInput::Key(VK_LEFT);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_ITEMEXPANDINGW}));
  EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED));

  // Collapsing over the caret moves it to the collapsed item.
  answer = nullptr;
  // The item is still open from the refused collapse. The caret now sits below it and may not stay
  // on a row that the collapse hides.
  Select(a1);
  notes.clear();
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(Next(TVGN_CARET), a);
}

TEST_F(SysTreeView32, LabelEditCancelledWithEscapeAndAcceptedWithEnter) {
  Make(TVS_EDITLABELS);
  HTREEITEM a = Insert(TVI_ROOT, u"Drill");
  // The typed text is kept only if the owner answers TRUE to the end of the edit, so the accepted
  // case below depends on this.
  answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_ENDLABELEDITW ? TRUE : 0; };

  HWND edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(a)));
  ASSERT_NE(edit, nullptr);
  // The edit must have the focus, or the keys sent below would reach the tree.
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0)), edit);
  char16_t cls[16] = {};
  GetClassNameW(edit, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"Edit");
  // The text differs from the label, so a cancel that wrongly kept it would be seen.
  SetWindowTextW(edit, u"Mill");
  notes.clear();
  TestInput::Key(VK_ESCAPE);
  ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_ENDLABELEDITW}));
  // A null text pointer is how the owner learns of a cancel.
  EXPECT_EQ(notes[0].text, u"<null>");
  EXPECT_EQ(Text(a), u"Drill");
  // Ending the edit destroys the child window and hands the focus back to the tree.
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(GetFocus(), tree);

  // F2 starts the edit on the caret; typed text and Enter keep it.
  Select(a);
  notes.clear();
  TestInput::Key(VK_F2);
  edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  // Emptied first, so the typed characters form the whole label whatever the edit held.
  SetWindowTextW(edit, u"");
  TestInput::TypeText(u"Turn");
  TestInput::Key(VK_RETURN);
  std::vector<UINT> codes = Codes();
  // Only the last code is checked, because the F2 key and the start of the edit have left notes of
  // their own.
  ASSERT_EQ(codes.back(), TVN_ENDLABELEDITW);
  EXPECT_EQ(Last(TVN_ENDLABELEDITW).text, u"Turn");
  EXPECT_EQ(Last(TVN_ENDLABELEDITW).newItem, a);
  EXPECT_EQ(Text(a), u"Turn");
  EXPECT_EQ(SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0), 0);

  // An owner answering FALSE to the end keeps the old label; refusing the beginning gives no edit.
  answer = nullptr;
  edit = reinterpret_cast<HWND>(SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(a)));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, u"Saw");
  TestInput::Key(VK_RETURN);
  // With no answer set the end gets 0, so "Saw" is dropped and the label from the previous edit
  // stays.
  EXPECT_EQ(Text(a), u"Turn");
  // At the beginning of an edit the meaning is reversed: TRUE refuses it, and the message returns
  // no window.
  answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_BEGINLABELEDITW; };
  EXPECT_EQ(SendMessageW(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(a)), 0);
}

TEST_F(SysTreeView32, HitTestFromFixedMetrics) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
  HTREEITEM a = Insert(TVI_ROOT, u"abc");
  Insert(a, u"child");
  HTREEITEM b = Insert(TVI_ROOT, u"b");
  const int h = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
  const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
  const int label = indent + TreeViewMetrics::kStateIconWidth;  // level 1 with lines at root, then the check box
  // Points are built from the metrics so that they follow a change of the constants. The label of
  // "abc" spans three characters plus padding on both sides, and one pixel further is already to
  // its right. The tree is 300 by 200, so x = 400 lies to the right, and (-5, 300) is both left of
  // it and below it, which gives two flags.
  struct Case {
    POINT pt;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {{indent / 2, h / 2}, TVHT_ONITEMBUTTON, a},
      {{indent / 2, h + h / 2}, TVHT_ONITEMINDENT, b},  // no children: no button
      {{indent + 2, h / 2}, TVHT_ONITEMSTATEICON, a},
      {{label + 1, h / 2}, TVHT_ONITEMLABEL, a},
      {{label + 3 * TreeViewMetrics::kCharWidth + 2 * TreeViewMetrics::kLabelPadding + 1, h / 2}, TVHT_ONITEMRIGHT, a},
      {{10, 5 * h}, TVHT_NOWHERE, nullptr},
      {{10, -1}, TVHT_ABOVE, nullptr},
      {{400, 10}, TVHT_TORIGHT, nullptr},
      {{-5, 300}, TVHT_TOLEFT | TVHT_BELOW, nullptr},
  };
  for (const auto& k : cases) {
    // The flags start at 0, so the value compared below comes from the control.
    TVHITTESTINFO hti{k.pt, 0, nullptr};
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)));
    EXPECT_EQ(hti.flags, k.flags) << k.pt.x << "," << k.pt.y;
    EXPECT_EQ(item, k.item) << k.pt.x << "," << k.pt.y;
  }
  // The child of a is hidden, so b is the second row and spans h to 2 * h.
  RECT text = Rect(b, true);
  EXPECT_EQ(text.left, label);
  EXPECT_EQ(text.top, h);
  EXPECT_EQ(text.bottom, 2 * h);

  // Heights are even unless TVS_NONEVENHEIGHT; -1 restores the default.
  EXPECT_EQ(SendMessageW(tree, TVM_SETITEMHEIGHT, 23, 0), TreeViewMetrics::kDefaultItemHeight);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 22);
  SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_NONEVENHEIGHT);
  SendMessageW(tree, TVM_SETITEMHEIGHT, 23, 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 23);
  SendMessageW(tree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), TreeViewMetrics::kDefaultItemHeight);
}

TEST_F(SysTreeView32, DeleteItemTakesTheSubtreeAndMovesTheCaret) {
  Make(0);
  HTREEITEM a = Insert(TVI_ROOT, u"a", TVI_LAST, 1);
  HTREEITEM a1 = Insert(a, u"a1", TVI_LAST, 2);
  HTREEITEM a11 = Insert(a1, u"a11", TVI_LAST, 3);
  HTREEITEM b = Insert(TVI_ROOT, u"b", TVI_LAST, 4);
  // Puts the caret two levels inside the branch that is about to go.
  Select(a11);
  notes.clear();
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  std::vector<UINT> codes = Codes();
  // The caret leaves the branch before any item is deleted, so the owner hears of the selection
  // change while the old items still exist. Deletion then runs from the deepest item up: a11, a1,
  // a.
  ASSERT_EQ(codes, (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_DELETEITEMW, TVN_DELETEITEMW,
                                      TVN_DELETEITEMW}));
  EXPECT_EQ(notes[2].oldItem, a11);
  EXPECT_EQ(notes[3].oldItem, a1);
  EXPECT_EQ(notes[4].oldItem, a);
  // The caret lands on the next root, as nothing is left of the branch.
  EXPECT_EQ(Next(TVGN_CARET), b);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 1);

  // Destroying the control reports every remaining item so owners can free their data.
  notes.clear();
  DestroyWindow(tree);
  // No selection change is sent on destruction. The member keeps the old handle, so the handler
  // still matches notes from the dying tree.
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_DELETEITEMW}));
  EXPECT_EQ(Last(TVN_DELETEITEMW).oldItem, b);
}

TEST_F(SysTreeView32, MouseClicksSelectAfterNmClickAndDragsBegin) {
  Make(TVS_HASBUTTONS | TVS_LINESATROOT);
  HTREEITEM a = Insert(TVI_ROOT, u"alpha");
  HTREEITEM b = Insert(TVI_ROOT, u"beta");
  RECT rb = Rect(b, true);
  notes.clear();
  // Two pixels in from the corner of the text rectangle is sure to be on the label.
  TestInput::Click(tree, POINT{rb.left + 2, rb.top + 2});
  // NM_CLICK comes first, which is what lets the owner take the click before the selection moves.
  ASSERT_EQ(Codes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
  for (auto& n : notes)
    if (n.code == TVN_SELCHANGINGW) {
      EXPECT_EQ(n.action, static_cast<UINT>(TVC_BYMOUSE));
    }
  EXPECT_EQ(Next(TVGN_CARET), b);

  // An owner answering NM_CLICK takes the click: no selection change.
  answer = [](NMHDR* h) -> LRESULT { return h->code == NM_CLICK; };
  RECT ra = Rect(a, true);
  notes.clear();
  TestInput::Click(tree, POINT{ra.left + 2, ra.top + 2});
  EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK}));
  EXPECT_EQ(Next(TVGN_CARET), b);
  answer = nullptr;

  TestInput::Reset();  // no double click from the earlier press
  notes.clear();
  // Moves 38 pixels right and 58 down, far enough to count as a drag. The press then gives neither
  // a click nor a selection.
  TestInput::DragAt(TestInput::ScreenPoint(tree, POINT{ra.left + 2, ra.top + 2}),
                    TestInput::ScreenPoint(tree, POINT{ra.left + 40, ra.top + 60}));
  ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_BEGINDRAGW}));
  // The dragged item is the one under the press, not the one under the release.
  EXPECT_EQ(Last(TVN_BEGINDRAGW).newItem, a);

  notes.clear();
  TestInput::RightClick(tree);
  // A right click is reported alone and leaves the selection as it was.
  EXPECT_EQ(Codes(), (std::vector<UINT>{NM_RCLICK}));
}

}  // namespace

TEST_F(SysTreeView32, PaintingOffersTheCustomDrawStages) {
  Make(0);
  // The values 11 and 22 let the handler tell the two items apart by their data.
  HTREEITEM a = Insert(TVI_ROOT, u"a", TVI_LAST, 11);
  HTREEITEM b = Insert(TVI_ROOT, u"b", TVI_LAST, 22);
  Insert(a, u"hidden");  // under a collapsed parent: not painted
  struct Stage {
    DWORD stage;
    DWORD_PTR item;
    LPARAM lParam;
    int level;
  };
  std::vector<Stage> stages;
  // Item stages come only if the answer to CDDS_PREPAINT asks for them, and each item decides on
  // its own post-paint stage.
  answer = [&](NMHDR* h) -> LRESULT {
    if (h->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
    stages.push_back({cd->nmcd.dwDrawStage, cd->nmcd.dwItemSpec, cd->nmcd.lItemlParam, cd->iLevel});
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      cd->clrText = 0x0000FF;
      return cd->nmcd.lItemlParam == 22 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    }
    return 0;
  };
  // Sent and not posted, so all stages are recorded when the call returns.
  SendMessageW(tree, WM_PAINT, 0, 0);
  // The control's own stage, a, b, b again after painting because only it asked, and the control's
  // closing stage: five in all.
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
  EXPECT_EQ(stages[1].stage, static_cast<DWORD>(CDDS_ITEMPREPAINT));
  EXPECT_EQ(stages[1].item, reinterpret_cast<DWORD_PTR>(a));
  EXPECT_EQ(stages[1].lParam, 11);
  EXPECT_EQ(stages[1].level, 0);
  EXPECT_EQ(stages[2].item, reinterpret_cast<DWORD_PTR>(b));
  EXPECT_EQ(stages[3].stage, static_cast<DWORD>(CDDS_ITEMPOSTPAINT));
  EXPECT_EQ(stages[4].stage, static_cast<DWORD>(CDDS_POSTPAINT));

  // Without item drawing asked for, only the control's stage comes.
  stages.clear();
  answer = [&](NMHDR* h) -> LRESULT {
    if (h->code == NM_CUSTOMDRAW) stages.push_back({reinterpret_cast<NMCUSTOMDRAW*>(h)->dwDrawStage, 0, 0, 0});
    // Returning 0 asks for default drawing and nothing more, so neither item stages nor a
    // post-paint stage follow.
    return 0;
  };
  SendMessageW(tree, WM_PAINT, 0, 0);
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
}

TEST_F(SysTreeView32, DefaultItemHeightFollowsTheFontUnlessSetByTheOwner) {
  Make(0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), TreeViewMetrics::kDefaultItemHeight);
  HFONT big = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
  HDC dc = GetDC(tree);
  // The font has to be selected into a device context to be measured. The old one is put back
  // before the release, so the context does not keep hold of the new font.
  HGDIOBJ old = SelectObject(dc, big);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  SelectObject(dc, old);
  ReleaseDC(tree, dc);
  // Adds two or three pixels to reach an even height: a text height of 40 gives 42, and 41 gives
  // 44.
  const LRESULT fromFont = (tm.tmHeight + tm.tmExternalLeading + 3) & ~1;
  SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), fromFont);
  // Makes sure the font is really larger, or the comparison above would pass even if the control
  // ignored it.
  EXPECT_GT(fromFont, TreeViewMetrics::kDefaultItemHeight);

  // A height the owner set survives a new font; -1 returns to the font's.
  SendMessageW(tree, TVM_SETITEMHEIGHT, 20, 0);
  // Sending the font again gives the control a reason to recompute, which it must not do here.
  SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), 20);
  SendMessageW(tree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), fromFont);
  // A null font returns the control to its default height and also takes the big font out of use
  // before it is deleted.
  SendMessageW(tree, WM_SETFONT, 0, FALSE);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0), TreeViewMetrics::kDefaultItemHeight);
  DeleteObject(big);
}

TEST_F(SysTreeView32, PaintsLinesAndExpandButtonsByStyle) {
  struct Case {
    DWORD style;
    bool line, button;
  };
  // Covers lines alone, buttons alone and both, so each kind of drawing is also checked where the
  // other is absent.
  const Case cases[] = {{TVS_HASLINES | TVS_LINESATROOT, true, false},
                        {TVS_HASBUTTONS | TVS_LINESATROOT, false, true},
                        {TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style);
    // Make runs once per case, so the previous pair of windows goes first; TearDown destroys only
    // the last.
    if (parent) DestroyWindow(parent);
    Make(c.style);
    HTREEITEM a = Insert(TVI_ROOT, u"a");
    Insert(a, u"child");
    Insert(TVI_ROOT, u"b");
    const int h = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    // The dots fall on even rows, so the sampled rows h and 2 * h - 2 meet them only if the height
    // is even.
    ASSERT_EQ(h % 2, 0);
    // Rounds up when the indent is odd: 19 would give 10, not 9.
    const int cx = TreeViewMetrics::kDefaultIndent - TreeViewMetrics::kDefaultIndent / 2;  // the root column
    COLORREF buttonCentre = 0, plusArm = 0, lineBetweenRoots = 0, lineBelowB = 0;
    answer = [&](NMHDR* n) -> LRESULT {
      if (n->code != NM_CUSTOMDRAW) return 0;
      auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(n);
      // Asks for the closing stage, because the pixels can be read only when the items have been
      // drawn.
      if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
      buttonCentre = GetPixel(cd->hdc, cx, h / 2);
      // Two pixels above the centre lies on the upright stroke of a plus. A minus does not reach
      // it, and the case with lines alone expects the background here.
      plusArm = GetPixel(cd->hdc, cx, h / 2 - 2);
      lineBetweenRoots = GetPixel(cd->hdc, cx, h);  // the dots fall on even rows
      // The row of b runs from h to 2 * h - 1, so this is its last even line, below its centre.
      lineBelowB = GetPixel(cd->hdc, cx, 2 * h - 2);
      return 0;
    };
    SendMessageW(tree, WM_PAINT, 0, 0);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(lineBetweenRoots != window, c.line);
    EXPECT_EQ(buttonCentre != window, c.line || c.button);  // the minus or plus, else the line's corner
    EXPECT_EQ(plusArm != window, c.button);                 // collapsed: a plus
    EXPECT_EQ(lineBelowB, window);                          // the last root ends its line
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    // The handler is still set, so this second paint overwrites the four samples.
    SendMessageW(tree, WM_PAINT, 0, 0);
    EXPECT_EQ(plusArm, window);  // expanded: a minus
  }
}
