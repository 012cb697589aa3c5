// Saving onto a disk that fails where a real one can: a write or a seek refused, a sync that
// finds the disk full, a close or a rename that fails, alone or part way through a batch of
// files. Every failure raises its error; each target holds either its whole new file or
// exactly its old one, and no temporary file stays behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/FileCallFaults.h"
#include "toolkit/graphics/Exceptions.h"
#include "toolkit/graphics/Streams.h"

namespace {

class FileFaultTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }

    std::string Path(const std::string& Name) const {
        return FFolder.filePath(QString::fromStdString(Name)).toStdString();
    }

    void Put(const std::string& Name, const std::string& Bytes) const {
        QFile file(QString::fromStdString(Path(Name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(Bytes.data(), qint64(Bytes.size())), qint64(Bytes.size()));
    }

    std::string Get(const std::string& Name) const {
        QFile file(QString::fromStdString(Path(Name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
    }

    // Every name in the folder, hidden ones included.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const QString& name :
             QDir(FFolder.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    // Saves Bytes as Name through a stream of its own; the message of the error it raises,
    // empty when it raises none.
    static std::string SaveAlone(const std::string& Path, const std::string& Bytes) {
        try {
            TFileStream file(Path, fmCreate);
            file.WriteBuffer(Bytes.data(), std::int64_t(Bytes.size()));
            file.Commit();
        } catch (const EWriteError& error) {
            return error.Message();
        }
        return {};
    }

    // Saves each name with the content "new <name>" as files of one batch.
    void SaveBatch(const std::vector<std::string>& Names) {
        TSaveBatch batch;
        for (const std::string& name : Names) {
            TFileStream file(Path(name), fmCreate);
            const std::string bytes = "new " + name;
            file.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
            file.Commit(batch);
        }
        batch.Commit();
    }

    QTemporaryDir FFolder;
    TFileCallFaults Faults;
};

std::string Said(int Error) {
    return std::strerror(Error);
}

// One call that fails on the way to the disk, with the error it gives.
struct TSingleFault {
    const char* Name;
    TFileCall Call;
    int Error;
};

void PrintTo(const TSingleFault& Fault, std::ostream* Out) {
    *Out << Fault.Name;
}

class SingleFileFault : public FileFaultTest, public ::testing::WithParamInterface<TSingleFault> {};

const TSingleFault SingleFaults[] = {
    {"WriteFindsTheDiskFull", TFileCall::Write, ENOSPC},
    {"SeekRefused", TFileCall::Seek, EINVAL},
    {"SyncFindsTheDiskFull", TFileCall::Sync, ENOSPC},
    {"SyncFails", TFileCall::Sync, EIO},
    {"CloseFails", TFileCall::Close, EIO},
    {"RenameRefused", TFileCall::Rename, EACCES},
};

} // namespace

// The writer seeks back over what it wrote, as the AVI writer does with its headers.
TEST_P(SingleFileFault, RaisesTheErrorAndKeepsTheOldFileExactly) {
    const TSingleFault& fault = GetParam();
    Put("saved", "old bytes");
    Faults.Fail(fault.Call, 1, fault.Error);
    std::string message;
    try {
        TFileStream file(Path("saved"), fmCreate);
        file.Write("new bytes", 9);
        file.Seek(0, soBeginning);
        file.Write("N", 1);
        file.Commit();
    } catch (const EWriteError& error) {
        message = error.Message();
    }
    EXPECT_NE(message.find("\"" + Path("saved") + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(Said(fault.Error)), std::string::npos) << message;
    EXPECT_EQ(Get("saved"), "old bytes");
    EXPECT_EQ(Entries(), std::vector<std::string>{"saved"});
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SingleFileFault, ::testing::ValuesIn(SingleFaults),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A file system that cannot sync at all keeps the data as written: the save goes on, for a
// file alone and for a batch.
TEST_F(FileFaultTest, AFileSystemThatCannotSyncStillSaves) {
    const int errors[] = {EINVAL, EROFS, ENOTSUP};
    for (int i = 0; i < 3; ++i) {
        Faults.Fail(TFileCall::Sync, i + 1, errors[i]);
        Faults.Fail(TFileCall::SyncFileSystem, i + 1, errors[i]);
        EXPECT_EQ(SaveAlone(Path("saved"), "whole " + std::to_string(i)), "");
        EXPECT_EQ(Get("saved"), "whole " + std::to_string(i));
        EXPECT_NO_THROW(SaveBatch({"a" + std::to_string(i), "b" + std::to_string(i)}));
        EXPECT_EQ(Get("b" + std::to_string(i)), "new b" + std::to_string(i));
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a0", "a1", "a2", "b0", "b1", "b2", "saved"}));
}

// Once the file is not what was written to it, later failures change nothing: the message
// names the first, which made the file go wrong.
TEST_F(FileFaultTest, TheFirstFailureIsTheOneReported) {
    Faults.Fail(TFileCall::Write, 2, ENOSPC);
    Faults.Fail(TFileCall::Write, 3, EIO);
    Faults.Fail(TFileCall::Seek, 1, EINVAL);
    Faults.Fail(TFileCall::Write, 5, EFBIG);
    auto unchecked = [this](int Writes, bool SeekFirst) {
        try {
            TFileStream file(Path("saved"), fmCreate);
            if (SeekFirst) file.Seek(10, soBeginning);
            for (int i = 0; i < Writes; ++i)
                file.Write("data", 4);
            file.Commit();
        } catch (const EWriteError& error) {
            return error.Message();
        }
        return std::string();
    };
    // Writes 1..3: the second finds the disk full, the third fails otherwise.
    std::string message = unchecked(3, false);
    EXPECT_NE(message.find(Said(ENOSPC)), std::string::npos) << message;
    EXPECT_EQ(message.find(Said(EIO)), std::string::npos) << message;
    // A refused seek, then write 5 fails.
    message = unchecked(2, true);
    EXPECT_NE(message.find(Said(EINVAL)), std::string::npos) << message;
    EXPECT_EQ(message.find(Said(EFBIG)), std::string::npos) << message;
    EXPECT_EQ(Get("saved"), "(none)");
    EXPECT_TRUE(Entries().empty());
}

// A target that is a link stays a link, and the file it names gets the data with the
// permissions it had; a new file gets those of any new file.
TEST_F(FileFaultTest, ASavedFileKeepsItsLinkAndItsPermissions) {
    Put("real", "old");
    ASSERT_EQ(::chmod(Path("real").c_str(), 0640), 0);
    ASSERT_TRUE(QFile::link("real", QString::fromStdString(Path("link"))));
    const mode_t umask = ::umask(022);
    EXPECT_EQ(SaveAlone(Path("link"), "new"), "");
    EXPECT_EQ(SaveAlone(Path("fresh"), "fresh"), "");
    ::umask(umask);

    struct stat link {
    }, real{}, fresh{};
    ASSERT_EQ(::lstat(Path("link").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(Get("real"), "new");
    ASSERT_EQ(::stat(Path("real").c_str(), &real), 0);
    EXPECT_EQ(real.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(Path("fresh").c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 07777, 0644u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh", "link", "real"}));
}

// The point of a batch: no file waits for the disk while the others are written; the disk is
// waited for once, and every file is there before the first replaces its target. A lone file
// waits for itself only, not for whatever else the file system holds.
TEST_F(FileFaultTest, ABatchWaitsForTheDiskOnceBeforeTheFirstRename) {
    Put("b", "old b");
    SaveBatch({"a", "b", "c"});
    const std::vector<TFileCall>& calls = Faults.Calls();
    EXPECT_TRUE(Faults.SyncedOnceAfterTheLastWrite());
    const auto sync = std::find(calls.begin(), calls.end(), TFileCall::SyncFileSystem);
    ASSERT_NE(sync, calls.end());
    EXPECT_EQ(std::find(calls.begin(), sync, TFileCall::Rename), sync);
    EXPECT_EQ(std::count(sync, calls.end(), TFileCall::Rename), 3);
    EXPECT_EQ(Get("a"), "new a");
    EXPECT_EQ(Get("b"), "new b");
    EXPECT_EQ(Get("c"), "new c");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "c"}));

    TFileCallFaults alone;
    SaveBatch({"b"});
    EXPECT_EQ(alone.Calls(), (std::vector<TFileCall>{TFileCall::Write, TFileCall::Sync, TFileCall::Close,
                                                     TFileCall::Rename}));
}

// A batch whose data cannot reach the disk replaces no target. A file that fails on its way
// ends the sequence there: the files before it are in place, it and those after it keep their
// old files.
TEST_F(FileFaultTest, ABatchFailingKeepsTheOldFilesFromTheFailureOn) {
    const std::vector<std::string> names = {"a", "b", "c"};
    struct TCase {
        TFileCall Call;
        int Nth;
        int Error;
        int FirstKept; // the first file that keeps its old bytes
    };
    // The first file stays open for the sync until the end; the second is closed when it is
    // complete, and a failure then ends the command at it.
    const TCase cases[] = {{TFileCall::SyncFileSystem, 1, ENOSPC, 0},
                           {TFileCall::Close, 1, EIO, 1},
                           {TFileCall::Close, 3, EIO, 0},
                           {TFileCall::Rename, 1, EACCES, 0},
                           {TFileCall::Rename, 2, EACCES, 1},
                           {TFileCall::Rename, 3, EXDEV, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("call " + std::to_string(int(c.Call)) + " number " + std::to_string(c.Nth));
        TFileCallFaults faults;
        faults.Fail(c.Call, c.Nth, c.Error);
        for (const std::string& name : names)
            Put(name, "old " + name);
        std::string message;
        try {
            SaveBatch(names);
        } catch (const EWriteError& error) {
            message = error.Message();
        }
        EXPECT_NE(message.find("\"" + Path(names[std::size_t(c.FirstKept)]) + "\""), std::string::npos)
            << message;
        EXPECT_NE(message.find(Said(c.Error)), std::string::npos) << message;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Get(names[std::size_t(i)]),
                      (i < c.FirstKept ? "new " : "old ") + names[std::size_t(i)]);
        EXPECT_EQ(Entries(), names);
    }
}

// A command that fails part way through its files: the files complete before the failure are
// put in place, the one being written keeps its old file, and the command's own failure is
// what arrives, also when the disk then refuses the complete files too.
TEST_F(FileFaultTest, ABatchEndedByAFailureKeepsTheFilesCompleteBeforeIt) {
    for (bool syncFails : {false, true}) {
        SCOPED_TRACE(syncFails ? "the sync fails too" : "the disk takes the files");
        TFileCallFaults faults;
        if (syncFails) faults.Fail(TFileCall::SyncFileSystem, 1, EIO);
        for (const char* name : {"a", "b", "c"})
            Put(name, std::string("old ") + name);
        try {
            TSaveBatch batch;
            for (const char* name : {"a", "b"}) {
                TFileStream file(Path(name), fmCreate);
                file.WriteBuffer("new", 3);
                file.Commit(batch);
            }
            TFileStream file(Path("c"), fmCreate);
            file.WriteBuffer("new", 3);
            throw std::runtime_error("the command failed");
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "the command failed");
        }
        EXPECT_EQ(Get("a"), syncFails ? "old a" : "new");
        EXPECT_EQ(Get("b"), syncFails ? "old b" : "new");
        EXPECT_EQ(Get("c"), "old c");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "c"}));
    }
}
