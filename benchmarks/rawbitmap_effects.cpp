// deps: qv_rawbitmap
// Grey, blend, map and scale on an A4 page at 300 ppi, each beside its plain
// single-threaded reference.
#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/RowRunner.h"
#include "platform/rawbitmap/reference/ReferenceEffects.h"
#include "platform/rawbitmap/reference/SyntheticBitmaps.h"

#include <benchmark/benchmark.h>
#include <atomic>

namespace {

// Times each picture effect and its reference on the same inputs, so that the two rows of a pair
// can be compared directly. The pictures and channel tables are built once, on the first call of
// in(), and shared by the rows that need them. The benchmarks only read them, since a change made
// by one would alter what later ones measure. Scaling takes its source and target size from the
// row's arguments, while the banding row needs no picture at all.
struct Inputs {
    std::unique_ptr<qv::RawBitmap> page, other, halfPage;
    qv::ChannelTable red, green, blue;
    Inputs()
    {
        page = qv::synthetic::pagePicture(2480, 3508, 1);
        other = qv::synthetic::pagePicture(2480, 3508, 2);
        halfPage = qv::synthetic::pagePicture(1240, 1754, 3);
        // Three different curves, each staying within 0 to 255 so that the casts lose nothing: for
        // v = 128, red gets 192, green 127 and blue 16384 / 255 = 64.
        for (int v = 0; v < 256; ++v) {
            red[size_t(v)] = uint8_t(128 + v / 2);
            green[size_t(v)] = uint8_t(255 - v);
            blue[size_t(v)] = uint8_t(v * v / 255);
        }
    }
};

Inputs &in()
{
    static Inputs inputs;
    return inputs;
}

// The result keeps only the address of `fill`, so that bitmap must outlive every Apply made with
// it; here it belongs to the static inputs.
qv::BlendEffectRaw blendOf(const qv::RawBitmap &fill)
{
    qv::BlendEffectRaw blend;
    blend.BlendMode = qv::BlendEffectRaw::Multiply;
    blend.Opacity = 0.25;
    blend.FillBitmap = &fill;
    return blend;
}

// Shrinking to 20-point cells at 300 ppi, to half size, and enlarging twice.
void scaleArgs(benchmark::internal::Benchmark *b)
{
    // Each triple is source, target width, target height. Source 0 is the 2480 x 3508 page and 1
    // the 1240 x 1754 one, so the last triple doubles both sides.
    b->Args({0, 29, 42})->Args({0, 1240, 1754})->Args({1, 2480, 3508});
}

const qv::RawBitmap &scaleSource(int64_t which)
{
    return which == 0 ? *in().page : *in().halfPage;
}

void BM_Grey(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::GrayscaleEffectRaw::Apply(in().page.get(), 3)->data());
}
void BM_ReferenceGrey(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::reference::referenceGray(*in().page, 3)->data());
}
void BM_Blend(benchmark::State &s)
{
    // Prepared before the loop, so that the timed part is the Apply alone.
    const auto blend = blendOf(*in().other);
    for (auto _ : s)
        benchmark::DoNotOptimize(blend.Apply(in().page.get())->data());
}
void BM_ReferenceBlend(benchmark::State &s)
{
    const auto blend = blendOf(*in().other);
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::reference::referenceBlend(*in().page, blend)->data());
}
void BM_Map(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::MapEffectRaw::Apply(in().page.get(), in().red, in().green, in().blue)->data());
}
void BM_ReferenceMap(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::reference::referenceMap(*in().page, in().red, in().green, in().blue)->data());
}
void BM_Invert(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::InvertEffectRaw::Apply(in().page.get())->data());
}
void BM_ReferenceInvert(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::reference::referenceInvert(*in().page)->data());
}
void BM_Scale(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(
            qv::ScaleEffectRaw::BilinearScale(&scaleSource(s.range(0)), s.range(1), s.range(2))->data());
}
void BM_ReferenceScale(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(qv::reference::referenceScale(scaleSource(s.range(0)), s.range(1), s.range(2))->data());
}

// What a banded call costs beyond its work: one empty band per row of a page,
// on every core (the threads wait in the pool between calls).
void BM_RunBandedOverhead(benchmark::State &s)
{
    // Atomic because bands may add their row counts from several threads at once.
    std::atomic<int64_t> rows{0};
    for (auto _ : s)
        qv::runBanded(3508, 2480, [&](int64_t first, int64_t end) { rows.fetch_add(end - first); });
    // Using the total keeps the compiler from dropping the counting as dead work.
    benchmark::DoNotOptimize(rows.load());
}

}  // namespace

// Wall time is reported because work done on other threads would not show in the main thread's
// processor time.
BENCHMARK(BM_RunBandedOverhead)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Grey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceGrey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Map)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceInvert)->Unit(benchmark::kMillisecond)->UseRealTime();
// Both scale rows take their sizes from scaleArgs, so each size has its reference beside it.
BENCHMARK(BM_Scale)->Apply(scaleArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceScale)->Apply(scaleArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
