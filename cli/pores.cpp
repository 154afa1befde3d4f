// zelka-cli pores: the hard-sphere pore analysis of many structures, one
// result per structure, on several cores and in shards for cluster job arrays.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calc/task_pool.h"
#include "calc/pore_analysis.h"
#include "command_output.h"
#include "command_table.h"
#include "commands.h"
#include "files/c_format.h"
#include "files/radii_file.h"
#include "core/framework_pores.h"
#include "core/structure_loading.h"
#include "structure_loading.h"

namespace zelka {

namespace {

/// The first field of a CSV line, unquoted.
std::string FirstCsvField(const std::string& line) {
  // An unquoted line gives everything before its first comma. A quoted one is read up to its
  // closing quote, each doubled quote becoming one: "a,""b""",x gives a,"b".
  if (line.empty() || line[0] != '"') return line.substr(0, line.find(','));
  std::string out;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        out += '"';
        ++i;
      } else {
        break;
      }
    } else {
      out += line[i];
    }
  }
  return out;
}

struct Outcome {
  std::string file;
  // Holds a failure until a worker stores the file's real result.
  Result<PoreAnalysis> analysis = Failure{"not run"};
  double seconds = 0;
};

std::string JsonLine(const Outcome& o) { return PoreAnalysisJsonLine(o.file, o.analysis, o.seconds); }

std::string CsvLine(const Outcome& o) { return PoreAnalysisCsvLine(o.file, o.analysis, o.seconds); }

// Ends with its own newline, unlike the JSON line, which the printing loop terminates.
std::string TextLine(const Outcome& o) {
  if (!o.analysis) return o.file + ": error: " + o.analysis.reason() + "\n";
  const PoreAnalysis& a = *o.analysis;
  return o.file +
         FormatC(": LCD %.3f A  PLD %.3f A  dimension %d  void %.4f  probe-occupiable %.4f"
                 "  accessible %.4f  surface %.1f A^2 %.1f m^2/g %.1f m^2/cm^3  pockets %zu  %.2f s\n",
                 a.lcd, a.pld, a.dimension, a.voidFraction, a.probeOccupiableFraction,
                 a.accessibleFraction, a.surfaceArea, a.surfaceAreaPerGram, a.surfaceAreaPerVolume,
                 a.pockets.size(), o.seconds);
}

// Loads only the structure file; a load failure is returned as it is, an analysis failure prefixed
// with the path.
Result<PoreAnalysis> AnalyseFile(const std::string& path, const PoreAnalysisOptions& options) {
  MapModel model;
  AtomList atoms;
  StructureFiles files;
  files.structure = path;
  if (Status loaded = LoadStructure(files, model, atoms); !loaded) return loaded.failure();
  Result<PoreAnalysis> analysis = AnalyseFrameworkPores(model, atoms, options);
  if (!analysis) return Failure{path + ": " + analysis.reason()};
  return analysis;
}

bool ReadShard(const std::string& text, int& index, int& count) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  double i = 0, n = 0;
  if (!ReadNumber(text.substr(0, slash), i) || !ReadNumber(text.substr(slash + 1), n)) return false;
  if (n < 1 || n > 1e6 || i < 0 || i >= n || i != static_cast<int>(i) || n != static_cast<int>(n))
    return false;
  index = static_cast<int>(i);
  count = static_cast<int>(n);
  return true;
}

}  // namespace

