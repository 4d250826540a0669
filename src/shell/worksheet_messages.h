#pragma once
// What the shell shows around the worksheets it has written: the status of the File target
// while a worksheet goes into the file, and the message for a deleted individual.
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "worksheet/devices.h"

namespace merlix {

// "Writing to file: " and the file name in upper case on row 10 of a cleared screen, then the
// bare title of each worksheet on row 15, both in the alert colours; progress, when not empty,
// on row 24 (it is read as each file is opened).
FileStatus fileStatusOn(Console& console, const std::string& progress);
FileStatus fileStatusOn(Console& console);

// Where a worksheet went once it is out: "Printed on NAME." on row 25 (the printer's name
// unknown: "Printed."), and "Written to PATH." on row 12 of the file status, both in the
// normal colours.
void showPrintedOn(Console& console, std::string_view printerName);
void showWrittenTo(Console& console, std::string_view path);

// "Individual record is deleted.  Hit <Enter>" on row 23 in the alert colours until a key;
// the row is blank in the normal colours before and after.
void showDeletedRecordMessage(Console& console);

}  // namespace merlix
