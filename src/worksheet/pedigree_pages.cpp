/*
 * Turns finished pedigree charts into drawn pages of strokes and texts, without reading the
 * database. pedigreeDocument has chartPage lay out a page for each chart, then addIndexPages
 * append the index behind them. The layout constants build on one another: box size follows from
 * text size and line count, canvas size from box size. Boxes and joining lines both take their
 * positions from chartBoxFrame, so they stay aligned when a constant changes. No state is kept
 * between calls.
 */
#include "worksheet/pedigree_pages.h"

#include <algorithm>

namespace merlix {
namespace {

constexpr double kTextSize = 6;
constexpr double kAdvance = kTextSize * kDrawnAdvance;
constexpr double kLine = 7.5;
constexpr double kHeadingSize = 9;
constexpr std::size_t kBoxColumns = 48;  // characters a box line holds before it is narrowed
constexpr double kPadding = 2;
constexpr double kBoxWidth = kBoxColumns * kAdvance + 2 * kPadding;
// The most boxLines gives: four fixed lines, the marriage, and one chart reference, since only
// boxes 8 to 15 continue and only box 1 has a "from" line. A further line would run out of the
// frame.
constexpr int kBoxLines = 6;
constexpr double kBoxHeight = kBoxLines * kLine + 2 * kPadding;
constexpr double kGap = 22;               // between the columns: the box numbers and the joining lines
constexpr double kLeftRoom = 14;          // before box 1, for its number
constexpr double kChartTop = 28;          // below the heading
constexpr double kSlot = kBoxHeight + 6;  // of a box in the fourth column
constexpr double kCanvasWidth = kLeftRoom + 4 * kBoxWidth + 3 * kGap;
// Eight slots of 55 end at 468 and box 15 itself at 465; the last 22 units leave room for the
// foot, written at 486.
constexpr double kCanvasHeight = kChartTop + 8 * kSlot + 22;
// The last line stands at 28 + 56 * 7.5 = 448, within the canvas height of 490. Raise this only
// while that holds.
constexpr std::size_t kIndexLines = 56;  // a page

constexpr std::string_view kUnknownName = "___________________________";

// The column of a box, from 0, found by halving down to box 1: 5, 2, 1 gives 2.
int levelOf(int box) {
  int level = 0;
  for (; box > 1; box /= 2) ++level;
  return level;
}

// Text longer than room characters is narrowed to fit, not cut: 60 characters in a room of 48 get
// a width scale of 0.8. A room of 0 leaves the width alone. Bytes count as characters, which holds
// for code page 437.
DrawnText textAt(double x, double y, std::string text, double size = kTextSize, std::size_t room = 0) {
  DrawnText drawn{x, y, size, 1, std::move(text)};
  if (room > 0 && drawn.text.size() > room)
    drawn.widthScale = static_cast<double>(room) / static_cast<double>(drawn.text.size());
  return drawn;
}

std::string placeText(std::string_view lead, const ChartPlace& place) {
  return std::string(lead) + std::to_string(place.chart) + ", box " + std::to_string(place.box);
}

void addHeading(DrawnPage& page, const std::string& title, const ChartHeading& heading) {
  page.texts.push_back(textAt(0, 12, title, kHeadingSize));
  const std::string right = heading.databaseName + "   " + heading.today;
  const double width = static_cast<double>(right.size()) * kDrawnAdvance * kHeadingSize;
  page.texts.push_back(textAt(kCanvasWidth - width, 12, right, kHeadingSize));
}

void addBox(DrawnPage& page, const PedigreeChart& chart, int k) {
  const BoxFrame frame = chartBoxFrame(k);
  const double right = frame.x + frame.width, bottom = frame.y + frame.height;
  page.lines.push_back({frame.x, frame.y, right, frame.y});
  page.lines.push_back({right, frame.y, right, bottom});
  page.lines.push_back({right, bottom, frame.x, bottom});
  page.lines.push_back({frame.x, bottom, frame.x, frame.y});
  const std::string number = std::to_string(k);
  // Set back by its own width, so that one or two digits alike end 2 units before the box. It
  // stands level with the first text line, clear of the joining line that enters at half height.
  page.texts.push_back(textAt(frame.x - 2 - static_cast<double>(number.size()) * kAdvance, frame.y + kLine, number));
  const std::vector<std::string> lines = boxLines(chart, k);
  for (std::size_t i = 0; i < lines.size(); ++i)
    page.texts.push_back(textAt(frame.x + kPadding, frame.y + kPadding + (static_cast<double>(i) + 1) * kLine - 1.8,
                                lines[i], kTextSize, kBoxColumns));
}

// The child's box joined to its parents' boxes: out of its right side, up and down between
// the columns, into the left side of each.
void addJoin(DrawnPage& page, int child) {
  const BoxFrame from = chartBoxFrame(child), father = chartBoxFrame(2 * child), mother = chartBoxFrame(2 * child + 1);
  const double x = from.x + from.width, y = from.y + from.height / 2, middle = x + kGap / 2;
  const double fatherY = father.y + father.height / 2, motherY = mother.y + mother.height / 2;
  page.lines.push_back({x, y, middle, y});
  // One stroke from father to mother also meets the child's line, because the child's middle lies
  // halfway between theirs.
  page.lines.push_back({middle, fatherY, middle, motherY});
  page.lines.push_back({middle, fatherY, father.x, fatherY});
  page.lines.push_back({middle, motherY, mother.x, motherY});
}

DrawnPage chartPage(const PedigreeChart& chart, const ChartHeading& heading) {
  DrawnPage page{kCanvasWidth, kCanvasHeight, {}, {}};
  addHeading(page, "Pedigree chart " + std::to_string(chart.number), heading);
  for (int k = 1; k <= kChartBoxes; ++k) {
    if (chart.at(k).kind == BoxKind::Absent) continue;
    addBox(page, chart, k);
    // Boxes 8 to 15 have no parents on this chart, and the bound also keeps at() within the array.
    // Empty parents are still joined; Absent ones are not.
    if (2 * k + 1 <= kChartBoxes && chart.at(2 * k).kind != BoxKind::Absent) addJoin(page, k);
  }
  if (const std::string foot = chartFoot(chart); !foot.empty())
    page.texts.push_back(textAt(0, kCanvasHeight - 4, foot, kTextSize + 1));
  return page;
}

void addIndexPages(DrawnDocument& document, const PedigreeCharts& charts, const ChartHeading& heading) {
  const std::size_t room = static_cast<std::size_t>(kCanvasWidth / kAdvance);
  for (std::size_t first = 0; first < charts.index.size(); first += kIndexLines) {
    // The reference lasts only until the next page is added, so it is taken anew for each page. An
    // empty index adds no page.
    DrawnPage& page = document.pages.emplace_back(DrawnPage{kCanvasWidth, kCanvasHeight, {}, {}});
    addHeading(page, "Index", heading);
    const std::size_t end = std::min(charts.index.size(), first + kIndexLines);
    for (std::size_t i = first; i < end; ++i)
      page.texts.push_back(textAt(0, kChartTop + static_cast<double>(i - first + 1) * kLine, indexLine(charts.index[i]),
                                  kTextSize, room));
  }
}

}  // namespace

// A column of 2^level boxes shares the height of eight slots evenly, each box centred in its
// share. Box 5 is level 2, within 1: span 110, middle 28 + 1.5 * 110 = 193, top 168.5. Boxes 4 and
// 5 have middles 83 and 193, whose mean 138 is the middle of box 2.
BoxFrame chartBoxFrame(int box) {
  const int level = levelOf(box);
  const int within = box - (1 << level);
  const double span = kSlot * 8 / (1 << level);
  const double middle = kChartTop + (within + 0.5) * span;
  return BoxFrame{kLeftRoom + level * (kBoxWidth + kGap), middle - kBoxHeight / 2, kBoxWidth, kBoxHeight};
}

BoxFrame chartCanvas() { return BoxFrame{0, 0, kCanvasWidth, kCanvasHeight}; }

std::vector<std::string> boxLines(const PedigreeChart& chart, int k) {
  const ChartBox& box = chart.at(k);
  std::vector<std::string> lines;
  switch (box.kind) {
    case BoxKind::Absent: return lines;
    // Returns at once, so a repeated person shows no events, marriage or continuation here, only
    // where to find them.
    case BoxKind::Repeated: return {box.name, "RIN " + std::to_string(box.rin), placeText("see chart ", box.first)};
    case BoxKind::Empty: lines = {std::string(kUnknownName), "RIN ______", "b." + box.birth, "d." + box.death}; break;
    case BoxKind::Person:
      lines = {box.name, "RIN " + std::to_string(box.rin), "b." + box.birth, "d." + box.death};
      break;
  }
  if (box.hasMarriage) lines.push_back("m." + box.marriage);
  if (box.continuedOn != 0) lines.push_back("continued on chart " + std::to_string(box.continuedOn));
  if (k == 1 && chart.from) lines.push_back(placeText("from chart ", *chart.from));
  return lines;
}

std::string chartFoot(const PedigreeChart& chart) {
  if (!chart.from) return {};
  return "No. 1 on this chart is the same as no. " + std::to_string(chart.from->box) + " on chart " +
         std::to_string(chart.from->chart);
}

DrawnDocument pedigreeDocument(const PedigreeCharts& charts, const ChartHeading& heading) {
  DrawnDocument document;
  document.title = "Merlix pedigree charts: " + heading.databaseName;
  document.pages.reserve(charts.charts.size() + charts.index.size() / kIndexLines + 1);
  for (const PedigreeChart& chart : charts.charts) {
    // The page count before the chart is added is the 0-based index of its page, so the bookmark
    // must be made first.
    document.bookmarks.push_back(
        {"Chart " + std::to_string(chart.number) + ": " + chart.at(1).name, document.pages.size()});
    document.pages.push_back(chartPage(chart, heading));
  }
  addIndexPages(document, charts, heading);
  return document;
}

}  // namespace merlix