int RunPores(const ParsedArgs& args) {
  const CommandSpec& spec = PoresCommand();
  const std::vector<std::string>& files = args.operands;
  PoreAnalysisOptions options;
  const std::string radii = args.Text("--radii");
  // "bondi" picks that table, empty or "uff" leaves the default radii, and any other value is read
  // as a radii file.
  if (radii == "bondi") {
    options.radii.table = RadiusTable::Bondi;
  } else if (!radii.empty() && radii != "uff") {
    auto list = ReadRadiiFile(radii);
    if (!list) return RunFailure(spec.name, radii, list.reason());
    options.radii.listed = std::move(*list);
    options.radii.listName = radii;
  }
  if (args.Has("--probe")) options.probeRadius = args.Number("--probe", options.probeRadius);
  if (args.Has("--grid")) options.spacing = args.Number("--grid", options.spacing);
  if (args.Has("--bin")) options.binWidth = args.Number("--bin", options.binWidth);
  const int jobs = static_cast<int>(args.Number("--jobs", 0));
  int shardIndex = 0, shardCount = 1;
  if (args.Has("--shard") && !ReadShard(args.Text("--shard"), shardIndex, shardCount))
    return UsageFailure(spec.name, "--shard needs I/N with 0 <= I < N, not '" + args.Text("--shard") + "'");
  const bool json = args.Has("--json"), resume = args.Has("--resume"), quiet = args.Has("--quiet");
  const std::string csv = args.Text("--csv");
  if (resume && csv.empty()) return UsageFailure(spec.name, "--resume needs --csv OUT");
  if (resume && csv == "-") return UsageFailure(spec.name, "--resume needs a file to keep, not -");
  std::FILE* report = ReportStream(args, spec);

  std::vector<std::string> mine;
  for (std::size_t k = static_cast<std::size_t>(shardIndex); k < files.size();
       k += static_cast<std::size_t>(shardCount))
    mine.push_back(files[k]);

  std::set<std::string> done;
  bool headingThere = false;
  if (resume) {
    // A CSV that cannot be opened reads as empty: no file counts as done and the heading is
    // written anew.
    std::ifstream previous(csv);
    std::string line;
    while (std::getline(previous, line)) {
      // Strips the carriage return of CRLF lines so that file names match.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("file,", 0) == 0) {
        headingThere = true;
        continue;
      }
      if (!line.empty()) done.insert(FirstCsvField(line));
    }
  }
  std::vector<std::string> todo;
  for (const std::string& f : mine)
    if (!done.count(f)) todo.push_back(f);
  if (!quiet && resume)
    std::fprintf(stderr, "zelka-cli pores: %zu of %zu files already in %s\n", mine.size() - todo.size(),
                 mine.size(), csv.c_str());

  std::FILE* table = nullptr;
  if (csv == "-") {
    table = stdout;
  } else if (!csv.empty()) {
    // Rows are added as they come, so that a run stopped half-way can resume.
    table = std::fopen(csv.c_str(), resume ? "a" : "w");
    if (!table) return RunFailure(spec.name, csv, std::string("cannot be written: ") + std::strerror(errno));
    if (!headingThere) std::fputs(PoreAnalysisCsvHeading, table);
    std::fflush(table);
  }

  // Workers take files in order; results are printed in the order of the list.
  const int cores = TaskThreads(jobs);
  // At most one worker per file and at least one; cores left over go to each analysis: 8 cores and
  // 3 files give 3 workers of 2 threads, 8 cores and 20 files give 8 workers of 1.
  const int workers = std::max(1, std::min<int>(cores, static_cast<int>(todo.size())));
  options.threads = std::max(1, cores / workers);
  std::vector<Outcome> outcomes(todo.size());
  std::vector<char> finished(todo.size(), 0);
  std::mutex lock;
  std::size_t printed = 0, completed = 0, errors = 0;
  bool writeFailed = false;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each worker claims the next index with an atomic increment, so each file is analysed once.
    for (std::size_t k = next++; k < todo.size(); k = next++) {
      const auto start = std::chrono::steady_clock::now();
      Outcome o;
      o.file = todo[k];
      o.analysis = AnalyseFile(todo[k], options);
      o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The analysis runs outside the lock; only storing, progress and printing are serialised.
      std::lock_guard<std::mutex> guard(lock);
      outcomes[k] = std::move(o);
      finished[k] = 1;
      ++completed;
      if (!quiet)
        std::fprintf(stderr, "[%zu/%zu] %s %s (%.1f s)\n", completed, todo.size(), todo[k].c_str(),
                     outcomes[k].analysis ? "done" : "failed", outcomes[k].seconds);
      // Prints the run of finished results starting at printed, in list order: a result that
      // finishes early waits until every earlier one is done, and the worker that fills the last
      // gap prints them all.
      while (printed < todo.size() && finished[printed]) {
        const Outcome& out = outcomes[printed];
        // Errors are counted as results print; after the join every result has printed, so the
        // count is complete.
        if (!out.analysis) ++errors;
        std::fputs((json ? JsonLine(out) + "\n" : TextLine(out)).c_str(), report);
        std::fflush(report);
        if (table) {
          // Once a CSV write fails, the short-circuit skips further CSV writes while the report
          // still prints.
          writeFailed = writeFailed || std::fputs(CsvLine(out).c_str(), table) < 0 ||
                        std::fflush(table) != 0;
        }
        outcomes[printed].analysis = Failure{""};  // frees the analysis's figures
        ++printed;
      }
    }
  };
  std::vector<std::thread> pool;
  // workers - 1 threads join the calling thread, which works too.
  for (int t = 1; t < workers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Standard output is flushed, not closed; a failed flush or close counts as a failed write.
  if (table && (table == stdout ? std::fflush(table) : std::fclose(table)) != 0) writeFailed = true;
  if (writeFailed) return RunFailure(spec.name, csv, "cannot be written whole");
  // Every file is attempted; the exit status fails if any of them failed.
  return errors > 0 ? ExitFailure : ExitSuccess;
}

}  // namespace zelka
