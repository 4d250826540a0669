/*
 * Supplies a fixed family as a builder description, and a variant with one more line at the top of
 * a chosen record's block.
 */
#include "support/ash_family.h"

#include <stdexcept>

namespace merlix::testing {

std::string ashFamily() {
  return R"(
person 1
  name Al /Ash/
  sex M
person 2
  name Bea /Birch/
person 3
  name Cy /Ash/
  sex M
person 4
  name Di /Dale/
person 5
  name Ed /Ash/
person 6
  name Fa /Ash/
  sex M
family 1
  husband 1
  wife 2
  children 3
family 2
  husband 3
  wife 4
  children 5
family 3
  husband 6
  children 1
)";
}

std::string ashFamilyWith(std::string_view record, std::string_view line) {
  std::string description = ashFamily();
  // The newlines on both sides make this match a whole unindented line; the description itself
  // opens with one, so "person 1" is found too.
  std::string head(1, '\n');
  head.append(record).push_back('\n');
  const std::size_t at = description.find(head);
  if (at == std::string::npos) throw std::invalid_argument("the Ash family has no record named in the test");
  std::string added(2, ' ');
  added.append(line).push_back('\n');
  description.insert(at + head.size(), added);
  return description;
}

}  // namespace merlix::testing
