// Reading through streams: a file stream and a memory stream move one position by reads and
// seeks alike, and an exact-count read that finds fewer bytes raises.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "toolkit/graphics/Exceptions.h"
#include "toolkit/graphics/Streams.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FFolder.isValid());
        QFile file(FFolder.filePath("digits"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        FMemory.WriteBuffer("0123456789", 10);
        FMemory.SetPosition(0);
    }

    std::string Path(const char* Name) const { return FFolder.filePath(Name).toStdString(); }

    // The file and the same bytes in memory.
    template <class TCheck> void ForBoth(TCheck Check) {
        TFileStream file(Path("digits"), fmOpenRead);
        for (TStream* stream : {static_cast<TStream*>(&file), static_cast<TStream*>(&FMemory)}) {
            SCOPED_TRACE(stream == &file ? "file" : "memory");
            Check(*stream);
        }
    }

    static std::string Take(TStream& Stream, int Count) {
        std::string bytes(std::size_t(Count), '\0');
        Stream.ReadBuffer(bytes.data(), Count);
        return bytes;
    }

    QTemporaryDir FFolder;
    TMemoryStream FMemory;
};

} // namespace

TEST_F(FileStreamTest, ReadsAndSeeksMoveOnePosition) {
    ForBoth([](TStream& Stream) {
        EXPECT_EQ(Stream.GetSize(), 10);
        EXPECT_EQ(Take(Stream, 4), "0123");
        EXPECT_EQ(Stream.GetPosition(), 4);
        EXPECT_EQ(Stream.Remaining(), 6);
        Stream.SetPosition(4); // where it stands: the next read goes on from there
        EXPECT_EQ(Take(Stream, 2), "45");
        EXPECT_EQ(Stream.Seek(-4, soCurrent), 2);
        EXPECT_EQ(Take(Stream, 1), "2");
        EXPECT_EQ(Stream.Seek(-2, soEnd), 8);
        EXPECT_EQ(Take(Stream, 2), "89");
        EXPECT_EQ(Stream.Remaining(), 0);
        EXPECT_EQ(Stream.Seek(-20, soCurrent), 0); // not before the start
        EXPECT_EQ(Take(Stream, 1), "0");
    });
}

// An exact-count read that finds fewer bytes raises; a plain read gives what there is.
TEST_F(FileStreamTest, AShortExactReadRaises) {
    ForBoth([](TStream& Stream) {
        Stream.SetPosition(7);
        char buffer[8] = {};
        EXPECT_THROW(Stream.ReadBuffer(buffer, 4), EReadError);
        Stream.SetPosition(7);
        EXPECT_EQ(Stream.Read(buffer, 8), 3);
        EXPECT_EQ(std::string(buffer), "789");
        EXPECT_NO_THROW(Stream.ReadBuffer(buffer, 0));
    });
}

TEST_F(FileStreamTest, OnlyFilesOpenForReading) {
    EXPECT_THROW(TFileStream(Path("missing"), fmOpenRead), EFOpenError);
    ASSERT_TRUE(QDir(FFolder.path()).mkdir("folder"));
    EXPECT_THROW(TFileStream(Path("folder"), fmOpenRead), EFOpenError);
}
