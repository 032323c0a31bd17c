// The live file and folder dialogs: one dialog class for open, save and folder choice, browsing the real
// file system, laid out in code.
#include "FileChooser.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageBoxes.h"

namespace fs = std::filesystem;

namespace mrv::mfc {

namespace {

// Runs a modal dialog that browses the real file system and hands back one path. A request is
// copied into the chooser, Layout describes the controls, and OnInitDialog picks a starting folder
// and calls Show to fill the lists. From then on a command either calls Show again for another
// folder or pattern, or reaches OnOK, which checks the typed name and ends the dialog. Show
// filters by m_patterns, so that must be set before the call, and it records the folder in
// m_folder, against which typed relative names are resolved. The result travels in m_chosen, which
// Run copies out after IDOK.
constexpr int kFolderText = 1092;
constexpr int kFolders = 1121;
constexpr int kFiles = 1120;
constexpr int kName = 1148;
constexpr int kTypes = 1136;

// ReverseFind gives -1 for a missing character, so the larger value is the last separator of
// either kind, or -1 when there is none: "a/b\c" gives 3.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

// "*.xlsx" and ".xlsx" name the same default extension as "xlsx".
CString CleanExtension(CString ext) {
  while (!ext.IsEmpty() && (ext[0] == u'*' || ext[0] == u'.')) ext = ext.Mid(1);
  // Only leading stars and dots are stripped: "*.tar.gz" becomes "tar.gz", while "*.*" becomes
  // empty, which WithDefaultExtension takes as no default.
  return ext;
}

// One row of the type list. Rows go into the combo box in vector order, so a combo index is also
// an index into m_filters.
struct FilterEntry {
  CString text;
  std::vector<std::string> patterns;  // UTF-8 globs, matched ignoring case
};

// Splits at semicolons and drops blank pieces, so "*.xls; *.xlsx;" gives two patterns. Empty input
// gives an empty list, which matches no file.
std::vector<std::string> SplitPatterns(const CString& patterns) {
  std::vector<std::string> out;
  std::string all = patterns.ToUtf8();
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string one = all.substr(start, end - start);
    // For a piece of blanks alone find_first_not_of returns npos and the whole piece is erased.
    // The next line then computes npos + 1, which is 0, and erases nothing more from the empty
    // string.
    one.erase(0, one.find_first_not_of(" \t"));
    one.erase(one.find_last_not_of(" \t") + 1);
    if (!one.empty()) out.push_back(one);
    start = end + 1;
  }
  return out;
}

// Cuts the filter at each bar and pairs the parts as text and patterns. "Text|*.txt|All|*.*||"
// gives two entries, since the empty pair made by the closing bars ends the list.
std::vector<FilterEntry> ParseFilter(const CString& filter) {
  std::vector<FilterEntry> entries;
  std::vector<CString> parts;
  int start = 0;
  // The loop runs one step past the last character to close the final part. The length test comes
  // first, so filter[i] is not read there.
  for (int i = 0; i <= filter.GetLength(); ++i) {
    if (i == filter.GetLength() || filter[i] == u'|') {
      parts.push_back(filter.Mid(start, i - start));
      start = i + 1;
    }
  }
  // Testing i + 1 leaves out a last part that has no partner, such as the empty one after a single
  // closing bar.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
    entries.push_back(FilterEntry{parts[i], SplitPatterns(parts[i + 1])});
  }
  // The result therefore has at least one entry, which the constructor and OnInitDialog rely on
  // when they index it.
  if (entries.empty()) entries.push_back(FilterEntry{u"All Files (*.*)", {"*.*"}});
  return entries;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  for (const std::string& p : patterns) {
    if (p == "*.*" || p == "*") return true;  // as on Windows, also names without a dot
    if (::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

// Compares byte by byte. The bytes are taken as unsigned char because std::tolower is undefined
// for negative values, which UTF-8 bytes above 127 would be in a signed char.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

fs::path ToPath(const CString& text) { return fs::path(text.ToUtf8()); }
CString FromPath(const fs::path& path) { return CString::FromUtf8(path.string()); }

// The nearest folder that exists, from `wanted` upwards; else the working folder.
fs::path ExistingFolder(const fs::path& wanted) {
  std::error_code ec;
  // Errors go to `ec` instead of being thrown, here and in the calls below. With only /data
  // present, "/data/a/b" climbs to "/data/a" and then stops at "/data".
  fs::path at = wanted.empty() ? fs::current_path(ec) : fs::absolute(wanted, ec);
  while (!at.empty() && !fs::is_directory(at, ec)) {
    // A root is its own parent, so without this test the climb would not end there.
    if (at == at.parent_path()) break;
    at = at.parent_path();
  }
  if (!fs::is_directory(at, ec)) at = fs::current_path(ec);
  return fs::weakly_canonical(at, ec);
}

// Why a file cannot be written at `path` (empty when it can): an existing file is opened for writing, a new
// one made and removed again, so the answer is the file system's own.
std::string WriteProblem(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // Folders and devices are turned away before the open, which might succeed on a device.
    if (!fs::is_regular_file(path, ec)) return "it is not a file";
    // There is no O_TRUNC, so the trial leaves the contents of an existing file as they were.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
  }
  // O_EXCL makes the open fail if the name has appeared since the check above, so the unlink below
  // follows only a file this call created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return {};
}

mrv::res::DialogItem Item(int id, LPCWSTR className, const CString& title, DWORD style, short x, short y, short cx,
                          short cy, DWORD exStyle = 0) {
  mrv::res::DialogItem item;
  item.className = className;
  item.id = static_cast<DWORD>(id);
  item.title = title;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.exStyle = exStyle;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// Serves both forms. With m_foldersOnly set, the file list and type list are not created, so code
// that uses them must check the flag or allow for a null window.
class FileChooser : public CDialog {
 public:
  FileChooser(const FileChoiceRequest& request, bool folders) : m_request(request), m_foldersOnly(folders) {
    m_bLiveForm = true;
    m_filters = ParseFilter(request.filter);
    // Turns the 1-based index into a 0-based one, and falls back to the first entry when it is out
    // of range. With three entries, 3 becomes 2, while 0 and 4 both become 0.
    m_filter = request.filterIndex >= 1 && request.filterIndex <= m_filters.size() ? request.filterIndex - 1 : 0;
  }

  // Leaves `path` untouched unless the dialog ended with IDOK. Any other result of DoModal, a
  // failure included, is reported as IDCANCEL.
  INT_PTR Run(CString& path) {
    InitModalIndirect(Layout(), CWnd::FromHandle(m_request.owner));
    const INT_PTR result = DoModal();
    if (result == IDOK) path = m_chosen;
    return result == IDOK ? IDOK : IDCANCEL;
  }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CString name;
    fs::path start = ToPath(m_request.initialFolder);
    const CString given = m_request.fileName;
    if (m_foldersOnly) {
      // The folder form has no file name to split, so a given name serves as the starting folder
      // when no initial folder was passed.
      if (start.empty()) start = ToPath(given);
    } else if (!given.IsEmpty()) {
      const int slash = LastSeparator(given);
      name = given.Mid(slash + 1);
      // An explicit initial folder wins over the one in the name. "/docs/a.xlsx" starts in
      // "/docs"; for "/a.xlsx" the slash is at 0 and one character is kept, so the root is not
      // lost.
      if (slash >= 0 && start.empty()) start = ToPath(given.Left(slash == 0 ? 1 : slash));
    }
    if (!m_foldersOnly) {
      HWND types = ::GetDlgItem(m_hWnd, kTypes);
      for (const FilterEntry& f : m_filters) ::SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text.GetString()));
      ::SendMessageW(types, CB_SETCURSEL, m_filter, 0);
      // Must come before Show, which would otherwise list files by the initial "*.*".
      m_patterns = m_filters[m_filter].patterns;
    }
    Show(ExistingFolder(start));
    if (!m_foldersOnly) ::SetWindowTextW(::GetDlgItem(m_hWnd, kName), name);
    // The name field first, with its text selected, as a person types over it.
    HWND field = ::GetDlgItem(m_hWnd, kName);
    mrv::mfc::SetDialogFocusControl(m_hWnd, field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    // FALSE tells the dialog manager that the focus is already set, so it does not move it to the
    // first tab stop.
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kFolders && code == LBN_DBLCLK) {
      OpenSelectedFolder();
      return TRUE;
    }
    if (id == kFiles && code == LBN_SELCHANGE) {
      const CString file = Selected(kFiles);
      // An empty selection leaves the typed name alone.
      if (!file.IsEmpty()) ::SetWindowTextW(::GetDlgItem(m_hWnd, kName), file);
      return TRUE;
    }
    if (id == kFiles && code == LBN_DBLCLK) {
      // OnOK reads the name field, not the list, so this relies on the selection change of the
      // first click having copied the name there.
      OnOK();
      return TRUE;
    }
    if (id == kTypes && code == CBN_SELCHANGE) {
      const LRESULT at = ::SendMessageW(::GetDlgItem(m_hWnd, kTypes), CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL returns a negative value when nothing is selected, so the sign is tested
      // before the cast to size_t.
      if (at >= 0 && static_cast<size_t>(at) < m_filters.size()) {
        m_filter = static_cast<size_t>(at);
        m_patterns = m_filters[m_filter].patterns;
        Show(m_folder);
      }
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }

  // The dialog closes only when the name passes the checks below. Each refusal, and each name that
  // merely navigates or filters, returns with the dialog still open.
  void OnOK() override {
    // Enter in the folder list opens the folder, as a double click does.
    if (::GetFocus() == ::GetDlgItem(m_hWnd, kFolders) && !Selected(kFolders).IsEmpty()) {
      OpenSelectedFolder();
      return;
    }
    CString text = ItemText(kName);
    text.Trim();
    if (m_foldersOnly) {
      ChooseFolder(text);
      return;
    }
    if (text.IsEmpty()) {
      ::MessageBeep(0);
      return;
    }
    // A pattern filters the list instead.
    if (text.FindOneOf(u"*?") >= 0) {
      // A typed pattern, such as "*.csv;*.txt", replaces the patterns but not m_filter, so the
      // type list keeps its selection. Picking another type puts that type's patterns back.
      m_patterns = SplitPatterns(text);
      Show(m_folder);
      return;
    }
    std::error_code ec;
    fs::path typed = ToPath(text);
    // Relative names start from the folder on show, not from the process's working folder.
    fs::path full = typed.is_absolute() ? typed : m_folder / typed;
    // Comes before the default extension is added; otherwise typing the folder "reports" would be
    // read as "reports.xlsx".
    if (fs::is_directory(full, ec)) {
      Show(fs::weakly_canonical(full, ec));
      ::SetWindowTextW(::GetDlgItem(m_hWnd, kName), u"");
      return;
    }
    // An open dialog takes an existing file as typed before it adds the default extension.
    if (!m_request.open || !fs::exists(full, ec))
      full = ToPath(WithDefaultExtension(FromPath(full), m_request.defaultExt));
    // Taken after the extension step, so the messages and the result name the final path: saving
    // "report" with "xlsx" shows and returns "report.xlsx".
    const CString shown = FromPath(full);
    if (!fs::is_directory(full.parent_path(), ec)) {
      Refuse(shown + u"\nThe folder does not exist.\nCheck the name and try again.");
      return;
    }
    if (m_request.open) {
      // Without OFN_FILEMUSTEXIST an open dialog also returns a name that does not exist yet,
      // provided its folder does.
      if ((m_request.flags & OFN_FILEMUSTEXIST) && !fs::is_regular_file(full, ec)) {
        Refuse(shown + u"\nFile not found.\nCheck the file name and try again.");
        return;
      }
    } else {
      // Tested before the overwrite question, so nobody is asked to replace a file that cannot be
      // written.
      const std::string problem = WriteProblem(full);
      if (!problem.empty()) {
        Refuse(shown + u"\nThis file cannot be written (" + CString::FromUtf8(problem) + u").\nChoose another name.");
        return;
      }
      // WriteProblem has removed its trial file by now, so a file found here was not left by that
      // trial.
      if ((m_request.flags & OFN_OVERWRITEPROMPT) && fs::exists(full, ec) &&
          ::MessageBoxW(m_hWnd, FromPath(full.filename()) + u" already exists.\nDo you want to replace it?", Caption(),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    }
    m_chosen = shown;
    EndDialog(IDOK);
  }

 private:
  mrv::res::DialogLayout Layout() const {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    layout.font.pointSize = 8;
    layout.font.face = u"MS Shell Dlg";
    layout.caption = Caption();
    layout.cx = 300;
    // LBS_NOTIFY makes the lists send the selection and double-click codes OnCommand waits for.
    // LBS_SORT is absent, so the rows keep the order Show gives them, with ".." on top.
    const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    auto& items = layout.items;
    items.push_back(Item(-1, u"Static", u"Look in:", SS_LEFT, 7, 7, 40, 8));
    // SS_NOPREFIX shows an ampersand in a path as it is instead of underlining the next letter.
    items.push_back(Item(kFolderText, u"Static", u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 50, 7, 243, 8));
    if (m_foldersOnly) {
      items.push_back(Item(-1, u"Static", u"Folders", SS_LEFT, 7, 20, 100, 8));
      items.push_back(Item(kFolders, u"ListBox", u"", list, 7, 30, 286, 110));
      items.push_back(Item(-1, u"Static", u"Folder:", SS_LEFT, 7, 149, 50, 8));
      items.push_back(Item(kName, u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 147, 175, 12));
      items.push_back(Item(IDOK, u"Button", u"Select Folder", BS_DEFPUSHBUTTON | WS_TABSTOP, 243, 146, 50, 14));
      items.push_back(Item(IDCANCEL, u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 243, 164, 50, 14));
      layout.cy = 185;
      return layout;
    }
    items.push_back(Item(-1, u"Static", u"Folders", SS_LEFT, 7, 20, 100, 8));
    items.push_back(Item(kFolders, u"ListBox", u"", list, 7, 30, 110, 110));
    items.push_back(Item(-1, u"Static", u"Files", SS_LEFT, 123, 20, 100, 8));
    items.push_back(Item(kFiles, u"ListBox", u"", list, 123, 30, 170, 110));
    items.push_back(Item(-1, u"Static", u"File name:", SS_LEFT, 7, 149, 50, 8));
    items.push_back(Item(kName, u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 147, 175, 12));
    items.push_back(Item(-1, u"Static", u"Files of type:", SS_LEFT, 7, 167, 50, 8));
    // The height of 100 includes the dropped-down list, not just the closed field.
    items.push_back(Item(kTypes, u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 165, 175, 100));
    items.push_back(Item(IDOK, u"Button", m_request.open ? u"Open" : u"Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 243, 146, 50, 14));
    items.push_back(Item(IDCANCEL, u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 243, 164, 50, 14));
    layout.cy = 185;
    return layout;
  }

  CString Caption() const {
    if (!m_request.title.IsEmpty()) return m_request.title;
    return m_foldersOnly ? u"Select Folder" : m_request.open ? u"Open" : u"Save As";
  }

  CString ItemText(int id) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    const int length = ::GetWindowTextLengthW(item);
    // One extra character leaves room for the terminator that GetWindowTextW writes; the resize
    // below drops it again.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ::GetWindowTextW(item, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return CString(text.c_str());
  }

  // Returns an empty string both when nothing is selected and when the list reports an error, so
  // callers test only for empty.
  CString Selected(int list) const {
    HWND box = ::GetDlgItem(m_hWnd, list);
    const LRESULT at = ::SendMessageW(box, LB_GETCURSEL, 0, 0);
    if (at < 0) return CString();
    const LRESULT length = ::SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
    if (length < 0) return CString();
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ::SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return CString(text.c_str());
  }

  void Refuse(const CString& message) { ::MessageBoxW(m_hWnd, message, Caption(), MB_OK | MB_ICONWARNING); }

  void OpenSelectedFolder() {
    const CString name = Selected(kFolders);
    if (name.IsEmpty()) return;
    std::error_code ec;
    // weakly_canonical resolves links, so after entering a linked folder ".." leads to the parent
    // of its target, not back to where the link was.
    Show(name == u".." ? m_folder.parent_path() : fs::weakly_canonical(m_folder / ToPath(name), ec));
  }

  void ChooseFolder(const CString& text) {
    std::error_code ec;
    fs::path typed = ToPath(text);
    // Show writes the current folder into the name field, so OK straight after browsing takes the
    // folder on show. A folder merely highlighted in the list is not taken.
    fs::path full = text.IsEmpty() ? m_folder : typed.is_absolute() ? typed : m_folder / typed;
    if (!fs::is_directory(full, ec)) {
      Refuse(FromPath(full) + u"\nThe folder does not exist.\nCheck the name and try again.");
      return;
    }
    m_chosen = FromPath(fs::weakly_canonical(full, ec));
    EndDialog(IDOK);
  }

  // Lists `folder`: its folders (with ".." above all but the root) and the files the filter takes.
  void Show(const fs::path& folder) {
    // Set before the listing, so a folder that cannot be read still becomes the current one, with
    // few or no rows.
    m_folder = folder;
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Names beginning with a dot are not listed, but they can still be typed.
      if (name.empty() || name[0] == '.') continue;
      // A separate error code, because the loop stops on `ec`: one entry whose type cannot be read
      // must not cut the listing short.
      std::error_code kind;
      if (it->is_directory(kind)) folders.push_back(name);
      else if (!m_foldersOnly && it->is_regular_file(kind) && Matches(m_patterns, name)) files.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), LessIgnoringCase);
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    // Inserted after sorting so that it stays first.
    if (folder.has_parent_path() && folder != folder.parent_path()) folders.insert(folders.begin(), "..");
    auto fill = [&](int id, const std::vector<std::string>& names) {
      HWND box = ::GetDlgItem(m_hWnd, id);
      // The folder form has no file list, so its window is null here.
      if (!box) return;
      ::SendMessageW(box, LB_RESETCONTENT, 0, 0);
      for (const std::string& n : names)
        ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CString::FromUtf8(n).GetString()));
    };
    fill(kFolders, folders);
    fill(kFiles, files);
    ::SetWindowTextW(::GetDlgItem(m_hWnd, kFolderText), FromPath(folder));
    if (m_foldersOnly) ::SetWindowTextW(::GetDlgItem(m_hWnd, kName), FromPath(folder));
  }

  FileChoiceRequest m_request;
  bool m_foldersOnly;
  std::vector<FilterEntry> m_filters;
  size_t m_filter = 0;
  std::vector<std::string> m_patterns{"*.*"};
  fs::path m_folder;
  // Set just before EndDialog(IDOK), as Run reads it once DoModal has returned.
  CString m_chosen;
};

}  // namespace

CString WithDefaultExtension(const CString& path, const CString& defaultExt) {
  const CString ext = CleanExtension(defaultExt);
  const int dot = path.ReverseFind(u'.');
  // A dot counts only after the last separator. "/a.b/report" has its dot at 2 and separator at 5
  // - 1 = 4, so the extension is added; "report" has -1 for both and gets it too. "report." is
  // left as it is.
  return !ext.IsEmpty() && dot <= LastSeparator(path) ? path + u"." + ext : path;
}

INT_PTR ChooseFileLive(const FileChoiceRequest& request, CString& path) {
  FileChooser chooser(request, false);
  return chooser.Run(path);
}

INT_PTR ChooseFolderLive(HWND owner, const CString& initialFolder, const CString& title, CString& path) {
  FileChoiceRequest request;
  request.owner = owner;
  request.initialFolder = initialFolder;
  request.title = title;
  FileChooser chooser(request, true);
  return chooser.Run(path);
}

}  // namespace mrv::mfc
