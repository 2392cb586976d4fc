// The steps the careful writer (files/CarefulWriter.h) is made of; for the files of this folder only.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "files/CarefulWriter.h"

namespace trovanka::files {

// One write: the name the user gave, which every failure message names, and its options.
struct WriteJob {
    const std::string& path;
    const WriteOptions& options;
};

// Throws the EInOutError of a failed write: "<what> nelze uložit do souboru „<path>“: <reason>".
[[noreturn]] void failWrite(const WriteJob& job, int code, const std::string& reason);
// The same with the reason writeFailureReason gives for `code`.
[[noreturn]] void failWrite(const WriteJob& job, int code);
// Closes `fd`, which the failed write had open, and throws as failWrite does.
[[noreturn]] void closeAndFail(const WriteJob& job, int fd, int code, const std::string& reason);
// Opens `target` for `access` (O_WRONLY or O_RDWR) without blocking, without following a link and
// without making it the controlling terminal, and fills `opened` with what was opened: the descriptor, or
// a failed write thrown. Not blocking, so that a pipe put in its place meanwhile waits for no reader.
int openForWriting(const WriteJob& job, const std::string& target, int access, struct stat& opened);

// The reasons that no system error code names.
inline constexpr const char* kReasonForeignLink = "je odkaz cizího uživatele ve sdílené složce";
inline constexpr const char* kReasonForeignFile = "je soubor cizího uživatele ve sdílené složce";
inline constexpr const char* kReasonForeignPipe = "je roura cizího uživatele ve sdílené složce";
inline constexpr const char* kReasonTooLargeToKeep = "soubor je příliš velký, aby se dal bezpečně přepsat";
inline constexpr const char* kReasonChangedMeanwhile = "soubor se mezitím změnil";
inline constexpr const char* kReasonBusy = "soubor právě ukládá jiný program";
inline constexpr const char* kReasonPipeStalled = "z roury nikdo nečte";

// The folder holding `name`, with its slash, or "." for a bare name.
std::string folderOf(const std::string& name);
// A sticky folder that others can write into, as /tmp.
bool isSharedStickyFolder(const struct stat& folder);
// Whether the folder has the append-only flag (chattr +a): names can be added there, never removed or
// renamed over. False where the flag cannot be read.
bool isAppendOnly(const std::string& folder);
// Whether the effective user may access `name` as `mode` (R_OK, W_OK, X_OK), ACLs included.
bool mayAccess(const std::string& name, int mode);
// Writes all of `text` at offset `at`: true, or false with errno set.
bool writeAllAt(int fd, std::string_view text, off_t at);
// Reads the whole file from its start into `content`: 0, EFBIG if it is larger than `limit`, or the
// error code of the read. The buffer is on the heap: the writer may run on a small stack.
int readWhole(int fd, off_t limit, std::string& content);
// Makes the folder's names durable; a failure is no failure of a write whose file is already whole.
void syncFolder(const std::string& folder);

// The name that `job.path` leads to, links followed by the rules of the shared folders (Links.cpp).
std::string followLinks(const WriteJob& job);
// A device or a pipe, written into and never waited on without end (Streams.cpp).
void writeIntoStream(const WriteJob& job, const std::string& target, std::string_view text);
// A file made whole beside `target` and put in its place (Replace.cpp): a new file where there is none,
// or a replacement of `existing` with its mode, access ACL and extended attributes, and its owner and
// group when `keepOwner`.
void writeNewFile(const WriteJob& job, const std::string& target, std::string_view text);
void replaceFile(const WriteJob& job, const std::string& target, std::string_view text,
                 const struct stat& existing, bool keepOwner);
// The existing file written into, under a lock, its old content kept on disk meanwhile (InPlace.cpp).
void writeInPlace(const WriteJob& job, const std::string& target, const struct stat& seen,
                  std::string_view text, bool readable);
// Removes the copy of `file`'s content that a write in place killed halfway left, once the file was
// replaced as a whole and the copy is of no more use.
void removeKeptCopy(const std::string& target, const struct stat& file);
// The access ACL and the extended attributes of `from` given to the open file `to` (Attributes.cpp):
// 0, or the error code of what could not be copied.
int copyAccessAcl(const std::string& from, int to);
int copyExtendedAttributes(const std::string& from, int to);

}  // namespace trovanka::files
