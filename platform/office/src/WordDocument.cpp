// Word-processing documents: reading a document or template package into the model, bookmarks, saving
// and closing.
#include "office/WordDocument.h"

#include <cstring>

#include "base/CodePage.h"
#include "base/Path.h"
#include "office/WordApplication.h"

#include "WordStory.h"
#include "XmlParts.h"

namespace mrv::office {

namespace {

constexpr const char* kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
// Accepted when loading, so that a new document can start from a template; BuildPackage() then
// declares the main part a plain document.
constexpr const char* kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kNumberingType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";

// Takes 1 to 40 characters, the first a letter and the rest letters, digits or underscores; code
// units from 0xC0 up count as letters. "Row_1" passes, "1st" and "_x" do not.
bool IsValidBookmarkName(const CString& name) {
  if (name.IsEmpty() || name.GetLength() > 40) return false;
  const auto letter = [](char16_t ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch >= 0xC0; };
  if (!letter(name[0])) return false;
  for (int i = 1; i < name.GetLength(); ++i) {
    const char16_t ch = name[i];
    if (!letter(ch) && !(ch >= u'0' && ch <= u'9') && ch != u'_') return false;
  }
  return true;
}

}  // namespace

// ---- bookmarks ----

bool WordBookmarks::Exists(const CString& name) const {
  m_document->CheckOpen();
  return m_document->Story().HasBookmark(name.str());
}

WordBookmark WordBookmarks::Add(const CString& name, const WordRange* range) {
  m_document->CheckOpen();
  if (!IsValidBookmarkName(name)) {
    throw OfficeError(E_INVALIDARG, "\"" + name.ToUtf8() + "\" is not a bookmark name");
  }
  // Without a range the bookmark covers the current selection.
  const long start = range != nullptr ? range->Start() : m_document->Selection().Start();
  const long end = range != nullptr ? range->End() : m_document->Selection().End();
  m_document->Story().SetBookmark(name.str(), detail::Bookmark{static_cast<int>(start), static_cast<int>(end)});
  m_document->MarkChanged();
  return WordBookmark(m_document, name);
}

// The handle returned keeps the name and not a position; WordBookmark::Range() looks it up anew.
WordBookmark WordBookmarks::Item(const VARIANT& name) const {
  m_document->CheckOpen();
  if (name.vt != VT_BSTR || !Exists(CString(name.bstrVal))) {
    throw OfficeError(kBadIndex, m_document->Name().ToUtf8() + ": no such bookmark");
  }
  return WordBookmark(m_document, CString(name.bstrVal));
}

long WordBookmarks::Count() const {
  m_document->CheckOpen();
  return static_cast<long>(m_document->Story().BookmarkCount());
}

// Looked up at each call, so it gives the story's current positions, and a bookmark removed since
// the handle was made is reported as an error.
WordRange WordBookmark::Range() const {
  m_document->CheckOpen();
  detail::Bookmark found;
  if (!m_document->Story().FindBookmark(m_name.str(), found)) throw OfficeError(kBadIndex, "the bookmark was deleted");
  return WordRange(m_document, found.start, found.end);
}

void WordBookmark::Delete() {
  m_document->CheckOpen();
  m_document->Story().RemoveBookmark(m_name.str());
  m_document->MarkChanged();
}

// ---- document ----

WordDocument::WordDocument(WordApplication* application, Package package, const CString& name)
    : m_application(application), m_package(std::move(package)), m_name(name),
      m_story(std::make_unique<detail::Story>()) {
  // Needs m_story, which the initializer list has just created. A failure throws out of the
  // constructor, so no half-read document reaches a caller.
  Load();
}

// Defined here, where detail::Story is a complete type, as the unique_ptr member needs that to
// destroy it.
WordDocument::~WordDocument() = default;

// Such a document has no application: Close() and Activate() test for null and leave out the
// application's bookkeeping. It is still made as a shared_ptr, which shared_from_this() relies on.
std::shared_ptr<WordDocument> WordDocument::FromPackage(Package package, const CString& name) {
  return std::make_shared<WordDocument>(nullptr, std::move(package), name);
}

void WordDocument::Load() {
  const CString& file = m_package.Name();
  m_mainPart = m_package.MainPart();
  if (m_mainPart.empty()) ThrowFailure(kBadFormat, file, "_rels/.rels", "no main document relationship");
  const std::string type = m_package.ContentType(m_mainPart);
  if (type != kDocumentType && type != kTemplateType) {
    ThrowFailure(kBadFormat, file, m_mainPart, "not a word-processing document (content type \"" + type + "\")");
  }
  pugi::xml_document doc;
  ParseXmlPart(doc, m_package.Get(m_mainPart), file, m_mainPart);
  // Maps relationship ids to part names inside the package, so that a picture reference in the
  // main part can be followed to its bytes. External targets are skipped, as they name nothing in
  // the package.
  std::map<std::string, std::string> images;
  std::string numberingPart;
  for (const Relationship& r : m_package.Relationships(m_mainPart)) {
    if (r.external) continue;
    if (r.type == rel::kImage) images[r.id] = Package::ResolveTarget(m_mainPart, r.target);
    if (r.type == rel::kNumbering) numberingPart = Package::ResolveTarget(m_mainPart, r.target);
  }
  const Package& package = m_package;
  // The callback gives a null pointer for a part the package lacks and otherwise points at the
  // package's own bytes without copying them.
  m_story->Read(doc, file, m_mainPart, images, [&package](const std::string& part) -> const std::string* {
    return package.Has(part) ? &package.Get(part) : nullptr;
  });
  // Numbering is optional: without a relationship, or with one whose part is absent, loading goes
  // on without it.
  if (!numberingPart.empty() && m_package.Has(numberingPart)) {
    pugi::xml_document numbering;
    ParseXmlPart(numbering, m_package.Get(numberingPart), file, numberingPart);
    m_story->ReadNumberingIds(numbering);
  }
}

void WordDocument::CheckOpen() const {
  if (!m_open) throw OfficeError(kDisconnected, m_name.ToUtf8() + ": the document is closed");
}

// m_path is empty until the first successful SaveAs(), so a new document answers with its given
// name, such as Document1, and afterwards with its file name.
CString WordDocument::Name() const { return m_path.IsEmpty() ? m_name : path::GetFileName(m_path); }
CString WordDocument::FullName() const { return m_path.IsEmpty() ? m_name : m_path; }

WordSelection& WordDocument::Selection() {
  CheckOpen();
  return m_selection;
}

WordRange WordDocument::Content() {
  CheckOpen();
  return WordRange(shared_from_this(), 0, m_story->Length());
}

Package WordDocument::BuildPackage() const {
  CheckOpen();
  // All changes go into a copy and m_package stays as loaded. A second save therefore starts from
  // the same parts as the first and does not pile up pictures or relationships from earlier saves.
  Package package = m_package;
  package.SetName(FullName());
  package.SetOverride(m_mainPart, kDocumentType);
  std::vector<Relationship> relationships = package.Relationships(m_mainPart);
  // Captures the list by reference, so ids added a moment ago count as used: with rIdMrv1 taken,
  // the next is rIdMrv2.
  const auto newId = [&relationships]() {
    for (int n = 1;; ++n) {
      const std::string id = "rIdMrv" + std::to_string(n);
      bool used = false;
      for (const Relationship& r : relationships) used = used || r.id == id;
      if (!used) return id;
    }
  };
  int imageNumber = 0;
  // Handed to the story's Write(), which gets back the relationship id to refer to. The counter
  // runs on across calls and skips taken names: if the package already has mrv_image1.png, the
  // first new PNG becomes mrv_image2.png.
  const auto addImage = [&](const detail::Picture& picture) {
    std::string part;
    do {
      part = "word/media/mrv_image" + std::to_string(++imageNumber) + "." + picture.extension;
    } while (package.Has(part));
    package.Set(part, picture.bytes);
    package.SetDefault(picture.extension, picture.extension == "png" ? "image/png" : "image/jpeg");
    const std::string id = newId();
    // The target is stored without the leading folder: "word/media/mrv_image1.png" becomes
    // "media/mrv_image1.png".
    relationships.push_back({id, rel::kImage, part.substr(std::strlen("word/")), false});
    return id;
  };
  pugi::xml_document doc;
  // The XML is parsed afresh from the loaded part and the story is written into that tree, so each
  // save works on an unmodified tree.
  ParseXmlPart(doc, m_package.Get(m_mainPart), m_package.Name(), m_mainPart);
  m_story->Write(doc, addImage);
  package.Set(m_mainPart, SaveXml(doc));
  // An existing numbering part is parsed first and then added to, which keeps the lists it came
  // with; otherwise an empty tree and a new relationship are used. This must come before the
  // relationships are stored below.
  if (m_story->HasOwnLists()) {
    std::string numberingPart;
    for (const Relationship& r : relationships) {
      if (r.type == rel::kNumbering && !r.external) numberingPart = Package::ResolveTarget(m_mainPart, r.target);
    }
    pugi::xml_document numbering;
    if (!numberingPart.empty() && package.Has(numberingPart)) {
      ParseXmlPart(numbering, package.Get(numberingPart), m_package.Name(), numberingPart);
    } else {
      numberingPart = "word/numbering.xml";
      relationships.push_back({newId(), rel::kNumbering, "numbering.xml", false});
    }
    m_story->WriteNumbering(numbering);
    package.Set(numberingPart, SaveXml(numbering));
    package.SetOverride(numberingPart, kNumberingType);
  }
  package.SetRelationships(m_mainPart, relationships);
  return package;
}

void WordDocument::SaveAs(const VARIANT& fileName, const VARIANT& fileFormat) {
  CheckOpen();
  if (fileName.vt != VT_BSTR || SysStringLen(fileName.bstrVal) == 0) {
    throw OfficeError(E_INVALIDARG, m_name.ToUtf8() + ": save as without a file name");
  }
  // A missing format means the default one; a given one must convert to 16.
  if (!IsMissing(fileFormat)) {
    CComVariant format;
    if (FAILED(VariantChangeType(&format, &fileFormat, 0, VT_I4)) || format.lVal != kWdFormatDocumentDefault) {
      throw OfficeError(E_INVALIDARG, m_name.ToUtf8() + ": only the document format 16 (.docx) is written");
    }
  }
  const CString path(fileName.bstrVal);
  Package package = BuildPackage();
  package.Write(path);
  // Path and saved flag are set after the write has succeeded, so a failed save leaves the
  // document's name and state as they were.
  m_path = path;
  m_saved = true;
}

// The document closes even if the wanted save fails with an OfficeError: the reason is kept, the
// closing is finished, and only then is the error thrown. Close(true) on a changed document
// without a path thus ends closed and throws. A missing or unconvertible argument means no saving.
void WordDocument::Close(const VARIANT& saveChanges, const VARIANT& /*originalFormat*/, const VARIANT& /*routeDocument*/) {
  CheckOpen();
  // Forget() removes the application's reference, which may be the last one; without this the
  // object could be destroyed in the middle of its own method.
  const std::shared_ptr<WordDocument> keepAlive = shared_from_this();
  CComVariant save;
  const bool wantSave = !IsMissing(saveChanges) && SUCCEEDED(VariantChangeType(&save, &saveChanges, 0, VT_BOOL)) &&
                        save.boolVal != VARIANT_FALSE;
  std::string refused;
  if (wantSave && !m_saved) {
    if (m_path.IsEmpty()) {
      refused = m_name.ToUtf8() + ": never saved, so there is no file to save to";
    } else {
      try {
        BuildPackage().Write(m_path);
      } catch (const OfficeError& e) {
        refused = e.what();
      }
    }
  }
  // Cleared after the save, because BuildPackage() calls CheckOpen() and would throw on a closed
  // document.
  m_open = false;
  if (m_application != nullptr) m_application->Forget(this);
  if (!refused.empty()) throw OfficeError(kAccessDenied, "closed without saving: " + refused);
}

void WordDocument::Activate() {
  CheckOpen();
  if (m_application != nullptr) m_application->SetActive(shared_from_this());
}

void WordDocument::UndoClear() { CheckOpen(); }
void WordDocument::AfterSave() { CheckOpen(); }

// Works on a copy of the text and makes cell and row marks visible as \a and \b. It does not check
// for an open document, so the text can be read after closing too.
CString WordDocument::DebugText() const {
  std::u16string text = m_story->Text().str();
  for (char16_t& ch : text) {
    if (ch == detail::kCellMark) ch = u'\a';
    if (ch == detail::kRowMark) ch = u'\b';
  }
  return CString(text);
}

}  // namespace mrv::office
