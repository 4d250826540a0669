/*
 * Turns arbitrary bytes into calls of the worksheet, configuration, RIN list, date, Soundex and
 * name code, and aborts the process when a result lacks a property it must have. Each entry point
 * stands alone: it builds its own data, with an in-memory file system where files are needed, runs
 * the code and checks the outcome through expect. Inputs with several parts are taken apart by a
 * Carver, so the order of its calls is the input format, and changing it gives kept inputs another
 * meaning. A MerlixError is an accepted outcome only where it is caught; elsewhere it leaves the
 * entry point like any other exception.
 */
#include "support/fuzz_inputs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/dates.h"
#include "database/names.h"
#include "database/records.h"
#include "database/soundex.h"
#include "platform/ascii_text.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/printer.h"
#include "shell/configuration.h"
#include "shell/rin_list.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/rin_list_text.h"
#include "worksheet/worksheet.h"

namespace merlix::fuzzing {
namespace {

// Aborting instead of throwing keeps the catch blocks below from taking a broken promise for an
// ordinary error, and libFuzzer reports an abort as a crash.
[[noreturn]] void broken(const std::string& promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise.c_str());
  std::abort();
}

void expect(bool kept, const std::string& promise) {
  if (!kept) broken(promise);
}

// Takes the input apart from its start; past its end every byte reads as 0.
struct Carver {
  // A view only: the bytes must outlive the Carver.
  Input input;
  std::size_t at = 0;

  std::uint8_t byte() { return at < input.size() ? input[at++] : 0; }
  std::uint16_t word() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. The bytes 34 12 (hex) give 0x1234.
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  std::string bytes(std::size_t count) {
    // The inner min keeps the subtraction from wrapping below zero, the outer one cuts the count
    // to what is left: asking for 500 bytes with 10 left gives 10.
    count = std::min(count, input.size() - std::min(at, input.size()));
    std::string text(reinterpret_cast<const char*>(input.data()) + at, count);
    at += count;
    return text;
  }
  std::string rest() { return bytes(input.size()); }
};

std::string textOf(Input input) { return std::string(reinterpret_cast<const char*>(input.data()), input.size()); }

// Output past any real worksheet's length ends the worksheet, so that no one input takes long:
// a damaged database may still give one of 20 x 30 x 20 x 30 entries.
constexpr std::size_t kMostOutput = std::size_t{1} << 17;

// Keeps no output, only its size, which is enough to stop a worksheet that runs on.
class CountingPrinter : public Printer {
 public:
  std::size_t received = 0;
  void startJob(std::string_view) override {}
  void write(std::string_view bytes, std::size_t& done) override {
    // Tested before the bytes are added, so one write may carry the total past the limit and the
    // next one fails.
    if (received > kMostOutput) fail(kOutOfPaper, "the fuzz printer is full");
    // On entry done says how much of bytes was taken already, so only the remainder counts: 10
    // bytes with done at 4 add 6.
    received += bytes.size() - done;
    done = bytes.size();
  }
  void finishJob() override {}
};

// The memory file system on a small disk: appending fails as a full disk does once a file has
// grown by kMostOutput since it was opened.
class SmallDisk : public FileSystem {
 public:
  MemoryFileSystem memory;

  std::unique_ptr<ReadableFile> openForReading(const std::string& path) const override {
    return memory.openForReading(path);
  }
  void replaceFile(const std::string& path, std::string_view bytes) override { memory.replaceFile(path, bytes); }
  // Each opening gets a new Appender whose count starts at 0, so what the file already holds does
  // not use up the limit.
  std::unique_ptr<AppendingFile> openForAppending(const std::string& path) override {
    return std::make_unique<Appender>(memory.openForAppending(path));
  }
  std::unique_ptr<AppendingFile> openStandardOutput() override {
    return std::make_unique<Appender>(memory.openStandardOutput());
  }
  std::optional<FileIdentity> identify(const std::string& path) const override { return memory.identify(path); }
  std::optional<std::string> linkTarget(const std::string& path) const override { return memory.linkTarget(path); }
  bool canReadDirectory(const std::string& path) const override { return memory.canReadDirectory(path); }
  int directoryReadError(const std::string& path) const override { return memory.directoryReadError(path); }
  std::optional<std::vector<DirectoryEntry>> listDirectory(const std::string& path) const override {
    return memory.listDirectory(path);
  }
  bool deleteRegularFile(const std::string& path) override { return memory.deleteRegularFile(path); }

