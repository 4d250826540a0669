#pragma once
// How many side threads the GEDCOM export formats its stretches on. Unlike a batch, the export
// gains from them on two and three CPUs as well: on two, one side thread formats while the
// calling thread writes and formats every third stretch itself; on three, two side threads
// format and the calling thread only writes. From four CPUs on, the count of a run that formats
// ahead (sideThreadsFor).
namespace merlix {

unsigned exportSideThreadsFor(unsigned cpus);

// Of the usable CPUs of the process now (Linux side).
unsigned exportSideThreadCount();

}  // namespace merlix
