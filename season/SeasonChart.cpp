/*
 * Collects rating points per player as games are played and draws them as an SVG line chart with a
 * legend. Record is meant to run as the report of Season::Play, once the game is applied, since it
 * reads the new rating and the raised game count from the season. Points are stored under the
 * player's index in Season::Players(), so Svg must be given the same season that was recorded. Svg
 * picks the players, fits both axes to their points, then writes grid, ticks, lines and legend.
 */
#include "SeasonChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace ladder {

namespace {

constexpr int kWidth = 1000, kHeight = 540;
// In pixels, with y growing downwards. The legend starts at x = 780, right of this box.
constexpr int kLeft = 72, kRight = 760, kTop = 48, kBottom = 480;  // the plot's box
constexpr const char* kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t kColourCount = sizeof kColours / sizeof kColours[0];
constexpr std::size_t kLegendName = 16;  // characters

// A name is the players' own text: written as character data, never markup.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Quotes are replaced as well, so the result also fits inside an attribute value.
            case '\'': out += "&apos;"; break;
            // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative
            // and would be taken for control characters.
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') out += ' ';
                else out += c;
        }
    }
    return out;
}

// A step of 1, 2 or 5 times a power of ten that cuts span into about count parts.
double NiceStep(double span, int count) {
    // A flat or empty span counts as 1, which keeps log10 away from zero.
    const double raw = std::max(span, 1.0) / count;
    // For span 75 and count 6, raw is 12.5 and power 10; 10 is too small, so the step is 20. Steps
    // below 1 are raised to 1, which keeps the tick labels whole numbers.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power) return std::max(1.0, factor * power);
    // Reached only if rounding in log10 or pow leaves raw above ten times power.
    return std::max(1.0, 10 * power);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

// Members are initialised in the order the class declares them, so followedNames_ has to be
// declared before followed_, which is filled from it.
SeasonHistory::SeasonHistory(std::vector<std::string> followed)
    : followedNames_(std::move(followed)), followed_(followedNames_.begin(), followedNames_.end()) {}

void SeasonHistory::Record(const Season& season, const PlayedGame& game) {
    const auto now = static_cast<std::uint32_t>(season.GamesPlayed());
    for (std::size_t seat = 0; seat < game.game.players.size(); ++seat) {
        const std::size_t index = game.player[seat];
        const SeasonPlayer& player = season.Players()[index];
        // An empty set means that everyone is recorded.
        if (!followed_.empty() && !followed_.count(player.name)) continue;
        // Players passed over leave empty lists in between, and PointsOf returns those as they
        // are.
        if (points_.size() <= index) points_.resize(index + 1);
        std::vector<Point>& points = points_[index];
        // The line starts at the rating before the first recorded game. If that is game 5 and
        // brings 12 points for a rating of 1012, the list becomes (4, 1000), (5, 1012).
        if (points.empty()) points.push_back({now - 1, player.rating - game.points[seat]});
        if (points.size() == kMostPoints) {
            // Every other point, the newest kept.
            std::size_t kept = 0;
            // Of six points, those at 0, 2 and 4 stay. The first point survives each thinning and
            // the current game is appended afterwards, so the line keeps both its ends.
            for (std::size_t i = 0; i < points.size(); i += 2) points[kept++] = points[i];
            points.resize(kept);
        }
        points.push_back({now, player.rating});
    }
}

const std::vector<SeasonHistory::Point>& SeasonHistory::PointsOf(std::size_t player) const {
    // Static, so the returned reference stays valid for a player without a list.
    static const std::vector<Point> none;
    return player < points_.size() ? points_[player] : none;
}

std::string SeasonHistory::Svg(const Season& season, std::size_t top) const {
    std::vector<std::size_t> shown;
    for (const std::size_t index : season.Standings()) {
        // With followed names, top has no effect: all of them found in the season are shown.
        // Otherwise the first top players of the standings are.
        if (followed_.empty() ? shown.size() < top : followed_.count(season.Players()[index].name) > 0)
            shown.push_back(index);
    }
    // At least 1, as x() divides by it and a season may have no games yet.
    const double games = std::max<double>(1, season.GamesPlayed());
    double low = 0, high = 0;
    bool any = false;
    for (const std::size_t index : shown) {
        for (const Point& point : PointsOf(index)) {
            low = any ? std::min<double>(low, point.rating) : point.rating;
            high = any ? std::max<double>(high, point.rating) : point.rating;
            any = true;
        }
    }
    if (!any) low = high = kDefaultStartRating;
    const double yStep = NiceStep(high - low, 6);
    // Widens the range to whole steps. Ratings from 968 to 1043 give a step of 20 and an axis from
    // 960 to 1060. If all ratings are equal, high still ends one step above low, so y() does not
    // divide by zero.
    low = std::floor(low / yStep) * yStep;
    high = std::max(low + yStep, std::ceil(high / yStep) * yStep);
    const auto x = [&](double game) { return kLeft + (kRight - kLeft) * game / games; };
    // Subtracted from kBottom because SVG's y grows downwards: low lands on 480 and high on 48.
    const auto y = [&](double rating) { return kBottom - (kBottom - kTop) * (rating - low) / (high - low); };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
           std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
           "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"13\">\n";
    svg += "<title>Rating por jogo</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">Rating por jogo</text>\n";
    // Axes, grid and ticks.
    svg += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
    // The half step of slack keeps the top line even if the additions drift slightly past high.
    for (double rating = low; rating <= high + yStep / 2; rating += yStep)
        svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kRight) + "\" y1=\"" +
               Number(y(rating)) + "\" y2=\"" + Number(y(rating)) + "\"/>\n";
    svg += "</g>\n<g fill=\"#202020\">\n";
    for (double rating = low; rating <= high + yStep / 2; rating += yStep)
        svg += "<text x=\"" + std::to_string(kLeft - 8) + "\" y=\"" + Number(y(rating) + 4) +
               "\" text-anchor=\"end\">" + std::to_string(static_cast<long long>(rating)) + "</text>\n";
    const double xStep = NiceStep(games, 8);
    for (double game = 0; game <= games + xStep / 2; game += xStep) {
        // With 38 games the step is 5, and 40 would still pass the loop's condition but lie right
        // of the plot.
        if (game > games) break;
        svg += "<line x1=\"" + Number(x(game)) + "\" x2=\"" + Number(x(game)) + "\" y1=\"" + std::to_string(kBottom) +
               "\" y2=\"" + std::to_string(kBottom + 5) + "\" stroke=\"#202020\"/>\n";
        svg += "<text x=\"" + Number(x(game)) + "\" y=\"" + std::to_string(kBottom + 20) + "\" text-anchor=\"middle\">" +
               std::to_string(static_cast<long long>(game)) + "</text>\n";
    }
    svg += "<text x=\"" + std::to_string((kLeft + kRight) / 2) + "\" y=\"" + std::to_string(kBottom + 44) +
           "\" text-anchor=\"middle\">Jogos</text>\n";
    svg += "<text transform=\"translate(18 " + std::to_string((kTop + kBottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">Rating</text>\n";
    svg += "</g>\n";
    svg += "<path d=\"M" + std::to_string(kLeft) + " " + std::to_string(kTop) + "V" + std::to_string(kBottom) + "H" +
           std::to_string(kRight) + "\" fill=\"none\" stroke=\"#202020\" stroke-width=\"1.5\"/>\n";
    // One line per player, and the legend beside the plot, in standings order.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const SeasonPlayer& player = season.Players()[shown[i]];
        const char* colour = kColours[i % kColourCount];
        // Colours repeat after ten lines, so the second ten are dashed: i = 12 has the colour of i
        // = 2, but dashed. From i = 20 the lines are solid again.
        const bool dashed = (i / kColourCount) % 2 == 1;
        const std::string dash = dashed ? " stroke-dasharray=\"6 3\"" : "";
        const std::vector<Point>& points = PointsOf(shown[i]);
        // A carried-over player who has not played has no points, and so gets a legend entry but
        // no line.
        if (!points.empty()) {
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\"" + dash +
                   " stroke-linejoin=\"round\" points=\"";
            for (const Point& point : points) svg += Number(x(point.game)) + "," + Number(y(point.rating)) + " ";
            // Turns the space after the last pair into the closing quote. This needs at least one
            // point; without any it would overwrite the opening quote.
            svg.back() = '"';
            svg += "><title>" + Escaped(player.name) + "</title></polyline>\n";
        }
        // Rows are 18 apart, so the 24th starts at 48 + 23 * 18 = 462, still above the plot's
        // bottom at 480. Later players keep their lines but get no entry.
        if (i < 24) {  // the legend's room
            const int top = kTop + static_cast<int>(i) * 18;
            svg += "<line x1=\"780\" x2=\"804\" y1=\"" + std::to_string(top + 6) + "\" y2=\"" + std::to_string(top + 6) +
                   "\" stroke=\"" + colour + "\" stroke-width=\"3\"" + dash + "/>\n";
            std::string name = player.name;
            // The legend's room beside the plot: a name and its rating in about
            // 24 characters, so a long name is cut (on a character's start).
            if (CharacterCount(name) > kLegendName) {
                std::size_t cut = 0, characters = 0;
                for (; cut < name.size(); ++cut) {
                    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
                    if ((static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) continue;
                    // Stops at the first byte of the 16th character: 15 are kept and the ellipsis
                    // makes 16.
                    if (characters++ == kLegendName - 1) break;
                }
                name = name.substr(0, cut) + "\xE2\x80\xA6";
            }
            // Escaped after the cut, so the cut cannot split an entity. The rating is the season's
            // current one, not the last recorded point.
            svg += "<text x=\"812\" y=\"" + std::to_string(top + 11) + "\">" + Escaped(name) + " (" +
                   std::to_string(player.rating) + ")</text>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace ladder
