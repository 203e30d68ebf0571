// The page's "Temporada": a season file's bytes replayed by the same season
// core and the same reader as ladder-calc season, in the same module as the
// Process command. The page writes the file's bytes, plays, then reads the
// outputs back as bytes:
//
//   p = season_buffer(n); write the file's n bytes at p
//   season_play()                  0 when the season played, 1 when refused
//   season_output(k), season_output_length(k)
//       k = 0  the standings as ladder-calc season --jsonl writes them
//       k = 1  the chart (SVG)
//       k = 2  the standings as ladder-calc season --csv writes them
//       k = 3  the refusal's message (naming the game or line)

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <exception>
#include <string>

#include "ArithmeticEnvironment.h"
#include "Season.h"
#include "SeasonChart.h"
#include "SeasonFiles.h"

namespace {

struct PageSeason {
    PageSeason() { ladder::EstablishArithmeticEnvironment(); }
    std::string input;
    std::array<std::string, 4> outputs;
};

PageSeason& Page() {
    static PageSeason page;
    return page;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* season_buffer(std::size_t length) {
    std::string& input = Page().input;
    input.assign(length, '\0');
    return input.data();
}

EMSCRIPTEN_KEEPALIVE int season_play() {
    PageSeason& page = Page();
    for (std::string& output : page.outputs) output.clear();
    try {
        ladder::Season season;
        ladder::SeasonHistory history;
        const ladder::cli::TextForm form = ladder::cli::ReadGames(page.input, 0, [&](const ladder::SeasonGame& game) {
            season.Play(game, [&](const ladder::PlayedGame& played) { history.Record(season, played); });
        });
        page.outputs[0] = ladder::cli::StandingsJsonLines(season);
        page.outputs[1] = history.Svg(season);
        // A season read from JSON Lines gets plain CSV, as ladder-calc gives it.
        page.outputs[2] = ladder::cli::StandingsCsv(season, form.csv ? form : ladder::cli::TextForm{});
        page.input = {};
        return 0;
    } catch (const ladder::SeasonRefusal& refusal) {
        page.outputs[3] = refusal.what();
    } catch (const std::exception& failure) {
        page.outputs[3] = failure.what();
    }
    page.input = {};
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* season_output(int which) {
    return which >= 0 && which < 4 ? Page().outputs[static_cast<std::size_t>(which)].data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t season_output_length(int which) {
    return which >= 0 && which < 4 ? Page().outputs[static_cast<std::size_t>(which)].size() : 0;
}

}  // extern "C"
