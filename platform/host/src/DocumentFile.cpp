// The zip package of a host document. Reading takes nothing on trust: each entry's stated sizes are
// checked against the file and the model description before anything is read, and the document is only
// handed over when everything was read whole.
#include "host/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <zip.h>

#include "base/Path.h"
#include "ModelXml.h"

namespace Morvhost {

namespace {
const char kModelEntry[] = "model.xml";
// An array rather than a pointer, because Read takes the prefix length from sizeof: 9 with the
// terminating zero, so 8 characters are cut from an entry name.
const char kStreamFolder[] = "streams/";
// What the user can act on first; the technical detail follows.
const std::string kDamaged = "the file is damaged: ";

// Turns a libzip open code into the text a user sees. Read and Write both use it, so the wording
// has to suit opening an existing package as well as creating one.
std::string OpenError(int code) {
  switch (code) {
    case ZIP_ER_NOENT:
      return "the file does not exist";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
      return "the file cannot be read";
    case ZIP_ER_NOZIP:
      return "not a host document (no package found; the file is damaged or of another kind)";
    case ZIP_ER_INCONS:
      return "the package is damaged (its directory does not match its content)";
    case ZIP_ER_MEMORY:
      return "out of memory";
    default: {
      // A bare code has no message of its own, so a temporary error object is set up from it. The
      // message belongs to that object and is copied into `text` before zip_error_fini releases
      // it.
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      std::string text = zip_error_strerror(&e);
      zip_error_fini(&e);
      return "the package cannot be opened (" + text + ")";
    }
  }
}

// Reads an entry whole; false with `problem` when it ends early or fails its checksum.
bool ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, std::string& bytes, std::string& problem) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) {
    problem = std::string("cannot be read (") + zip_strerror(archive) + ")";
    return false;
  }
  // The buffer grows with the bytes that arrive, never to the stated size up front: a tiny file may state
  // any size up to the entry cap.
  constexpr zip_uint64_t kChunk = 64 * 1024;
  // From here `done` counts the bytes really received, and only bytes[0, done) holds data. The
  // rest of the buffer is room for the current request.
  bytes.clear();
  zip_uint64_t done = 0;
  while (done < size) {
    // The last request is cut to what remains. A stated size of 150,000 gives requests of 65,536,
    // 65,536 and 18,928 bytes when each one is filled.
    const zip_uint64_t want = std::min(kChunk, size - done);
    bytes.resize(done + want);
    zip_int64_t n = zip_fread(file, bytes.data() + done, want);
    if (n < 0) {
      problem = std::string("is damaged (") + zip_file_strerror(file) + ")";
      zip_fclose(file);
      return false;
    }
    // The data ended before the stated size. The loop stops here and the comparison of `done` with
    // `size` below reports the truncation.
    if (n == 0) break;
    done += static_cast<zip_uint64_t>(n);
  }
  // Drops the unfilled tail of the last request, so a short read leaves no zero bytes behind the
  // data.
  bytes.resize(done);
  char extra;
  // Asks for one byte past the stated size. Getting one means the entry is longer than stated; the
  // attempt also takes the reader to the end of the data, where libzip compares the checksum. A
  // failure there is not counted as `longer` but shows in the result of zip_fclose.
  bool longer = done == size && zip_fread(file, &extra, 1) > 0;
  // Closed before the three checks, so none of their returns has to release the handle. The result
  // is kept because it carries the checksum error.
  int closed = zip_fclose(file);
  if (done < size) {
    problem = "is truncated (" + std::to_string(done) + " of " + std::to_string(size) + " bytes)";
    return false;
  }
  if (longer) {
    problem = "holds more bytes than its stated size";
    return false;
  }
  if (closed != 0) {
    problem = "is damaged (checksum)";
    return false;
  }
  return true;
}
}  // namespace

