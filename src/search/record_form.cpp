/*
 * Shows one record inside the empty search form, so its values stand where a user would have typed
 * them. showIndividualForm draws the labels, then places each value by kFormFields, the table the
 * form's editing loop uses too.
 */
#include "search/record_form.h"

#include "database/dates.h"
#include "database/names.h"
#include "search/search_criteria.h"
#include "search/search_form.h"

namespace merlix {
namespace {

// The record holds a number for each name or place; its text is looked up at the moment of
// drawing.
void writeName(const Database& database, TextScreen& screen, int field, std::int32_t number) {
  const FormField& form = kFormFields[static_cast<std::size_t>(field)];
  writeAt(screen, form.row, form.column, lookUpName(database, number));
}

}  // namespace

void showIndividualForm(const Database& database, Console& console, ColourPair normal, const IndividualRecord& record) {
  TextScreen& screen = console.screen;
  setColours(screen, normal);
  clearScreen(screen);
  // The labels go first: their rows are padded with blanks across value columns and would wipe
  // values already written.
  drawSearchForm(screen);
  writeName(database, screen, search_field::kSurname, record.surname);
  writeName(database, screen, search_field::kGiven1, record.given1);
  writeName(database, screen, search_field::kGiven2, record.given2);
  writeName(database, screen, search_field::kGiven3, record.given3);
  writeName(database, screen, search_field::kTitle, record.title);
  const FormField& sex = kFormFields[search_field::kSex];
  // The view covers exactly one character inside the record, as sex is no terminated string.
  writeAt(screen, sex.row, sex.column, std::string_view(&record.sex, 1));
  for (int kind = kBirth; kind <= kBurial; ++kind) {
    const EventEntry& entry = eventEntry(record, kind);
    const FormField& date = kFormFields[static_cast<std::size_t>(search_field::eventDate(kind))];
    writeAt(screen, date.row, date.column, dateText(entry.date));
    const std::int32_t places[4] = {entry.place1, entry.place2, entry.place3, entry.place4};
    for (int part = 1; part <= 4; ++part)
      writeName(database, screen, search_field::eventPlace(kind, part), places[part - 1]);
  }
}

}  // namespace merlix
