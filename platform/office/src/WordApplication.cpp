// The word processor's one instance per process: documents, the file-open folder, list galleries.
#include "office/WordApplication.h"

#include <mutex>

#include "base/Path.h"

#include "WordListData.h"
#include "WordStory.h"

namespace mrv::office {

namespace {
// Guards the three globals below it. It is not recursive, so code that runs while Start() holds it
// must not lock it again.
std::mutex g_wordMutex;
std::weak_ptr<WordApplication> g_runningWord;
// This strong reference keeps a started instance alive when no caller holds one. Quit() drops it;
// g_runningWord alone would let the instance die with its last handle.
std::shared_ptr<WordApplication> g_startedWord;
CString g_wordVersion = u"16.0";
}  // namespace

// A gallery's list template as it comes: numbers, letters and roman numbers by turns, "%n." at each
// level, each level a quarter inch further in.
WordListTemplate::Data::Data() {
  // Traced for i = 4: 4 % 3 is 1, so the style is 4, the format is "%5.", the number stands at 72
  // points and the text and tab at 90.
  for (int i = 0; i < 9; ++i) {
    detail::ListLevelFormat& level = levels[static_cast<size_t>(i)];
    level.numberStyle = i % 3 == 0 ? 0 : i % 3 == 1 ? 4 : 2;
    level.numberFormat = "%" + std::to_string(i + 1) + ".";
    level.numberPosition = 18.0 * i;
    level.textPosition = 18.0 * (i + 1);
    level.tabPosition = level.textPosition;
  }
}

// ---- lists ----

void WordListLevel::PutNumberStyle(long style) {
  if (style < 0 || style > 4) throw OfficeError(E_INVALIDARG, "number style out of range");
  m_format.numberStyle = static_cast<int>(style);
}
void WordListLevel::PutNumberFormat(const CString& format) {
  if (format.GetLength() > 30) throw OfficeError(E_INVALIDARG, "number format too long");
  m_format.numberFormat = format.ToUtf8();
}
void WordListLevel::PutTrailingCharacter(long trailing) { m_format.trailingCharacter = static_cast<int>(trailing); }
// A negative start is raised to 0 rather than refused.
void WordListLevel::PutStartAt(long start) { m_format.startAt = static_cast<int>(std::max(0L, start)); }
// The word processor's "undefined" 9999999 leaves a position as it was.
void WordListLevel::PutNumberPosition(float points) {
  if (points < 9999999.0f) m_format.numberPosition = points;
}
void WordListLevel::PutTextPosition(float points) {
  if (points < 9999999.0f) m_format.textPosition = points;
}
void WordListLevel::PutTabPosition(float points) {
  if (points < 9999999.0f) m_format.tabPosition = points;
}
void WordListLevel::PutAlignment(long alignment) { m_format.alignment = static_cast<int>(alignment); }
// Both closures capture the owner along with the raw pointer into the level's format, so the data
// stays alive for as long as the font handle does, even after this level handle is gone.
WordFont WordListLevel::Font() {
  auto owner = m_owner;
  detail::ListLevelFormat* format = &m_format;
  return WordFont([owner, format]() { return format->fontSize; },
                  [owner, format](double points) { format->fontSize = points; });
}

void WordListTemplate::PutName(const CString& name) { m_data->name = name; }

// The index is 1-based as callers see it and the array 0-based: level 9 is levels[8].
WordListLevel WordListTemplate::ListLevels(long index) {
  if (index < 1 || index > 9) throw OfficeError(kBadIndex, "list levels run from 1 to 9");
  return WordListLevel(m_data, m_data->levels[static_cast<size_t>(index - 1)]);
}

// The index may be of any variant type that converts to a 32-bit integer. Its range is checked by
// GalleryTemplate().
WordListTemplate WordListGallery::ListTemplates(const VARIANT& index) {
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &index, 0, VT_I4))) throw OfficeError(E_INVALIDARG, "list template index");
  return WordListTemplate(m_application.GalleryTemplate(m_gallery, number.lVal));
}

// ---- documents ----

long WordDocuments::Count() const {
  m_application.CheckRunning();
  return static_cast<long>(m_open.size());
}

// A string is matched against short and full names, and the first match in opening order wins. It
// is not tried as a number, so the string "2" looks for a document called "2"; other types are
// converted to a 1-based position.
std::shared_ptr<WordDocument> WordDocuments::Item(const VARIANT& index) const {
  m_application.CheckRunning();
  if (index.vt == VT_BSTR) {
    const CString name(index.bstrVal);
    for (const auto& document : m_open) {
      if (document->Name() == name || document->FullName() == name) return document;
    }
    throw OfficeError(kBadIndex, "no open document \"" + name.ToUtf8() + "\"");
  }
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)) || number.lVal < 1 ||
      number.lVal > static_cast<long>(m_open.size())) {
    throw OfficeError(kBadIndex, "no open document at that index");
  }
  return m_open[static_cast<size_t>(number.lVal - 1)];
}

std::shared_ptr<WordDocument> WordDocuments::Add(const VARIANT& templateName, const VARIANT& /*newTemplate*/,
                                                 const VARIANT& /*documentType*/, const VARIANT& /*visible*/) {
  m_application.CheckRunning();
  if (templateName.vt != VT_BSTR || SysStringLen(templateName.bstrVal) == 0) {
    throw OfficeError(E_INVALIDARG, "a new document needs a template");
  }
  CString path(templateName.bstrVal);
  // A name without a separator is looked up in the file-open folder; one with a separator is used
  // as it stands.
  if (path::FindLastSeparator(path) < 0) {
    if (m_application.FileOpenFolder().IsEmpty()) {
      throw OfficeError(E_FAIL, path.ToUtf8() + ": a bare template name needs the file-open folder");
    }
    path = path::Combine(m_application.FileOpenFolder(), path);
  }
  CString name;
  // The number grows with documents made, not with those open: after two were added and one
  // closed, the next is still Document3.
  name.Format(u"Document%d", m_made + 1);
  auto document = std::make_shared<WordDocument>(&m_application, Package::Read(path), name);
  // Counted only once the template was read and the document built, so a failed Add() uses up no
  // number and leaves the list and the active document as they were.
  ++m_made;
  m_open.push_back(document);
  m_application.SetActive(document);
  return document;
}

