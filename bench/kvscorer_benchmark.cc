// In-process benchmarks of the scorer's steps over generated leagues of 10, 255 and 999
// entries, with weights 3/2/1 and 9999/9999/9999. Every measured iteration reads and writes
// real files in a scratch directory, as a run does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "common/game.h"
#include "input/game_bulletins.h"
#include "input/previous_standings.h"
#include "input/ranking_line.h"
#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text_input.h"
#include "run/configuration.h"
#include "run/scoring_run.h"
#include "scoring/category_points.h"
#include "scoring/overall_ranking.h"
#include "testing/league_generator.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;

// A league laid out once per shape, with the bulletins of a run before it.
class League {
 public:
  // Builds the league in the order its steps depend on: the files are written, one scoring run
  // goes over them, and only then are the settings loaded and the data directory opened. The
  // process id, entries and weight in the directory name keep shapes and concurrent processes
  // apart, as in "kvscorer-bench-PID-255-9999".
  League(int entries, int weight) {
    directory_ =
        fs::temp_directory_path() / ("kvscorer-bench-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(entries) + "-" + std::to_string(weight));
    fs::create_directories(directory_);
    testing::LeagueShape shape{.systems = entries, .players = entries};
    // A weight of 3 leaves the weights that LeagueShape starts with; 9999 replaces all three.
    if (weight > 3) shape.firstCategoryWeight = shape.scoreWeight = shape.networthWeight = weight;
    testing::writeLeague(directory_, shape);
    // Leaves its output in the directory, so that even the first measured pass finds the files of
    // an earlier run.
    scoringRun({configuration()}, Console::discarding(), realFileSystem(), systemClock());
    settings_ =
        loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny), configuration())
            .settings;
    // Stays open until the destructor, so that the passes measured over data() don't pay for
    // opening it.
    data_ = realFileSystem().openDirectory(currentDirectory(LinkRule::kAny),
                                           settings_.dataDirectory, LinkRule::kDataDirectory);
  }
  ~League() {
    realFileSystem().closeDirectory(data_);
    fs::remove_all(directory_);
  }

  std::string configuration() const { return (directory_ / "KVSCORER.CFG").string(); }
  std::string file(const char* name) const { return (directory_ / name).string(); }

  const Settings& settings() const { return settings_; }
  const Directory& data() const { return data_; }

 private:
  fs::path directory_;
  Settings settings_;
  Directory data_;
};

// Builds the league of a shape at its first use and keeps it until the program ends. The benchmark
// library may call a function several times to settle its iteration count, and the five benchmarks
// share their shapes, so each league is laid out once. Callers fetch it before their timed loop,
// which leaves the layout out of the measurement.
const League& league(const benchmark::State& state) {
  static std::map<std::pair<int, int>, std::unique_ptr<League>> leagues;
  auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& slot = leagues[key];
  // operator[] has just put an empty pointer in the slot of a new key, which marks a league still
  // to be built.
  if (!slot) slot = std::make_unique<League>(key.first, key.second);
  return *slot;
}

// Times the opening of the file along with the scan, since every iteration starts from a new
// TextInput. DoNotOptimize keeps the compiler from dropping ranks and names that nothing else
// uses.
void ranking_line_scan(benchmark::State& state) {
  const League& shape = league(state);
  const std::string path = shape.file("PLYSCORE.TXT");
  for (auto _ : state) {
    TextInput file(realFileSystem());
    file.open(currentDirectory(LinkRule::kAny), path);
    int lines = 0;
    rankingLineScan(file, [&](const LineBuffer& line) {
      benchmark::DoNotOptimize(rankOfLine(line));
      benchmark::DoNotOptimize(nameOfLine(line));
      ++lines;
      return true;
    });
    benchmark::DoNotOptimize(lines);
  }
}

