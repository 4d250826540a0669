#pragma once
// The paper a PDF page is made for: its name and its size in points. The paper of a run is the
// one asked for on the command line, else the system's paper as Debian keeps it (the PAPERSIZE
// environment variable, then the papersize file read by libpaper's rules), else Letter. A CUPS
// queue that prints PDF says its own paper with its default media.
#include <optional>
#include <string>
#include <string_view>

namespace merlix {

struct PaperSize {
  std::string_view name;  // as the command line takes it: a4, letter, legal, a5
  double width = 0;       // points
  double height = 0;
};

inline constexpr PaperSize kLetterPaper{"letter", 612, 792};

// The names the command line takes, for messages: "a4|letter|legal|a5".
std::string_view paperNames();

// The paper of a name, in any case; nullopt for a paper this program does not make.
std::optional<PaperSize> paperNamed(std::string_view name);

// The paper named in the text of a papersize file: the first word that is not in a comment (a
// line whose first non-blank is '#'); empty when there is none.
std::string papersizeFileWord(std::string_view text);

// The system's paper from what the machine says: the PAPERSIZE value when it is set and not
// empty, else the papersize file's word, else Letter. A name this program does not know falls
// through to the next.
PaperSize choosePaper(std::optional<std::string_view> environment, std::optional<std::string_view> papersizeFile);

// The paper of a CUPS media name ("iso_a4_210x297mm", "na_letter_8.5x11in", "A4", ...);
// nullopt when it names none of ours.
std::optional<PaperSize> paperOfMedia(std::string_view media);

inline constexpr const char* kSystemPapersizeFile = "/etc/papersize";

// The system's paper: PAPERSIZE, then the file PAPERCONF names or papersizeFile, then Letter.
// Defined by the Linux side.
PaperSize systemPaper(const std::string& papersizeFile = kSystemPapersizeFile);

}  // namespace merlix
