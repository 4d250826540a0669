// The start-up yardstick: a C++ program that does nothing, linked with ncursesw and the C++
// library as Merlix is. The calls are never made; they keep both among the needed libraries.
#include <ncursesw/curses.h>

#include <iostream>

int main(int argc, char**) {
  if (argc > 1000) {
    initscr();
    endwin();
    std::cout << curses_version() << "\n";
  }
  return 0;
}
