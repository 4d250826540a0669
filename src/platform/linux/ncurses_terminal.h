#pragma once
// The real terminal: the 80x25 text screen painted with ncursesw in the middle of the user's
// terminal (following it when it is resized), keys read and turned into the program's key
// codes, the speaker as the bell. A terminal smaller than 80x25 shows a notice until it is
// made large enough.
// While one is open, fatal signals restore the terminal before the program ends.
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/cell_painter.h"
#include "platform/terminal.h"

namespace merlix {

class NcursesTerminal : public Terminal {
 public:
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  int readKey(bool wait) override;
  void present(const TextScreen& screen) override;
  void tone(int hz, int ticks) override;
  void bell() override;

 private:
  friend std::unique_ptr<NcursesTerminal> openTerminal(std::string& error);
  NcursesTerminal() = default;

  int nextInput(int timeoutMs, bool& isFunctionKey);
  int escapeSequence();
  void waitUntilLargeEnough();
  void showSizeNotice();
  bool tooSmall() const;

  void* cursesScreen_ = nullptr;  // the SCREEN of newterm
  CellPainter painter_;
  std::optional<TextScreen> shown_;  // what the terminal shows now; nothing after a resize
  TextScreen last_{};                // the last screen the program presented
  int cursorState_ = -1;             // curs_set value in force
  int cursorStyle_ = -1;             // DECSCUSR style in force
};

// Opens the terminal on standard input and output. Gives nothing and an explanation when
// there is no usable terminal; nothing has been drawn then. A terminal smaller than 80
// columns by 25 rows shows the size notice and returns once it has been enlarged (Ctrl+C
// still ends the program meanwhile).
std::unique_ptr<NcursesTerminal> openTerminal(std::string& error);

// Puts the terminal back into the state it was found in, at once; for fatal paths that end
// the program without unwinding to the terminal's owner. Harmless when none is open.
void restoreTerminalNow();

}  // namespace merlix
