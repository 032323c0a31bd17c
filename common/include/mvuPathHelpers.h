// Folders, file names and temporary files every deliverable needs: module and data folders, the names of
// protected template copies, template lookup, unique temporary files, recursive deletion and listings.
// Input paths may use "\" or "/"; the paths these functions build use "/". A folder path comes back
// without a trailing separator unless said otherwise.
#pragma once

#include <vector>

#include "base/CString.h"

// Full path of a loaded module by its Windows module file name ("EstimatorPlugin.dll"); empty when not loaded.
CString mvuGetModulePath(const CString& moduleName);
// The module's folder; empty when it is not loaded.
CString mvuGetModuleFolder(const CString& moduleName);
// The module folder's "data" subfolder when it exists, otherwise "morvhost/data" two levels above the
// module's folder (not checked); empty when the module is not loaded.
CString mvuGetModuleDataFolder(const CString& moduleName);
// The data folder joined with `fileName`; empty when there is no data folder.
CString mvuGetDataFilePath(const CString& moduleName, const CString& fileName);

// The user's private temporary folder with its trailing separator; empty on failure.
CString mvuGetTempFolder();
// A unique path in the temporary folder ending in "." + extension; the file does not exist on return.
// Empty on failure.
CString mvuGetTempFileName(const CString& extension);

// Trailing white space and separators removed, then exactly one separator appended; returns the path.
CString& mvuAddTrailingBackslash(CString& path);
// The name without its extension; unchanged when it has none.
CString mvuRemoveExtension(const CString& fileName);
// The file name of the path, optionally without extension, optionally with the protected-copy suffix
// ("_Limited Access Copy_01" with costs, "_Limited Access Copy_No Cost_01" without).
CString mvuGetFileTitle(const CString& path, bool withoutExtension, bool protectedCopy, bool withCost);

bool mvuFileExists(const CString& path);
bool mvuDirectoryExists(const CString& path);
// One folder; 0 on success, -1 on failure (also when the parent is missing).
int mvuCreateDirectory(const CString& path);
// False when the file does not exist or cannot be removed.
bool mvuDeleteFile(const CString& path);
// The folder and everything in it, except hidden and system folders, which stay (and so do the folders
// holding them). Links are removed, never followed. True when the folder itself was removed.
bool mvuDeleteFolder(const CString& folder);

// Appends the names of the folder's entries (folders too) that end in "." + extension.
void mvuListFilesWithExtension(const CString& folder, const CString& extension, std::vector<CString>& names);
// Appends the names of the folder's subfolders.
void mvuListSubfolders(const CString& folder, std::vector<CString>& names);
// When a file named like the path's file name lies in the folder's "Costing templates" subfolder, the path
// becomes that file and the answer is true; otherwise false and the path is unchanged.
bool mvuFindInTemplatesFolder(const CString& folder, CString& path);

// The text without the characters * ? < > | and the double quote.
CString mvuRemoveInvalidFileNameChars(const CString& text);
// The default file name for exporting a template's materials.
CString mvuMaterialExportFileName(const CString& templateName);
// The path without the characters * ? < > | and the double quote (a path kept in the settings).
inline CString mvuStripInvalidPathChars(const CString& text) { return mvuRemoveInvalidFileNameChars(text); }
// The title followed by "_material_01.xlsx": the workbook a template's materials are exported to.
inline CString mvuDefaultMaterialWorkbookName(const CString& title) { return mvuMaterialExportFileName(title); }
