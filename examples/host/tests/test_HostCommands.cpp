/*
 * Drives the host's commands from outside: each test starts it as a child process through runHost
 * and checks the exit code and the French text it prints. Expected keys and checksums are worked
 * out in the test process itself, by calling the library directly and by zlib, so the host's
 * answers are compared with a second source. The codes expected are 0 for success, 1 for bad
 * usage, 2 for a missing library or export and 3 for a name that could not be computed.
 */
#include "HostProcess.h"
#include "soundkey32.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <zlib.h>

namespace {

// The key the library gives for cp1252 bytes, called directly.
QString directKey(const QByteArray& cp1252) {
    // Static, so the library is loaded by the first call and stays loaded for the later ones.
    static void* lib = dlopen(KALMORA_BIN_DIR "/soundkey32.so", RTLD_NOW);
    if (!lib)
        return "<no lib>";
    auto fn = reinterpret_cast<soundkey_function>(dlsym(lib, "soundkey"));
    // Zeroed buffers end the copied name with a null byte, provided it is shorter than
    // SOUNDKEY32_BUFFER_SIZE; the copy itself has no bound.
    char in[SOUNDKEY32_BUFFER_SIZE] = {}, out[SOUNDKEY32_BUFFER_SIZE] = {};
    memcpy(in, cp1252.constData(), size_t(cp1252.size()));
    const int r = fn(in, out, "", SOUNDKEY32_GUARD);
    return QString::fromLatin1(out) + QString(" (%1)").arg(r);
}

QString crcOf(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    // Eight upper-case hex digits padded with zeros: 0x1a2b becomes 00001A2B.
    return QString("%1")
        .arg(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())), 8, 16,
             QChar('0'))
        .toUpper();
}

} // namespace

TEST(HostCommands, SoundkeyConvertsNamesToWindows1252) {
    // UTF-8 on the command line, one cp1252 byte per accented letter at the call.
    const HostRun r = runHost({"soundkey", "Dupont", "François", "Müller"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 3);
    EXPECT_EQ(r.out[0], "Dupont -> " + directKey("Dupont"));
    // The hex escape ends at the o, which is no hex digit, so it yields the single byte e7.
    EXPECT_EQ(r.out[1], "François -> " + directKey("Fran\xe7ois"));
    EXPECT_EQ(r.out[2], "Müller -> " + directKey("M\xfcller"));

    const HostRun defaults = runHost({"soundkey"});
    ASSERT_EQ(defaults.exitCode, 0);
    EXPECT_GE(defaults.out.size(), 8);
    EXPECT_TRUE(defaults.out.join('\n').contains("Saint-Martin -> "));

    const HostRun outside = runHost({"soundkey", "Dupont", "Ωmega"});
    EXPECT_EQ(outside.exitCode, 3);
    EXPECT_TRUE(outside.out.value(1).startsWith("Ωmega -> (non calculée"))
        << outside.out.join('\n').toStdString();
}

TEST(HostCommands, SampleJpegCrcAndResize) {
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo é.jpg");
    HostRun r = runHost({"sample-jpeg", photo, "1600", "1200"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(QFile::exists(photo));
    EXPECT_GT(QFile(photo).size(), 50000) << "noise makes it photo-like, not a flat picture";

    // Taken before the resize, which rewrites the same file.
    const QString before = crcOf(photo);
    r = runHost({"crc32", photo});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.value(0), photo + " : CRC32 = " + before);

    r = runHost({"resize", photo, "800"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_GE(r.out.size(), 2);
    EXPECT_EQ(r.out[0], "avant : " + photo + " : CRC32 = " + before + ", taille 1600 x 1200");
    // The width goes from 1600 to 800 and the height follows in proportion, 1200 to 600.
    EXPECT_EQ(r.out[1], "après : " + photo + " : CRC32 = " + crcOf(photo) + ", taille 800 x 600");
    EXPECT_NE(crcOf(photo), before);
}

TEST(HostCommands, MissingLibraryOrExportExitsWithTwo) {
    QTemporaryDir empty;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("KALMORA_HOST_LIBDIR", empty.path());
    HostRun r = runHost({"soundkey", "Dupont"}, env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Bibliothèque introuvable : " + empty.path() + "/soundkey32.so"))
        << r.err.toStdString();

    // A library that lacks the export.
    ASSERT_TRUE(QFile::copy(KALMORA_BIN_DIR "/soundkey32.so", empty.filePath("picturekit.so")));
    // The copied library loads under the name picturekit.so, so the failure moves from the file to
    // the lookup of getCRC32.
    r = runHost({"crc32", "/etc/hostname"}, env);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Fonction \"getCRC32\" absente")) << r.err.toStdString();
}

TEST(HostCommands, UsageErrors) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"inconnue"}, 1},        {{"gui", "../soundkey32"}, 1},
        {{"resize", "x.jpg"}, 1}, {{"sample-jpeg", "x.jpg", "0", "10"}, 1},
        {{"crc32"}, 1},
    };
    for (const auto& c : cases) {
        const HostRun r = runHost(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString();
    }
    const HostRun help = runHost({"help"});
    EXPECT_EQ(help.exitCode, 0);
    // The spaces around the name keep a longer word that contains it from matching.
    for (const char* name : {"soundkey", "crc32", "resize", "sample-jpeg", "gui"})
        EXPECT_TRUE(help.out.join('\n').contains(QString("  ") + name + " ")) << name;
}
