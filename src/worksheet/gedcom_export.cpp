/*
 * Writes the database, or a selection of its individuals, as one GEDCOM file into an output
 * buffer. gedcomLinks first settles who is written and which families join them; the header, the
 * individuals, the families and the trailer then follow in that order, all drawing on that one
 * result. Since both sides of a link come from it, a pointer in an individual's record agrees with
 * the one in the family's. Database text is converted by gedcomText on its way out, header text by
 * gedcomHostText.
 */
#include "worksheet/gedcom_export.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "worksheet/gedcom_dates.h"
#include "worksheet/gedcom_families.h"
#include "worksheet/gedcom_lines.h"
#include "worksheet/gedcom_names.h"
#include "worksheet/notes.h"

namespace merlix {
namespace {

// The single @ signs delimit the pointer, as in "@I12@", so the result goes out as it is:
// gedcomText would double them.
std::string pointer(char kind, std::int32_t number) {
  return "@" + std::string(1, kind) + std::to_string(number) + "@";
}

// The SUBM line points to the submitter record that closes the header, so both must keep the same
// "@U1@".
void writeHeader(OutputBuffer& out, const GedcomHeader& header) {
  writeGedcomLine(out, "0 HEAD");
  writeGedcomLine(out, "1 SOUR", "MERLIX");
  writeGedcomLine(out, "2 VERS", gedcomHostText(header.version));
  writeGedcomLine(out, "2 NAME", "Merlix");
  writeGedcomLine(out, "1 DATE", gedcomDay(header.today));
  writeGedcomLine(out, "1 SUBM", "@U1@");
  if (!header.fileName.empty()) writeGedcomLine(out, "1 FILE", gedcomHostText(header.fileName));
  writeGedcomLine(out, "1 GEDC");
  writeGedcomLine(out, "2 VERS", "5.5.1");
  writeGedcomLine(out, "2 FORM", "LINEAGE-LINKED");
  writeGedcomLine(out, "1 CHAR", "UTF-8");
  writeGedcomLine(out, "0 @U1@ SUBM");
  const std::string name = gedcomHostText(header.submitter);
  // Tested after the conversion, so a submitter made up of control characters alone also becomes
  // "Unknown".
  writeGedcomLine(out, "1 NAME", name.empty() ? "Unknown" : name);
}

// An event with its date and place under it, when either is known.
void writeEvent(OutputBuffer& out, const Database& database, std::string_view head, const EventEntry& entry) {
  const std::optional<std::string> date = gedcomDate(entry.date);
  const std::string place = gedcomPlace(database, entry);
  // Leaves before the head is written, so an event with nothing known adds no bare tag.
  if (!date && place.empty()) return;
  writeGedcomLine(out, head);
  if (date) writeGedcomLine(out, "2 DATE", *date);
  if (!place.empty()) writeGedcomLine(out, "2 PLAC", gedcomText(place));
}

// The notes: the first line as the NOTE value, each further one on CONT; a long line goes on
// in CONC pieces.
void writeNotes(OutputBuffer& out, const Database& database, std::int32_t firstNotes) {
  if (firstNotes == 0) return;
  const std::vector<std::string> lines = notesLines(database, firstNotes);
  if (lines.empty()) return;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Split while still in code page 437 and converted piece by piece, so no cut falls inside a
    // UTF-8 character or a doubled @. An empty line yields one empty piece and so keeps its own
    // CONT line.
    const std::vector<std::string_view> pieces = gedcomPieces(lines[i]);
    for (std::size_t p = 0; p < pieces.size(); ++p)
      writeGedcomLine(out, p > 0 ? "2 CONC" : i > 0 ? "2 CONT" : "1 NOTE", gedcomText(pieces[p]));
  }
}

// The RIN indexes both links.individuals and links.people, so it must lie within them; writeGedcom
// passes only those marked written.
void writeIndividual(OutputBuffer& out, const Database& database, const GedcomLinks& links, std::int32_t rin) {
  const IndividualRecord& record = links.individuals[rin];
  writeGedcomLine(out, "0 " + pointer('I', rin) + " INDI");
  const GedcomName name = gedcomName(database, record);
  writeGedcomLine(out, "1 NAME", gedcomText(name.line));
  if (!name.given.empty()) writeGedcomLine(out, "2 GIVN", gedcomText(name.given));
  if (!name.surname.empty()) writeGedcomLine(out, "2 SURN", gedcomText(name.surname));
  if (!name.title.empty()) writeGedcomLine(out, "2 NSFX", gedcomText(name.title));
  // Any other value in the record, blank included, is written as U.
  writeGedcomLine(out, "1 SEX", record.sex == 'M' ? "M" : record.sex == 'F' ? "F" : "U");
  writeEvent(out, database, "1 BIRT", record.birth);
  writeEvent(out, database, "1 CHR", record.christening);
  writeEvent(out, database, "1 DEAT", record.death);
  writeEvent(out, database, "1 BURI", record.burial);
  const GedcomPerson& person = links.people[rin];
  for (std::int32_t family : person.spouseIn) writeGedcomLine(out, "1 FAMS", pointer('F', family));
  for (std::int32_t family : person.childIn) writeGedcomLine(out, "1 FAMC", pointer('F', family));
  if (const std::string reference = gedcomReference(record); !reference.empty())
    writeGedcomLine(out, "1 REFN", gedcomText(reference));
  writeGedcomLine(out, "1 RIN", std::to_string(rin));
  writeNotes(out, database, record.firstNotes);
}

// The family number is also the marriage number, which is how the MARR event finds its date and
// place. A husband or wife of 0 gets no line.
void writeFamily(OutputBuffer& out, const Database& database, const GedcomLinks& links, std::int32_t number) {
  const GedcomFamily& family = links.families[number];
  writeGedcomLine(out, "0 " + pointer('F', number) + " FAM");
  if (family.husband != 0) writeGedcomLine(out, "1 HUSB", pointer('I', family.husband));
  if (family.wife != 0) writeGedcomLine(out, "1 WIFE", pointer('I', family.wife));
  for (std::int32_t child : family.children) writeGedcomLine(out, "1 CHIL", pointer('I', child));
  writeEvent(out, database, "1 MARR", links.marriages[number].marriage);
}

}  // namespace

// Returns the number of broken links left out, for the caller to report; they do not stop the
// export.
std::size_t writeGedcom(const Database& database, const GedcomHeader& header,
                        const std::optional<std::vector<std::int32_t>>& selection, OutputBuffer& out) {
  // Left empty without a selection, which gedcomLinks takes as everyone. A selection that is
  // itself empty still gets its slots, all false, and so selects nobody.
  std::vector<bool> selected;
  if (selection) {
    // One slot more than the highest RIN, so that a RIN is its own index; a negative count is
    // taken as 0. RINs out of range are passed over and repeated ones change nothing.
    selected.assign(static_cast<std::size_t>(std::max(database.individualCount, 0)) + 1, false);
    for (std::int32_t rin : *selection)
      if (rin >= 1 && rin <= database.individualCount) selected[static_cast<std::size_t>(rin)] = true;
  }
  const GedcomLinks links = gedcomLinks(database, selected);
  writeHeader(out, header);
  for (std::size_t rin = 1; rin < links.people.size(); ++rin)
    if (links.people[rin].written) writeIndividual(out, database, links, static_cast<std::int32_t>(rin));
  for (std::size_t number = 1; number < links.families.size(); ++number)
    if (links.families[number].written) writeFamily(out, database, links, static_cast<std::int32_t>(number));
  writeGedcomLine(out, "0 TRLR");
  return links.brokenLinks;
}

}  // namespace merlix
