// Path and file helpers: relative and absolute paths, extensions, numbered files, folders.
//
// Paths are code page 932 byte strings with backslash separators. A 0x5C byte that is the
// second byte of a double-byte character (as in "表" or "ソ") is never taken for a
// separator: every scan walks the string from its start with the code page's own lead and
// trail byte table, so results do not depend on the machine's code page.
//
// The char-buffer forms work in place on buffers of kMaxPath bytes; a result that would not
// fit is refused (the function gives 0 and leaves the buffer as it was).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr int kMaxPath = 260;

// Lead and trail bytes of code page 932.
bool IsDbcsLeadByte(unsigned char c);
bool IsDbcsTrailByte(unsigned char c);
// True when p[0] is a lead byte and p[1] a valid trail byte.
bool IsDbcsPair(const char* p);
// Characters of a text: a double-byte pair counts once, a line feed not at all.
int CountChars(const char* text);
// Cuts a text to at most `maxBytes` bytes at a character boundary: a double-byte pair is
// never split, so no lone lead byte is left at the end.
void CutToBytes(std::string& text, size_t maxBytes);

// Adds a backslash to a path that does not end in a separator (a trail byte 0x5C is none).
void AddFinalSeparator(std::string& path);

// True for "X:...", "\..." and "\\server..." paths.
bool IsAbsolutePath(const char* path);

// Makes an absolute path relative to the current folder ("data\a.bmp" with `strip`,
// ".\data\a.bmp" without). A relative path is left alone (1). 0, path unchanged, when the
// path is on another drive or share, or the result would not fit.
int MakeRelativePath(char* path, int strip);
int MakeRelativePathStr(std::string& path, int strip);
// Makes a relative path absolute against the current folder, resolving "." and ".."; an
// absolute path is left alone (1). 0, path unchanged, when the current folder cannot be
// read or the result would not fit.
int MakeAbsolutePath(char* path);

// Keeps only what follows the last separator; a separator in the last position does not
// count ("a\b\" gives "b\").
void StripPath(char* path);
void StripPathStr(std::string& path);
// Removes the file name, keeping the folder and its final backslash.
void RemoveFileName(char* path);

// Copies `path` to `out` (kMaxPath bytes) with what follows its last "." replaced by
// `extension`, or with the "." cut off when `extension` is null. The last "." of the whole
// path counts, even inside a folder name. 0 when there is no "." or the result would not
// fit; `out` then holds the copied path (or "" when that does not fit either).
int ChangeExtension(char* out, const char* path, const char* extension);
// Removes the extension and its "."; 0 when there is none.
int RemoveExtensionStr(std::string& path);
// Copies the text after the last "." into `out` (kMaxPath bytes); 0 when there is none.
int GetExtension(char* out, const char* path);
// GetExtension succeeds and equals `extension` exactly.
bool HasExtension(const char* path, const char* extension);

// Appends "folder\name" for every file of the folder matching "*.extension" (letters
// compared without case, as Windows does), except the temporary file a save cut short left
// beside such a file ("<name>.tmp", ReplacingTempPath) and such a file kept aside as
// unreadable ("<name>.unreadable", SettleSaveLeftovers). 0 when nothing matches.
int ListFiles(std::vector<std::string>& list, const char* folder, const char* extension);

// Numbered versions of a file are named "<base>_NNN", base being `path` with its extension
// replaced by `extension`. Gives the highest-numbered one that exists (999 down to 000) in
// `out`; 0 when none exists.
int FindNumberedFile(char* out, const char* path, const char* extension);
int FindNumberedFileStr(std::string& out, const char* path, const char* extension);

// A file written in place of `target` goes to a temporary file beside it (so that the final
// move stays on one drive): "<target>.tmp", or "~ml_save.tmp" in its folder when that name
// would be longer than a path may be.
std::string ReplacingTempPath(const std::string& target);
// Ends a write through `fp` to `temp` (ReplacingTempPath of `target`): when `ok`, the file is
// flushed to the disk, closed and moved over the target in one step; when `ok` is false or any
// of these steps fails, it is closed and deleted and the target stays as it was. True when the
// target now holds the written file.
bool FinishReplacingWrite(std::FILE* fp, const std::string& temp, const std::string& target,
                          bool ok);
// Whether the file at `path` reads whole with the reader of its kind.
typedef bool (*WholeFileCheck)(const char* path);
// The name a leftover that cannot become its file is kept under: "<name>.unreadable", which
// the file dialogs' patterns do not match and ListFiles leaves out.
constexpr char kKeptAsideSuffix[] = ".unreadable";
// Settles what replacing writes cut short (the process ended while writing) left in
// `folder` beside files matching `pattern` ("<name>.tmp"). Beside a file that exists the
// leftover is removed: a replace never leaves a target half-written, so the file is the last
// whole save and the leftover a newer write that never finished. Where the file is missing,
// a leftover that `readsWhole` accepts (every one when it is null) becomes it, as the one save
// there was; any other (cut short, or no save's) is kept aside as "<name>.unreadable"
// (numbered "<name>.unreadable2" and on where that is taken), its bytes untouched, and that
// path is added to `keptAside` when given. Gives how many leftovers were settled.
int SettleSaveLeftovers(const char* folder, const char* pattern, WholeFileCheck readsWhole,
                        std::vector<std::string>* keptAside);

// Deletes a folder and everything in it. The first failure ends the walk (what was deleted
// stays deleted) and gives 0; a missing folder gives 0.
int DeleteFolder(const char* path);
// Replaces the destination folder by a copy of the source folder. The copy is made in a
// sibling folder first and swapped in only when complete, so a failed copy leaves the old
// destination as it was. `owner` owns any window the system copy shows.
int CopyFolder(void* owner, const char* destination, const char* source);

// Adds the names an open dialog returned in `buffer` to `list`: one full path, or, for a
// multiple selection (the folder, then the names, each ended by a 0 byte, the whole by two),
// one "folder\name" per name.
void AppendSelectedFiles(const char* buffer, int size, std::vector<std::string>& list);
