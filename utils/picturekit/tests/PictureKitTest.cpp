// picturekit.so loaded by file name, on files made in a fresh folder per test.
#include "picturekit.h"
#include "JpegCodec.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kalmora::picturekit::Bitmap;

// Every read() of the process passes through here (the test program exports it, so the library
// loaded by file name binds to it); while watching, the lowest page offset of the buffers is kept.
namespace {
// Both are atomic because any thread of the process may call read().
std::atomic<bool> watchingReads{false};
std::atomic<long> worstReadOffset{0};
} // namespace

// Must keep the C library's name and signature, since it stands in for that function; each call is
// passed on unchanged.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    // RTLD_NEXT skips this program's own definition; a plain call to read here would recurse
    // without end. The lookup is done once.
    static const auto next = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    if (watchingReads && count > 0) {
        // The distance of the buffer from the start of its page: with 4096-byte pages, an address
        // ending in 0x010 gives 16 and an aligned one gives 0. The largest distance seen is kept,
        // so a single unaligned read is enough to show.
        const long offset = static_cast<long>(reinterpret_cast<std::uintptr_t>(buffer) %
                                              static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)));
        if (offset > worstReadOffset)
            worstReadOffset = offset;
    }
    return next(fd, buffer, count);
}

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Draws a gradient, so that the picture has real content to compress. The ASSERT macros return
// from this helper only: after a failure here the calling test still runs on.
void writeJpeg(const fs::path& path, int width, int height) {
    Bitmap picture;
    ASSERT_TRUE(picture.allocate(width, height));
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = static_cast<uint8_t>((x + y) & 0xFF);
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(kalmora::picturekit::encodeJpeg(picture, 90, file));
    std::fclose(file);
}

// Width and height of a JPEG file, or 0 x 0.
std::pair<int, int> jpegSize(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {0, 0};
    Bitmap picture;
    const bool decoded = kalmora::picturekit::decodeJpeg(file, picture);
    std::fclose(file);
    // A failed decode and a missing file both give 0 x 0, which no expected size equals, so the
    // comparisons in the tests fail instead of crashing.
    return decoded ? std::pair{picture.width, picture.height} : std::pair{0, 0};
}

// The library is loaded once for the suite and shared through static members, while googletest
// builds a new fixture object, and so a new folder, for each test.
class PictureKit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = dlopen(KALMORA_BIN_DIR "/picturekit.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        crc = reinterpret_cast<getCRC32_function>(dlsym(library, "getCRC32"));
        shrink = reinterpret_cast<resize_function>(dlsym(library, "resize"));
        ASSERT_NE(crc, nullptr);
        ASSERT_NE(shrink, nullptr);
    }
    static void TearDownTestSuite() {
        if (library)
            dlclose(library);
    }
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a string it may modify.
        std::string pattern = (fs::temp_directory_path() / "picturekit-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may have left the folder read-only; without write permission on it, its entries
        // could not be removed. The error codes keep a failed cleanup from throwing.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Lists dot files too, so a temporary file left behind by resize breaks the comparisons.
    // Sorted because directory iteration has no defined order.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    static inline void* library = nullptr;
    static inline getCRC32_function crc = nullptr;
    static inline resize_function shrink = nullptr;
    fs::path folder;
};

// The height follows the width: 800 * 1500 / 2000 = 600. The listing at the end shows that the
// temporary file is gone.
TEST_F(PictureKit, ShrinksAWidePhotoAndKeepsTheOriginalBytes) {
    const fs::path photo = folder / "photo.jpg";
    writeJpeg(photo, 2000, 1500);
    const std::string original = readBytes(photo);
    shrink(photo.c_str(), 800);
    EXPECT_EQ(jpegSize(photo), std::pair(800, 600));
    EXPECT_EQ(readBytes(folder / "photo_old.jpg"), original);
    EXPECT_EQ(names(), (std::vector<std::string>{"photo.jpg", "photo_old.jpg"}));
}

// The width equals the maximum, the edge of the rule: only a strictly wider photo is rewritten.
TEST_F(PictureKit, LeavesPhotosNoWiderThanTheMaximum) {
    const fs::path photo = folder / "narrow.jpg";
    writeJpeg(photo, 800, 300);
    const std::string original = readBytes(photo);
    shrink(photo.c_str(), 800);
    EXPECT_EQ(readBytes(photo), original);
    EXPECT_EQ(names(), std::vector<std::string>{"narrow.jpg"});
}

