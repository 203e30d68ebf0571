#pragma once
// The chart of a season: each shown player's rating after every game it
// played, as an SVG drawing. One drawing for every front end.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Season.h"

namespace ladder {

class SeasonHistory {
public:
    // The players to follow by name; none named: every player, so that the
    // chart can show whichever end up highest.
    explicit SeasonHistory(std::vector<std::string> followed = {});

    // After each game the season played (Season::Play's report).
    void Record(const Season& season, const PlayedGame& game);

    // The chart: the followed players, or with none named the `top` highest
    // in the standings.
    std::string Svg(const Season& season, std::size_t top = 10) const;

    struct Point {
        std::uint32_t game;  // games of the season played, 0 before the first
        std::int32_t rating;
    };
    // A player's points, oldest first (empty for one not followed).
    const std::vector<Point>& PointsOf(std::size_t player) const;

private:
    // Points kept per player: a long season keeps every other one, then
    // every fourth..., which still draws one point per pixel column.
    static constexpr std::size_t kMostPoints = 1024;

    std::vector<std::string> followedNames_;
    std::unordered_set<std::string> followed_;
    std::vector<std::vector<Point>> points_;  // by player index
};

}  // namespace ladder
