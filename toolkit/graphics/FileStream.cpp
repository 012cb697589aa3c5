// The file stream, and the safe saving every written file goes through: a temporary file
// beside the target, every write and seek checked and remembered, the data on the disk, then
// a checked rename over the target.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "toolkit/graphics/Exceptions.h"
#include "toolkit/graphics/FileCalls.h"
#include "toolkit/graphics/FilePaths.h"
#include "toolkit/graphics/Streams.h"

namespace {

// The system's word for a failure, or the stream's own when it gave none.
std::string Reason(int Error) {
    return Error != 0 ? std::strerror(Error) : SWriteError;
}

[[noreturn]] void RaiseWriteError(const std::string& Target, const std::string& Reason) {
    throw EWriteError("Cannot write file \"" + Target + "\". " + Reason);
}

// The file a save replaces: for a symbolic link, the file at the end of its chain, so that the
// link stays a link. A link to nothing is replaced itself.
std::string ResolvedTarget(const std::string& FileName) {
    struct stat info {};
    if (::lstat(FileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return FileName;
    char* resolved = ::realpath(FileName.c_str(), nullptr);
    if (resolved == nullptr) return FileName;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// A new file beside Target, named after it, for the data until it is complete: its descriptor,
// or -1 with errno set. A file that will replace another is readable by its owner only until
// it takes over the other's permissions; a new one gets those of any new file.
int CreateTemporary(const std::string& Target, bool Replacing, std::string& Temporary) {
    static unsigned made = 0;
    const std::size_t nameStart = FileNameStart(Target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Temporary = Target.substr(0, nameStart) + "." + Target.substr(nameStart) + "." +
                    std::to_string(::getpid()) + "-" + std::to_string(++made) + ".tmp";
        const int fd =
            ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Replacing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A sync that failed only because the file system cannot sync at all: the data stays as
// written.
bool CannotSync(int Error) {
    return Error == EINVAL || Error == EROFS || Error == ENOTSUP;
}

} // namespace

struct TFileStream::Impl {
    int Fd = -1;
    std::int64_t Position = 0;
    // A stream that saves: the file it replaces, the temporary file that holds the data until
    // then, and the permissions the data takes over (-1 for a new file).
    bool Saving = false;
    std::string Target;
    std::string Temporary;
    int Mode = -1;
    // Why the temporary file is not what was written to it; empty while it is.
    std::string WriteFailure;

    ~Impl() {
        if (Fd >= 0) ::close(Fd);
        if (!Temporary.empty()) ::unlink(Temporary.c_str());
    }

    void NoteWriteFailure(int Error) {
        if (Saving && WriteFailure.empty()) WriteFailure = Reason(Error);
    }
};

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FImpl(std::make_unique<Impl>()) {
    if (Mode == fmCreate) {
        FImpl->Saving = true;
        FImpl->Target = ResolvedTarget(FileName);
        struct stat replaced {};
        if (::stat(FImpl->Target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
            FImpl->Mode = int(replaced.st_mode & 07777);
        FImpl->Fd = CreateTemporary(FImpl->Target, FImpl->Mode >= 0, FImpl->Temporary);
        if (FImpl->Fd < 0) {
            const int error = errno;
            FImpl->Temporary.clear();
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason(error));
        }
        return;
    }
    FImpl->Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    int error = errno;
    struct stat info {};
    if (FImpl->Fd >= 0 && ::fstat(FImpl->Fd, &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (FImpl->Fd < 0 || S_ISDIR(info.st_mode))
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + Reason(error));
}

TFileStream::~TFileStream() = default;

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
    auto* bytes = static_cast<char*>(Buffer);
    std::int64_t got = 0;
    while (got < Count) {
        const ssize_t n =
            ::read(FImpl->Fd, bytes + got, std::size_t(std::min<std::int64_t>(Count - got, SSIZE_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    FImpl->Position += got;
    return got;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
    const auto* bytes = static_cast<const char*>(Buffer);
    std::int64_t put = 0;
    errno = 0;
    while (put < Count) {
        const ssize_t n = FileCalls().Write(FImpl->Fd, bytes + put,
                                            std::size_t(std::min<std::int64_t>(Count - put, SSIZE_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += n;
    }
    // A short write leaves a hole in what the caller meant to write, whether or not the
    // caller looks at the count: the file must not replace its target.
    if (put < Count) FImpl->NoteWriteFailure(errno);
    FImpl->Position += put;
    return put;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FImpl->Position : GetSize();
    const std::int64_t target = std::max<std::int64_t>(0, base + Offset);
    if (target == FImpl->Position) return target;
    if (FileCalls().Seek(FImpl->Fd, off_t(target)) < 0) {
        // Later writes would land where they were not meant to go.
        FImpl->NoteWriteFailure(errno);
        return FImpl->Position;
    }
    FImpl->Position = target;
    return target;
}

std::int64_t TFileStream::GetSize() {
    struct stat info {};
    return ::fstat(FImpl->Fd, &info) == 0 ? std::int64_t(info.st_size) : 0;
}

void TFileStream::Commit() {
    TSaveBatch alone;
    Commit(alone);
    alone.Commit();
}

void TFileStream::Commit(TSaveBatch& Batch) {
    Impl& file = *FImpl;
    if (!file.Saving || file.Temporary.empty()) return;
    if (!file.WriteFailure.empty()) RaiseWriteError(file.Target, file.WriteFailure);
    // The disk can start on this file while the command makes the next.
    FileCalls().StartSync(file.Fd);
    struct stat info {};
    ::fstat(file.Fd, &info);
    const auto sameDevice = [&info](const TSaveBatch::TSyncHandle& Handle) {
        return Handle.Device == info.st_dev;
    };
    if (std::none_of(Batch.FSyncHandles.begin(), Batch.FSyncHandles.end(), sameDevice)) {
        Batch.FSyncHandles.push_back({info.st_dev, file.Fd});
        file.Fd = -1;
    } else if (FileCalls().Close(std::exchange(file.Fd, -1)) != 0) {
        RaiseWriteError(file.Target, Reason(errno));
    }
    Batch.FFiles.push_back({file.Target, file.Temporary, file.Mode});
    file.Temporary.clear();
}

TSaveBatch::~TSaveBatch() {
    try {
        Commit();
    } catch (...) {
    }
}

void TSaveBatch::Commit() {
    const std::vector<TCompleteFile> files = std::exchange(FFiles, {});
    const std::vector<TSyncHandle> handles = std::exchange(FSyncHandles, {});
    // Every file is on the disk before the first replaces its target: some file systems report
    // a full disk only then. A lone file waits for itself alone; several wait together, with one
    // sync of the file system they lie on.
    std::string failure;
    for (const TSyncHandle& handle : handles) {
        const int synced =
            files.size() == 1 ? FileCalls().Sync(handle.Fd) : FileCalls().SyncFileSystem(handle.Fd);
        if (synced != 0 && !CannotSync(errno) && failure.empty()) failure = Reason(errno);
        if (FileCalls().Close(handle.Fd) != 0 && failure.empty()) failure = Reason(errno);
    }
    std::size_t placed = 0;
    while (failure.empty() && placed < files.size()) {
        const TCompleteFile& file = files[placed];
        // A file that cannot take the permissions over is still whole, and its owner's.
        if (file.Mode >= 0) ::chmod(file.Temporary.c_str(), mode_t(file.Mode));
        if (FileCalls().Rename(file.Temporary.c_str(), file.Target.c_str()) != 0)
            failure = Reason(errno);
        else
            ++placed;
    }
    for (std::size_t i = placed; i < files.size(); ++i)
        ::unlink(files[i].Temporary.c_str());
    // A failed sync names the first file: it stands for the whole batch.
    if (!failure.empty()) RaiseWriteError(files[placed].Target, failure);
}
