#pragma once
// The one temporary file a replacement has made and not yet renamed into place, known to the
// handlers of SIGINT, SIGTERM and SIGHUP so that an interrupted replacement leaves nothing
// behind. While a temporary is held these handlers remove it and hand the signal on to what
// was there before (the terminal's restore, or the default end).
namespace merlix {

// name (a short name in the directory open as directoryFd) becomes the live temporary.
void holdTemporary(int directoryFd, const char* name);
// The temporary is gone (renamed or removed): the handlers before it come back.
void releaseTemporary();

}  // namespace merlix
