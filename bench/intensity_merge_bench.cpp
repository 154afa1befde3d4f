// A published CIF with its reflections embedded (sucrose, P 1 21 1, 119,065
// rows in _shelx_hkl_file): the text fields found, the instructions and the
// rows read, and the rows merged as the refinement merges them, against the
// CIF reader's own pass over the same file in the same run. The goal is well
// under a second for the whole preparation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "calc/intensity_merge.h"
#include "files/cif_embedded_texts.h"
#include "files/cif_loading.h"
#include "files/shelx_hkl_reader.h"
#include "files/shelx_instructions.h"
#include "files/input_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zelka;

const std::string Path = std::string(ZELKA_TEST_DATA) + "/embedded/Zucker2_P21.cif";

// The whole preparation from the file's name; the number of merged reflections.
int ReadAndMerge() {
  Result<std::string> bytes = ReadInputBytes(Path, MaxCifTextLength);
  if (!bytes) return -1;
  const EmbeddedRefinementTexts texts = FindEmbeddedTexts(*bytes, "", 0);
  if (!texts.instructions || !texts.reflections) return -1;
  Result<ShelxInstructions> ins =
      ReadShelxInstructions(texts.instructions->text, Path, texts.instructions->firstLine);
  if (!ins) return -1;
  Result<ObservedIntensities> rows =
      ReadShelxHkl(texts.reflections->text, Path, texts.reflections->firstLine, HklData::Intensities);
  if (!rows) return -1;
  return MergeIntensities(*rows, ins->crystal, ins->details).count();
}

void BM_EmbeddedReflectionsReadAndMerged(benchmark::State& state) {
  double own = 0, reader = 0;
  int merged = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    merged = ReadAndMerge();
    const auto t1 = Clock::now();
    Result<CifReader> cif = ReadCifFile(Path);
    if (cif) {
      cif->ReadBlock();
      benchmark::DoNotOptimize(cif->atomCount);
    }
    const auto t2 = Clock::now();
    own += std::chrono::duration<double>(t1 - t0).count();
    reader += std::chrono::duration<double>(t2 - t1).count();
  }
  if (merged != 18544) return state.SkipWithError("the merge did not give 18544 reflections");
  const double n = static_cast<double>(state.iterations());
  state.counters["own_s"] = own / n;
  state.counters["cif_reader_s"] = reader / n;
  state.counters["ratio"] = own / reader;
  std::fprintf(stderr,
               "119065 embedded rows read and merged into %d: %.3f s (goal < 1 s: %.0f %% of it); "
               "the CIF reader's pass over the same file %.3f s, ratio %.2f\n",
               merged, own / n, 100 * own / n, reader / n, own / reader);
}
BENCHMARK(BM_EmbeddedReflectionsReadAndMerged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
