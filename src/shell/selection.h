#pragma once
// The batch mode's selection: the RINs of --rin, --rin-file or a walk along the family links
// from one individual, and the test that decides which RINs get a worksheet. Any run of the
// batch mode (worksheets, a RIN list written out) starts from it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "shell/command_line.h"

namespace merlix {

// The lines for standard error when a RIN gets no worksheet: outside 1 to the highest RIN, or a
// deleted individual.
std::string outOfRangeMessage(std::int32_t rin, std::int32_t highest);
std::string outOfRangeMessage(std::string_view rinText, std::int32_t highest);
std::string deletedMessage(std::int32_t rin);
// Either of them for rin, or nullopt when it gets a worksheet.
std::optional<std::string> skippedRinMessage(std::int32_t rin, const Database& database);

// The RINs of a walk, in its order. A starting RIN that would get no worksheet is reported on
// err, sets status to 1 and selects nothing. The end-of-line walk also writes one line on err
// for each individual it selects: "Ahnentafel N, generation G, RIN R: NAME", the name in the
// encoding given (a terminal's, so that no byte of it is taken for a control code). rinText is
// the starting RIN as typed, when it was beyond the 32-bit range, for the message.
std::vector<std::int32_t> lineageSelection(const LineageOption& option, const Database& database, std::ostream& err,
                                           int& status, TextEncoding nameEncoding = TextEncoding::Cp437,
                                           std::string_view rinText = {});

// What the command line selects, in order.
struct RunSelection {
  std::vector<std::int32_t> rins;
  // The items of the RIN list file that are not numbers, by their place in rins.
  std::map<std::size_t, std::string> notNumbers;
  // The items that only begin with a number, read as that number, by their place in rins.
  std::map<std::size_t, std::string> partNumbers;
  // The RINs given beyond the 32-bit range (by --rin or the file), as typed, by their place in rins.
  std::map<std::size_t, std::string> typedRins;
  // The places in rins of every item of the file that is no number at all.
  std::vector<std::size_t> notNumberPlaces;
  int status = 0;          // 1 when a starting RIN of a walk gets no worksheet
  bool refused = false;    // the RIN list file is no RIN list (too long): nothing is to be written
  bool indexLost = false;  // the end-of-line index could not be written on errors
};

// The line that names an item of the RIN list file that is no RIN.
std::string notRinMessage(const std::string& listFile, const std::string& itemText);

// What a run says of the items it skips: a list of junk would name every one, so the first few
// are named on errors and the rest counted at the end.
struct SkippedItems {
  std::ostream& errors;
  std::size_t count = 0;
  void skip(const std::string& message);
  void finish() const;  // "... and N more items skipped"
};

// The RINs of --rin, else of --rin-file ("-": standard input), else of the walk; what is wrong with them is said on
// errors, each line beginning "merlix: ".
RunSelection batchSelection(const CommandLine& commandLine, const Database& database, FileSystem& files,
                            std::ostream& errors);

}  // namespace merlix
