// The struct layouts that JavaScript reads and writes in a WebAssembly
// module's memory (wasm32): the npm package's npm/package/index.js and the
// page's web/engine-api.js. Fixed here, so a change fails the build instead
// of the data.
#include <cstddef>

#include "vantrel/ladder.h"

// Checks at compile time the sizes, offsets and constants that script code relies on when it
// addresses these structs as raw bytes. The first check limits the file to targets with 4-byte
// pointers and sizes, since the numbers below hold only there.
static_assert(sizeof(void*) == 4 && sizeof(size_t) == 4);
static_assert(sizeof(vantrel_ladder_sheet) == 64);
// Four 4-byte pointers come first, so the lengths start at 16.
static_assert(offsetof(vantrel_ladder_sheet, rating_length) == 16);
static_assert(offsetof(vantrel_ladder_sheet, rating) == 32);
static_assert(offsetof(vantrel_ladder_sheet, status) == 48);
static_assert(sizeof(vantrel_ladder_row) == 52);
static_assert(offsetof(vantrel_ladder_row, win_text) == 12);
static_assert(offsetof(vantrel_ladder_row, loss_text) == 24);
static_assert(offsetof(vantrel_ladder_row, prob_text) == 36);
static_assert(offsetof(vantrel_ladder_result, rows_written) == 4);
static_assert(offsetof(vantrel_ladder_result, rows) == 8);
// Four rows of 52 bytes from offset 8 end at 216.
static_assert(offsetof(vantrel_ladder_result, failed_row) == 216);
static_assert(offsetof(vantrel_ladder_result, message_length) == 220);
static_assert(offsetof(vantrel_ladder_result, message) == 224);
// The message ends at 224 + 16386 = 16610, and alignment to 4 moves the next field to 16612.
static_assert(offsetof(vantrel_ladder_result, display_length) == 16612);
static_assert(offsetof(vantrel_ladder_result, display_text) == 16616);
static_assert(sizeof(vantrel_ladder_summary) == 52);
// The outcome, the written rows and the failed row share the first 4 bytes; three arrays of 16
// bytes then fill the struct to 52.
static_assert(offsetof(vantrel_ladder_summary, win_points) == 4);
static_assert(offsetof(vantrel_ladder_summary, loss_points) == 20);
static_assert(offsetof(vantrel_ladder_summary, win_percent) == 36);
static_assert(sizeof(vantrel_ladder_result) == 33004);
static_assert(sizeof(vantrel_ladder_game) == 24);
static_assert(offsetof(vantrel_ladder_game, players) == 4);
static_assert(offsetof(vantrel_ladder_game, player_count) == 8);
static_assert(offsetof(vantrel_ladder_game, winner) == 12);
static_assert(offsetof(vantrel_ladder_game, disconnected) == 16);
static_assert(offsetof(vantrel_ladder_game, disconnected_count) == 20);
static_assert(sizeof(vantrel_ladder_standing) == 64);
// The 8-byte fields come before the 4-byte ones, so no padding is needed between them.
static_assert(offsetof(vantrel_ladder_standing, change) == 8);
static_assert(offsetof(vantrel_ladder_standing, games) == 16);
static_assert(offsetof(vantrel_ladder_standing, wins) == 24);
static_assert(offsetof(vantrel_ladder_standing, losses) == 32);
static_assert(offsetof(vantrel_ladder_standing, disconnects) == 40);
static_assert(offsetof(vantrel_ladder_standing, player) == 48);
static_assert(offsetof(vantrel_ladder_standing, player_length) == 52);
static_assert(offsetof(vantrel_ladder_standing, rating) == 56);
static_assert(offsetof(vantrel_ladder_standing, status) == 60);
static_assert(sizeof(vantrel_ladder_point) == 8);
// Script code cannot see the header's names, so the values themselves are pinned.
static_assert(VANTREL_LADDER_STANDINGS_JSON_LINES == 0 && VANTREL_LADDER_STANDINGS_CSV == 1);
// A new message size would also move the display fields of the result.
static_assert(VANTREL_LADDER_MESSAGE_SIZE == 16386);