// The backup name drops whatever follows the last dot, so scan.jpeg gives scan_old.jpg, while a
// name without a dot gets the whole suffix appended. The shrunk photo itself keeps its name.
TEST_F(PictureKit, ReplacesAnyExtensionInTheBackupName) {
    writeJpeg(folder / "scan.jpeg", 1200, 900);
    writeJpeg(folder / "plain", 1200, 900);
    const std::string original = readBytes(folder / "plain");
    shrink((folder / "scan.jpeg").c_str(), 600);
    shrink((folder / "plain").c_str(), 600);
    EXPECT_EQ(jpegSize(folder / "scan.jpeg"), std::pair(600, 450));
    EXPECT_EQ(jpegSize(folder / "scan_old.jpg"), std::pair(1200, 900));
    EXPECT_EQ(jpegSize(folder / "plain"), std::pair(600, 450));
    EXPECT_EQ(readBytes(folder / "plain_old.jpg"), original);
}

TEST_F(PictureKit, NeverReplacesAnExistingBackup) {
    const fs::path photo = folder / "tombe.jpg";
    writeJpeg(photo, 1000, 500);
    // Takes the first backup name before the call, so that linking to it fails with EEXIST and the
    // second attempt gives tombe_old_2.jpg.
    writeBytes(folder / "tombe_old.jpg", "earlier backup");
    const std::string original = readBytes(photo);
    shrink(photo.c_str(), 500);
    EXPECT_EQ(jpegSize(photo), std::pair(500, 250));
    EXPECT_EQ(readBytes(folder / "tombe_old.jpg"), "earlier backup");
    EXPECT_EQ(readBytes(folder / "tombe_old_2.jpg"), original);
}

TEST_F(PictureKit, LeavesFilesThatAreNotPicturesAlone) {
    writeBytes(folder / "notes.jpg", "not a picture at all");
    writeBytes(folder / "cut.jpg", readBytes(folder / "notes.jpg"));
    writeJpeg(folder / "whole.jpg", 900, 900);
    // Twenty bytes keep the start of a real JPEG but no picture, which takes the decoder further
    // than plain text does.
    writeBytes(folder / "cut.jpg", readBytes(folder / "whole.jpg").substr(0, 20));
    shrink((folder / "notes.jpg").c_str(), 100);
    shrink((folder / "cut.jpg").c_str(), 100);
    shrink((folder / "missing.jpg").c_str(), 100);
    shrink((folder.string() + "/").c_str(), 100); // empty file name
    shrink(nullptr, 100);
    // Removed before the listing, which must then hold just the two rejected files: no backup, no
    // temporary file and nothing created for the missing name.
    fs::remove(folder / "whole.jpg");
    EXPECT_EQ(names(), (std::vector<std::string>{"cut.jpg", "notes.jpg"}));
    EXPECT_EQ(readBytes(folder / "notes.jpg"), "not a picture at all");
}

