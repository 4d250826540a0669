#pragma once
// The framed menu every screen of the program uses.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace merlix {

enum class MenuMode : std::int16_t { DrawOnly = 0, WaitForKey = 1, Choose = 2 };
enum class EdgeLineType : std::int16_t { Blanks = 0, Single = 1, Double = 2 };

// The selection of a menu left with Escape.
constexpr std::int16_t kMenuEscaped = -1;
// The selection of a menu left with its extra key.
constexpr std::int16_t kMenuExtraKey = -2;

struct MenuWindow {
  MenuMode mode = MenuMode::Choose;
  EdgeLineType edgeLineType = EdgeLineType::Double;
  std::int16_t top = 1;
  std::int16_t left = 1;
  std::int16_t frameFg = 14;
  std::int16_t frameBg = 7;
  std::int16_t textFg = 0;
  std::int16_t textBg = 7;
  std::int16_t highlightFg = 15;
  std::int16_t highlightBg = 0;
  std::int16_t titleFg = 14;
  std::int16_t titleBg = 7;
  std::int16_t footerFg = 14;
  std::int16_t footerBg = 7;
  std::int16_t selection = 1;  // in: item to highlight first; out: the result
  // In Choose mode, an upper-case letter no item uses that leaves the menu with kMenuExtraKey,
  // for a choice shown beside the box; 0 for none.
  char extraKey = 0;
};

// A fault of the calling code (a menu that cannot be drawn): the message has been written on
// the screen, and the program must end at once.
struct MenuWindowFault {
  std::string message;
};

// Draws the menu and, in Choose mode, lets the user choose: selection is the item number from
// 1, or kMenuEscaped. In WaitForKey mode selection is the first key's code; otherwise 0.
void runMenuWindow(Console& console, MenuWindow& window, std::span<const std::string> items, std::string_view title,
                   std::string_view footer);

}  // namespace merlix
