// The word processor as the system's Word wrappers drive it: one running instance per process that a
// wrapper attaches to or starts, its documents, the file-open folder against which a template's bare name
// is found, the list galleries, and the selection of the active document. Visibility is only recorded;
// quitting closes the documents this instance holds, without saving, and disconnects it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "office/WordDocument.h"

namespace mrv::office {

namespace detail {
struct ListLevelFormat;
}

class WordApplication;

class PLATFORM_API WordListLevel {
 public:
  WordListLevel(std::shared_ptr<void> owner, detail::ListLevelFormat& format) : m_owner(std::move(owner)), m_format(format) {}
  // 0 numbers, 4 lower-case letters (and 1-3 the roman and upper-case kinds).
  void PutNumberStyle(long style);
  void PutNumberFormat(const CString& format);
  void PutTrailingCharacter(long trailing);
  void PutStartAt(long start);
  void PutNumberPosition(float points);
  void PutTextPosition(float points);
  void PutTabPosition(float points);
  void PutAlignment(long alignment);
  WordFont Font();

 private:
  std::shared_ptr<void> m_owner;
  detail::ListLevelFormat& m_format;
};

class PLATFORM_API WordListTemplate {
 public:
  struct Data;
  explicit WordListTemplate(std::shared_ptr<Data> data) : m_data(std::move(data)) {}
  void PutName(const CString& name);
  WordListLevel ListLevels(long index);  // 1 to 9
  const Data& Definition() const { return *m_data; }

 private:
  std::shared_ptr<Data> m_data;
};

class PLATFORM_API WordListGallery {
 public:
  WordListGallery(WordApplication& application, long gallery) : m_application(application), m_gallery(gallery) {}
  WordListTemplate ListTemplates(const VARIANT& index);  // 1 to 7

 private:
  WordApplication& m_application;
  long m_gallery;
};

class PLATFORM_API WordDocuments {
 public:
  explicit WordDocuments(WordApplication& application) : m_application(application) {}
  long Count() const;
  std::shared_ptr<WordDocument> Item(const VARIANT& index) const;  // 1-based, or by name
  // A new document from the template: a bare name is found in the file-open folder. It becomes active.
  std::shared_ptr<WordDocument> Add(const VARIANT& templateName, const VARIANT& newTemplate = MissingArgument(),
                                    const VARIANT& documentType = MissingArgument(),
                                    const VARIANT& visible = MissingArgument());

 private:
  friend class WordApplication;
  friend class WordDocument;
  WordApplication& m_application;
  std::vector<std::shared_ptr<WordDocument>> m_open;
  int m_made = 0;
};

class PLATFORM_API WordApplication {
 public:
  static std::shared_ptr<WordApplication> GetRunning();  // never starts one
  static std::shared_ptr<WordApplication> Start();
  static void SetVersionForTesting(const CString& version);

  WordApplication();
  ~WordApplication();
  WordApplication(const WordApplication&) = delete;
  WordApplication& operator=(const WordApplication&) = delete;

  CString Version() const;
  bool Visible() const;
  void PutVisible(bool visible);
  void ChangeFileOpenDirectory(const CString& folder);
  CString FileOpenFolder() const;
  float InchesToPoints(float inches) const;
  WordDocuments& Documents();
  std::shared_ptr<WordDocument> ActiveDocument() const;
  WordSelection& Selection();
  WordListGallery ListGalleries(long index);  // 1 to 3
  void Quit(const VARIANT& saveChanges = MissingArgument(), const VARIANT& originalFormat = MissingArgument(),
            const VARIANT& routeDocument = MissingArgument());
  bool IsRunning() const { return m_running; }

  // For the documents.
  void SetActive(const std::shared_ptr<WordDocument>& document) { m_active = document; }
  void Forget(WordDocument* document);
  void CheckRunning() const;
  std::shared_ptr<WordListTemplate::Data> GalleryTemplate(long gallery, long index);

 private:
  CString m_version;
  CString m_openFolder;
  bool m_visible = false;
  bool m_running = true;
  WordDocuments m_documents{*this};
  std::weak_ptr<WordDocument> m_active;
  std::array<std::array<std::shared_ptr<WordListTemplate::Data>, 7>, 3> m_galleries;
};

}  // namespace mrv::office