// A header may claim any size: what the file cannot hold, or what is beyond the suite's limit,
// is refused before anything is allocated, and the photo stays as it is; so does a photo whose
// stream ends before its picture (the codec would make up a grey end).
TEST_F(PictureKit, KeepsPhotosWhoseHeaderClaimsMoreThanTheFileHolds) {
    writeJpeg(folder / "small.jpg", 64, 64);
    const std::string small = readBytes(folder / "small.jpg");
    // FF C0 is the marker of a baseline JPEG frame header. After it come two bytes of length and
    // one of precision, so the height starts at offset 5 and the width at offset 7, high byte
    // first.
    const std::size_t sof = small.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Changes only the claimed size, not the compressed data: 5000 is 0x1388, written as 0x13 then
    // 0x88.
    auto claiming = [&](int width, int height) {
        std::string bytes = small;
        bytes[sof + 5] = char(height >> 8);
        bytes[sof + 6] = char(height & 0xFF);
        bytes[sof + 7] = char(width >> 8);
        bytes[sof + 8] = char(width & 0xFF);
        return bytes;
    };
    writeJpeg(folder / "whole.jpg", 1600, 1200);
    const std::string whole = readBytes(folder / "whole.jpg");
    fs::remove(folder / "whole.jpg");
    fs::remove(folder / "small.jpg");
    // 5000 x 5000 is 25 million pixels, under kMaxPicturePixels, so only the length of the file
    // can refuse it; 20000 x 20000 is 400 million and exceeds the limit itself. The cut stream has
    // an honest header and must be refused for another reason.
    const struct {
        const char* name;
        std::string bytes;
        bool refusedBySize;
    } cases[] = {
        {"5000 x 5000 in a few hundred bytes", claiming(5000, 5000), true},
        {"20000 x 20000", claiming(20000, 20000), true},
        {"65500 x 65500", claiming(65500, 65500), true},
        {"cut in the middle", whole.substr(0, whole.size() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path photo = folder / "photo.jpg";
        writeBytes(photo, c.bytes);
        // Decoded directly first, because resize returns nothing: the reason for a refusal can be
        // checked only here. The same file then goes through the library.
        std::FILE* file = std::fopen(photo.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        Bitmap picture;
        std::string refusal;
        EXPECT_FALSE(kalmora::picturekit::decodeJpeg(file, picture, &refusal));
        std::fclose(file);
        EXPECT_TRUE(picture.pixels.empty());
        EXPECT_EQ(refusal.find("refusée") != std::string::npos, c.refusedBySize) << refusal;
        if (c.bytes.size() < 2000 && !c.refusedBySize)
            ADD_FAILURE() << "a small file is refused by its size";
        EXPECT_FALSE(refusal.empty());
        shrink(photo.c_str(), 800);
        EXPECT_EQ(readBytes(photo), c.bytes);
        EXPECT_EQ(names(), (std::vector<std::string>{"photo.jpg"}));
        // The next case expects to find its own photo alone in the folder.
        fs::remove(photo);
    }
}

// The folder is opened to 0755 and the photo to 0644 because mkdtemp creates folders with 0700: an
// unprivileged child could not even reach the photo, and the test would pass without trying to
// write.
TEST_F(PictureKit, KeepsTheOriginalWhenTheFolderIsNotWritable) {
    const fs::path photo = folder / "photo.jpg";
    writeJpeg(photo, 1600, 1200);
    const std::string original = readBytes(photo);
    ::chmod(folder.c_str(), 0755);
    ::chmod(photo.c_str(), 0644);
    // Permissions do not bind root: run the call as an unprivileged user in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        // Exit code 2 tells the parent that the switch failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // An ordinary user owns the folder and takes away its own write permission here. After a
        // switch from root this chmod fails, but the folder is then root's with 0755 and just as
        // closed to the child.
        if (geteuid() != 0)
            ::chmod(folder.c_str(), 0555);
        shrink(photo.c_str(), 800);
        // Ends the child without running the exit handlers and destructors it inherited from the
        // test program.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(photo), original);
    EXPECT_EQ(names(), std::vector<std::string>{"photo.jpg"});
}

// The same name in two encodings: é is the single byte E9 for the host and C3 A9 on disk. The
// temporary folder's own path must be plain ASCII, which reads the same in both.
TEST_F(PictureKit, TakesWindows1252Paths) {
    const fs::path sub = folder / "\xC3\xA9t\xC3\xA9"; // "été" on disk
    fs::create_directory(sub);
    writeJpeg(sub / "cr\xC3\xA8me.jpg", 400, 200);
    const std::string host = (folder / "\xE9t\xE9" / "cr\xE8me.jpg").string();
    // A path converted wrongly would find no file and give 0.
    EXPECT_NE(crc(host.c_str()), 0u);
    shrink(host.c_str(), 200);
    EXPECT_EQ(jpegSize(sub / "cr\xC3\xA8me.jpg"), std::pair(200, 100));
    EXPECT_TRUE(fs::exists(sub / "cr\xC3\xA8me_old.jpg"));
}

TEST_F(PictureKit, GivesTheCrc32OfTheWholeFile) {
    writeBytes(folder / "check.txt", "123456789");
    // The well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(crc((folder / "check.txt").c_str()), 0xCBF43926u);
    writeBytes(folder / "empty", "");
    EXPECT_EQ(crc((folder / "empty").c_str()), 0u);
    EXPECT_EQ(crc((folder / "missing").c_str()), 0u);
    EXPECT_EQ(crc(folder.c_str()), 0u); // a folder cannot be read
    EXPECT_EQ(crc(nullptr), 0u);

    // Several read blocks give the value of one pass over the whole content.
    std::string big(3 * 1024 * 1024 + 5, '\0');
    // The bytes vary with their position, so that a block skipped, repeated or taken out of order
    // changes the result.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 2654435761u) >> 24);
    writeBytes(folder / "big.bin", big);
    const uLong expected =
        crc32_z(0, reinterpret_cast<const Bytef*>(big.data()), static_cast<z_size_t>(big.size()));
    EXPECT_EQ(crc((folder / "big.bin").c_str()), static_cast<uint32_t>(expected));
}

TEST_F(PictureKit, ReadsTheFileIntoPageAlignedBlocks) {
    writeBytes(folder / "photo.bin", std::string(2 * 1024 * 1024, 'x'));
    // Reset before watching starts, and watching stops right after the call, so that reads made
    // elsewhere by the test program do not count.
    worstReadOffset = 0;
    watchingReads = true;
    const uint32_t value = crc((folder / "photo.bin").c_str());
    watchingReads = false;
    // Shows that the content was really read: a call that failed early would leave the offset at 0
    // and pass the next check for nothing.
    EXPECT_NE(value, 0u);
    EXPECT_EQ(worstReadOffset.load(), 0) << "the read buffer starts past a page boundary";
}

} // namespace