 private:
  class Appender : public AppendingFile {
   public:
    explicit Appender(std::unique_ptr<AppendingFile> file) : file_(std::move(file)) {}
    void append(std::string_view bytes) override {
      // Tested before anything is passed on, so a refused append writes none of its bytes.
      if (written_ + bytes.size() > kMostOutput) fail(kDiskFull, "the fuzz disk is full");
      written_ += bytes.size();
      file_->append(bytes);
    }
    // The count in written_ stays as it is: bytes cut off again still count towards the limit.
    void truncateBackTo(std::uint64_t appended) override { file_->truncateBackTo(appended); }
    std::optional<FileIdentity> identity() const override { return file_->identity(); }
    void close() override { file_->close(); }

   private:
    std::unique_ptr<AppendingFile> file_;
    std::size_t written_ = 0;
  };
};

constexpr std::array<const char*, 4> kFiles{"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT", "NOTES2.DAT"};
constexpr std::uint16_t kAbsent = 0xFFFF;  // a length that leaves the file out

}  // namespace

void worksheetInput(Input input) {
  Carver carver{input};
  // The cast makes the upper half of the range negative, so FF FF asks for RIN -1 and impossible
  // numbers are tried as well.
  const auto rin = static_cast<std::int16_t>(carver.word());
  const std::uint8_t flags = carver.byte();
  WorksheetSettings settings;
  PrinterSettings& printer = settings.printer;
  printer.compressed = (flags & 2) != 0;
  // Three bits can hold 0 to 7, and the count is capped at 5: flags of 0x1C hold 7 here and give
  // 5.
  printer.compressedOnCount = static_cast<std::int16_t>(std::min((flags >> 2) & 7, 5));
  printer.compressedOffCount = static_cast<std::int16_t>(std::min((flags >> 5) & 7, 5));
  // Each measure takes one byte, 0 to 255, in the order of this list, which is therefore part of
  // the input format.
  for (std::int16_t* measure : {&printer.topMargin, &printer.bottomMargin, &printer.leftMargin, &printer.rightMargin,
                                &printer.paperHeight, &printer.paperWidth})
    *measure = carver.byte();
  printer.printNotes = true;
  std::array<std::uint16_t, 3> lengths{};
  for (std::uint16_t& length : lengths) length = carver.word();

  SmallDisk disk;
  std::array<std::optional<std::string>, 4> original;
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    // Only the three files with a length can be left out; NOTES2.DAT is always made, if need be
    // empty. A file left out stays nullopt in original, so the comparison after the run also fails
    // if the run creates it.
    if (i < lengths.size() && lengths[i] == kAbsent) continue;
    original[i] = i < lengths.size() ? carver.bytes(lengths[i]) : carver.rest();
    disk.memory.putFile(std::string("/db/") + kFiles[i], *original[i]);
  }
  disk.memory.makeDirectory("/db");
  const std::string earlier = "Worksheets written before\r\n";
  disk.memory.putFile("/out/PRINT.DAT", earlier);

  Database database = databaseAt(disk, "/db/");
  try {
    readRecordCounts(database);
  } catch (const MerlixError&) {
    // A database whose counts cannot be read has no worksheet to write, so the input ends here.
    return;
  }
  settings.outputTarget = (flags & 1) ? OutputTarget::Printer : OutputTarget::File;
  settings.outputFileName = "PRINT.DAT";
  settings.outputFilePath = "/out/PRINT.DAT";

  const FixedClock clock{CalendarDate{1995, 3, 5}};
  CountingPrinter counting;
  const WorksheetDevices devices{.clock = clock, .printer = &counting, .files = &disk};
  IndividualRecord individual;
  MarriageRecord marriage;
  bool failed = false;
  try {
    writeWorksheet(database, rin, individual, marriage, settings, devices);
  } catch (const MerlixError&) {
    // Noted rather than returned, so that the checks below run after a failure too.
    failed = true;
  }

  for (std::size_t i = 0; i < kFiles.size(); ++i)
    expect(disk.memory.fileBytes(std::string("/db/") + kFiles[i]) == original[i], "the database is never written");
  // If the file has vanished it reads as empty here, which the comparison with the earlier text
  // then rejects.
  const std::string output = disk.memory.fileBytes("/out/PRINT.DAT").value_or("");
  expect(output.compare(0, earlier.size(), earlier) == 0, "what the output file held is kept");
  expect(!failed || output == earlier, "a worksheet that failed leaves nothing of itself in the file");
}

