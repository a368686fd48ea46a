// Decoding speed over the real captures: every iteration handles one sentence, cycling through
// all distinct sentences of the corpus. The decode benchmarks also count heap allocations per
// sentence (allocsPerSentence). Only the decoders' public interface is used, so that
// bench/compare-with-previous.sh can build this file against an older library.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "corpus_lines.h"
#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"

namespace {

std::atomic<std::size_t> allocationCount{0};

void* countedAllocation(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

// Every allocation of the program goes through these; the aligned forms are not replaced and
// are not used by the decoders.
void* operator new(std::size_t size) {
  return countedAllocation(size);
}
void* operator new[](std::size_t size) {
  return countedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

// Heap allocations made while a benchmark's loop runs, per iteration.
class AllocationCounter {
 public:
  AllocationCounter() : start_(allocationCount.load(std::memory_order_relaxed)) {}
  void report(benchmark::State& state) const {
    const std::size_t made = allocationCount.load(std::memory_order_relaxed) - start_;
    state.counters["allocsPerSentence"] =
        static_cast<double>(made) / static_cast<double>(state.iterations());
  }

 private:
  std::size_t start_;
};

// The share of the lines handled that were decoded.
double decodedShare(std::size_t decoded, const benchmark::State& state) {
  return static_cast<double>(decoded) / static_cast<double>(state.iterations());
}

// Decodes one line after another, cycling through lines, with decode(line) -> decoded.
template <class Decode>
void runOver(const std::vector<std::string>& lines, benchmark::State& state, Decode decode) {
  std::size_t next = 0;
  std::size_t decoded = 0;
  const AllocationCounter allocations;
  for (auto _ : state) {
    decoded += decode(lines[next]);
    if (++next == lines.size()) next = 0;
  }
  allocations.report(state);
  state.SetItemsProcessed(state.iterations());
  state.counters["decodedShare"] = decodedShare(decoded, state);
}

// The catalogue's decoder, reused.
auto catalogueDecode(NmeaDecoder& decoder) {
  return [&decoder](const std::string& line) {
    const bool decoded = decoder.setText(line).decode();
    benchmark::DoNotOptimize(decoder.description().data());
    return decoded;
  };
}

// The modern layer, reused (it takes a line with or without its line end).
auto modernDecode(ModernDecoder& decoder) {
  return [&decoder](const std::string& line) {
    const bool decoded = decoder.decode(line);
    benchmark::DoNotOptimize(decoder.description().data());
    return decoded;
  };
}

// The lines the catalogue's decoder decodes: the modern layer's own cost beside the catalogue's,
// without the work of the lines only it decodes.
const std::vector<std::string>& catalogueLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> decodable;
    NmeaDecoder decoder;
    for (const std::string& line : corpusLines()) {
      if (decoder.setText(line).decode()) decodable.push_back(line);
    }
    return decodable;
  }();
  return lines;
}

// The corpus's GGA lines (any talker), for comparing with parsers that handle only GGA.
const std::vector<std::string>& ggaLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> gga;
    for (const std::string& line : corpusLines()) {
      const std::string_view address = std::string_view(line).substr(0, line.find(','));
      if (address.size() == 6 && address.front() == '$' && address.ends_with("GGA")) {
        gga.push_back(line);
      }
    }
    return gga;
  }();
  return lines;
}

void DecodeReused(benchmark::State& state) {
  NmeaDecoder decoder;
  runOver(corpusLines(), state, catalogueDecode(decoder));
}
BENCHMARK(DecodeReused);

// GGA lines only, reused decoder, the description still written.
void DecodeGgaLines(benchmark::State& state) {
  NmeaDecoder decoder;
  runOver(ggaLines(), state, catalogueDecode(decoder));
}
BENCHMARK(DecodeGgaLines);

void DecodeModernReused(benchmark::State& state) {
  ModernDecoder decoder;
  runOver(corpusLines(), state, modernDecode(decoder));
}
BENCHMARK(DecodeModernReused);

void DecodeCatalogueLines(benchmark::State& state) {
  NmeaDecoder decoder;
  runOver(catalogueLines(), state, catalogueDecode(decoder));
}
BENCHMARK(DecodeCatalogueLines);

void DecodeModernCatalogueLines(benchmark::State& state) {
  ModernDecoder decoder;
  runOver(catalogueLines(), state, modernDecode(decoder));
}
BENCHMARK(DecodeModernCatalogueLines);

// What the receive side does for every chunk.
void DecodeFresh(benchmark::State& state) {
  const auto& lines = corpusLines();
  std::size_t next = 0;
  const AllocationCounter allocations;
  for (auto _ : state) {
    NmeaDecoder decoder;
    decoder.setText(lines[next]);
    benchmark::DoNotOptimize(decoder.decode());
    benchmark::DoNotOptimize(decoder.description().data());
    if (++next == lines.size()) next = 0;
  }
  allocations.report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeFresh);

void DecoderConstruct(benchmark::State& state) {
  for (auto _ : state) {
    NmeaDecoder decoder;
    benchmark::DoNotOptimize(&decoder);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecoderConstruct);

}  // namespace

BENCHMARK_MAIN();
