// The system calls under the files the toolkit saves: writing, seeking, syncing, closing and
// renaming the temporary file that stands in for the target until it is complete. A test or a
// benchmark derives a layer from TFileCallsLayer, overrides the calls it means to change (a
// sync that fails, a refused seek, no syncing at all) and keeps the layer alive while the save
// runs; what it does not override goes to the system.
#pragma once

#include <cstddef>
#include <sys/types.h>

class TFileCalls {
public:
    virtual ~TFileCalls() = default;

    // As the system calls: a failure returns -1 and leaves the reason in errno.
    virtual ssize_t Write(int Fd, const void* Buffer, std::size_t Count);
    // To Offset from the file's start.
    virtual off_t Seek(int Fd, off_t Offset);
    // Sends the file's data on its way to the disk without waiting for it.
    virtual void StartSync(int Fd);
    virtual int Sync(int Fd);
    // Puts all data written to the file system Fd lies on on the disk.
    virtual int SyncFileSystem(int Fd);
    virtual int Close(int Fd);
    virtual int Rename(const char* From, const char* To);
};

// The calls the toolkit's files go through now.
TFileCalls& FileCalls();

// In place of the calls below it for as long as it lives.
class TFileCallsLayer : public TFileCalls {
public:
    TFileCallsLayer();
    ~TFileCallsLayer() override;
    TFileCallsLayer(const TFileCallsLayer&) = delete;
    TFileCallsLayer& operator=(const TFileCallsLayer&) = delete;

private:
    TFileCalls* FBelow;
};
