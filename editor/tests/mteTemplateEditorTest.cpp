// The editor object: the kind of a path, the unsaved-changes rules before closing and before a template
// is replaced, saving (in place, as, Limited Access Copy), the folder remembered for the file dialogs,
// and the two exports. The main window runs modally; each test drives it from the first modal script,
// and the boxes and file dialogs it opens take the next ones.
#include <fstream>

#include <sqlite3.h>
#include <functional>

#include "mteTemplateEditorTestSupport.h"
#include "shell/mteTemplateEditor.h"
#include "shell/mteTemplateEditorDlg.h"

#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvuRegistry.h"
#include "ui/WinUser.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteTemplateEditorTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalKind;
using mrv::mfc::ModalRunner;
using mtetest::FakeDocument;
using Weldment::mteTemplateEditor;
using Weldment::mteTemplateEditorDlg;

namespace {

// Member order matters: the editor is destroyed first, while the bridge it points to and the log
// its documents write to still exist. scope goes last, so its check for unanswered modal scripts
// covers the whole life of the editor.
struct EditorFixture {
  mtetest::ShellScope scope;
  mtetest::FakeDocumentKinds kinds;
  mtetest::FakeBridge bridge;
  mteTemplateEditor editor{&bridge};

  // Runs the editor; `body` drives the shown main window. Answers whether the window was still open
  // after `body` (the test then ends it).
  bool RunWindow(const std::function<void(mteTemplateEditorDlg&)>& body, const CString& filePath = CString()) {
    bool open = false;
    // The script has to be queued before Run, because Run blocks in the modal window and body
    // executes inside that call. The ASSERT leaves just this lambda, so open then stays false.
    ModalRunner::Expect([&](ModalContext& ctx) {
      auto* window = dynamic_cast<mteTemplateEditorDlg*>(ctx.Dialog());
      ASSERT_NE(window, nullptr);
      body(*window);
      // A body that closed the window has already ended the modal loop, so End is called just for
      // a window that is still running.
      open = window->ContinueModal() != FALSE;
      if (open) ctx.End(IDCANCEL);
    });
    // The revision is set before Run and must match the 26 in RegistryText, or the test would read
    // another registry root than the one the editor writes to.
    editor.SetHostRevision(26);
    editor.Run(filePath, CString());
    return open;
  }
  // Gives null both when no document of that kind is open and when the document is not a fake.
  FakeDocument* Document(mteTemplateEditorDlg& window, int kind) {
    return dynamic_cast<FakeDocument*>(window.GetDocumentOfKind(kind));
  }
  // The result of the read is not checked: value starts out empty, so a folder that was never
  // stored reads as an empty string, which the Limited Access Copy test relies on.
  CString RegistryText(const char16_t* name) {
    CString value;
    mvuReadRegistryString(name, mvuGetHostRegistryRoot(26) + u"ExtReferences", value);
    return value;
  }
};

// Opens the first kind's template through the path request (the main kind); the others join it as a
// multibody template's referenced documents do, through the strip.
void OpenKinds(EditorFixture& f, mteTemplateEditorDlg& window, const std::vector<int>& kinds) {
  // Entry 0 is a filler that lets the kinds 1 to 3 index the array directly.
  const char16_t* names[] = {u"", u"/t/a.mrvcts", u"/t/b.mrvctm", u"/t/c.mrvctc"};
  // kinds must hold at least one entry, since front() of an empty vector is undefined.
  window.OpenTemplatePathRequested(CString(names[kinds.front()]));
  // These documents are built directly, not through the registered constructor, so they neither
  // raise created nor log an OpenTemplate. Each takes a copy of its setup, so setups must be
  // filled in before this call.
  for (size_t i = 1; i < kinds.size(); ++i)
    window.AddDocument(std::make_unique<FakeDocument>(kinds[i], f.kinds.setups[kinds[i]], &f.kinds.log,
                                                      mtetest::ShellModule(), nullptr));
}

// Queues the answer for the next modal, so it has to be called before the action that opens the
// box. For the unsaved-changes question 0 saves, 1 discards and 2 cancels; other boxes take the
// usual ID values. question is written when the box opens and must still be alive then.
void AnswerBox(int answer, CString* question = nullptr) {
  ModalRunner::Expect([answer, question](ModalContext& ctx) {
    if (question) *question = ctx.Record().caption;
    ctx.End(answer);
  });
}

// An empty path cancels the dialog. record receives what the editor asked for (offered name,
// filter, style) before the answer is given, so it is filled for a cancelled dialog too, and must
// outlive the window's run.
void AnswerFile(const CString& path, mrv::mfc::ModalRecord* record = nullptr) {
  ModalRunner::Expect([path, record](ModalContext& ctx) {
    EXPECT_EQ(ctx.Kind(), ModalKind::FileDialog);
    if (record) *record = ctx.Record();
    if (path.IsEmpty())
      ctx.Cancel();
    else
      ctx.AnswerPath(path);
  });
}

}  // namespace

