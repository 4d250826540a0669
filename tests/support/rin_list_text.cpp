/*
 * Hands one whole text to the shell's RIN readers: a list is scanned, then finished so that what
 * the scan still holds is added, while an argument with a fault gives no list.
 */
#include "support/rin_list_text.h"

namespace merlix {

std::vector<std::int32_t> parseRinList(std::string_view text) {
  RinTextScan scan;
  std::vector<RinListItem> items;
  scanRinText(scan, text, items);
  finishRinText(scan, items);
  std::vector<std::int32_t> rins;
  rins.reserve(items.size());
  for (const RinListItem& item : items) rins.push_back(item.rin);
  return rins;
}

std::optional<std::vector<std::int32_t>> parseRinArgument(std::string_view text) {
  RinArgument argument = readRinArgument(text);
  if (!argument.fault.empty()) return std::nullopt;
  return std::move(argument.rins);
}

}  // namespace merlix
