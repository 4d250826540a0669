#pragma once
// The research worksheet of one individual.
#include <cstdint>

#include "database/database.h"
#include "database/records.h"
#include "worksheet/devices.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

enum class WorksheetResult { Written, Deleted };

// Writes the worksheet of rin from the database to the target the settings name; the links
// are bounded by the counts of the settings. A deleted individual gives Deleted and no output
// at all: no output file is opened. The two record buffers are work areas; they hold the last
// records read afterwards.
WorksheetResult writeWorksheet(const Database& database, std::int32_t rin, IndividualRecord& individual,
                               MarriageRecord& marriage, const WorksheetSettings& settings,
                               const WorksheetDevices& devices);

}  // namespace merlix
