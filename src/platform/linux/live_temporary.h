#pragma once
// The one temporary file a replacement has made and not yet renamed into place, and the spool
// directory of a PDF being made, known to the handlers of SIGINT, SIGTERM and SIGHUP so that an
// interrupted run leaves nothing behind. While either is armed these handlers remove it and hand
// the signal on to what was there before (the terminal's restore, or the default end).
namespace merlix {

// name (a short name in the directory open as directoryFd) becomes the live temporary.
void armTemporary(int directoryFd, const char* name);
// The temporary is gone (renamed or removed): the handlers before it come back.
void releaseTemporary();

// A spool directory of the program's own (name, in the directory open as parentFd; itself open
// as directoryFd) is removed on the same signals, with the files in it the spool names: up to
// kSpoolFiles, each in its slot, "" for none. One spool at a time: false when another is armed.
inline constexpr int kSpoolFiles = 6;
bool armSpoolDirectory(int parentFd, const char* name, int directoryFd);
void armSpoolFile(int slot, const char* name);
// The directory is gone: the handlers come back once no temporary is armed either.
void releaseSpoolDirectory();

}  // namespace merlix
