// Cost of one login check: the hash must be slow enough to hurt a guesser and quick enough
// that nobody waits at the login dialog.
#include "session/PasswordHash.h"

#include <benchmark/benchmark.h>

static void BM_VerifyHash(benchmark::State &state)
{
    TPasswordHash::SetIterations(int(state.range(0)));
    const QString stored = TPasswordHash::Hash(QStringLiteral("secret"));
    for (auto _ : state)
        benchmark::DoNotOptimize(TPasswordHash::Verify(QStringLiteral("secret"), stored));
}
BENCHMARK(BM_VerifyHash)->Arg(100)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
