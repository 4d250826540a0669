#pragma once
// The pages of the pedigree charts: one canvas a chart, the fifteen boxes in four columns left
// to right (box 1 alone, its parents, grandparents and great-grandparents), each child's box
// joined by lines to its father's box above and its mother's box below; the chart's number,
// the database and the day at its top; at its foot, on a continued chart, where its box 1
// stands before. Index pages follow, the persons drawn in index order. Each chart has its
// bookmark, "Chart N: NAME".
#include <string>

#include "platform/drawn_pages.h"
#include "worksheet/pedigree_charts.h"

namespace merlix {

struct ChartHeading {
  std::string databaseName;  // the database's directory name
  std::string today;         // as the worksheet writes it
};

// Where box k (1 to 15) stands on a chart's canvas.
struct BoxFrame {
  double x = 0, y = 0, width = 0, height = 0;
};
BoxFrame chartBoxFrame(int box);
// The canvas of every page, charts and index alike.
BoxFrame chartCanvas();

// The lines of text of a box, top to bottom, in code page 437.
std::vector<std::string> boxLines(const PedigreeChart& chart, int box);

// "No. 1 on this chart is the same as no. K on chart M"; empty for a chart not continued.
std::string chartFoot(const PedigreeChart& chart);

DrawnDocument pedigreeDocument(const PedigreeCharts& charts, const ChartHeading& heading);

}  // namespace merlix
