// Exactness must not cost speed: the exact engine against the naive double
// formula, in the same run. Prints the ratios against the goals at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ArithmeticEnvironment.h"
#include "MatchEvaluation.h"
#include "RatingSheet.h"
#include "SheetRun.h"
#include "WinExpectancy.h"

namespace {

constexpr std::size_t kInputs = 4096;  // a power of two, cycled through

// Realistic ladder gaps: ratings 800..2600, |b - a| <= 3000.
const std::vector<std::pair<std::int32_t, std::int32_t>>& Pairs() {
    // Built once, on the first call, from a fixed seed, so each benchmark that uses it gets the
    // same pairs. The benchmarks call this before their timed loop, which keeps the building out
    // of the measurement.
    static const auto pairs = [] {
        std::mt19937 random(1);
        std::uniform_int_distribution<std::int32_t> rating(800, 2600), gap(-3000, 3000);
        std::vector<std::pair<std::int32_t, std::int32_t>> v;
        for (std::size_t i = 0; i < kInputs; ++i) {
            const std::int32_t a = rating(random);
            // b is made from a by adding the gap and is not held to the rating range: it can lie
            // anywhere from 800 - 3000 = -2200 to 2600 + 3000 = 5600.
            v.emplace_back(a, a + gap(random));
        }
        return v;
    }();
    return pairs;
}

const std::vector<ladder::Ratings>& Groups() {
    static const auto groups = [] {
        std::mt19937 random(2);
        std::uniform_int_distribution<std::int32_t> rating(900, 2500);
        std::vector<ladder::Ratings> v;
        // The four draws happen from left to right, as a braced list guarantees, so a group's
        // seats do not depend on the compiler's choice of evaluation order.
        for (std::size_t i = 0; i < kInputs; ++i) v.push_back({rating(random), rating(random), rating(random), rating(random)});
        return v;
    }();
    return groups;
}

// The unit of every ratio printed at the end. For a = 1200 and b = 1000 it computes 1 / (1 +
// 10^-0.5), about 0.76.
void BM_NaiveDouble(benchmark::State& state) {
    const auto& pairs = Pairs();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask stands in for a remainder: with 4096 inputs it is 4095, so i = 4097 reads pair
        // 1. It works only while kInputs is a power of two.
        const auto& [a, b] = pairs[i++ & (kInputs - 1)];
        double e = 1 / (1 + std::pow(10, (b - a) / 400.0));
        // Makes the compiler treat the value as used; otherwise it could drop the whole
        // computation and time an empty loop.
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_NaiveDouble);

void BM_WinExpectancy(benchmark::State& state) {
    const auto& pairs = Pairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ & (kInputs - 1)];
        auto e = ladder::WinExpectancy(a, b);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_WinExpectancy);

// The full computation that the table saves, for reference.
void BM_DirectWinExpectancy(benchmark::State& state) {
    const auto& pairs = Pairs();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ & (kInputs - 1)];
        // Takes the gap as b - a, the second rating minus the first, where WinExpectancy takes the
        // two ratings themselves.
        auto e = ladder::DirectWinExpectancy(b - a);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_DirectWinExpectancy);

void BM_KnockoutWinChance(benchmark::State& state) {
    const auto& groups = Groups();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& r = groups[i & (kInputs - 1)];
        // The seat runs 1, 2, 3, 4 and starts again: i = 5 asks for seat 2 of group 5. As 4096 is
        // a multiple of 4, a group meets the same seat on every pass. The increment stands here,
        // after the group was picked with the same i.
        auto c = ladder::KnockoutWinChance(static_cast<int>(i++ & 3) + 1, r);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_KnockoutWinChance);

// Single Extended80 operations on win expectancies, the operands the engine
// mostly sees: where the two backends differ most.
template <class Operation>
void RunArithmetic(benchmark::State& state, Operation operation) {
    // Each lambda has a type of its own, so each operation gets its own instance of this template
    // and its own copy of the operands, built before the timing starts.
    static const auto operands = [] {
        std::vector<ladder::Extended80> v;
        for (const auto& [a, b] : Pairs()) v.push_back(ladder::WinExpectancy(a, b));
        return v;
    }();
    std::size_t i = 0;
    for (auto _ : state) {
        // Neighbouring operands are paired, and the second index is masked as well, so operand
        // 4095 goes with operand 0.
        auto r = operation(operands[i & (kInputs - 1)], operands[(i + 1) & (kInputs - 1)]);
        ++i;
        benchmark::DoNotOptimize(r);
    }
}
void BM_Extended80Add(benchmark::State& state) { RunArithmetic(state, [](auto a, auto b) { return a + b; }); }
void BM_Extended80Multiply(benchmark::State& state) { RunArithmetic(state, [](auto a, auto b) { return a * b; }); }
void BM_Extended80Divide(benchmark::State& state) { RunArithmetic(state, [](auto a, auto b) { return a / b; }); }
void BM_Extended80Truncate(benchmark::State& state) {
    // The second operand is ignored. The time covers a multiplication by 50 as well as the
    // truncation, so compare it with the multiply benchmark to judge the truncation.
    RunArithmetic(state, [](auto a, auto) { return ladder::TruncateToWhole(a * ladder::Extended80::FromInt(50)); });
}
BENCHMARK(BM_Extended80Add);
BENCHMARK(BM_Extended80Multiply);
BENCHMARK(BM_Extended80Divide);
BENCHMARK(BM_Extended80Truncate);

