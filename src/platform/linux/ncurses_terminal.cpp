#include "platform/linux/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "platform/key_codes.h"
#include "platform/linux/key_decoder.h"
#include "platform/linux/terminal_restore.h"
#include "platform/linux/terminal_strings.h"

namespace merlix {
namespace {

constexpr int kPollMs = 15;      // a poll waits this long so polling loops do not spin
constexpr int kSequenceMs = 25;  // the most time between the bytes of one key's sequence

const char kSizeNotice[] = "Please make the terminal at least 80 columns by 25 rows.";

}  // namespace

std::unique_ptr<NcursesTerminal> openTerminal(std::string& error) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // numbers in files are always written with a point
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "Merlix needs a terminal on its standard input and output.";
    return nullptr;
  }

  termios original{};
  ::tcgetattr(STDIN_FILENO, &original);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("Cannot use the terminal type \"") + (term ? term : "") + "\".";
    return nullptr;
  }

  std::unique_ptr<NcursesTerminal> terminal(new NcursesTerminal());
  terminal->cursesScreen_ = screen;
  const char* codeset = nl_langinfo(CODESET);
  const bool unicode = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  // cbreak rather than raw: Ctrl+C stays the user's way out, and ends the run cleanly below.
  cbreak();
  noecho();
  nonl();
  // Ctrl+S would freeze all output until Ctrl+Q and Ctrl+V would swallow the next key; a user
  // would take either for a hang, so both reach the program as plain keys instead.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
  }
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kSequenceMs);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  terminal->painter_ = CellPainter::start(unicode);
  curs_set(0);
  terminal->cursorState_ = 0;
  erase();

  armSignalRestore(original);
  // A terminal too small for the screen waits, with the notice, until the user enlarges it.
  if (terminal->tooSmall()) terminal->waitUntilLargeEnough();
  return terminal;
}

void restoreTerminalNow() {
  if (!disarmSignalRestore()) return;
  if (const char* endStyle = terminalString("Se")) putp(endStyle);
  curs_set(1);
  endwin();
  removeSignalHandlers();
}

NcursesTerminal::~NcursesTerminal() {
  restoreTerminalNow();
  delscreen(static_cast<SCREEN*>(cursesScreen_));
}

bool NcursesTerminal::tooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

void NcursesTerminal::present(const TextScreen& screen) {
  last_ = screen;
  if (tooSmall()) {
    if (shown_) showSizeNotice();
    return;
  }
  bool cursorChanged = !shown_ || shown_->cursorVisible != screen.cursorVisible ||
                       shown_->cursorShape != screen.cursorShape || shown_->row != screen.row ||
                       shown_->column != screen.column;
  if (shown_ && shown_->cells == screen.cells && !cursorChanged) return;

  // A larger terminal shows the screen in its middle, the rest blank.
  const int top = (LINES - kScreenRows) / 2;
  const int left = (COLS - kScreenColumns) / 2;
  if (!shown_) {
    erase();
    painter_.paint(screen, nullptr, top, left);
  } else {
    painter_.paint(screen, &*shown_, top, left);
  }
  int state = screen.cursorVisible ? (screen.cursorShape == CursorShape::Underline ? 1 : 2) : 0;
  if (state != cursorState_) {
    curs_set(state);
    cursorState_ = state;
  }
  move(top + screen.row - 1, left + screen.column - 1);
  refresh();
  // Where the terminal can set the cursor's style, insert mode shows an underline and
  // overwrite mode a block, as the visibility levels alone do not on most terminals.
  int style = screen.cursorShape == CursorShape::Underline ? 4 : 2;
  const char* setStyle = screen.cursorVisible && style != cursorStyle_ ? terminalString("Ss") : nullptr;
  if (setStyle != nullptr) {
    putp(tiparm(setStyle, style));
    std::fflush(stdout);
    cursorStyle_ = style;
  }
  shown_ = screen;
}

void NcursesTerminal::showSizeNotice() {
  curs_set(0);
  cursorState_ = 0;
  erase();
  mvaddnstr(0, 0, kSizeNotice, COLS);
  refresh();
  shown_.reset();
}

void NcursesTerminal::waitUntilLargeEnough() {
  while (tooSmall()) {
    showSizeNotice();
    wint_t ch = 0;
    timeout(-1);
    get_wch(&ch);  // keys typed meanwhile are dropped: the user cannot see the screen
  }
  if (!shown_) {
    clearok(stdscr, TRUE);
    present(last_);
  }
}

int NcursesTerminal::nextInput(int timeoutMs, bool& isFunctionKey) {
  timeout(timeoutMs);
  wint_t ch = 0;
  int result = get_wch(&ch);
  isFunctionKey = result == KEY_CODE_YES;
  if (result == ERR) return -1;
  return static_cast<int>(ch);
}

int NcursesTerminal::escapeSequence() {
  EscapeSequence sequence;
  for (;;) {
    bool function = false;
    // The first byte is there at once or not at all: curses waited its escape delay already.
    int next = nextInput(sequence.empty() ? 0 : kSequenceMs, function);
    if (next < 0 || function) return sequence.cut(function);
    if (std::optional<int> code = sequence.add(next)) return *code;
  }
}

// A terminal that went away without a hang-up signal would make every read fail at once and
// the key loops spin; it ends the run the way a hang-up does, whatever the signal mask.
static void endIfInputGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) endForLostTerminal();
}

int NcursesTerminal::readKey(bool wait) {
  for (;;) {
    if (tooSmall()) waitUntilLargeEnough();
    bool function = false;
    int ch = nextInput(wait ? -1 : kPollMs, function);
    if (ch < 0) {
      endIfInputGone();
      if (wait) continue;
      return key::kNone;
    }
    if (function) {
      if (ch == KEY_RESIZE) {
        shown_.reset();
        if (tooSmall())
          waitUntilLargeEnough();
        else {
          clearok(stdscr, TRUE);
          present(last_);
        }
        if (wait) continue;
        return key::kNone;
      }
      return functionKeyCode(ch);
    }
    if (ch == key::kEscape) return escapeSequence();
    return characterCode(static_cast<char32_t>(ch));
  }
}

void NcursesTerminal::tone(int, int) { beep(); }

void NcursesTerminal::bell() { beep(); }

}  // namespace merlix