// ---- application ----

std::shared_ptr<WordApplication> WordApplication::GetRunning() {
  std::lock_guard<std::mutex> lock(g_wordMutex);
  std::shared_ptr<WordApplication> running = g_runningWord.lock();
  return running && running->m_running ? running : nullptr;
}

// Lookup and creation happen under one lock, so two threads calling at once get the same instance.
// After a Quit() a new one is made even if the old object still exists.
std::shared_ptr<WordApplication> WordApplication::Start() {
  std::lock_guard<std::mutex> lock(g_wordMutex);
  std::shared_ptr<WordApplication> running = g_runningWord.lock();
  if (running && running->m_running) return running;
  running = std::make_shared<WordApplication>();
  g_runningWord = running;
  g_startedWord = running;
  return running;
}

// Reaches instances made after the call; an existing one keeps the version it copied when
// constructed.
void WordApplication::SetVersionForTesting(const CString& version) {
  std::lock_guard<std::mutex> lock(g_wordMutex);
  g_wordVersion = version;
}

// Reads g_wordVersion without locking because Start() already holds g_wordMutex when it constructs
// the instance; locking here as well would deadlock.
WordApplication::WordApplication() : m_version(g_wordVersion) {}

WordApplication::~WordApplication() {
  // Documents hold a plain pointer to the application and may live on in callers' hands, so those
  // still listed are detached before that pointer goes stale.
  for (const auto& document : m_documents.m_open) document->Detach();
}

void WordApplication::CheckRunning() const {
  if (!m_running) throw OfficeError(kDisconnected, "the word processor has quit");
}

CString WordApplication::Version() const {
  CheckRunning();
  return m_version;
}
bool WordApplication::Visible() const {
  CheckRunning();
  return m_visible;
}
void WordApplication::PutVisible(bool visible) {
  CheckRunning();
  m_visible = visible;
}
void WordApplication::ChangeFileOpenDirectory(const CString& folder) {
  CheckRunning();
  m_openFolder = folder;
}
CString WordApplication::FileOpenFolder() const {
  CheckRunning();
  return m_openFolder;
}
float WordApplication::InchesToPoints(float inches) const {
  CheckRunning();
  return inches * 72.0f;
}
WordDocuments& WordApplication::Documents() {
  CheckRunning();
  return m_documents;
}

std::shared_ptr<WordDocument> WordApplication::ActiveDocument() const {
  CheckRunning();
  std::shared_ptr<WordDocument> active = m_active.lock();
  // A closed document can still be alive through a caller's pointer, hence the IsOpen() test
  // beside the null test.
  if (!active || !active->IsOpen()) throw OfficeError(E_FAIL, "no document is open");
  return active;
}

WordSelection& WordApplication::Selection() { return ActiveDocument()->Selection(); }

WordListGallery WordApplication::ListGalleries(long index) {
  CheckRunning();
  if (index < 1 || index > 3) throw OfficeError(kBadIndex, "list galleries run from 1 to 3");
  return WordListGallery(*this, index);
}

std::shared_ptr<WordListTemplate::Data> WordApplication::GalleryTemplate(long gallery, long index) {
  CheckRunning();
  if (gallery < 1 || gallery > 3 || index < 1 || index > 7) throw OfficeError(kBadIndex, "no such list template");
  // Slots are filled on first use and then shared, so a change made through one handle shows in
  // the next handle to the same template. Gallery 2, template 7 is m_galleries[1][6].
  auto& slot = m_galleries[static_cast<size_t>(gallery - 1)][static_cast<size_t>(index - 1)];
  if (!slot) slot = std::make_shared<WordListTemplate::Data>();
  return slot;
}

// Called by a document as it closes. Erasing may drop the list's last reference to it, so the
// caller must keep the document alive across this call.
void WordApplication::Forget(WordDocument* document) {
  auto& open = m_documents.m_open;
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->get() == document) {
      open.erase(it);
      break;
    }
  }
  std::shared_ptr<WordDocument> active = m_active.lock();
  // The active document changes only if it was the one closed or is gone: with A, B and C open,
  // closing an active C makes B active, while closing A leaves C active.
  if (!active || active.get() == document) m_active = open.empty() ? std::weak_ptr<WordDocument>() : open.back();
}

void WordApplication::Quit(const VARIANT& /*saveChanges*/, const VARIANT& /*originalFormat*/,
                           const VARIANT& /*routeDocument*/) {
  CheckRunning();
  // A copy, because Close() calls Forget(), which erases from m_documents.m_open and would
  // invalidate the iteration.
  const std::vector<std::shared_ptr<WordDocument>> open = m_documents.m_open;
  for (const auto& document : open) {
    if (document->IsOpen()) document->Close(CComVariant(false), MissingArgument(), MissingArgument());
  }
  m_running = false;
  std::lock_guard<std::mutex> lock(g_wordMutex);
  // Must stay the last step: this may release the last reference and destroy the object. The
  // comparison keeps an instance from releasing a different one.
  if (g_startedWord.get() == this) g_startedWord.reset();
}

}  // namespace mrv::office