// The naming rule shared by both directions: Read applies it to what follows "streams/", Write to
// the keys of the stream map. The limit of 255 counts bytes, not characters, so a name with
// accented letters in UTF-8 reaches it sooner.
bool DocumentFile::IsValidStreamName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The bytes are taken as unsigned: with a signed char, the bytes of a UTF-8 sequence (0x80 and
  // up) would be negative and fail the test against 0x20.
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == 0x7F || ch == '/' || ch == '\\' || ch == ':') return false;
  return true;
}

// Everything is gathered in locals, and `description` is assigned only in the last step, so a
// failed read leaves the caller's object as it was and sets `error`.
bool DocumentFile::Read(const CString& path, ModelDescription& description, std::string& error) {
  std::string file = mrv::path::ToSystem(path);
  auto fail = [&](const std::string& problem) {
    error = path.ToUtf8() + ": " + problem;
    return false;
  };
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return fail("the file does not exist");
  if (!S_ISREG(info.st_mode)) return fail("not a file");
  uint64_t fileSize = static_cast<uint64_t>(info.st_size);

  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) return fail(OpenError(code));
  // Releases the archive on every return below. Discarding suits a read-only archive, as there are
  // no changes to write back.
  struct Closer {
    zip_t* a;
    ~Closer() { zip_discard(a); }
  } closer{archive};
  // Checked before the entries, so that a zip of something else says what a host document lacks.
  if (zip_name_locate(archive, kModelEntry, 0) < 0) return fail("model.xml is missing (this is not a host document)");

  std::string xml;
  bool haveModel = false;
  std::map<std::string, std::vector<uint8_t>> streams;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // libzip marks in `valid` which fields it filled in. Name, size and stored size are all used
    // below, so an entry lacking one of them is refused first.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
      return fail("the package is damaged (entry " + std::to_string(i) + " has no name or size)");
    std::string name = st.name;
    // Stored bytes are part of the file, so in a file of 1,000 bytes an entry stating 1,001 cannot
    // be true.
    if (st.comp_size > fileSize)
      return fail(kDamaged + "entry \"" + name + "\" states " + std::to_string(st.comp_size) + " stored bytes, more than the file's " +
                  std::to_string(fileSize));
    // This bounds the unpacked size, which the stored size does not: a few stored bytes can unpack
    // to very many. ReadEntry reads up to this figure, so the check has to come first.
    if (st.size > kMaxEntrySize)
      return fail("entry \"" + name + "\" is larger (" + std::to_string(st.size) + " bytes) than a document may hold");
    std::string bytes, problem;
    if (name == kModelEntry) {
      if (haveModel) return fail("model.xml appears twice");
      if (!ReadEntry(archive, static_cast<zip_uint64_t>(i), st.size, xml, problem)) return fail(kDamaged + "model.xml " + problem);
      haveModel = true;
    } else if (name.rfind(kStreamFolder, 0) == 0) {
      std::string streamName = name.substr(sizeof(kStreamFolder) - 1);
      if (!IsValidStreamName(streamName)) return fail("entry \"" + name + "\" is not a valid storage stream name");
      // A zip directory can list one name twice, and the map assignment below would silently
      // replace the first stream with the second.
      if (streams.count(streamName)) return fail("storage stream \"" + streamName + "\" appears twice");
      if (!ReadEntry(archive, static_cast<zip_uint64_t>(i), st.size, bytes, problem))
        return fail(kDamaged + "storage stream \"" + streamName + "\" " + problem);
      streams[streamName].assign(bytes.begin(), bytes.end());
    } else if (!name.empty() && name.back() == '/') {
      continue;  // a folder entry some zip tools add
    } else {
      return fail("unexpected entry \"" + name + "\" in the package");
    }
  }
  if (!haveModel) return fail("model.xml is missing");

  ModelDescription read;
  std::map<std::string, uint64_t> sizes;
  std::string problem;
  if (!ModelXml::Read(xml, read, sizes, problem)) return fail(problem);
  // This loop and the next together require the listed and the packed streams to be the same set:
  // here each listed name must be present with its size, there each packed name must be listed.
  for (const auto& [name, size] : sizes) {
    auto it = streams.find(name);
    if (it == streams.end()) return fail(kDamaged + "storage stream \"" + name + "\" is listed but missing");
    if (it->second.size() != size)
      return fail(kDamaged + "storage stream \"" + name + "\" holds " + std::to_string(it->second.size()) +
                  " bytes, model.xml lists " + std::to_string(size));
  }
  for (const auto& [name, bytes] : streams)
    if (!sizes.count(name)) return fail("storage stream \"" + name + "\" is not listed in model.xml");
  // Moved only after both comparisons, which still need the map.
  read.streams = std::move(streams);
  read.path = path;
  description = std::move(read);
  return true;
}