// Whole runs, texts included, each on a sheet holding its typed texts as the
// window's sheet does.
void RunSheets(benchmark::State& state, bool group) {
    std::vector<ladder::RatingSheet> sheets(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        const auto& g = Groups()[i];
        // A duel leaves "0" in the last two rows; a group fills all four from the same ratings, so
        // both shapes share their first two players.
        sheets[i].RatingText = {std::to_string(g[0]), std::to_string(g[1]), group ? std::to_string(g[2]) : "0",
                                group ? std::to_string(g[3]) : "0"};
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Taken by reference, so results stay in the sheet. From the 4097th iteration on, a sheet
        // comes back as its last run left it.
        ladder::RatingSheet& sheet = sheets[i++ & (kInputs - 1)];
        ladder::ProcessSheet(sheet);
        benchmark::DoNotOptimize(sheet.ProbText[0].data());
    }
}
void BM_ProcessSheetDuel(benchmark::State& state) { RunSheets(state, false); }
void BM_ProcessSheetGroup(benchmark::State& state) { RunSheets(state, true); }
BENCHMARK(BM_ProcessSheetDuel);
BENCHMARK(BM_ProcessSheetGroup);

// Whole runs as every front end makes them: one SheetRunner, its one sheet
// reused, each run's typed texts given to it (as the window's fields, a
// batch line or a library call give them).
void RunRunner(benchmark::State& state, bool group) {
    // The texts are made before the loop, so number formatting is not timed; handing them over to
    // the input is, as part of each run.
    std::vector<std::array<std::string, 4>> texts(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        const auto& g = Groups()[i];
        texts[i] = {std::to_string(g[0]), std::to_string(g[1]), group ? std::to_string(g[2]) : "0",
                    group ? std::to_string(g[3]) : "0"};
    }
    ladder::SheetRunner runner;
    ladder::SheetInput input;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& t = texts[i++ & (kInputs - 1)];
        input.ratingTexts = {t[0], t[1], t[2], t[3]};
        // The run's texts are looked at inside the callback, while the runner is presenting that
        // run.
        runner.Run(input, [](const ladder::SheetRun& run) { benchmark::DoNotOptimize(run.sheet.ProbText[0].data()); });
    }
}
void BM_SheetRunnerDuel(benchmark::State& state) { RunRunner(state, false); }
void BM_SheetRunnerGroup(benchmark::State& state) { RunRunner(state, true); }
BENCHMARK(BM_SheetRunnerDuel);
BENCHMARK(BM_SheetRunnerGroup);

// The batch path: the same matches on compact sheets, ratings as parsed
// integers and statuses in four bytes (20 bytes where a RatingSheet takes
// some 560, which no cache keeps for 4096 sheets), every match's numbers
// written to its own place, no texts.
struct CompactSheet {
    ladder::Ratings ratings{};
    // Left at its zero value for every seat by the benchmarks here; only the ratings vary.
    ladder::SeatStatuses statuses{};
};
void RunMatches(benchmark::State& state, bool group) {
    std::vector<CompactSheet> sheets(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        const auto& g = Groups()[i];
        sheets[i].ratings = {g[0], g[1], group ? g[2] : 0, group ? g[3] : 0};
    }
    // One result slot per sheet, so the timed loop also pays for writing across the whole array
    // rather than to one place that stays in cache.
    std::vector<ladder::SeatResults> results(kInputs);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t n = i++ & (kInputs - 1);
        const ladder::MatchProgress progress = ladder::EvaluateMatch(sheets[n].ratings, sheets[n].statuses, results[n]);
        benchmark::DoNotOptimize(progress);
        benchmark::DoNotOptimize(results[n].data());
    }
}
void BM_EvaluateMatchDuel(benchmark::State& state) { RunMatches(state, false); }
void BM_EvaluateMatchGroup(benchmark::State& state) { RunMatches(state, true); }
BENCHMARK(BM_EvaluateMatchDuel);
BENCHMARK(BM_EvaluateMatchGroup);