TEST(mteTemplateEditor, KindComesFromTheRealExtensionIgnoringCase) {
  struct Case {
    const char16_t* path;
    // 1 stands for .mrvcts, 2 for .mrvctm, 3 for .mrvctc, and 0 for a path that is no template.
    int kind;
  } cases[] = {
      {u"/t/a.mrvcts", 1},
      {u"/t/a.mrvctm", 2},
      {u"C:\\t\\a.mrvctc", 3},
      {u"/t/a.MRVCTS", 1},          // upper case is the same extension
      {u"/t/x.mrvctm.mrvcts", 1},   // the last extension decides, not the last found text
      {u"/t/x.mrvcts.bak", 0},
      {u".mrvcts", 0},              // only an extension
      {u"/t/.mrvctm", 0},
      {u"/t.mrvcts/file", 0},       // a dot in a folder name
      {u"/t/a.mrvctsx", 0},
      {u"", 0},
  };
  // The path is streamed into the failure message because the loop sets no trace for its cases.
  for (const Case& c : cases) EXPECT_EQ(mteTemplateEditor::KindFromPath(c.path), c.kind) << CString(c.path).ToUtf8();
}

TEST(mteTemplateEditor, OpensByPathIntoADocumentOfTheKindAndClosesItWhenTheOpenFails) {
  EditorFixture f;
  // Makes the fake's OpenTemplate answer false without throwing; the throwing case has its own
  // test below.
  f.kinds.setups[2].openTemplate = false;
  bool unknownIgnored = false, failedClosed = false, hidden = false;
  f.RunWindow([&](mteTemplateEditorDlg& w) {
    w.OpenTemplatePathRequested(CString(u"/t/readme.txt"));
    unknownIgnored = w.GetSelectedDocument() == nullptr;
    // The results are taken while the window is alive and checked after the run, when the window
    // may no longer be asked.
    w.OpenTemplatePathRequested(CString(u"/t/b.mrvctm"));
    failedClosed = w.GetSelectedDocument() == nullptr;
    hidden = !w.GetTabControl().IsVisible();
  });
  EXPECT_TRUE(unknownIgnored);
  EXPECT_TRUE(failedClosed);
  EXPECT_TRUE(hidden);
  // One document was constructed for b.mrvctm and none for readme.txt. The log below shows the
  // order of the slots too: the document gets its window and pages before it is told to open the
  // file.
  EXPECT_EQ(f.kinds.created[2], 1);
  EXPECT_EQ(f.kinds.log.Joined(), "2:SetMainWindow 2:CreatePages 2:OpenTemplate(/t/b.mrvctm)");
}

TEST(mteTemplateEditor, ATemplateErrorOnOpenIsShownAndClosesTheDocuments) {
  EditorFixture f;
  f.kinds.setups[1].openThrows = true;
  CString body;
  ModalRunner::Expect([&](ModalContext& ctx) {
    auto* window = dynamic_cast<mteTemplateEditorDlg*>(ctx.Dialog());
    // The error box opens inside OpenTemplatePathRequested, so its script must be queued before
    // that call. Queuing it here, within the window's own script, keeps it from being taken by the
    // window.
    ModalRunner::Expect([&](ModalContext& box) {
      body = mtetest::BoxBody(box);
      box.End(IDOK);
    });
    window->OpenTemplatePathRequested(CString(u"/t/a.mrvcts"));
    EXPECT_EQ(window->GetSelectedDocument(), nullptr);
    // This test does not go through RunWindow, so it has to end the window itself or Run would not
    // return.
    ctx.End(IDCANCEL);
  });
  f.editor.Run(CString(), CString());
  // The text comes from the language module, where text 4304 reads "#4304"; the exception's own
  // "bad" is not what the user sees.
  EXPECT_EQ(body, CString(u"#4304"));
}

