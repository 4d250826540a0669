// The pedigree charts (--chart) of the benchmark database's deepest ancestry, and 1,000 charts
// of one long line, each against a yardstick: cairo drawing the same boxes and texts once,
// straight through its own text calls, into a document in memory. The case is the whole run:
// the database read, the charts laid out, drawn and the file written.
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "builder/paf_builder.h"
#include "database/database_reading.h"
#include "database/lineage.h"
#include "database/records.h"
#include "platform/drawn_pages.h"
#include "platform/text_encoding.h"
#include "shell/batch.h"
#include "shell/command_line.h"
#include "support/host_files.h"
#include "worksheet/pedigree_charts.h"
#include "worksheet/pedigree_pages.h"

namespace merlix::bench {
namespace {

// The words vector is complete before the first data() is taken: argv points into its strings, and
// growing it afterwards could move them and leave those pointers dangling.
CommandLine chartCommandLine(const std::string& typed, const std::string& file, std::int32_t rin) {
  std::vector<std::string> words{"merlix", "--chart", file, "--ancestors", std::to_string(rin), "--paper", "a4", typed};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The stream writer cairo calls with each piece of the PDF. The closure is the string given when
// the surface was made, so that string must live until the surface is finished.
cairo_status_t keepBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The yardstick: every line and text of the document drawn with cairo's own calls, once.
struct Yardstick {
  struct Text {
    double x, y, size;
    std::string utf8;
  };
  struct Page {
    double width, height;
    SheetPlacement place;
    std::vector<DrawnLine> lines;
    std::vector<Text> texts;
  };
  std::vector<Page> pages;

  // Placement and the conversion to UTF-8 are done here, once, so that draw() spends its time in
  // cairo alone. The paper must stay the same as the --paper of chartCommandLine, or the two sides
  // would draw on different sheets.
  explicit Yardstick(const DrawnDocument& document) {
    const PaperSize paper = *paperNamed("a4");
    for (const DrawnPage& page : document.pages) {
      Page& drawn = pages.emplace_back(Page{page.width, page.height, placeDrawing(page, paper), page.lines, {}});
      for (const DrawnText& text : page.texts)
        drawn.texts.push_back({text.x, text.y, text.size, glyphsToUtf8(text.text)});
    }
  }

  // Makes a complete new document on each call and keeps nothing but its length, so one yardstick
  // can be drawn again in every iteration.
  std::size_t draw() const {
    std::string bytes;
    // The 72 by 72 points are only a starting size: each page sets its own before anything is
    // drawn on it, as cairo requires.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(keepBytes, &bytes, 72, 72);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const Page& page : pages) {
      cairo_pdf_surface_set_size(surface, page.place.pageWidth, page.place.pageHeight);
      cairo_save(cr);
      // The move comes before the scaling, so the offset is in points of the sheet: at a scale of
      // 0.5 an x of 18 stays 18 points, where the other order would make it 9.
      cairo_translate(cr, page.place.x, page.place.y);
      cairo_scale(cr, page.place.scale, page.place.scale);
      // Set in the drawing's units, so it shrinks with the page: at a scale of 0.5 a line comes
      // out 0.3 points wide.
      cairo_set_line_width(cr, 0.6);
      for (const DrawnLine& line : page.lines) {
        cairo_move_to(cr, line.x1, line.y1);
        cairo_line_to(cr, line.x2, line.y2);
      }
      // One stroke draws all the lines of the page gathered in the path, and empties the path
      // before the texts.
      cairo_stroke(cr);
      for (const Text& text : page.texts) {
        cairo_set_font_size(cr, text.size);
        cairo_move_to(cr, text.x, text.y);
        cairo_show_text(cr, text.utf8.c_str());
      }
      // Undoes this page's move and scaling, which would otherwise add up with those of the next
      // page.
      cairo_restore(cr);
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through keepBytes, so the length of bytes is
    // complete only after this.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes.size();
  }
};

DrawnDocument documentOf(const Database& database, std::int32_t rin) {
  const DatabaseReading reading(database);
  return pedigreeDocument(pedigreeCharts(database, rin, kEveryGeneration), {"BENCH", "04 Jan 2027"});
}

// The parameters typed and database must name the same database: the case opens the first through
// its command line, while the yardstick is laid out from the second, before any timing.
void runChartPair(benchmark::State& state, const std::string& title, const std::string& typed, const Database& database,
                  std::int32_t rin) {
  const std::string file = scratchPath("charts.pdf");
  const CommandLine command = chartCommandLine(typed, file, rin);
  const Yardstick yardstick(documentOf(database, rin));
  int status = 0;
  Pair pair;
  pair.title = title;
  pair.against = "cairo drawing the same boxes and texts once";
  pair.goal = 2;
  pair.prepare = [&] { ::unlink(file.c_str()); };
  // Failures are gathered with |=, so a later good run cannot hide an earlier bad one.
  pair.runCase = [&] { status |= runBatch(command, testing::hostFiles()); };
  pair.runBaseline = [&] { benchmark::DoNotOptimize(yardstick.draw()); };
  runPair(state, pair);
  state.counters["charts"] = static_cast<double>(yardstick.pages.size());
  if (status != 0) state.SkipWithError("a chart run failed");
}

// The individual of the benchmark database with the most ancestors.
std::int32_t deepestAncestry(const Database& database) {
  const DatabaseReading reading(database);
  std::int32_t deepest = 1;
  std::size_t most = 0;
  for (std::int32_t rin = 1; rin <= database.individualCount; ++rin) {
    const std::size_t count = ancestors(database, rin, kEveryGeneration).size();
    // A strict comparison, so the lowest RIN wins a tie, and RIN 1 is the answer when nobody has
    // ancestors.
    if (count > most) {
      most = count;
      deepest = rin;
    }
  }
  return deepest;
}

void BM_ChartsOfTheDeepestAncestry(benchmark::State& state) {
  const BenchFiles& db = benchDatabase();
  runChartPair(state, "charts of the deepest ancestry of the database", db.typed, db.database,
               deepestAncestry(db.database));
}
BENCHMARK(BM_ChartsOfTheDeepestAncestry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A line of 3,000 fathers, each with a wife whose parents are not known: three generations go
// on from chart to chart through box 8, so RIN 1's charts are 1,000.
void BM_ThousandCharts(benchmark::State& state) {
  constexpr int kGenerations = 3000;
  std::string description;
  for (int g = 0; g < kGenerations; ++g) {
    // Men take the odd RINs and their wives the even ones: generation 0 is 1 and 2, generation
    // 2999 is 5999 and 6000.
    const int man = 2 * g + 1;
    description += "person " + std::to_string(man) + "\n name Given" + std::to_string(g) + " /Line/\n sex M\n" +
                   " birth 1 JAN 1900 @ Ashgrove, Dunmore, Ohio, USA\nperson " + std::to_string(man + 1) +
                   "\n name Wife" + std::to_string(g) + " /Other/\n";
  }
  // Family g + 1 joins the couple of generation g + 1 as parents of the man of generation g:
  // family 1 has husband 3, wife 4 and child 1. The loop stops one short because the last couple,
  // 5999 and 6000, has no parents to name.
  for (int g = 0; g + 1 < kGenerations; ++g)
    description += "family " + std::to_string(g + 1) + "\n husband " + std::to_string(2 * g + 3) + "\n wife " +
                   std::to_string(2 * g + 4) + "\n children " + std::to_string(2 * g + 1) + "\n";
  const std::string dir = scratchPath("line") + "/";
  pafbuild::buildDatabase(description, dir);
  Database database = testing::hostDatabase(dir);
  readRecordCounts(database);
  runChartPair(state, "1,000 charts of one long line", dir, database, 1);
}
BENCHMARK(BM_ThousandCharts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace merlix::bench