void configurationInput(Input input) {
  const std::string text = textOf(input);
  PrinterSettings parsed;
  parseConfiguration(text, parsed);

  MemoryFileSystem files;
  files.putFile("/db/MERLIX.CFG", text);
  PrinterSettings loaded;
  loadConfiguration(files, "/db/", loaded);
  // The file was put there just above, so its absence means that loading removed it. The settings
  // must then still be the defaults that loaded began with.
  if (!files.fileBytes("/db/MERLIX.CFG")) {
    expect(loaded == PrinterSettings{}, "a file too short to use leaves the settings");
    return;
  }
  expect(loaded == parsed, "loading a file reads what parsing its text reads");

  saveConfiguration(files, "/db/", loaded);
  const std::string saved = files.fileBytes("/db/MERLIX.CFG").value_or("");
  expect(saved == configurationText(loaded), "the saved file is the settings' text");
  expect(std::count(saved.begin(), saved.end(), '\n') == 12, "a saved file has 12 lines");
  PrinterSettings again = loaded;
  // With the codes cleared, those compared below have to come from the saved file and not from the
  // copy.
  again.compressedOnCodes.fill(0);
  again.compressedOffCodes.fill(0);
  loadConfiguration(files, "/db/", again);
  // The codes past their counts are not saved.
  for (int k = 0; k < loaded.compressedOnCount; ++k)
    expect(again.compressedOnCodes[k] == loaded.compressedOnCodes[k], "saved on codes load back");
  for (int k = 0; k < loaded.compressedOffCount; ++k)
    expect(again.compressedOffCodes[k] == loaded.compressedOffCodes[k], "saved off codes load back");
  // Codes past the counts are still 0 in again and would upset the comparison of the whole; with
  // the codes made equal it tests the other settings.
  again.compressedOnCodes = loaded.compressedOnCodes;
  again.compressedOffCodes = loaded.compressedOffCodes;
  expect(again == loaded, "saved settings load back");
}

void rinListInput(Input input) {
  const std::string text = textOf(input);
  const std::vector<std::int32_t> whole = parseRinList(text);

  // The same text in three pieces, cut where its first bytes say.
  const std::size_t first = input.empty() ? 0 : input[0] % (text.size() + 1);
  // The + 1 lets a cut fall at either end, so pieces may be empty. For a text of 10 bytes
  // beginning with the values 23 and 25, first is 23 % 11 = 1 and second is 1 + 25 % 10 = 6.
  const std::size_t second = input.size() < 2 ? first : first + input[1] % (text.size() - first + 1);
  // One scan serves all three pieces in order, since a number cut in two must still come out as
  // one item.
  RinTextScan scan;
  std::vector<RinListItem> items;
  scanRinText(scan, std::string_view(text).substr(0, first), items);
  scanRinText(scan, std::string_view(text).substr(first, second - first), items);
  scanRinText(scan, std::string_view(text).substr(second), items);
  finishRinText(scan, items);
  expect(items.size() == whole.size(), "a list in pieces has the items of the whole");
  for (std::size_t i = 0; i < items.size(); ++i) {
    expect(items[i].rin == whole[i], "a list in pieces reads as the whole");
    expect(items[i].text.size() <= kKeptItemText, "an item keeps only its first bytes");
  }

  MemoryFileSystem files;
  files.putFile("/l/LIST.RIN", text);
  const RinListFile file = readRinListFile(files, "/l/LIST.RIN", 64, 4096);
  expect(file.rins.size() <= 64, "a list file is read within its limits");
  expect(file.notNumbers.size() <= kNamedRinListItems, "only the first items that are no number are named");
  if (file.limit == RinListLimit::None) {
    expect(file.rins == whole, "a list file reads as its text");
  } else {
    // The size is compared first because std::equal is given no end for whole and would read past
    // it if file.rins were longer.
    expect(file.rins.size() <= whole.size() && std::equal(file.rins.begin(), file.rins.end(), whole.begin()),
           "a list cut at its limits is the start of the list");
  }
  expect(parseRinList(rinListText(whole)) == whole, "a written list reads back");

  const RinArgument argument = readRinArgument(text);
  expect(!argument.fault.empty() || !argument.rins.empty(), "a --rin argument gives RINs or a fault");
}

