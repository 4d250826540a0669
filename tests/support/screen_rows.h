#pragma once
// A row of a text screen as the characters it shows, for the tests that read a screen back.
#include <string>

#include "platform/text_screen.h"

namespace merlix {

// The 80 characters of one row.
std::string rowText(const TextScreen& screen, int row);

}  // namespace merlix
