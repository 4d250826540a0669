#pragma once
// The research worksheet of one individual.
#include <cstdint>

#include "database/records.h"
#include "worksheet/devices.h"
#include "worksheet/worksheet_settings.h"

namespace merlix {

// Writes the worksheet of rin to the target the settings name. A deleted individual gives
// the deleted-record message on the console (when there is one) and no output. The two record
// buffers are work areas; they hold the last records read afterwards.
void writeWorksheet(std::int32_t rin, IndividualRecord& individual, MarriageRecord& marriage,
                    const WorksheetSettings& settings, const WorksheetDevices& devices);

}  // namespace merlix
