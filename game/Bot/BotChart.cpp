/*
 * Builds the chart as one string that each Add function appends to. Svg collects the legend first,
 * because the number of entries sets the picture's height, then Layout fixes the sizes that all
 * the later steps draw from. SVG paints in document order, so the order of the Add calls decides
 * what lies on top: grid, bars, target lines, legend. Mechanic names go through Escape before they
 * enter the markup.
 */
#include "game/Bot/BotChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "game/Bot/BotTable.h"

namespace {

// One decimal for coordinates and percentages alike, so 45 becomes "45.0".
std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Writes into a new string one character at a time, so the ampersands it adds are not escaped
// again. Double quotes are covered too, which lets the result stand inside a quoted attribute.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The comma depends on whether anything has been written yet, not on the position: "a" and "b"
// give "a, b", while an empty first part leaves no comma behind.
std::string Join(const std::vector<std::string>& parts)
{
    std::string s;
    for (const std::string& p : parts) {
        s += (s.empty() ? "" : ", ") + p;
    }
    return s;
}

// Both limits belong to the better colour: exactly 0.8 is green and exactly 0.25 is amber. The
// same two numbers stand in the title's text, the red bars' labels, the target lines and the
// footnote, so a change here has to be made there as well.
const char* BarColour(double rate)
{
    return rate >= 0.8 ? "#3a9d5d" : rate >= 0.25 ? "#e0a526" : "#d0453a";
}

} // namespace

namespace {

// Where everything goes: the plot's box, a bar per level, the legend's rows under it.
struct ChartLayout {
    int n = 0;
    double bar = 0;
    double left = 70, right = 50, top = 110, plotHeight = 300;
    double plotWidth = 0, width = 0;
    double legendTop = 0;
    int legendRows = 0;
    double height = 0;

