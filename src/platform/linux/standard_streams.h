#pragma once
// Descriptors 0, 1 and 2 taken before the program opens anything, so that no file it opens
// (a database file above all) is ever read or written as a standard stream.

namespace merlix {

// Each of the three that is closed is opened on /dev/null the other way round (standard input
// for writing, the others for reading): it stays as unusable as a closed one, so a read or write
// on it still fails as it would, but its number is taken. Call first in main.
void occupyClosedStandardStreams();

}  // namespace merlix
