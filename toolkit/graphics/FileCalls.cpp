/*
 * Forwards each call unchanged to its POSIX function and keeps a stack of layers. FileCalls
 * returns the newest live layer. Each layer restores the one below it when it ends, so layers must
 * end in the reverse order of their creation.
 */
#include "toolkit/graphics/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The bottom of the stack, used whenever no layer is alive.
TFileCalls SystemCalls;
TFileCalls* CurrentCalls = &SystemCalls;

} // namespace

ssize_t TFileCalls::Write(int Fd, const void* Buffer, std::size_t Count) {
    return ::write(Fd, Buffer, Count);
}

off_t TFileCalls::Seek(int Fd, off_t Offset) {
    return ::lseek(Fd, Offset, SEEK_SET);
}

void TFileCalls::StartSync(int Fd) {
    // Only a head start: where the file system cannot do it, the sync does it all.
    ::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int TFileCalls::Sync(int Fd) {
    return ::fsync(Fd);
}

int TFileCalls::SyncFileSystem(int Fd) {
    return ::syncfs(Fd);
}

int TFileCalls::Close(int Fd) {
    return ::close(Fd);
}

int TFileCalls::Rename(const char* From, const char* To) {
    return ::rename(From, To);
}

TFileCalls& FileCalls() {
    return *CurrentCalls;
}

TFileCallsLayer::TFileCallsLayer() : FBelow(CurrentCalls) {
    CurrentCalls = this;
}

TFileCallsLayer::~TFileCallsLayer() {
    CurrentCalls = FBelow;
}
