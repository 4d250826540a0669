/*
 * Builds a made-up genealogy database of a chosen size from a seed, and can write it to disk or
 * pad its name file. One Random runs through the whole build: it makes the pools of names and
 * places, then one oversized family around a single man, then the rest of the population until the
 * requested size is reached. Until then a person or marriage is known by its place in Maker's
 * vectors, and records refer to each other by that place plus one. Only at the end are those
 * numbers replaced by shuffled ones, the persons sorted and the totals counted.
 */
#include "benchdb/bench_database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "builder/date_packing.h"
#include "builder/paf_builder.h"

namespace benchdb {
namespace {

using pafbuild::Description;
using pafbuild::FamilyDescription;
using pafbuild::PersonDescription;
using pafbuild::PlacedEvent;

// The proportions of the full-size database: 6,176 marriages and a largest family of 19,221
// individuals among 32,767.
constexpr int kFullMarriages = 6176;
// Marriages of the root, children in each, grandchildren from each child: 1 + 20 + 20 * 30 * (2 +
// 30) = 19221 individuals.
constexpr FamilyShape kFullShape{20, 30, 30};
constexpr int kNotesPercent = 15;
constexpr int kMaxChildrenOfOthers = 12;

// SplitMix64: small, fast and the same on every platform and standard library, which the
// distributions of <random> are not.
struct Random {
  // The only source of variation besides the seed and size. Each draw moves it on, so adding,
  // dropping or reordering a draw changes everything generated after it.
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // For n of 1 or less the answer is 0 and no draw is used up, so the stream depends on the ranges
  // asked for as well as on the number of calls.
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: between(1, 28) is 1 + below(28). When high is not above low the result
  // is low.
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    // items must not be empty, because below(0) still answers 0. The result refers into items, so
    // copy it if the vector may grow.
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }
};

const char* const kOnsets[] = {"b", "br", "c",  "ch", "d", "dr", "f",  "g", "gr", "h",  "j", "k", "l", "m",
                               "n", "p",  "pr", "r",  "s", "sh", "st", "t", "th", "tr", "v", "w", "y", "z"};
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ee", "ou", "oa", "ie"};
// An empty entry listed twice is drawn twice as often as another entry: here 2 in 15 syllables end
// in their vowel.
const char* const kCodas[] = {"", "", "n", "r", "s", "l", "m", "t", "nd", "rt", "ck", "ll", "ss", "th", "x"};
const char* const kSurnameEndings[] = {"", "", "son", "ton", "ley", "man", "er", "ford", "wood", "s", "ing"};
const char* const kMaleEndings[] = {"", "o", "an", "ert", "ald", "ic", "us", "el"};
const char* const kFemaleEndings[] = {"a", "ine", "elle", "ie", "ette", "ia", "ora", "een"};
const char* const kTownEndings[] = {"ville", "ton", "burg", "field", "ford", "port", "dale", "bury"};
const char* const kCountyEndings[] = {"shire", "more", "land", "wick", "ham"};
const char* const kStateEndings[] = {"ia", "ana", "ota", "ico", "ont"};
const char* const kCountries[] = {"USA",     "England", "Canada",   "Germany", "Norway", "Sweden",
                                  "Denmark", "Ireland", "Scotland", "Wales",   "France", "Holland"};
const char* const kTitles[] = {"Jr.", "Sr.", "Dr.", "Rev.", "Capt.", "Col.", "III"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kNoteWords[] = {
    "born", "at",      "the",      "family", "farm",     "near",    "river",  "church", "records", "show",
    "that", "he",      "she",      "was",    "baptized", "in",      "parish", "moved",  "to",      "with",
    "his",  "her",     "parents",  "about",  "census",   "lists",   "as",     "living", "county",  "land",
    "deed", "will",    "probate",  "letter", "from",     "cousin",  "says",   "buried", "under",   "old",
    "oak",  "source:", "register", "page",   "entry",    "witness", "uncle",  "aunt",   "served",  "war",
    "1850", "1862",    "1871",     "1880",   "vol.",     "3,",      "p.",     "212;",   "see",     "also"};

template <std::size_t N>
const char* anyOf(Random& random, const char* const (&items)[N]) {
  return items[random.below(static_cast<int>(N))];
}

std::string capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// At most six letters, two from each table. The 17-byte limit in pool() counts on this: a town of
// two syllables and "ville" is 6 + 6 + 5 = 17.
std::string syllable(Random& random) {
  return std::string(anyOf(random, kOnsets)) + anyOf(random, kVowels) + anyOf(random, kCodas);
}

// count distinct texts, each at most 17 bytes (what a name record holds).
template <typename Make>
std::vector<std::string> pool(int count, Make make) {
  std::vector<std::string> texts;
  std::set<std::string> seen;
  // Duplicates and overlong texts use up a try, so the limit of 20 tries per wanted text ends the
  // loop even when the tables cannot yield enough. The pool may then be smaller than count.
  for (int tries = 0; static_cast<int>(texts.size()) < count && tries < count * 20; ++tries) {
    std::string text = capitalized(make());
    if (text.size() <= 17 && seen.insert(text).second) texts.push_back(text);
  }
  return texts;
}

struct Locality {
  std::string town, county, state, country;
};

// Drawn once, before any person, and then only read. Records picking from the same lists share
// surnames and places, as relatives and neighbours would.
struct Names {
  std::vector<std::string> surnames, male, female;
  std::vector<Locality> localities;
};

Names makeNames(Random& random) {
  Names names;
  names.surnames = pool(2500, [&] {
    std::string text = syllable(random);
    if (random.chance(40)) text += syllable(random);
    return text + anyOf(random, kSurnameEndings);
  });
  names.male = pool(400, [&] { return syllable(random) + anyOf(random, kMaleEndings); });
  names.female = pool(400, [&] { return syllable(random) + anyOf(random, kFemaleEndings); });
  std::vector<std::string> towns = pool(1500, [&] {
    return syllable(random) + (random.chance(30) ? syllable(random) : "") + anyOf(random, kTownEndings);
  });
  std::vector<std::string> counties = pool(300, [&] { return syllable(random) + anyOf(random, kCountyEndings); });
  std::vector<std::string> states = pool(40, [&] { return syllable(random) + anyOf(random, kStateEndings); });
  // Each town is tied to one county, state and country here, so a town never turns up in two
  // places.
  for (const std::string& town : towns)
    names.localities.push_back({town, random.pick(counties), random.pick(states), anyOf(random, kCountries)});
  return names;
}

// Of 100 forms, 0 to 79 give day, month and year, 80 to 89 month and year, and 90 to 99 the year
// alone: form 85 could give "MAR 1850". About 6 in 100 get a prefix, half of them ABT and a
// quarter each BEF and AFT. The text has to stay in a form that packDate() accepts.
std::string dateText(Random& random, int year) {
  std::string text;
  if (random.chance(6)) text = random.chance(50) ? "ABT " : random.chance(50) ? "BEF " : "AFT ";
  int form = random.below(100);
  // Stopping at 28 keeps the day valid in every month, February included.
  if (form < 80) text += std::to_string(random.between(1, 28)) + " ";
  if (form < 90) text += std::string(anyOf(random, kMonths)) + " ";
  return text + std::to_string(std::clamp(year, 1, 2020));
}

// Date and place are drawn independently, so an event may have either, both or neither.
// datedPercent and placedPercent are chances out of 100.
PlacedEvent event(Random& random, const Names& names, int year, int datedPercent, int placedPercent) {
  PlacedEvent e;
  if (random.chance(datedPercent)) e.date = pafbuild::packDate(dateText(random, year));
  if (random.chance(placedPercent)) {
    // All levels come from one locality, so they agree with each other even when some are left
    // out. The slots run from town to country.
    const Locality& at = random.pick(names.localities);
    if (random.chance(95)) e.places[0] = at.town;
    if (random.chance(85)) e.places[1] = at.county;
    if (random.chance(90)) e.places[2] = at.state;
    if (random.chance(60)) e.places[3] = at.country;
  }
  return e;
}

std::vector<std::string> noteLines(Random& random) {
  std::vector<std::string> lines(static_cast<std::size_t>(random.between(2, 16)));
  for (std::string& line : lines) {
    // A least length, not a limit: whole words are added until it is reached. With 99 bytes so far
    // and a target of 100, a space and an eight-letter word make 108.
    std::size_t length = static_cast<std::size_t>(random.between(20, 100));
    while (line.size() < length) line.append(line.empty() ? "" : " ").append(anyOf(random, kNoteWords));
    line[0] = capitalized(line.substr(0, 1))[0];
  }
  return lines;
}

// Append-only while people are being made: its methods take and return zero-based indices, while
// the records store index + 1 and so leave 0 free for nobody.
struct Maker {
  Random random;
  Names names;
  std::vector<PersonDescription> persons;  // by creation order; rin is the index + 1 until shuffled
  // Runs parallel to persons and must grow with it. It keeps the plain year, since the event may
  // have no date at all and holds only a packed one otherwise.
  std::vector<int> birthYears;
  std::vector<FamilyDescription> families;  // by creation order, which the marriage chains follow

  // Returns the index of the new person, not the RIN. The surname is always set, which surnameOf()
  // relies on, and it is copied into p before persons grows, so the argument may refer to a
  // surname already in there.
  int person(char sex, const std::string& surname, int birthYear) {
    PersonDescription p;
    p.rin = static_cast<int>(persons.size()) + 1;
    p.sex = static_cast<std::uint8_t>(sex);
    p.names[pafbuild::kSurname] = surname;
    const std::vector<std::string>& given = sex == 'M' ? names.male : names.female;
    if (random.chance(96)) p.names[pafbuild::kGiven1] = random.pick(given);
    if (random.chance(50)) p.names[pafbuild::kGiven2] = random.pick(given);
    if (random.chance(8)) p.names[pafbuild::kGiven3] = random.pick(given);
    if (random.chance(3)) p.names[pafbuild::kTitle] = anyOf(random, kTitles);
    if (random.chance(25)) {
      p.id = std::string(1, static_cast<char>('A' + random.below(26))) + std::to_string(random.between(1, 999999));
    }
    p.events[0] = event(random, names, birthYear, 90, 85);
    p.events[1] = random.chance(35) ? event(random, names, birthYear, 90, 80) : PlacedEvent{};
    if (birthYear < 1930 && random.chance(70)) {
      // One death year serves slots 2 and 3, so their dates agree, and slot 3 is only tried for
      // someone who got a death.
      int deathYear = birthYear + random.between(0, 90);
      p.events[2] = event(random, names, deathYear, 90, 70);
      if (random.chance(55)) p.events[3] = event(random, names, deathYear, 80, 75);
    }
    if (random.chance(kNotesPercent)) p.noteLines = noteLines(random);
    persons.push_back(std::move(p));
    birthYears.push_back(birthYear);
    return static_cast<int>(persons.size()) - 1;
  }

  // Takes person indices, husband first, and returns the index for addChild(). The children are
  // added afterwards.
  int family(int husband, int wife, int year) {
    FamilyDescription f;
    f.number = static_cast<int>(families.size()) + 1;
    f.husband = husband + 1;
    f.wife = wife + 1;
    f.marriage = event(random, names, year, 80, 70);
    families.push_back(std::move(f));
    return static_cast<int>(families.size()) - 1;
  }

  void addChild(int familyIndex, int child) {
    families[static_cast<std::size_t>(familyIndex)].children.push_back(child + 1);
  }
  // The reference points into persons and holds only while that vector does not reallocate.
  const std::string& surnameOf(int index) const {
    return *persons[static_cast<std::size_t>(index)].names[pafbuild::kSurname];
  }
  int yearOf(int index) const { return birthYears[static_cast<std::size_t>(index)]; }
  char otherSex(char sex) const { return sex == 'M' ? 'F' : 'M'; }
};

// Scales the full shape down until it fits the same share of size that it has of kMaxIndividuals.
// At kMaxIndividuals the budget is 19221 and nothing shrinks; below that the first steps are {20,
// 30, 29}, {20, 29, 29} and {19, 29, 29}. The floor of {1, 1, 1}, five individuals, ends the loop
// before a part can reach zero.
FamilyShape shapeFor(int size) {
  FamilyShape shape = kFullShape;
  const long long budget = static_cast<long long>(size) * kFullShape.individuals() / kMaxIndividuals;
  // Shrinks the part furthest from the others (relative to the full shape) first.
  while (shape.individuals() > std::max<long long>(budget, FamilyShape{1, 1, 1}.individuals())) {
    // Fractions of the full shape make the three parts comparable: one marriage less is a loss of
    // 1/20, one child less only 1/30.
    double m = shape.marriages / double(kFullShape.marriages);
    double c = shape.childrenPerMarriage / double(kFullShape.childrenPerMarriage);
    double g = shape.grandchildrenPerChild / double(kFullShape.grandchildrenPerChild);
    // An order of preference, in which a part comes again further down.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (g >= c && g >= m && shape.grandchildrenPerChild > 1)
      --shape.grandchildrenPerChild;
    else if (c >= m && shape.childrenPerMarriage > 1)
      --shape.childrenPerMarriage;
    else if (shape.marriages > 1)
      --shape.marriages;
    else if (shape.childrenPerMarriage > 1)
      --shape.childrenPerMarriage;
    else
      --shape.grandchildrenPerChild;
    // NOLINTEND(bugprone-branch-clone)
  }
  return shape;
}

// Adds exactly shape.individuals() persons and shape.familyCount() marriages; makeOthers() is
// given what remains. Returns the root's index.
int makeLargestFamily(Maker& maker, const FamilyShape& shape) {
  Random& random = maker.random;
  const std::string surname = random.pick(maker.names.surnames);
  const int root = maker.person('M', surname, 1790);
  // He always has notes, so his worksheet ends with a notes section.
  maker.persons[static_cast<std::size_t>(root)].noteLines = noteLines(random);
  for (int m = 0; m < shape.marriages; ++m) {
    // The marriages are three years apart and the children come two to a year, so with the full
    // shape the last marriage is in 1867 and its last child is born in 1867 + 1 + 14 = 1882.
    const int year = 1810 + 3 * m;
    const int wife = maker.person('F', random.pick(maker.names.surnames), year - random.between(18, 25));
    const int marriage = maker.family(root, wife, year);
    for (int c = 0; c < shape.childrenPerMarriage; ++c) {
      const char sex = random.chance(50) ? 'M' : 'F';
      const int childYear = year + 1 + c / 2;
      const int child = maker.person(sex, surname, childYear);
      maker.addChild(marriage, child);
      const int spouse =
          maker.person(maker.otherSex(sex), random.pick(maker.names.surnames), childYear + random.between(-4, 4));
      const int childYearMarried = childYear + random.between(19, 30);
      // family() wants the husband first, so a daughter goes second.
      const int own =
          sex == 'M' ? maker.family(child, spouse, childYearMarried) : maker.family(spouse, child, childYearMarried);
      // Grandchildren take their father's surname: the child's own for a son, the spouse's for a
      // daughter.
      const std::string& childrenSurname = maker.surnameOf(sex == 'M' ? child : spouse);
      for (int g = 0; g < shape.grandchildrenPerChild; ++g) {
        const int grandchild =
            maker.person(random.chance(50) ? 'M' : 'F', childrenSurname, childYearMarried + 1 + g / 2);
        maker.addChild(own, grandchild);
      }
    }
  }
  return root;
}

// The rest of the population: families over several generations, children marrying into later
// families, some people marrying again.
void makeOthers(Maker& maker, int people, int marriages) {
  Random& random = maker.random;
  // Index 0 is men, 1 women. Nobody from the largest family is ever put in these lists, so that
  // family keeps the shape it was given.
  std::array<std::vector<int>, 2> unmarried;  // children not married yet, men and women
  std::array<std::vector<int>, 2> married;
  // Families before this index belong to the largest family and must get no further children.
  const std::size_t othersFrom = maker.families.size();
  // Tries, in order, a remarriage (8 in 100), an unmarried child, a new person, and at last any
  // remarriage. A partnerYear of 0 means there is no partner yet. Returns -1 if no one can be
  // found.
  auto spouse = [&](int side, int partnerYear) -> int {
    std::vector<int>& single = unmarried[static_cast<std::size_t>(side)];
    std::vector<int>& again = married[static_cast<std::size_t>(side)];
    if (!again.empty() && random.chance(8)) return random.pick(again);
    if (!single.empty() && (random.chance(70) || people == 0)) {
      std::size_t at = static_cast<std::size_t>(random.below(static_cast<int>(single.size())));
      int chosen = single[at];
      // Filling the gap with the last element removes the chosen one without shifting the rest;
      // the order of the list does not matter.
      single[at] = single.back();
      single.pop_back();
      again.push_back(chosen);
      return chosen;
    }
    if (people > 0) {
      --people;
      int year = partnerYear ? partnerYear + random.between(-6, 6) : random.between(1650, 1930);
      int made = maker.person(side == 0 ? 'M' : 'F', random.pick(maker.names.surnames), year);
      again.push_back(made);
      return made;
    }
    return again.empty() ? -1 : random.pick(again);
  };
  for (int k = 0; k < marriages; ++k) {
    const int husband = spouse(0, 0);
    if (husband < 0) break;
    const int wife = spouse(1, maker.yearOf(husband));
    if (wife < 0) break;
    // Counted from the younger of the two, so both are at least 18.
    const int year = std::max(maker.yearOf(husband), maker.yearOf(wife)) + random.between(18, 30);
    const int marriage = maker.family(husband, wife, year);
    // Children so that the people left last until the marriages are made.
    const int left = marriages - k;
    // Sets aside 0.6 of a person for each later marriage, since some spouses will have to be newly
    // made.
    const double spare = people - (left - 1) * 0.6;
    // A draw from 0 to most averages half of it, hence the factor 2. With 200 people and 50
    // marriages left, spare is 170.6 and most is 7, about 3.5 children each. A negative spare
    // clamps to 0.
    const int most = std::clamp(static_cast<int>(std::lround(2.0 * spare / left)), 0, kMaxChildrenOfOthers);
    const int children = std::min(people, random.between(0, most));
    for (int c = 0; c < children; ++c) {
      const int side = random.below(2);
      const int child = maker.person(side == 0 ? 'M' : 'F', maker.surnameOf(husband), year + 1 + 2 * c);
      maker.addChild(marriage, child);
      unmarried[static_cast<std::size_t>(side)].push_back(child);
    }
    people -= children;
  }
  // Whoever is left are children of the families made here, or single when there are none.
  while (people-- > 0) {
    const int side = random.below(2);
    if (maker.families.size() == othersFrom) {
      maker.person(side == 0 ? 'M' : 'F', random.pick(maker.names.surnames), random.between(1650, 1930));
      continue;
    }
    std::size_t pickAt =
        othersFrom + static_cast<std::size_t>(random.below(static_cast<int>(maker.families.size() - othersFrom)));
    // Stays valid through the person() call below, which grows persons but not families.
    FamilyDescription& f = maker.families[pickAt];
    const int husband = f.husband - 1;
    const int child = maker.person(side == 0 ? 'M' : 'F', maker.surnameOf(husband),
                                   maker.yearOf(husband) + 20 + static_cast<int>(f.children.size()) * 2);
    f.children.push_back(child + 1);
  }
}

// A permutation of 1 .. count.
std::vector<int> shuffledNumbers(Random& random, int count) {
  std::vector<int> numbers(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
  for (int i = count - 1; i > 0; --i)
    std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(random.below(i + 1))]);
  return numbers;
}

}  // namespace

