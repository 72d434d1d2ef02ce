#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks and prints, for each pair (ours, bare), the ratio of
// their times: machines here are shared and noisy, so only ratios within one run count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios(const std::vector<std::pair<std::string, std::string>> &pairs) const
    {
        std::printf("\n%-44s %-44s %s\n", "ours", "against", "ratio");
        for (const auto &[ours, bare] : pairs) {
            const auto a = m_times.find(ours);
            const auto b = m_times.find(bare);
            if (a == m_times.end() || b == m_times.end() || b->second <= 0)
                continue;
            std::printf("%-44s %-44s %.2fx\n", ours.c_str(), bare.c_str(), a->second / b->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

namespace bench {

// The share q (0.95: the 95th percentile) of times sorted from the shortest; 0 for none.
inline double percentile(const std::vector<double> &sorted, double q)
{
    return sorted.empty() ? 0.0 : sorted[size_t(double(sorted.size() - 1) * q)];
}

// Runs the work once an iteration and adds its 95th percentile (p95_ms) to the figures.
inline void timed(benchmark::State &state, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        state.counters["p95_ms"] = percentile(ms, 0.95);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A benchmark program: Qt's application and a temporary folder for the run's files live
// as long as it does. Seed the data and register the benchmarks, then run().
class Program
{
public:
    Program(int &argc, char **argv)
        : m_app(argc, argv)
        , m_argc(argc)
        , m_argv(argv)
    {
    }

    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Runs the registered benchmarks, then prints each pair's (ours, bare) ratio.
    int run(const Pairs &pairs)
    {
        benchmark::Initialize(&m_argc, m_argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatios(pairs);
        benchmark::Shutdown();
        return 0;
    }

private:
    QCoreApplication m_app;
    QTemporaryDir m_dir;
    int &m_argc;
    char **m_argv;
};

} // namespace bench