// A pass as a run makes it: its three game bulletins and its previous plain form read, its
// entries scored and ordered, and its ranking bulletin written.
void pass(const League& shape, const PassDescription& pass, StandingsTable& table) {
  const Settings& settings = shape.settings();
  FileSystem& files = realFileSystem();
  const Directory& data = shape.data();
  // The callers hand in the same table for every iteration, so the entries of the last one must go
  // first.
  clearTable(table);
  // One digest goes through all three reads, and its value is taken only after the last. A digest
  // depends on the order of its bytes, so the order of the reads counts.
  Digest bulletins;
  readFirstBulletin(files, data, pass, table, &bulletins);
  readCategoryRanks(files, data, pass, Category::kScore, table, &bulletins);
  readCategoryRanks(files, data, pass, Category::kNetworth, table, &bulletins);
  const PreviousStandings previous = readPreviousStandings(
      files, data,
      {pass.previousStandings, pass.layout->stateFileName, mostPlainFormBytes(*pass.layout)},
      bulletins.value(), files.actingUser());
  applyPreviousStandings(previous.form.rows, table);
  // Scoring comes before ranking, and after the previous standings have been applied to the table.
  scoreEntries(table, settings.weights);
  const Ranking ranking = rankEntries(table, settings.weights);
  std::vector<std::string> warnings;
  LockWait wait;
  // The previous plain form stays nullopt unless the read above found its bytes.
  StateToKeep kept{bulletins.value(), std::nullopt};
  if (previous.form.bytes) kept.previous = *previous.form.bytes;
  writeRankingBulletin(files, files, systemClock(), wait, data,
                       {*pass.layout, *settings.game, settings.leagueId, settings.weights, ranking},
                       &kept, &warnings);
}

// The table is allocated once, outside the timed loop; each iteration clears and refills it.
void system_pass(benchmark::State& state) {
  const League& shape = league(state);
  auto table = std::make_unique<StandingsTable>();
  for (auto _ : state) pass(shape, shape.settings().systems, *table);
}

void player_pass(benchmark::State& state) {
  const League& shape = league(state);
  auto table = std::make_unique<StandingsTable>();
  for (auto _ : state) pass(shape, shape.settings().players, *table);
}

// Times the writing alone: one untimed pass fills the table, and the ranking is computed again
// here because the pass keeps its own to itself. The writer gets null where a pass hands it a
// state to keep.
void system_bulletin_writer(benchmark::State& state) {
  const League& shape = league(state);
  auto table = std::make_unique<StandingsTable>();
  const Settings& settings = shape.settings();
  pass(shape, settings.systems, *table);
  const Ranking ranking = rankEntries(*table, settings.weights);
  for (auto _ : state) {
    std::vector<std::string> warnings;
    LockWait wait;
    writeRankingBulletin(
        realFileSystem(), realFileSystem(), systemClock(), wait, shape.data(),
        {kSystemBulletin, *settings.game, settings.leagueId, settings.weights, ranking}, nullptr,
        &warnings);
  }
}

// Goes in by the configuration's path, so that loading the settings and opening the data directory
// are timed too, unlike in the passes.
void whole_run(benchmark::State& state) {
  const League& shape = league(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scoringRun({shape.configuration()}, Console::discarding(),
                                        realFileSystem(), systemClock()));
  }
}

// Gives a benchmark six shapes, three sizes by two weights. The order of the arguments is a
// contract with league(), which takes range(0) as the entries and range(1) as the weight.
void shapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"entries", "weight"});
  for (int entries : {10, 255, 999}) {
    for (int weight : {3, 9999}) benchmark->Args({entries, weight});
  }
  benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ranking_line_scan)->Apply(shapes);
BENCHMARK(system_pass)->Apply(shapes);
BENCHMARK(player_pass)->Apply(shapes);
BENCHMARK(system_bulletin_writer)->Apply(shapes);
BENCHMARK(whole_run)->Apply(shapes);

}  // namespace
}  // namespace kvscorer

BENCHMARK_MAIN();
