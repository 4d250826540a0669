// The yardstick of the PDF goals in tools/bench-goals.sh: the pages of a printout drawn once with
// cairo into one PDF, in the plain way, with nothing else done. SHEETS is what the program printed
// to a file (--print --printer FILE): its sheets end at each form-feed line, its lines at each
// line end. Each sheet is a block of 66 lines at 6 lines per inch and of 80 columns (or its widest
// line) at 10 characters per inch, centred on A4 and scaled down to fit a quarter-inch border; a
// sheet of more lines runs on over the next pages. Each line is drawn as one run of glyphs in
// DejaVu Sans Mono, one character to a column, with its text kept so it can be copied out.
//
//   merlix_cairo_pages SHEETS OUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kColumn = 72.0 / 10.0;
constexpr double kLine = 72.0 / 6.0;
constexpr double kBorder = 72.0 / 4.0;
constexpr double kA4Width = 595.2755905511812;
constexpr double kA4Height = 841.8897637795276;
constexpr int kSheetLines = 66;
constexpr int kSheetColumns = 80;

bool readWhole(const char* path, std::string& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[1 << 16];
  ssize_t got = 0;
  while ((got = ::read(fd, block, sizeof block)) > 0) bytes.append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return got == 0;
}

// The bytes as UTF-8, those above ASCII taken as Latin-1: enough for a yardstick's cost.
std::string utf8Of(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

std::vector<std::string_view> split(std::string_view bytes, std::string_view end) {
  std::vector<std::string_view> pieces;
  while (!bytes.empty()) {
    const std::size_t at = bytes.find(end);
    if (at == std::string_view::npos) {
      pieces.push_back(bytes);
      break;
    }
    pieces.push_back(bytes.substr(0, at));
    bytes.remove_prefix(at + end.size());
  }
  return pieces;
}

struct Font {
  cairo_matrix_t matrix{};
  double baseline = 0;
};

Font chooseFont(cairo_t* cr) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  constexpr double kProbe = 100;
  cairo_matrix_t probe{kProbe, 0, 0, kProbe, 0, 0};
  cairo_set_font_matrix(cr, &probe);
  cairo_text_extents_t zero{};
  cairo_text_extents(cr, "0", &zero);
  const double size = kColumn / zero.x_advance * kProbe;
  Font font;
  font.matrix = cairo_matrix_t{size, 0, 0, size, 0, 0};
  cairo_set_font_matrix(cr, &font.matrix);
  cairo_font_extents_t extents{};
  cairo_font_extents(cr, &extents);
  font.baseline = (kLine - (extents.ascent + extents.descent)) / 2 + extents.ascent;
  return font;
}

void drawLine(cairo_t* cr, std::string_view line, double y) {
  const std::string text = utf8Of(line);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_text_to_glyphs(font, 0, y, text.data(), static_cast<int>(text.size()), &glyphs, &count,
                                       &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
    return;
  for (int i = 0; i < count; ++i) glyphs[i].x = i * kColumn;
  cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs, count, clusters, clusterCount, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void drawSheet(cairo_t* cr, const Font& font, std::string_view sheet) {
  std::vector<std::string_view> lines = split(sheet, "\r\n");
  std::size_t columns = kSheetColumns;
  for (const std::string_view line : lines) columns = std::max(columns, line.size());
  const double width = static_cast<double>(columns) * kColumn;
  const double height = kSheetLines * kLine;
  const double scale = std::min({1.0, (kA4Width - 2 * kBorder) / width, (kA4Height - 2 * kBorder) / height});
  std::size_t first = 0;
  do {
    cairo_save(cr);
    cairo_translate(cr, (kA4Width - width * scale) / 2, (kA4Height - height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_font_matrix(cr, &font.matrix);
    const std::size_t end = std::min(lines.size(), first + kSheetLines);
    for (std::size_t i = first; i < end; ++i)
      if (!lines[i].empty()) drawLine(cr, lines[i], static_cast<double>(i - first) * kLine + font.baseline);
    cairo_restore(cr);
    cairo_show_page(cr);
    first = end;
  } while (first < lines.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string bytes;
  if (argc != 3 || !readWhole(argv[1], bytes)) {
    std::fprintf(stderr, "usage: merlix_cairo_pages SHEETS OUT.pdf (SHEETS readable)\n");
    return 2;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], kA4Width, kA4Height);
  cairo_t* cr = cairo_create(surface);
  const Font font = chooseFont(cr);
  std::vector<std::string_view> sheets = split(bytes, "\f\r\n");
  for (const std::string_view sheet : sheets) drawSheet(cr, font, sheet);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "merlix_cairo_pages: %s\n", cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