// The same, with each evaluated row's three texts made as a batch writing
// them out would, into one output buffer.
void RunMatchesWithTexts(benchmark::State& state, bool group) {
    std::vector<CompactSheet> sheets(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        const auto& g = Groups()[i];
        sheets[i].ratings = {g[0], g[1], group ? g[2] : 0, group ? g[3] : 0};
    }
    // Room for 4 rows of 3 texts at 16 characters, 192 in all. The writing below does not check
    // the bound, so a text may have at most 15 characters, the sixteenth being the space after it.
    std::array<char, 4 * 3 * 16> out{};
    std::size_t i = 0;
    for (auto _ : state) {
        const CompactSheet& sheet = sheets[i++ & (kInputs - 1)];
        ladder::SeatResults results;
        const ladder::MatchProgress progress = ladder::EvaluateMatch(sheet.ratings, sheet.statuses, results);
        // Each match starts again at the front of the buffer, which therefore never holds more
        // than one match.
        char* end = out.data();
        const auto put = [&end](std::string_view text) {
            for (const char c : text) *end++ = c;
            *end++ = ' ';
        };
        // Only the rows that EvaluateMatch reports as evaluated are turned into text, so the cost
        // of the texts grows with the seats played.
        for (int row = 0; row < progress.evaluated; ++row)
            for (const ladder::DecimalText& text : ladder::RowTexts(results[row])) put(text);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(end);
    }
}
void BM_EvaluateMatchDuelTexts(benchmark::State& state) { RunMatchesWithTexts(state, false); }
void BM_EvaluateMatchGroupTexts(benchmark::State& state) { RunMatchesWithTexts(state, true); }
BENCHMARK(BM_EvaluateMatchDuelTexts);
BENCHMARK(BM_EvaluateMatchGroupTexts);

// The match arithmetic alone: every seat of a four-seat group, as the
// Process command asks for them (x87 where Extended80 is native, the exact
// integer arithmetic with the portable backends).
void BM_GroupEvaluation(benchmark::State& state) {
    const auto& groups = Groups();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& r = groups[i++ & (kInputs - 1)];
        // Constructed anew in each iteration, so the measured time includes setting up the
        // evaluation as well as its four seats, which count from 1.
        ladder::MatchEvaluation evaluation(ladder::MatchMode::Group, r);
        for (int seat = 1; seat <= 4; ++seat) {
            auto result = evaluation.EvaluateSeat(seat, ladder::StatusChoice::FewerThan30);
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_GroupEvaluation);

// Prints the usual console table and, on the way, keeps one CPU time per benchmark function, from
// which PrintRatios works once all runs are over.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const auto& run : runs) {
            // A failed run leaves no time behind, and its ratio then prints as nan.
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Single runs overwrite one another until a median arrives; the name then goes into
            // medians_, and later single runs no longer replace it. Without repetitions the single
            // run's time stands.
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)))
                nanoseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            if (median) medians_.insert(run.run_name.function_name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        const auto at = [this](const char* name) {
            const auto it = nanoseconds_.find(name);
            // A benchmark left out by a filter is not in the map. NAN carries through the
            // division, so its line prints nan; without BM_NaiveDouble every ratio does.
            return it == nanoseconds_.end() ? NAN : it->second;
        };
        const double naive = at("BM_NaiveDouble");
        std::printf("\nRatios of CPU time to one naive double evaluation (%.2f ns):\n", naive);
        // Lower is better: at 20 ns for the naive formula, 2 ns here prints 0.10 and just meets
        // the goal. The goals are printed for the reader and do not change the exit code.
        std::printf("  WinExpectancy          %6.2f  (goal <= 0.1)\n", at("BM_WinExpectancy") / naive);
        std::printf("  DirectWinExpectancy    %6.2f\n", at("BM_DirectWinExpectancy") / naive);
        std::printf("  KnockoutWinChance      %6.2f  (goal <= 1.5)\n", at("BM_KnockoutWinChance") / naive);
        std::printf("  ProcessSheet, Duel     %6.2f  (goal <= 4; texts on RatingSheet)\n", at("BM_ProcessSheetDuel") / naive);
        std::printf("  ProcessSheet, Group    %6.2f  (goal <= 10; texts on RatingSheet)\n", at("BM_ProcessSheetGroup") / naive);
        std::printf("  SheetRunner, Duel      %6.2f  (goal <= 4; the run every front end makes)\n", at("BM_SheetRunnerDuel") / naive);
        std::printf("  SheetRunner, Group     %6.2f  (goal <= 10)\n", at("BM_SheetRunnerGroup") / naive);
        std::printf("  EvaluateMatch, Duel    %6.2f  (goal <= 4)\n", at("BM_EvaluateMatchDuel") / naive);
        std::printf("  EvaluateMatch, Group   %6.2f  (goal <= 10)\n", at("BM_EvaluateMatchGroup") / naive);
        std::printf("    with texts, Duel     %6.2f  (goal <= 4)\n", at("BM_EvaluateMatchDuelTexts") / naive);
        std::printf("    with texts, Group    %6.2f  (goal <= 10)\n", at("BM_EvaluateMatchGroupTexts") / naive);
        std::printf("  Group evaluation       %6.2f\n", at("BM_GroupEvaluation") / naive);
    }

private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    // Comes before any benchmark runs, since the operands for the Extended80 operations are
    // themselves computed with the engine's arithmetic.
    ladder::EstablishArithmeticEnvironment();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
