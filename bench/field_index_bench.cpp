// The field index's two passes over every corpus sentence: whether the SSE2 pass earns its
// place beside the byte-wise one (a decode spends one index pass per line).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "corpus_lines.h"
#include "nmea/field_index.h"

namespace {

template <void (*pass)(std::string_view, FieldIndex&)>
void runPass(benchmark::State& state) {
  const auto& lines = corpusLines();
  std::size_t next = 0;
  FieldIndex index;
  for (auto _ : state) {
    pass(lines[next], index);
    benchmark::DoNotOptimize(index);
    if (++next == lines.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void IndexBytewise(benchmark::State& state) {
  runPass<indexFieldsBytewise>(state);
}
BENCHMARK(IndexBytewise);

#if defined(__SSE2__)
void IndexSse2(benchmark::State& state) {
  runPass<indexFieldsSse2>(state);
}
BENCHMARK(IndexSse2);
#endif

}  // namespace

BENCHMARK_MAIN();
