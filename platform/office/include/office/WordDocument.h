// One word-processing document of the stand-in: made from an OOXML template (the content decides, not the
// name: a binary ".dot" is refused as not a package), edited through its selection, ranges and bookmarks,
// saved as a .docx whose main part has the document content type. A template's package is never written
// in place: a document made from it has no path until it is saved as something.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "office/Package.h"
#include "office/WordSelection.h"

namespace mrv::office {

namespace detail {
class Story;
}

class WordApplication;

class PLATFORM_API WordBookmark {
 public:
  WordBookmark(std::shared_ptr<WordDocument> document, const CString& name)
      : m_document(std::move(document)), m_name(name) {}
  CString Name() const { return m_name; }
  WordRange Range() const;
  // Removes the bookmark; its text stays.
  void Delete();

 private:
  std::shared_ptr<WordDocument> m_document;
  CString m_name;
};

class PLATFORM_API WordBookmarks {
 public:
  explicit WordBookmarks(std::shared_ptr<WordDocument> document) : m_document(std::move(document)) {}
  bool Exists(const CString& name) const;
  // Names start with a letter and hold letters, digits and "_", at most 40; a name in use moves.
  WordBookmark Add(const CString& name, const WordRange* range = nullptr);
  WordBookmark Item(const VARIANT& name) const;
  long Count() const;

 private:
  std::shared_ptr<WordDocument> m_document;
};

class PLATFORM_API WordDocument : public std::enable_shared_from_this<WordDocument> {
 public:
  WordDocument(WordApplication* application, Package package, const CString& name);
  ~WordDocument();
  WordDocument(const WordDocument&) = delete;
  WordDocument& operator=(const WordDocument&) = delete;

  // Reads a document or template package without an application (the fuzz entry and tests).
  static std::shared_ptr<WordDocument> FromPackage(Package package, const CString& name);

  CString Name() const;
  CString FullName() const;
  bool IsOpen() const { return m_open; }
  WordBookmarks Bookmarks() { return WordBookmarks(shared_from_this()); }
  WordSelection& Selection();
  WordRange Content();
  // fileFormat missing or 16: a .docx at the exact path; other formats are refused.
  void SaveAs(const VARIANT& fileName, const VARIANT& fileFormat);
  // saveChanges true saves in place (refused before a first save as); false or missing discards.
  void Close(const VARIANT& saveChanges, const VARIANT& originalFormat, const VARIANT& routeDocument);
  void Activate();
  void UndoClear();
  // The call the reports make once after saving; it has nothing to do here.
  void AfterSave();

  Package BuildPackage() const;
  // The text as plain UTF-16 with "\r" ending paragraphs, "\a" cells and "\b" rows (for tests).
  CString DebugText() const;

  detail::Story& Story() { return *m_story; }
  const detail::Story& Story() const { return *m_story; }
  WordApplication* Application() const { return m_application; }
  void Detach() { m_application = nullptr; }
  void CheckOpen() const;
  void MarkChanged() { m_saved = false; }
  bool Saved() const { return m_saved; }

 private:
  friend class WordDocuments;
  void Load();

  WordApplication* m_application;
  Package m_package;
  CString m_name;
  CString m_path;
  std::string m_mainPart;
  std::unique_ptr<detail::Story> m_story;
  WordSelection m_selection{*this};
  bool m_open = true;
  bool m_saved = true;
};

}  // namespace mrv::office
