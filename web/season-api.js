// The season's call into the library's C interface (vantrel/ladder.h),
// linked into the season's module after the glue: the page's "Temporada" and
// its worker call it. The library's values are Module.layout, linked just
// before (lib/src/wasm32_layout.json, which the compiler checks).

const MESSAGE_SIZE = Module.layout.MESSAGE_SIZE;
const STANDINGS_JSON_LINES = Module.layout.STANDINGS_JSON_LINES;
const STANDINGS_CSV = Module.layout.STANDINGS_CSV;
const CHART_TOP = 10;

// A season file's bytes replayed as ladder-calc season replays them. Returns
// { refused, outputs }: the standings as JSON Lines, the chart (SVG) and the
// standings as CSV, in bytes, or when refused the message (outputs[3]).
Module.replaySeason = (bytes) => {
  const outputs = [0, 1, 2, 3].map(() => new Uint8Array(0));
  const season = _vantrel_ladder_season_new(1000);
  const file = _malloc(bytes.length + MESSAGE_SIZE);
  const message = file + bytes.length;
  const copy = (length, write) => {
    const at = _malloc(length + 1);
    try {
      write(at, length + 1);
      return HEAPU8.slice(at, at + length);
    } finally {
      _free(at);
    }
  };
  try {
    HEAPU8.set(bytes, file);
    _vantrel_ladder_season_follow(season, 0, 0);
    if (_vantrel_ladder_season_read(season, file, bytes.length, message, MESSAGE_SIZE) !== 0) {
      outputs[3] = HEAPU8.slice(message, HEAPU8.indexOf(0, message));
      return { refused: true, outputs };
    }
    const standings = (form) => copy(_vantrel_ladder_season_write(season, form, 0, 0),
      (at, room) => _vantrel_ladder_season_write(season, form, at, room));
    outputs[0] = standings(STANDINGS_JSON_LINES);
    outputs[1] = copy(_vantrel_ladder_season_svg(season, CHART_TOP, 0, 0),
      (at, room) => _vantrel_ladder_season_svg(season, CHART_TOP, at, room));
    outputs[2] = standings(STANDINGS_CSV);
    return { refused: false, outputs };
  } finally {
    _free(file);
    _vantrel_ladder_season_free(season);
  }
};