    // SVG's y grows downwards, so a rate of 1 lies at the top, 110, and a rate of 0 at the bottom,
    // 410; 0.8 gives 110 + 300 * 0.2 = 170.
    double Y(double rate) const { return top + plotHeight * (1 - rate); }
    // The left edge of a level's column; callers add half a bar to reach its centre.
    double X(int k) const { return left + bar * k; }
};

// The legend of the flags: one entry per level that brings something in, in two columns.
std::vector<std::string> LegendEntries(const BotReport& report)
{
    std::vector<std::string> legend;
    for (const LevelReport& l : report.levels) {
        if (!l.introduces.empty()) {
            legend.push_back("level " + BotTable::LevelName(l.level) + ": " + Join(l.introduces));
        }
    }
    return legend;
}

ChartLayout Layout(const BotReport& report, size_t legendEntries)
{
    ChartLayout c;
    c.n = static_cast<int>(report.levels.size());
    // The bars share 900 units within limits: 30 levels get 30 each, 10 levels stop at 48 and 100
    // levels at 12, which makes the plot 1200 wide. The inner max keeps an empty report from
    // dividing by zero.
    c.bar = std::clamp(900.0 / std::max(1, c.n), 12.0, 48.0);
    c.plotWidth = c.bar * c.n;
    // Few levels still get the full 860: ten need only 70 + 480 + 50 = 600.
    c.width = std::max(860.0, c.left + c.plotWidth + c.right);
    c.legendTop = c.top + c.plotHeight + 70;
    // Rounded up so that two columns hold every entry: 5 entries take 3 rows, and the height
    // becomes 480 + 54 + 40 = 574.
    c.legendRows = static_cast<int>((legendEntries + 1) / 2);
    c.height = c.legendTop + 18.0 * c.legendRows + 40;
    return c;
}

// The picture's frame, its title and the line under it with the run's settings.
void AddTitle(std::string& svg, const ChartLayout& c, const BotReport& report, const BotOptions& options)
{
    const double left = c.left, width = c.width, height = c.height;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
           "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + Num(left) +
           "\" y=\"30\" font-size=\"20\" font-weight=\"bold\">Crate Sort: bot win rate per level</text>\n";
    // The options give the runs asked for per level, while the report gives the total behind the
    // overall rate. Rates are fractions, hence the factor of 100.
    std::string sub = std::to_string(options.runs) + " runs per level, at least " + Num(options.pace) +
                      " s between drops, boosts " + (options.boosts ? "on" : "off") + ", seed " +
                      std::to_string(options.seed) + "; overall " + Num(100 * report.WinRate()) + " % of " +
                      std::to_string(report.runs) + " runs won";
    svg += "<text x=\"" + Num(left) + "\" y=\"52\" font-size=\"13\" fill=\"#444\">" + Escape(sub) + "</text>\n";
    svg += "<text x=\"" + Num(left) +
           "\" y=\"72\" font-size=\"12\" fill=\"#444\">Bars: green at least 80 %, amber 25 to 80 %, red under 25 %. "
           "Blue flags: the level brings in a mechanic (listed below the chart).</text>\n";
}

void AddGridAndAxis(std::string& svg, const ChartLayout& c)
{
    const double left = c.left, top = c.top, plotHeight = c.plotHeight, plotWidth = c.plotWidth;
    auto y = [&](double rate) { return c.Y(rate); };
    // Grid and axis.
    for (int p = 0; p <= 100; p += 25) {
        double gy = y(p / 100.0);
        svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(gy) + "\" x2=\"" + Num(left + plotWidth) + "\" y2=\"" +
               Num(gy) + "\" stroke=\"#e4e4e4\"/>\n";
        // The text's y is its baseline, so 4 units down centres the label roughly on its line.
        svg += "<text x=\"" + Num(left - 8) + "\" y=\"" + Num(gy + 4) + "\" font-size=\"12\" text-anchor=\"end\">" +
               std::to_string(p) + " %</text>\n";
    }
    // The text is turned about its own origin first and then moved to 18, 260. With the two
    // transforms swapped, the move itself would be turned and the label would land elsewhere.
    svg += "<text transform=\"translate(18 " + Num(top + plotHeight / 2) +
           ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">runs won</text>\n";
}

void AddBars(std::string& svg, const ChartLayout& c, const BotReport& report)
{
    const int n = c.n;
    const double bar = c.bar, left = c.left, top = c.top, plotHeight = c.plotHeight, plotWidth = c.plotWidth;
    auto y = [&](double rate) { return c.Y(rate); };
    auto x = [&](int k) { return c.X(k); };
    // Bars, level numbers and mechanic flags.
    const int labelEvery = n <= 20 ? 1 : 5;
    for (int k = 0; k < n; ++k) {
        const LevelReport& l = report.levels[static_cast<size_t>(k)];
        // A level never won still shows a sliver, so it does not read as a level left out.
        double bx = x(k) + 1, bw = std::max(1.0, bar - 2), by = std::min(y(l.winRate), top + plotHeight - 2);
        // A rate of 0.5 starts at 260 and is 150 high; a rate of 0 would start at 410, is lifted
        // to 408 and so is 2 high.
        svg += "<rect x=\"" + Num(bx) + "\" y=\"" + Num(by) + "\" width=\"" + Num(bw) + "\" height=\"" +
               Num(top + plotHeight - by) + "\" fill=\"" + BarColour(l.winRate) + "\"><title>level " +
               BotTable::LevelName(l.level) + ": " + Num(100 * l.winRate) + " % of " + std::to_string(l.runs) +
               " runs won</title></rect>\n";
        if (l.winRate < 0.25) {
            svg += "<text x=\"" + Num(x(k) + bar / 2) + "\" y=\"" + Num(by - 4) +
                   "\" font-size=\"10\" fill=\"#b0332a\" text-anchor=\"middle\">" +
                   std::to_string(static_cast<int>(std::lround(100 * l.winRate))) + "%</text>\n";
        }
        // Counts positions in the report, not level numbers: with 23 levels the 1st, 5th, 10th,
        // 15th, 20th and 23rd are labelled.
        bool numbered = (k + 1) % labelEvery == 0 || k == 0 || k == n - 1;
        if (numbered) {
            svg += "<text x=\"" + Num(x(k) + bar / 2) + "\" y=\"" + Num(top + plotHeight + 16) +
                   "\" font-size=\"11\" text-anchor=\"middle\">" + Escape(BotTable::LevelName(l.level)) + "</text>\n";
        }
        if (!l.introduces.empty()) {
            double fx = x(k) + bar / 2;
            svg += "<line x1=\"" + Num(fx) + "\" y1=\"" + Num(top - 14) + "\" x2=\"" + Num(fx) + "\" y2=\"" +
                   Num(top + plotHeight) + "\" stroke=\"#5b6fd6\" stroke-dasharray=\"2 3\"/>\n";
            // The path starts at the flag's tip, goes up and left, then 8 to the right and closes,
            // which makes a triangle pointing down at the plot. Its title element carries the
            // names that a viewer can show on hover.
            svg += "<path d=\"M" + Num(fx) + " " + Num(top - 4) + " l-4 -8 h8 z\" fill=\"#5b6fd6\"><title>level " +
                   Escape(BotTable::LevelName(l.level)) + ": " + Escape(Join(l.introduces)) + "</title></path>\n";
        }
    }
    svg += "<text x=\"" + Num(left + plotWidth / 2) + "\" y=\"" + Num(top + plotHeight + 36) +
           "\" font-size=\"13\" text-anchor=\"middle\">level</text>\n";
}

void AddTargets(std::string& svg, const ChartLayout& c)
{
    const double left = c.left, top = c.top, plotHeight = c.plotHeight, plotWidth = c.plotWidth;
    auto y = [&](double rate) { return c.Y(rate); };
    // Targets.
    for (auto [rate, colour, label] : {std::tuple{0.8, "#2f7d4a", "80 %"}, std::tuple{0.25, "#b0332a", "25 %"}}) {
        svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(y(rate)) + "\" x2=\"" + Num(left + plotWidth) + "\" y2=\"" +
               Num(y(rate)) + "\" stroke=\"" + colour + "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
        svg += "<text x=\"" + Num(left + plotWidth + 4) + "\" y=\"" + Num(y(rate) + 4) + "\" font-size=\"11\" fill=\"" +
               colour + "\">" + label + "</text>\n";
    }
    // The base line is drawn again in dark over the feet of the bars, which have covered the pale
    // grid line at 0 %.
    svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(top + plotHeight) + "\" x2=\"" + Num(left + plotWidth) +
           "\" y2=\"" + Num(top + plotHeight) + "\" stroke=\"#333\"/>\n";
}

void AddLegend(std::string& svg, const ChartLayout& c, const std::vector<std::string>& legend)
{
    const int legendRows = c.legendRows;
    const double left = c.left, right = c.right, width = c.width, height = c.height, legendTop = c.legendTop;
    svg += "<text x=\"" + Num(left) + "\" y=\"" + Num(legendTop - 16) +
           "\" font-size=\"13\" font-weight=\"bold\">Where each mechanic first appears</text>\n";
    const double column = (width - left - right) / 2;
    // The row count is 0 only for an empty legend, and then the loop does not run, so the
    // divisions below never meet a zero.
    for (size_t e = 0; e < legend.size(); ++e) {
        // Entries fill the left column downwards before the right one. With 5 entries in 3 rows,
        // the last has e = 4: column 1, row 1, so in a picture 860 wide it lies at 70 + 370 = 440
        // across and 480 + 18 = 498 down.
        double lx = left + column * static_cast<double>(e / static_cast<size_t>(legendRows));
        double ly = legendTop + 18.0 * static_cast<double>(e % static_cast<size_t>(legendRows));
        svg += "<path d=\"M" + Num(lx + 4) + " " + Num(ly) + " l-4 -8 h8 z\" fill=\"#5b6fd6\"/>\n";
        svg += "<text x=\"" + Num(lx + 14) + "\" y=\"" + Num(ly) + "\" font-size=\"12\">" + Escape(legend[e]) +
               "</text>\n";
    }
    svg += "<text x=\"" + Num(left) + "\" y=\"" + Num(height - 14) +
           "\" font-size=\"11\" fill=\"#444\">Dashed lines: 80 % (the first levels should clear it) and 25 % (every "
           "level should clear it).</text>\n";
}

} // namespace

std::string BotChart::Svg(const BotReport& report, const BotOptions& options)
{
    std::vector<std::string> legend = LegendEntries(report);
    // The count has to come from the same list that AddLegend gets, since its rows and columns are
    // worked out from it.
    ChartLayout c = Layout(report, legend.size());
    std::string svg;
    AddTitle(svg, c, report, options);
    AddGridAndAxis(svg, c);
    AddBars(svg, c, report);
    // Drawn after the bars so that the dashed marks stay visible across them.
    AddTargets(svg, c);
    AddLegend(svg, c, legend);
    svg += "</svg>\n";
    return svg;
}