// The root, his wives, and for each child the 2 stands for child and spouse, followed by their own
// children.
int FamilyShape::individuals() const {
  return 1 + marriages + marriages * childrenPerMarriage * (2 + grandchildrenPerChild);
}

// The root's marriages plus one for each of his children: 20 + 600 = 620 for the full shape.
int FamilyShape::familyCount() const { return marriages + marriages * childrenPerMarriage; }

// Works in memory only. Throws std::invalid_argument for a size outside the limits, before
// anything is generated.
BenchDatabase describeBenchDatabase(std::uint64_t seed, int size) {
  if (size < kMinIndividuals || size > kMaxIndividuals)
    throw std::invalid_argument("size must be " + std::to_string(kMinIndividuals) + " to " +
                                std::to_string(kMaxIndividuals));
  Maker maker{Random{seed}, {}, {}, {}, {}};
  maker.names = makeNames(maker.random);
  // More than a saving of time: makeLargestFamily() holds a surname reference into persons while
  // it adds grandchildren, and a reallocation would leave it dangling.
  maker.persons.reserve(static_cast<std::size_t>(size));

  BenchDatabase made;
  made.largestFamily = shapeFor(size);
  const int root = makeLargestFamily(maker, made.largestFamily);
  // Adding half the divisor rounds to the nearest whole: a size of 1000 gives 188 marriages. Those
  // of the largest family are then taken off, and the max() keeps the rest from going negative.
  const int marriages =
      static_cast<int>((static_cast<long long>(size) * kFullMarriages + kMaxIndividuals / 2) / kMaxIndividuals);
  makeOthers(maker, size - static_cast<int>(maker.persons.size()),
             std::max(0, marriages - made.largestFamily.familyCount()));

  // Entry order is no family order: relatives get RINs and marriage numbers anywhere.
  const std::vector<int> rins = shuffledNumbers(maker.random, static_cast<int>(maker.persons.size()));
  const std::vector<int> numbers = shuffledNumbers(maker.random, static_cast<int>(maker.families.size()));
  // Maps a creation number, index + 1, to its final RIN and keeps 0 as nobody. Every reference
  // must pass through it exactly once, or relatives would point at the wrong people.
  auto rinOf = [&](int created) { return created == 0 ? 0 : rins[static_cast<std::size_t>(created - 1)]; };
  for (PersonDescription& p : maker.persons) p.rin = rinOf(p.rin);
  for (FamilyDescription& f : maker.families) {
    f.number = numbers[static_cast<std::size_t>(f.number - 1)];
    f.husband = rinOf(f.husband);
    f.wife = rinOf(f.wife);
    for (int& child : f.children) child = rinOf(child);
  }
  // From here a position in persons is no longer the creation index, so Maker's index methods no
  // longer apply. Families are renumbered but stay in creation order.
  std::sort(maker.persons.begin(), maker.persons.end(),
            [](const PersonDescription& a, const PersonDescription& b) { return a.rin < b.rin; });

  // Counted from what was really made, and before the vectors are moved out below.
  made.individuals = static_cast<int>(maker.persons.size());
  made.marriages = static_cast<int>(maker.families.size());
  made.individualsWithNotes = static_cast<int>(std::count_if(
      maker.persons.begin(), maker.persons.end(), [](const PersonDescription& p) { return !p.noteLines.empty(); }));
  // root is still a creation index, so it goes through the same mapping as the records.
  made.largestFamilyRin = rinOf(root + 1);
  made.description.persons = std::move(maker.persons);
  made.description.families = std::move(maker.families);
  return made;
}