TEST(mteTemplateEditor, AsksBeforeClosingByMainKindSaveStateAndAnswer) {
  // answer: -1 no box expected; 0 save, 1 don't save, 2 cancel. file: the save dialog's answer when one
  // is expected ("" cancels, "-" none expected).
  struct Case {
    const char* name;
    std::vector<int> kinds;  // the first is the main kind
    // 0 means unsaved changes, 1 nothing to save, 3 a read-only template. Of these only 0 leads to
    // the question.
    int saveState;
    // False makes SaveInPlace fail, which is what sends the editor on to the save dialog.
    bool saveInPlace;
    int answer;
    const char16_t* file;
    bool saveTemplate;
    bool staysOpen;
    // The expected save calls in order. The last two arguments of SaveTemplate are the
    // limited-access flag and the with-cost flag, so an ordinary save reads ",0,1".
    const char* calls;
  } cases[] = {
      {"nothing to save", {1}, 1, true, -1, u"-", true, false, ""},
      {"read only", {1}, 3, true, -1, u"-", true, false, ""},
      {"don't save", {1}, 0, true, 1, u"-", true, false, ""},
      {"cancel keeps the window", {1}, 0, true, 2, u"-", true, true, ""},
      {"save in place", {2}, 0, true, 0, u"-", true, false, "2:SaveInPlace"},
      {"save as cancelled", {1}, 0, false, 0, u"", true, true, "1:SaveInPlace"},
      {"save as", {1}, 0, false, 0, u"/out/n.mrvcts", true, false,
       "1:SaveInPlace 1:SaveTemplate(/out/n.mrvcts,0,1)"},
      {"save as failed", {1}, 0, false, 0, u"/out/n.mrvcts", false, true,
       "1:SaveInPlace 1:SaveTemplate(/out/n.mrvcts,0,1)"},
      {"multibody saves its three in order", {3, 1, 2}, 0, true, 0, u"-", true, false,
       "1:SaveInPlace 2:SaveInPlace 3:SaveInPlace"},
      // The sheet-metal save is cancelled, the other two are saved as a name without extension: each gets
      // its kind's extension. The window stays although the last save succeeded.
      {"multibody, one save cancelled keeps the window", {3, 1, 2}, 0, false, 0, u"", true, true,
       "1:SaveInPlace 2:SaveInPlace 2:SaveTemplate(/out/other.mrvctm,0,1) 3:SaveInPlace "
       "3:SaveTemplate(/out/other.mrvctc,0,1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    // Runs before any document exists, because a document copies its setup when it is constructed.
    for (int kind = 1; kind <= 3; ++kind) {
      f.kinds.setups[kind].saveState = c.saveState;
      f.kinds.setups[kind].saveInPlace = c.saveInPlace;
      f.kinds.setups[kind].saveTemplate = c.saveTemplate;
    }
    size_t mark = 0;
    bool open = f.RunWindow([&](mteTemplateEditorDlg& w) {
      OpenKinds(f, w, c.kinds);
      // Remembers how long the log is after opening, so the calls made while opening stay out of
      // the comparison.
      mark = f.kinds.log.calls.size();
      CString question;
      // Scripts are taken in the order they are queued: first the question, then the file dialogs.
      // With -1 nothing is queued, since ShellScope expects no script to be left over at the end
      // of the test.
      if (c.answer >= 0) AnswerBox(c.answer, &question);
      // In the cancelled multibody case only the first document's dialog is cancelled.
      if (CString(c.file) != u"-") {
        // One dialog is queued per document. For {3, 1, 2} that is three: the sheet-metal one gets
        // the empty path and is cancelled, the machining and multibody ones get /out/other, which
        // end up as /out/other.mrvctm and /out/other.mrvctc.
        const size_t dialogs = c.kinds.size() > 1 ? c.kinds.size() : 1;
        for (size_t i = 0; i < dialogs; ++i) AnswerFile(i == 0 ? CString(c.file) : CString(u"/out/other"));
      }
      // SendMessage returns after the close request has been handled, so RunWindow can then tell
      // from ContinueModal whether the window survived it.
      w.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(open, c.staysOpen);
    std::string after;
    for (size_t i = mark; i < f.kinds.log.calls.size(); ++i) {
      const std::string& call = f.kinds.log.calls[i];
      // Keeps the save slots and drops other calls. A failed SaveInPlace is logged as well, which
      // is why the save-as cases begin with "1:SaveInPlace".
      if (call.find("Save") != std::string::npos) after += (after.empty() ? "" : " ") + call;
    }
    EXPECT_EQ(after, c.calls);
  }
}

TEST(mteTemplateEditor, CancelBeforeNewOrOpenKeepsTheOpenTemplate) {
  for (bool viaNew : {true, false}) {
    SCOPED_TRACE(viaNew ? "new" : "open");
    EditorFixture f;
    // State 0 on the sheet-metal document is what makes the editor ask before replacing it.
    f.kinds.setups[1].saveState = 0;
    FakeDocument* kept = nullptr;
    f.RunWindow([&](mteTemplateEditorDlg& w) {
      OpenKinds(f, w, {1});
      FakeDocument* before = f.Document(w, 1);
      if (viaNew) {
        // The dialog's script is queued ahead of the question's: the user picks the kind first and
        // is asked about the unsaved changes afterwards.
        ModalRunner::Expect([](ModalContext& ctx) {  // the new-template dialog: machining
          ctx.Click(4028);
          ctx.Click(4065);
        });
        AnswerBox(2);
        w.NewTemplateRequested();
      } else {
        AnswerBox(2);
        w.OpenTemplatePathRequested(CString(u"/t/b.mrvctm"));
      }
      // Comparing addresses shows that the very same document is still open, not a new one of the
      // same kind.
      kept = f.Document(w, 1) == before ? before : nullptr;
      EXPECT_EQ(w.GetDocumentOfKind(2), nullptr);
      // With no kept document the value becomes -1, so the check fails instead of following a null
      // pointer.
      EXPECT_EQ(kept ? kept->GetSaveState() : -1, 0);  // changes still unsaved, still there
    });
    EXPECT_NE(kept, nullptr);
    // The cancel comes before construction: no machining document was made, not even one that was
    // thrown away again.
    EXPECT_EQ(f.kinds.created[2], 0);
  }
}

TEST(mteTemplateEditor, NewTemplateCreatesTheChosenKindAndShowsTheStrip) {
  EditorFixture f;
  bool shown = false;
  f.RunWindow([&](mteTemplateEditorDlg& w) {
    ModalRunner::Expect([](ModalContext& ctx) {
      // 4027 selects sheet metal and 4065 confirms. The fake's default state 1 has nothing to
      // save, so the second request below raises no question before its dialog.
      ctx.Click(4027);
      ctx.Click(4065);
    });
    w.NewTemplateRequested();
    shown = w.GetTabControl().IsVisible() && w.GetSelectedDocument() != nullptr;
    // Cancel in the dialog chooses nothing.
    ModalRunner::Expect([](ModalContext& ctx) { ctx.Click(4066); });
    w.NewTemplateRequested();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.kinds.created[1], 1);
  // Just one set of calls is logged, so the cancelled second request touched neither the open
  // document nor created another.
  EXPECT_EQ(f.kinds.log.Joined(), "1:SetMainWindow 1:CreatePages 1:NewTemplate");
}

TEST(mteTemplateEditor, SaveOfANeverSavedTemplateAsksForANameAndRemembersTheFolder) {
  struct Case {
    int kind;
    // The end of the offered path: a numbered text of the shell module as the stem, followed by
    // the extension of the kind.
    const char* offeredEnd;
    const char* filter;
  } cases[] = {
      {1, "#4310.mrvcts", "#4306(*.mrvcts)|*.mrvcts|#4053|*.*||"},
      {2, "#4311.mrvctm", "#4306(*.mrvctm)|*.mrvctm|#4053|*.*||"},
      {3, "#4351.mrvctc", "#4306(*.mrvctc)|*.mrvctc|#4053|*.*||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EditorFixture f;
    f.bridge.templateFolders = {u"/templates"};
    // A new template has no file to save to, which the fake imitates by refusing SaveInPlace.
    f.kinds.setups[c.kind].saveInPlace = false;
    mrv::mfc::ModalRecord record;
    f.RunWindow([&](mteTemplateEditorDlg& w) {
      ModalRunner::Expect([&](ModalContext& ctx) {
        ctx.Click(c.kind == 3 ? 4318 : c.kind == 1 ? 4027 : 4028);
        ctx.Click(4065);
      });
      w.NewTemplateRequested();
      AnswerFile(u"/saved/here/t.x", &record);
      // 32873 is the save command. It opens the file dialog inside this call, so AnswerFile has to
      // come first.
      w.SendMessage(WM_COMMAND, 32873);
    });
    // The offered path joins the bridge's template folder, given without a trailing slash, with
    // the stem: for kind 1 this makes /templates/#4310.mrvcts.
    EXPECT_EQ(record.fileName.ToUtf8(), std::string("/templates/") + c.offeredEnd);
    EXPECT_EQ(record.filter.ToUtf8(), c.filter);
    EXPECT_TRUE(record.style & OFN_OVERWRITEPROMPT);
    // The folder of the chosen file is stored, not the one offered, and it keeps its trailing
    // slash: /saved/here/t.x gives /saved/here/.
    EXPECT_EQ(f.RegistryText(u"TemplateOpenPath"), CString(u"/saved/here/"));
    EXPECT_EQ(f.editor.GetLastSaveResult(), 1);
  }
}

TEST(mteTemplateEditor, LimitedAccessCopyByStateAndAnswer) {
  // The process id in the folder name keeps test processes that run side by side out of each
  // other's files.
  const std::string dir = std::filesystem::temp_directory_path() / ("mtelac-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const CString existing = CString::FromUtf8(dir + "/there.mrvcts");
  // A real file is needed for the refusal of an existing name. new.mrvcts is never created, since
  // the fake's SaveTemplate only logs.
  std::ofstream(existing.ToUtf8()) << "x";
  const CString fresh = CString::FromUtf8(dir + "/new.mrvcts");
  struct Case {
    const char* name;
    int saveState;
    int question;     // answer to 33071 (IDYES, IDNO, IDCANCEL), 0 none expected
    CString path;     // file dialog answer; empty: none expected
    // The second argument of SaveTemplate is 1 for a limited copy, and the third follows the
    // answer to the question: 1 after IDYES, 0 after IDNO.
    std::string calls;
    const char* boxBody;
  } cases[] = {
      {"read-only template", 3, 0, CString(), "", "#32926"},
      {"with cost", 1, IDYES, fresh, "1:SaveTemplate(" + fresh.ToUtf8() + ",1,1)", ""},
      {"without cost", 1, IDNO, fresh, "1:SaveTemplate(" + fresh.ToUtf8() + ",1,0)", ""},
      {"cancelled", 1, IDCANCEL, CString(), "", ""},
      {"existing file", 1, IDYES, existing, "",
       "You cannot save a Limited Access Copy with the same name already present in current folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.kinds.setups[1].saveState = c.saveState;
    std::string calls, body;
    mrv::mfc::ModalRecord record;
    f.RunWindow([&](mteTemplateEditorDlg& w) {
      OpenKinds(f, w, {1});
      const size_t mark = f.kinds.log.calls.size();
      // A read-only template is refused with a message straight away, so neither the question nor
      // a file dialog is queued for it.
      if (c.saveState == 3) {
        ModalRunner::Expect([&](ModalContext& ctx) {
          body = mtetest::BoxBody(ctx).ToUtf8();
          ctx.End(IDOK);
        });
      }
      if (c.question) AnswerBox(c.question);
      if (!c.path.IsEmpty()) AnswerFile(c.path, &record);
      // This refusal comes after the name was chosen, so its script is queued last, behind the
      // question and the file dialog.
      if (c.path == existing)
        ModalRunner::Expect([&](ModalContext& ctx) {
          body = mtetest::BoxBody(ctx).ToUtf8();
          ctx.End(IDOK);
        });
      w.SendMessage(WM_COMMAND, 32917);
      // The calls are joined without a separator, which is enough because a case expects one call
      // at most.
      for (size_t i = mark; i < f.kinds.log.calls.size(); ++i) calls += f.kinds.log.calls[i];
    });
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(body, c.boxBody);
    if (!c.path.IsEmpty()) {
      // The editor turns down an existing name with its own message, so the dialog must not offer
      // to overwrite the file.
      EXPECT_FALSE(record.style & OFN_OVERWRITEPROMPT);
    }
    // The copy never moves the folder the open and save dialogs start in.
    EXPECT_TRUE(f.RegistryText(u"TemplateOpenPath").IsEmpty());
  }
  std::filesystem::remove_all(dir);
}

TEST(mteTemplateEditor, LimitedAccessCopyWithUnsavedChangesOnlyOffersToSaveFirst) {
  EditorFixture f;
  // The fake moves from state 0 to 1 once SaveInPlace succeeds. Even then the copy is not carried
  // on: no cost question is queued here, and the log holds the save alone.
  f.kinds.setups[1].saveState = 0;
  std::string calls;
  f.RunWindow([&](mteTemplateEditorDlg& w) {
    OpenKinds(f, w, {1});
    const size_t mark = f.kinds.log.calls.size();
    AnswerBox(0);  // save first
    w.SendMessage(WM_COMMAND, 32917);
    for (size_t i = mark; i < f.kinds.log.calls.size(); ++i) calls += f.kinds.log.calls[i];
  });
  EXPECT_EQ(calls, "1:SaveInPlace");
}

TEST(mteTemplateEditor, OpenDialogStartsInTheRememberedFolderAndStoresTheNewOne) {
  EditorFixture f;
  // This folder ends in a slash, unlike the fake's default, and the expected path below still has
  // a single slash before "Costing templates".
  f.bridge.dataFolder = u"/data/";
  const std::string dir = std::filesystem::temp_directory_path() / ("mteopen-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const CString file = CString::FromUtf8(dir + "/m.mrvctm");
  std::ofstream(file.ToUtf8()) << "x";
  mrv::mfc::ModalRecord first, second;
  f.RunWindow([&](mteTemplateEditorDlg& w) {
    AnswerFile(file, &first);
    w.SendMessage(WM_COMMAND, 32889);
    // The second dialog is cancelled, as it is opened just to record the folder it starts in.
    AnswerFile(CString(), &second);
    w.SendMessage(WM_COMMAND, 32889);
  });
  // The private registry holds no remembered folder yet, so the first dialog falls back to the
  // templates folder below the bridge's data folder.
  EXPECT_EQ(first.fileName, CString(u"/data/Costing templates/"));
  EXPECT_TRUE(first.style & OFN_FILEMUSTEXIST);
  EXPECT_EQ(first.filter.ToUtf8(),
            "All templates|*.mrvcts;*.mrvctm;*.mrvctc;|Sheet Metal templates (*.mrvcts)|*.mrvcts|"
            "Machining templates (*.mrvctm)|*.mrvctm|Multibody common templates (*.mrvctc)|*.mrvctc||");
  // The first dialog's answer was dir/m.mrvctm, so the second starts in dir with a trailing slash.
  EXPECT_EQ(second.fileName, CString::FromUtf8(dir + "/"));
  EXPECT_EQ(f.kinds.created[2], 1);
  std::filesystem::remove_all(dir);
}

TEST(mteTemplateEditor, ReplacingAReferencedDocumentOffersToSaveIt) {
  EditorFixture f;
  // The sheet-metal document is the one with unsaved changes; the multibody document keeps the
  // default state 1.
  f.kinds.setups[1].saveState = 0;
  std::string calls;
  f.RunWindow([&](mteTemplateEditorDlg& w) {
    OpenKinds(f, w, {3, 1});
    const size_t mark = f.kinds.log.calls.size();
    // One answer serves both calls below, since only the sheet-metal replacement may ask.
    AnswerBox(0);
    w.GetTabControl().SheetMetalDocumentReplacing();
    w.GetTabControl().MachiningDocumentReplacing();  // no machining document: nothing asked
    for (size_t i = mark; i < f.kinds.log.calls.size(); ++i) calls += f.kinds.log.calls[i];
  });
  EXPECT_EQ(calls, "1:SaveInPlace");
}

TEST(mteTemplateEditor, HelpGoesToTheBridgeAndTheServicesLiveWithTheEditor) {
  mtetest::ShellScope scope;
  mtetest::FakeBridge bridge;
  {
    // The editor comes from the library's create function and must go back through the matching
    // destroy function. The enclosing block ends before the checks on the global accessors, and
    // the bridge outlives the editor.
    Weldment::mteTemplateEditorInterface* editor = mrvTemplateEditor_Create(&bridge);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Weldment::GetTemplateEditor(), editor);
    EXPECT_EQ(Weldment::GetCostingAppBridge(), &bridge);
    ModalRunner::Expect([](ModalContext& ctx) {
      auto* window = dynamic_cast<mteTemplateEditorDlg*>(ctx.Dialog());
      window->HelpRequested(window->GetHelpTopic());
      // The path is set through the window but read back through the free function, so the value
      // can be reached without the window.
      window->SetMaterialXlsPath(u"/x/materials.xlsx");
      EXPECT_EQ(Weldment::GetMaterialXlsPath(), CString(u"/x/materials.xlsx"));
      ctx.End(IDCANCEL);
    });
    editor->SetHostRevision(26);
    // Run answers the code the main window was ended with.
    EXPECT_EQ(editor->Run(CString(), CString()), IDCANCEL);
    EXPECT_EQ(bridge.refreshCount, 1);
    mrvTemplateEditor_Destroy(editor);
  }
  // Destroying the editor clears both global accessors, so neither is left pointing at a dead
  // object.
  EXPECT_EQ(Weldment::GetTemplateEditor(), nullptr);
  EXPECT_EQ(Weldment::GetCostingAppBridge(), nullptr);
  EXPECT_EQ(bridge.helpTopics, std::vector<UINT>{120541});
  // Null and objects of another class are not the library's to free.
  mrvTemplateEditor_Destroy(nullptr);
  // A foreign implementation of the interface, placed on the stack: an attempt to delete it would
  // be undefined behaviour, so destroy has to recognise its own class first.
  struct Other : Weldment::mteTemplateEditorInterface {
    void SetHostFolder(const CString&) override {}
    intptr_t Run(const CString&, const CString&) override { return 0; }
    void SetHostRevision(int32_t) override {}
  } other;
  mrvTemplateEditor_Destroy(&other);
}

namespace {

// Binary mode keeps the bytes unchanged for comparison. A file that cannot be opened reads as an
// empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The linked names a multibody template file holds, read with sqlite3.
std::string LinkedNames(const std::string& path) {
  sqlite3* db = nullptr;
  std::string names;
  // Read-only mode means the check can neither create a missing file nor alter the one it
  // inspects.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sheetmetal_template, machining_template FROM Template;", -1,
                           &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // Joins the two columns of the first row as "sheetmetal|machining". A NULL column counts as
      // empty text, so a row without links gives "|", while an unreadable file or a missing row
      // gives "".
      for (int column = 0; column < 2; ++column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        names += (column ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
    // Finalizing a null statement does nothing, so this also serves a failed prepare.
    sqlite3_finalize(statement);
  }
  // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return names;
}

TEST(mteTemplateEditor, RelinkLinksCompleteTriplesByFileNameAndReportsEachFailedTemplate) {
  EditorFixture f;
  // Uses the real store with its own destroy function as deleter, because this test checks what is
  // actually written to template files.
  f.bridge.templateManager.reset(RatebookStore_Create(), RatebookStore_Destroy);
  ASSERT_TRUE(f.bridge.templateManager);
  const std::string root = std::filesystem::temp_directory_path() / ("mterelink2-" + std::to_string(::getpid()));
  f.bridge.languages = {u"english", u"german"};
  auto base = [&](const char* language) { return root + "/lang/" + language + "/Costing templates/"; };
  auto makeMultibody = [&](const std::string& path) {
    // The store's number for a multibody template is 2, while the editor's document kind for it is
    // 3; the two numberings must not be mixed.
    std::unique_ptr<TemplateInterface> made = f.bridge.templateManager->CreateTemplate(2);
    auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
    ASSERT_NE(weldment, nullptr);
    ASSERT_TRUE(weldment->SaveAs(CString::FromUtf8(path), false, true));
  };
  // Both stems end in a dot, so an extension is appended without one: metric + "mrvctc" gives
  // MultiBodyTemplate_default(Metric).mrvctc.
  const std::string metric = "MultiBodyTemplate_default(Metric).";
  const std::string english = "MultiBodyTemplate_default(EnglishStandard).";
  for (const char* language : {"english", "german"}) std::filesystem::create_directories(base(language));
  // english: a complete metric triple and an English-standard one without its machining template.
  makeMultibody(base("english") + metric + "mrvctc");
  // One letter is enough content: the neighbours are linked by their presence and name, and need
  // not be valid templates.
  std::ofstream(base("english") + metric + "mrvcts") << "s";
  std::ofstream(base("english") + metric + "mrvctm") << "m";
  makeMultibody(base("english") + english + "mrvctc");
  std::ofstream(base("english") + english + "mrvcts") << "s";
  // german: a complete English-standard triple whose multibody file is damaged.
  std::ofstream(base("german") + english + "mrvctc") << "not a template";
  std::ofstream(base("german") + english + "mrvcts") << "s";
  std::ofstream(base("german") + english + "mrvctm") << "m";
  // Both files are read before the run, so the later comparison shows whether relinking changed a
  // byte.
  const std::string incomplete = FileBytes(base("english") + english + "mrvctc");
  const std::string damaged = FileBytes(base("german") + english + "mrvctc");

  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // A folder as the second argument selects relinking. No modal script is queued, as no window is
  // expected.
  const intptr_t result = f.editor.Run(CString(), CString::FromUtf8(root));
  const std::string listed = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(f.editor.GetMainWindow(), nullptr);  // no window in this mode
  // The complete triple links its two neighbours by file name (the store refuses folders).
  EXPECT_EQ(LinkedNames(base("english") + metric + "mrvctc"),
            metric + "mrvcts|" + metric + "mrvctm");
  // An exact match: standard output holds one line for the linked triple and nothing about the
  // other two.
  EXPECT_EQ(listed, base("english") + metric + "mrvctc: linked to " + metric + "mrvcts, " + metric + "mrvctm\n");
  // An incomplete triple is not touched; a damaged template is reported, written nothing, and the run
  // still went on to the others; the run answers -1.
  EXPECT_EQ(FileBytes(base("english") + english + "mrvctc"), incomplete);
  EXPECT_EQ(FileBytes(base("german") + english + "mrvctc"), damaged);
  EXPECT_EQ(result, -1);
  EXPECT_NE(errors.find(base("german") + english + "mrvctc"), std::string::npos) << errors;
  // An incomplete triple is passed over silently; it does not count as an error.
  EXPECT_EQ(errors.find(base("english")), std::string::npos) << errors;
  std::filesystem::remove_all(root);
}

TEST(mteTemplateEditor, AFolderArgumentRelinksWithoutAWindow) {
  EditorFixture f;
  const std::string dir = std::filesystem::temp_directory_path() / ("mterelink-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  f.bridge.languages = {u"english"};
  // The language has no templates folder here and the bridge has no template manager. Having
  // nothing to link still counts as success and answers 1.
  EXPECT_EQ(f.editor.Run(CString(), CString::FromUtf8(dir)), 1);
  EXPECT_EQ(f.editor.GetMainWindow(), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace mteTemplateEditorTestFile