bool DocumentFile::Write(const ModelDescription& description, const CString& path, std::string& error) {
  auto fail = [&](const std::string& problem) {
    error = path.ToUtf8() + ": " + problem;
    return false;
  };
  // Checked before any file is created, with the same name rule and size cap that Read applies.
  for (const auto& [name, bytes] : description.streams) {
    if (!IsValidStreamName(name)) return fail("invalid storage stream name \"" + name + "\"");
    if (bytes.size() > kMaxEntrySize) return fail("storage stream \"" + name + "\" is too large");
  }
  // A description the reader would refuse is not written: check it the way it will be read.
  std::string xml = ModelXml::Write(description);
  {
    ModelDescription check;
    std::map<std::string, uint64_t> sizes;
    std::string problem;
    if (!ModelXml::Read(xml, check, sizes, problem)) return fail("not written: " + problem);
  }
  std::string target = mrv::path::ToSystem(path);
  CString folder = mrv::path::GetFolder(path);
  // The temporary file lies in the target's folder because rename cannot cross file systems. For a
  // path without a folder, "part" becomes "./.part.XXXXXX".
  std::string temp = mrv::path::ToSystem(folder.IsEmpty() ? CString(u".") : folder) + "/." +
                     mrv::path::GetFileName(path).ToUtf8() + ".XXXXXX";
  // mkstemp creates the file and replaces the X's in `temp` itself, so from here on `temp` is the
  // real name. The descriptor is not needed, as libzip opens the file by name.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot create a file in its folder");
  ::close(fd);

  int code = 0;
  zip_t* archive = zip_open(temp.c_str(), ZIP_TRUNCATE, &code);
  if (!archive) {
    ::unlink(temp.c_str());
    return fail(OpenError(code));
  }
  auto add = [&](const std::string& name, const void* data, size_t size) {
    // The final 0 tells libzip not to free the buffer. It does not copy it either: `xml` and the
    // description's streams must stay unchanged until zip_close has read them.
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source) return false;
    // Once added, the source belongs to the archive; only when adding fails is it still ours to
    // free.
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      return false;
    }
    return true;
  };
  bool added = add(kModelEntry, xml.data(), xml.size());
  for (const auto& [name, bytes] : description.streams)
    added = added && add(kStreamFolder + name, bytes.data(), bytes.size());
  // zip_close does the actual writing and frees the archive only on success. After a failure the
  // archive is still open, so its message is copied first and then it is discarded.
  if (!added || zip_close(archive) != 0) {
    std::string problem = zip_strerror(archive);
    zip_discard(archive);
    ::unlink(temp.c_str());
    return fail("cannot be written (" + problem + ")");
  }
  ::chmod(temp.c_str(), 0644 & ~[] {
    // mkstemp makes the file private to its owner, so the usual mode is restored here: a mask of
    // 022 gives 0644, 077 gives 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }());
  // Until this step the target is untouched, so any earlier failure leaves the previous document
  // in place.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return fail("cannot replace the file");
  }
  return true;
}

}  // namespace Morvhost
