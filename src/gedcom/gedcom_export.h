#pragma once
// A database, or a selection of its individuals, as one GEDCOM 5.5.1 file (lineage-linked,
// UTF-8, CR LF): the header, the submitter, the individuals by RIN, the families by marriage
// number and the trailer. Individual RIN n is @In@ and marriage n is @Fn@, so a worksheet and
// the file can be matched. The lines go to the buffer, which hands them on in 64 KiB blocks;
// the caller sends what is left.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "platform/clock.h"
#include "platform/output_buffer.h"

namespace merlix {

// The levels the place positions of a database mean unless the user says otherwise.
inline constexpr std::string_view kGedcomPlaceForm = "City, County, State, Country";

struct GedcomHeader {
  std::string version;    // the program's version
  CalendarDate today;     // the file's date
  std::string submitter;  // the user's name (host text)
  std::string fileName;   // without its directory; empty leaves the FILE line out
  // The levels of the four place positions, as the PLAC FORM of the header (host text).
  std::string placeForm = std::string(kGedcomPlaceForm);
  std::string databaseName{};  // the database directory's name, as SOUR DATA (host text); empty: none
  std::string content{};       // what the file holds, in one line, as the header's NOTE (host text)
};

// When the export is large and the database can be held in memory whole, its records are
// formatted on several threads (gedcom_stretches.h), with the same bytes as on one.
struct GedcomThreads {
  std::size_t fromRecords = 4096;    // individuals and families written, at the least
  unsigned workers = 0;              // 0: exportSideThreadCount()
  std::size_t stretchRecords = 512;  // records in each piece of work, at most
};

// selection: the RINs to write (in any order, repeats allowed; RINs that name no individual
// are passed over); nullopt for every individual that is not deleted. Gives the number of
// links that name no record and were left out.
std::size_t writeGedcom(const Database& database, const GedcomHeader& header,
                        const std::optional<std::vector<std::int32_t>>& selection, OutputBuffer& out,
                        const GedcomThreads& threads = {});

}  // namespace merlix
