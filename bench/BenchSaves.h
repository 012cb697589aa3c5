// Saves of many files measured against the same saves with syncing turned off: what waiting
// for the disk costs them. The files go to a folder on the disk the benchmark is run from,
// since /tmp may be a memory file system where a sync costs nothing.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "toolkit/graphics/FileCalls.h"

// The file calls without any sync: the data stays wherever the system keeps it.
class TNoSync : public TFileCallsLayer {
public:
    void StartSync(int) override {}
    int Sync(int) override { return 0; }
};

// A folder for the saves in the working folder, removed with everything in it at the end.
// Each save goes to a folder of its own within it: a save that replaces files pays for the
// old files' removal as well, with syncing or without.
class TSaveFolder {
public:
    TSaveFolder() : FFolder(QDir::current().filePath("bench-saves-XXXXXX")) {}
    bool IsValid() const { return FFolder.isValid(); }
    // Name in a new folder.
    std::string Fresh(const char* Name) {
        const QString folder = QString::number(++FSaves);
        QDir(FFolder.path()).mkdir(folder);
        return FFolder.filePath(folder + "/" + Name).toStdString();
    }

private:
    QTemporaryDir FFolder;
    int FSaves = 0;
};

struct TSyncCost {
    double SyncedMs;
    double UnsyncedMs;
};

inline double MedianMs(std::vector<double> Times) {
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

// The median times of Rounds saves each way, taken in turn so that a busy disk weighs on both
// alike, after one save of each that is not counted.
inline TSyncCost MeasureSyncCost(const std::function<void()>& Save, int Rounds) {
    auto timed = [&Save] {
        const auto start = std::chrono::steady_clock::now();
        Save();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> synced, unsynced;
    for (int round = 0; round <= Rounds; ++round) {
        const double withSync = timed();
        double withoutSync = 0;
        {
            const TNoSync noSync;
            withoutSync = timed();
        }
        if (round == 0) continue;
        synced.push_back(withSync);
        unsynced.push_back(withoutSync);
    }
    return {MedianMs(synced), MedianMs(unsynced)};
}

// Runs the measurement as the benchmark's one iteration and keeps its figures as counters.
inline void ReportSyncCost(benchmark::State& State, const std::function<void()>& Save, int Rounds) {
    for (auto _ : State) {
        const TSyncCost cost = MeasureSyncCost(Save, Rounds);
        State.counters["synced_ms"] = cost.SyncedMs;
        State.counters["unsynced_ms"] = cost.UnsyncedMs;
    }
}

// The rows of a save's sync cost: its time against the same save unsynced, goal at most 1.3x.
inline void AddSyncCostRows(std::vector<TGoalRow>& Rows, const TBenchRecorder& Results, const char* Benchmark,
                            const std::string& Figure) {
    const auto* run = Results.Find(Benchmark);
    if (run == nullptr) return;
    const double synced = run->Counter("synced_ms"), unsynced = run->Counter("unsynced_ms");
    Rows.push_back({Figure + " vs unsynced", synced / unsynced, "x", TGoalRow::AtMost, 1.3});
    Rows.push_back({"  ms", synced, "ms"});
    Rows.push_back({"  ms, syncing off", unsynced, "ms"});
}
