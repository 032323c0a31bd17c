// Packing a costed document for a supplier: the archive name the user's text becomes, and the hand-over
// of the file list (destination first, then the extra files) to the host's pack-and-go service, which
// adds the documents themselves. No state is kept.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "ConfigInterface.h"

#include "base/CString.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

// The archive file name: ".zip" added unless the text after the last "." already is "zip" in any case.
CString PackAndGoArchiveName(const CString& name);

// The archive path built from the chosen folder and name (trailing blanks and separators of the folder
// dropped).
CString PackAndGoArchivePath(const CString& folder, const CString& name);

class WeldmentTemplateInterface;

// The template files a costed part uses: with one body and `singleBody`, that body's template; with two or
// more bodies, the multibody template with the two templates its record names and every body's template.
// Sorted, equal names once (letter case counts: the file system tells them apart).
std::list<CString> CollectTemplateNames(const std::shared_ptr<WeldmentTemplateInterface>& multibody,
                                        const BodyList& bodies, bool singleBody);

// What is handed to the packing pass: the archive path, the templates, the extra file when there is one
// and the stock model files.
std::vector<CString> BuildPackAndGoFileList(const CString& archivePath, const std::list<CString>& templates,
                                            const CString& extraFile, const std::list<CString>& stockFiles);

// Element 0 of `files` is the archive path; the others are packed besides the documents, together with
// every non-document file the host lists as included. False when the host gives no packer, refuses the
// extra files or the destination, or the run fails; a list without a destination packs nothing.
bool PackAndGoWithFiles(Morvhost::IModelDocument* model, const std::vector<CString>& files);

}  // namespace Weldment
