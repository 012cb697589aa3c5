// Faults under the files the toolkit saves: while a TFileCallFaults lives, the calls it was told
// to fail (the second sync, the first seek) return -1 with the error given, and every call
// is recorded in order, so a test can see a save fail the way a real disk makes it fail, and
// see in which order a save wrote, synced and renamed.
#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/graphics/FileCalls.h"

enum class TFileCall { Write, Seek, Sync, SyncFileSystem, Close, Rename };

class TFileCallFaults : public TFileCallsLayer {
public:
    // The Nth call of Call from now on (1 for the next) fails with Error.
    void Fail(TFileCall Call, int Nth, int Error) { FFaults[{Call, Nth}] = Error; }

    // The calls made so far, in order; StartSync is left out.
    const std::vector<TFileCall>& Calls() const { return FCalls; }

    // The files saved waited for the disk once, after the last of them was written.
    bool SyncedOnceAfterTheLastWrite() const {
        const auto isSync = [](TFileCall Call) {
            return Call == TFileCall::Sync || Call == TFileCall::SyncFileSystem;
        };
        const auto firstSync = std::find_if(FCalls.begin(), FCalls.end(), isSync);
        return std::count_if(FCalls.begin(), FCalls.end(), isSync) == 1 &&
               std::find(firstSync, FCalls.end(), TFileCall::Write) == FCalls.end();
    }

    ssize_t Write(int Fd, const void* Buffer, std::size_t Count) override {
        return Failed(TFileCall::Write) ? -1 : TFileCalls::Write(Fd, Buffer, Count);
    }
    off_t Seek(int Fd, off_t Offset) override {
        return Failed(TFileCall::Seek) ? -1 : TFileCalls::Seek(Fd, Offset);
    }
    int Sync(int Fd) override { return Failed(TFileCall::Sync) ? -1 : TFileCalls::Sync(Fd); }
    int SyncFileSystem(int Fd) override {
        return Failed(TFileCall::SyncFileSystem) ? -1 : TFileCalls::SyncFileSystem(Fd);
    }
    int Close(int Fd) override {
        // A failed close still releases the descriptor, as the system's does.
        const bool failed = Failed(TFileCall::Close);
        const int result = TFileCalls::Close(Fd);
        return failed ? -1 : result;
    }
    int Rename(const char* From, const char* To) override {
        return Failed(TFileCall::Rename) ? -1 : TFileCalls::Rename(From, To);
    }

private:
    // Counts the call, and says whether it is to fail (errno then set).
    bool Failed(TFileCall Call) {
        FCalls.push_back(Call);
        const auto fault = FFaults.find({Call, ++FCounts[Call]});
        if (fault == FFaults.end()) return false;
        errno = fault->second;
        return true;
    }

    std::map<std::pair<TFileCall, int>, int> FFaults;
    std::map<TFileCall, int> FCounts;
    std::vector<TFileCall> FCalls;
};