// The returned description is the one that was built, so a caller can compare the files with it.
BenchDatabase writeBenchDatabase(std::uint64_t seed, int size, const std::string& directory) {
  BenchDatabase made = describeBenchDatabase(seed, size);
  pafbuild::buildDatabase(made.description, directory);
  return made;
}

// Makes an existing NAME2.DAT at least the given number of bytes long; a file already that long
// gets nothing added. Existing records are not touched, so no link in them leads to the new ones.
// Throws std::runtime_error if the file cannot be opened or written.
void padNameFile(const std::string& directory, std::int64_t bytes) {
  constexpr std::size_t kRecord = 21;  // left link, 17 bytes of text, right link
  constexpr std::size_t kRecordsAtOnce = 4096;
  const std::string path = directory + (directory.empty() || directory.back() == '/' ? "" : "/") + "NAME2.DAT";
  // Opening for both reading and writing keeps the contents and fails when the file does not
  // exist.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  file.seekg(0, std::ios::end);
  auto length = static_cast<std::int64_t>(file.tellg());
  // Whole records from the first free slot on.
  auto record = static_cast<std::uint64_t>((length + kRecord - 1) / static_cast<std::int64_t>(kRecord));
  // Rounding up keeps the records aligned: a length of 100 gives record 5, at byte 105.
  file.seekp(static_cast<std::streamoff>(record * kRecord));
  length = static_cast<std::int64_t>(record * kRecord);
  std::vector<char> chunk(kRecord * kRecordsAtOnce, '\0');
  // Grows by whole chunks of 4096 * 21 = 86016 bytes, so the file can end up to nearly one chunk
  // past the requested size.
  while (length < bytes) {
    for (std::size_t r = 0; r < kRecordsAtOnce; ++r, ++record) {
      char text[18];
      // Six letters and a number padded to 11 places fill the 17 bytes exactly, and the remainder
      // keeps the number within 11 digits. The record number makes each text different.
      std::snprintf(text, sizeof text, "UNUSED%-11llu", static_cast<unsigned long long>(record % 100000000000ULL));
      // Copies 17 characters without the terminator, starting after the two-byte left link. Both
      // links keep the zeros the chunk was filled with.
      std::copy_n(text, 17, chunk.begin() + static_cast<std::ptrdiff_t>(r * kRecord + 2));
    }
    file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    length += static_cast<std::int64_t>(chunk.size());
  }
  // Pushes buffered bytes out first, so that a late write failure shows in the check below.
  file.flush();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace benchdb