void datesInput(Input input) {
  Carver carver{input};
  // A braced list is evaluated from left to right, so the four bytes keep their input order.
  const std::array<std::uint8_t, 4> packed{carver.byte(), carver.byte(), carver.byte(), carver.byte()};
  expect(dateText(packed).front() == ' ', "a date text begins with a blank");
  expect(dateText(std::span(packed).first(3)).front() == ' ', "a short date text begins with a blank");

  const std::string typed = carver.rest();
  const EventDate date = encodeDate(typed);
  expect(date[3] == 0, "a typed date has no dual year");
  const std::uint32_t n =
      static_cast<std::uint32_t>(date[0]) << 16 | static_cast<std::uint32_t>(date[1]) << 8 | date[2];
  // The year is the top 12 of the 24 bits, the month code bits 7 to 11 and the qualifier bits 0
  // and 1: 0x7CB182 gives year 1995, month code 3 and qualifier 2.
  const std::uint32_t year = n >> 12;
  const std::uint32_t monthCode = (n >> 7) & 31;
  const std::uint32_t qualifier = n & 3;
  // The text of a calendar date reads back as that date; a status word or a qualifier
  // without a year has no text of its own.
  if (monthCode <= 12 && (year != 0 || qualifier == 2))
    expect(encodeDate(dateText(date)) == date, "a date's text reads back as the date: " + dateText(date));
}

void soundexInput(Input input) {
  const std::string surname = textOf(input);
  const std::string code = soundexCode(surname);
  const std::string upper = upperAscii(surname);
  const auto letter = std::find_if(upper.begin(), upper.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // Only A to Z count as letters after upperAscii, so a surname made up of digits, signs or bytes
  // above 127 must give 000 as well.
  if (letter == upper.end()) {
    expect(code == "000", "a surname without letters gives 000");
  } else {
    // The size is tested before any character is read; a code of another length aborts here, which
    // keeps the loop below within bounds.
    expect(code.size() == 4 && code[0] == *letter, "a code begins with the surname's first letter");
    for (std::size_t i = 1; i < 4; ++i) expect(code[i] >= '0' && code[i] <= '6', "a code has three digits");
  }
  expect(soundexCode(upper) == code, "the code does not depend on case");
}

void namesInput(Input input) {
  Carver carver{input};
  const std::string typed = carver.bytes(carver.byte());
  const std::string names = carver.rest();
  MemoryFileSystem files;
  files.putFile("/db/NAME2.DAT", names);
  const Database database = databaseAt(files, "/db/");

  if (const std::optional<std::int32_t> found = findName(database, typed)) {
    expect(*found > 0, "a name found has a record number");
    // Case and trailing blanks of the typed name do not count: "smith  " may find "Smith".
    expect(upperAscii(lookUpName(database, *found)) == withoutTrailingBlanks(upperAscii(typed)),
           "the name found is the name typed");
  }
  // Goes past the whole records in the file, up to a cap of 64 look-ups: with three records the
  // numbers 0 to 4 are tried. None of these may throw, as nothing here catches it.
  const std::int32_t slots = static_cast<std::int32_t>(std::min<std::size_t>(names.size() / kNameLength + 2, 64));
  for (std::int32_t number = 0; number < slots; ++number)
    expect(lookUpName(database, number).size() <= 17, "a name text has at most 17 characters");
  bool refused = false;
  try {
    lookUpName(database, -1);
  } catch (const MerlixError& error) {
    refused = error.number == kBadRecordNumber;
  }
  // Fails both when the look-up returns and when it throws a MerlixError with another number.
  expect(refused, "a negative name number is no record");

  // A record's name numbers from the typed bytes.
  Carver numbers{std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size())};
  IndividualRecord record;
  for (std::int32_t* part : {&record.surname, &record.given1, &record.given2, &record.given3, &record.title})
    *part = static_cast<std::int16_t>(numbers.word());
  try {
    fullName(database, record);
  } catch (const MerlixError& error) {
    expect(error.number == kBadRecordNumber, "a name fails only on a number that is no record");
  }
}

}  // namespace merlix::fuzzing
