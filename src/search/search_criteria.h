#pragma once
// The 26 fields of the search form: where each sits on the screen, where the arrow keys lead
// from it, and what the user typed into it with the value that text stands for in the database.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/records.h"

namespace merlix {

constexpr int kSearchFieldCount = 26;

// Field indices, in reading order (the order of Enter and Tab).
namespace search_field {
constexpr int kSurname = 0;
constexpr int kGiven1 = 1;
constexpr int kSex = 2;
constexpr int kGiven2 = 3;
constexpr int kGiven3 = 4;
constexpr int kTitle = 5;
// Each event has a date field followed by its four place fields.
constexpr int kFirstEvent = 6;
constexpr int kEventStride = 5;
constexpr int eventDate(int eventKind) { return kFirstEvent + kEventStride * (eventKind - 1); }
constexpr int eventPlace(int eventKind, int part) { return eventDate(eventKind) + part; }  // part 1..4
}  // namespace search_field

enum class FieldKind { Name, Sex, Date };

struct FormField {
  int row = 0;
  int column = 0;
  int length = 0;
  int up = 0;    // index of the field the Up arrow leads to
  int down = 0;  // index of the field the Down arrow leads to
  FieldKind kind = FieldKind::Name;
};

// Up and Down follow the screen's columns, so they are listed rather than computed.
constexpr std::array<FormField, kSearchFieldCount> kFormFields{{
    {3, 10, 17, 24, 3, FieldKind::Name},    // Surname
    {3, 36, 17, 25, 4, FieldKind::Name},    // Given1
    {3, 59, 1, 25, 5, FieldKind::Sex},      // Sex
    {4, 9, 17, 0, 6, FieldKind::Name},      // Given2
    {4, 36, 17, 1, 6, FieldKind::Name},     // Given3
    {4, 61, 17, 2, 6, FieldKind::Name},     // Title
    {6, 13, 17, 3, 7, FieldKind::Date},     // Birth date
    {7, 9, 17, 6, 9, FieldKind::Name},      // Birth Place1
    {7, 44, 17, 6, 10, FieldKind::Name},    // Birth Place2
    {8, 9, 17, 7, 11, FieldKind::Name},     // Birth Place3
    {8, 44, 17, 8, 11, FieldKind::Name},    // Birth Place4
    {10, 19, 17, 9, 12, FieldKind::Date},   // Christening date
    {11, 9, 17, 11, 14, FieldKind::Name},   // Christening Place1
    {11, 44, 17, 11, 15, FieldKind::Name},  // Christening Place2
    {12, 9, 17, 12, 16, FieldKind::Name},   // Christening Place3
    {12, 44, 17, 13, 16, FieldKind::Name},  // Christening Place4
    {14, 13, 17, 14, 17, FieldKind::Date},  // Death date
    {15, 9, 17, 16, 19, FieldKind::Name},   // Death Place1
    {15, 44, 17, 16, 20, FieldKind::Name},  // Death Place2
    {16, 9, 17, 17, 21, FieldKind::Name},   // Death Place3
    {16, 44, 17, 18, 21, FieldKind::Name},  // Death Place4
    {18, 14, 17, 19, 22, FieldKind::Date},  // Burial date
    {19, 9, 17, 21, 24, FieldKind::Name},   // Burial Place1
    {19, 44, 17, 21, 25, FieldKind::Name},  // Burial Place2
    {20, 9, 17, 22, 0, FieldKind::Name},    // Burial Place3
    {20, 44, 17, 23, 0, FieldKind::Name},   // Burial Place4
}};

// One field as the user left it. Only the member of the field's kind is used: number for
// names and places (0: no condition), date for dates (all zero: no condition), sex for the
// sex (empty: no condition). The text alone never sets a condition: F2 leaves it unconverted.
// A name or place pattern sets numbers instead of number: the field then holds any of them.
struct SearchField {
  std::string text;
  std::int32_t number = 0;
  EventDate date{};
  std::string sex;                    // the accepted, upper-cased text
  std::vector<std::int32_t> numbers;  // ascending
};

struct SearchCriteria {
  std::array<SearchField, kSearchFieldCount> fields{};
};

}  // namespace merlix
