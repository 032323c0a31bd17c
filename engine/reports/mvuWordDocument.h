// The report builders' only way into the word processor: connect, open a document from a report template,
// turn placeholder texts into numbered bookmarks (tags), write texts, pictures and table rows at them, copy
// or delete sections, and save the report. A tag "key" stands for the bookmarks key0, key1, ... in the
// order the placeholders were found; an operation "at the tag" works at key0.
//
// Some operations absorb a failure of the word processor and answer false (the tag, table and list
// writers, marking, copying and saving); the others let mrv::office::OfficeError reach the caller. A
// missing document or selection where one is needed is such an error (E_POINTER).
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"

namespace mrv::office {
class WordApplication;
class WordDocument;
class WordSelection;
}  // namespace mrv::office

class mvuWordDocument {
 public:
  mvuWordDocument();
  ~mvuWordDocument();
  mvuWordDocument(const mvuWordDocument&) = delete;
  mvuWordDocument& operator=(const mvuWordDocument&) = delete;

  // Attaches to the running word processor or starts one; true when one is held.
  bool Connect();
  bool IsVersionAbove10();
  // A new document from the template file. On failure nothing the user had open is touched: only an
  // instance this object started is quit.
  bool OpenDocument(const CString& templatePath);
  // Why the last OpenDocument failed, naming the file and the problem; the path alone when the word
  // processor gave no reason.
  CString OpenFailure(const CString& templatePath) const {
    return m_openFailure.IsEmpty() ? templatePath : m_openFailure;
  }
  void SetVisible(int flag);
  void ActivateDocument();
  int GetDocumentCount();
  // False without a document, or when the document could not be written.
  bool SaveAs(const CString& fullPath);
  void AfterSave();
  void QueryDocuments();
  void ClearUndo();
  void CloseDocument();
  void CloseWithoutSaving();
  void QuitApplication();
  void Release();

  bool TagExists(const CString& tag);
  void RemoveTag(const CString& tag);
  // Every bookmark tag0, tag1, ... of each tag.
  void RemoveTags(const std::vector<CString>& tags);
  // Every occurrence of the text is deleted and bookmarked tag0, tag1, ...; an empty text marks nothing.
  bool MarkTags(const CString& text, const CString& tag);
  bool AddTagAtSelection(const CString& tag);
  // inCell 1: the whole table cell becomes the text; otherwise the text goes in at the bookmark.
  bool ReplaceAllTagText(const CString& tag, const CString& text, int inCell);
  bool InsertTagPicture(const CString& tag, const CString& picturePath);
  bool MoveToTag(const CString& tag);
  bool SelectTag(const CString& tag);
  bool GoToTag(const CString& tag);
  bool AddParagraphAfterTag(const CString& tag);
  bool SelectFromTagToEnd(const CString& tag);
  bool DeleteFromTagToEnd(const CString& tag);
  bool SelectTagTable(const CString& tag);
  bool DeleteTagTable(const CString& tag);
  bool DeleteTagRow(const CString& tag);
  void DeleteTagColumn(const CString& tag);
  bool DeleteListBelowTag(const CString& tag);
  // The rest of tag0's line becomes an empty paragraph where a list can start.
  bool StartListAtTag(const CString& tag);

  bool TypeText(const CString& text, int nextCell);
  bool InsertRowBelow();
  bool DeleteSelectedRow();
  bool CopySelection();
  bool PasteSelection();
  bool PasteTable();
  // The bookmarks tag0, tag1, ... of the given tags that stand empty at the selection are taken away and
  // their names answered: they mark what follows the selection, so text put in there would land after
  // them. PutTagsAtSelection sets each name that does not exist (again) at the selection.
  std::vector<CString> TakeEmptyTagsAtSelection(const std::vector<CString>& tags);
  void PutTagsAtSelection(const std::vector<CString>& names);
  bool TypeParagraph();
  bool TypeBackspace();
  void GoToDocumentStart();
  void GoToDocumentEnd();
  // style 1: lower-case letters; any other style: numbers "%1.".
  bool AddListParagraph(const CString& text, int style);
  bool IndentList();
  bool OutdentList();
  void RemoveListNumbers();

  // The document being built (tests and the benchmark read it back).
  const std::shared_ptr<mrv::office::WordDocument>& Document() const { return m_document; }

 private:
  mrv::office::WordSelection& Selection();
  mrv::office::WordDocument& Doc();
  // Moves the selection to tag0; false when there is no such bookmark.
  bool GoToBookmark(const CString& name);

  std::shared_ptr<mrv::office::WordApplication> m_application;
  std::shared_ptr<mrv::office::WordDocument> m_document;
  bool m_startedApplication = false;
  CString m_openFailure;
};
