// zelka-cli pores: the hard-sphere pore analysis of many structures, one
// result per structure, on several cores and in shards for cluster job arrays.
#include <algorithm>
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

#include "calc/atom_structure.h"
#include "calc/task_pool.h"
#include "calc/pore_analysis.h"
#include "commands.h"
#include "files/c_format.h"
#include "files/radii_file.h"
#include "core/structure_loading.h"
#include "structure_loading.h"

namespace zelka {

namespace {

const char* const PoresUsage =
    "Usage: zelka-cli pores FILE... [options]\n"
    "  Analyses the pores of each structure's atoms as hard spheres: largest\n"
    "  cavity diameter (LCD), pore-limiting diameter (PLD), the dimension of the\n"
    "  channels the probe passes through, void fraction, probe-occupiable and\n"
    "  accessible fractions and the accessible surface area. One result per file;\n"
    "  a file that fails gets an error and the others go on (exit status 1).\n"
    "  --radii uff|bondi|FILE  atomic radii: UFF sigma / 2 (default), Bondi, or a\n"
    "                      file of lines \"Element radius\" (A)\n"
    "  --probe R           probe radius in A (default 1.657, N2)\n"
    "  --grid S            grid spacing in A (default 0.2)\n"
    "  --bin W             bin width of the size distribution, A (default 0.25)\n"
    "  --jobs N            structures analysed at once on N cores (default: all)\n"
    "  --shard I/N         only files I, I + N, I + 2N, ... of the list (I from 0):\n"
    "                      N shards together cover the list once\n"
    "  --json              print JSON Lines, one object per file\n"
    "  --csv OUT           write the results as a table to OUT\n"
    "  --resume            keep OUT's rows and skip the files already in it\n"
    "  --quiet             no progress on standard error\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "zelka-cli pores: %s\n", message.c_str());
  return 1;
}

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      out += FormatC("\\u%04x", c);
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string CsvText(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

/// The first field of a CSV line, unquoted.
std::string FirstCsvField(const std::string& line) {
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

const char* const CsvHeading =
    "file,lcd,pld,dimension,void_fraction,probe_occupiable_fraction,accessible_fraction,"
    "surface_area_A2,surface_area_m2_per_g,surface_area_m2_per_cm3,seconds,error\n";

struct Outcome {
  std::string file;
  Result<PoreAnalysis> analysis = Failure{"not run"};
  double seconds = 0;
};

std::string JsonLine(const Outcome& o) {
  if (!o.analysis)
    return "{\"file\":" + JsonText(o.file) + ",\"error\":" + JsonText(o.analysis.reason()) + "}";
  const PoreAnalysis& a = *o.analysis;
  std::string s = "{\"file\":" + JsonText(o.file);
  s += FormatC(",\"lcd\":%.3f,\"pld\":%.3f,\"dimension\":%d,\"void_fraction\":%.4f", a.lcd, a.pld,
               a.dimension, a.voidFraction);
  s += FormatC(",\"channel_dimension\":%d", a.channelDimension);
  s += FormatC(",\"probe_occupiable_fraction\":%.4f,\"accessible_fraction\":%.4f",
               a.probeOccupiableFraction, a.accessibleFraction);
  s += FormatC(",\"surface_area_A2\":%.2f,\"surface_area_m2_per_g\":%.2f,\"surface_area_m2_per_cm3\":%.2f",
               a.surfaceArea, a.surfaceAreaPerGram, a.surfaceAreaPerVolume);
  s += FormatC(",\"lcd_position\":[%.4f,%.4f,%.4f],\"pld_position\":[%.4f,%.4f,%.4f]", a.lcdFraction[0],
               a.lcdFraction[1], a.lcdFraction[2], a.pldFraction[0], a.pldFraction[1],
               a.pldFraction[2]);
  s += ",\"pockets\":[";
  for (std::size_t k = 0; k < a.pockets.size(); ++k)
    s += FormatC("%s{\"volume_A3\":%.2f,\"diameter\":%.3f,\"position\":[%.4f,%.4f,%.4f]}", k ? "," : "",
                 a.pockets[k].volume, a.pockets[k].diameter, a.pockets[k].fraction[0],
                 a.pockets[k].fraction[1], a.pockets[k].fraction[2]);
  s += FormatC("],\"psd_bin\":%.4g,\"psd\":[", a.binWidth);
  for (std::size_t k = 0; k < a.sizeDistribution.size(); ++k)
    s += FormatC("%s%.5f", k ? "," : "", a.sizeDistribution[k]);
  s += FormatC("],\"seconds\":%.2f}", o.seconds);
  return s;
}

std::string CsvLine(const Outcome& o) {
  if (!o.analysis) return CsvText(o.file) + ",,,,,,,,,,," + CsvText(o.analysis.reason()) + "\n";
  const PoreAnalysis& a = *o.analysis;
  return CsvText(o.file) +
         FormatC(",%.3f,%.3f,%d,%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%.2f,\n", a.lcd, a.pld, a.dimension,
                 a.voidFraction, a.probeOccupiableFraction, a.accessibleFraction, a.surfaceArea,
                 a.surfaceAreaPerGram, a.surfaceAreaPerVolume, o.seconds);
}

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

Result<PoreAnalysis> AnalyseFile(const std::string& path, const PoreAnalysisOptions& options) {
  MapModel model;
  AtomList atoms;
  StructureFiles files;
  files.structure = path;
  if (Status loaded = LoadStructure(files, model, atoms); !loaded) return loaded.failure();
  Result<AtomStructure> structure = MakeAtomStructure(model.crystal, atoms.sites);
  if (!structure) return Failure{path + ": " + structure.reason()};
  Result<PoreAnalysis> analysis = AnalysePores(*structure, options);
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

int RunPores(const Args& args) {
  std::vector<std::string> files;
  PoreAnalysisOptions options;
  int jobs = 0, shardIndex = 0, shardCount = 1;
  bool json = false, resume = false, quiet = false;
  std::string csv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(PoresUsage, stdout);
      return 0;
    }
    if (a == "--json") {
      json = true;
    } else if (a == "--resume") {
      resume = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--radii" || a == "--probe" || a == "--grid" || a == "--bin" || a == "--jobs" ||
               a == "--shard" || a == "--csv") {
      if (i + 1 >= args.size()) return Fail(a + " needs a value");
      const std::string& value = args[++i];
      double number = 0;
      if (a == "--radii") {
        if (value == "uff") {
          options.radii.table = RadiusTable::UffHalfSigma;
        } else if (value == "bondi") {
          options.radii.table = RadiusTable::Bondi;
        } else {
          auto list = ReadRadiiFile(value);
          if (!list) return Fail(list.reason());
          options.radii.listed = std::move(*list);
          options.radii.listName = value;
        }
      } else if (a == "--csv") {
        csv = value;
      } else if (a == "--shard") {
        if (!ReadShard(value, shardIndex, shardCount))
          return Fail("--shard needs I/N with 0 <= I < N, not '" + value + "'");
      } else if (!ReadNumber(value, number)) {
        return Fail(a + " needs a number, not '" + value + "'");
      } else if (a == "--probe") {
        if (!(number >= 0 && number <= 50)) return Fail("--probe must lie in 0 ... 50 A");
        options.probeRadius = number;
      } else if (a == "--grid") {
        if (!(number >= 0.02 && number <= 2)) return Fail("--grid must lie in 0.02 ... 2 A");
        options.spacing = number;
      } else if (a == "--bin") {
        if (!(number >= 0.01 && number <= 10)) return Fail("--bin must lie in 0.01 ... 10 A");
        options.binWidth = number;
      } else {
        if (!(number >= 1 && number <= 256) || number != static_cast<int>(number))
          return Fail("--jobs must be a whole number in 1 ... 256");
        jobs = static_cast<int>(number);
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "zelka-cli pores: unknown argument '%s'\n", a.c_str());
      std::fputs(PoresUsage, stderr);
      return 1;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fputs(PoresUsage, stderr);
    return 1;
  }
  if (resume && csv.empty()) return Fail("--resume needs --csv OUT");

  std::vector<std::string> mine;
  for (std::size_t k = static_cast<std::size_t>(shardIndex); k < files.size();
       k += static_cast<std::size_t>(shardCount))
    mine.push_back(files[k]);

  std::set<std::string> done;
  bool headingThere = false;
  if (resume) {
    std::ifstream previous(csv);
    std::string line;
    while (std::getline(previous, line)) {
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
  if (!csv.empty()) {
    table = std::fopen(csv.c_str(), resume ? "a" : "w");
    if (!table) return Fail("cannot write '" + csv + "'");
    if (!headingThere) std::fputs(CsvHeading, table);
    std::fflush(table);
  }

  // Workers take files in order; results are printed in the order of the list.
  const int cores = TaskThreads(jobs);
  const int workers = std::max(1, std::min<int>(cores, static_cast<int>(todo.size())));
  options.threads = std::max(1, cores / workers);
  std::vector<Outcome> outcomes(todo.size());
  std::vector<char> finished(todo.size(), 0);
  std::mutex lock;
  std::size_t printed = 0, completed = 0, errors = 0;
  bool writeFailed = false;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k = next++; k < todo.size(); k = next++) {
      const auto start = std::chrono::steady_clock::now();
      Outcome o;
      o.file = todo[k];
      o.analysis = AnalyseFile(todo[k], options);
      o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::lock_guard<std::mutex> guard(lock);
      outcomes[k] = std::move(o);
      finished[k] = 1;
      ++completed;
      if (!quiet)
        std::fprintf(stderr, "[%zu/%zu] %s %s (%.1f s)\n", completed, todo.size(), todo[k].c_str(),
                     outcomes[k].analysis ? "done" : "failed", outcomes[k].seconds);
      while (printed < todo.size() && finished[printed]) {
        const Outcome& out = outcomes[printed];
        if (!out.analysis) ++errors;
        std::fputs((json ? JsonLine(out) + "\n" : TextLine(out)).c_str(), stdout);
        std::fflush(stdout);
        if (table) {
          writeFailed = writeFailed || std::fputs(CsvLine(out).c_str(), table) < 0 ||
                        std::fflush(table) != 0;
        }
        outcomes[printed].analysis = Failure{""};  // frees the analysis's figures
        ++printed;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < workers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (table && std::fclose(table) != 0) writeFailed = true;
  if (writeFailed) return Fail("writing '" + csv + "' failed");
  return errors > 0 ? 1 : 0;
}

}  // namespace zelka
