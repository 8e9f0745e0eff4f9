/*
 * Checks the status lines, error reports and message boxes that go through the single
 * TStatusOutput instance. The fixture points its two streams at temporary files and collects boxes
 * in a list, so each case can compare the exact bytes written. As the instance outlives every
 * case, TearDown undoes each of these settings.
 */
#include "UStatus.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

using namespace reportgen;

namespace {

// The flush is required between writing and reading on the same stream. The rewind makes each call
// return the whole content, not only what was added last.
QByteArray readAll(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    QByteArray data;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, qsizetype(n));
    return data;
}

struct StatusFixture : ::testing::Test {
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    TStatusOutput& status = TStatusOutput::Instance();
    QStringList boxes;
    void SetUp() override {
        status.SetStreams(out, err);
        status.SetStatusLinesEnabled(true);
        status.SetSilent(false);
        // The handler captures the fixture, so it must be removed before the fixture is destroyed.
        status.SetBoxHandler(
            [this](int kind, const QString& text) { boxes << QString::number(kind) + ":" + text; });
    }
    void TearDown() override {
        // The instance lets go of the streams before they are closed below.
        status.SetStreams(nullptr, nullptr);
        status.SetStatusLinesEnabled(false);
        status.SetSilent(false);
        status.SetBoxHandler(nullptr);
        std::fclose(out);
        std::fclose(err);
    }
};

} // namespace

TEST_F(StatusFixture, LinesAreOneJsonObjectEach) {
    WriteStatus("info", "fusion start");
    WriteStatus("page", "3");
    WriteJobStatus("print", "start", "ABC");
    // An id with quotes and a comma is escaped and stays one string; it cannot add a key to the
    // object.
    WriteJobStatus("print", "start", "A\",\"x\":\"y");
    EXPECT_EQ(
        readAll(out),
        QByteArray(
            "{\"process\":\"rgn\",\"action\":\"info\",\"msg\":\"fusion start\"}\r\n"
            "{\"process\":\"rgn\",\"action\":\"page\",\"msg\":\"3\"}\r\n"
            "{\"process\":\"rgn\",\"action\":\"print\",\"state\":\"start\",\"id\":\"ABC\"}\r\n"
            "{\"process\":\"rgn\",\"action\":\"print\",\"state\":\"start\",\"id\":\"A\\\","
            "\\\"x\\\":\\\"y\"}\r\n"));
}

TEST_F(StatusFixture, ErrorsGoToStandardErrorWithoutQuotesOrBreaks) {
    // The error line drops quotes and line breaks and doubles the backslash. Standard output gets
    // the same text unchanged behind a date, whose slash is checked at position 2.
    ReportError("Imprimante \"X\"\r\nintrouvable C:\\tmp");
    EXPECT_EQ(readAll(err), QByteArray("{\"process\":\"rgn\",\"action\":\"error\",\"msg\":"
                                       "\"Imprimante Xintrouvable C:\\\\tmp\"}\r\n"));
    const QByteArray dated = readAll(out);
    EXPECT_TRUE(dated.endsWith(" :Imprimante \"X\"\r\nintrouvable C:\\tmp\r\n"))
        << dated.constData();
    EXPECT_EQ(dated.at(2), '/');
}

TEST_F(StatusFixture, SilentRunsShowNoBox) {
    ShowWarning("attention");
    ShowInfo("info");
    EXPECT_EQ(boxes, QStringList({"0:attention", "1:info"}));
    // In silent mode a warning becomes an error line on standard error, while an information text
    // shows no box.
    status.SetSilent(true);
    ShowWarning("imprimante absente");
    ShowInfo("ignorée");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(readAll(err).contains("\"action\":\"error\",\"msg\":\"imprimante absente\""));
}

TEST_F(StatusFixture, NothingWithoutStatusLines) {
    status.SetStatusLinesEnabled(false);
    WriteStatus("info", "fusion end");
    WriteJobStatus("print", "start", "ABC");
    EXPECT_TRUE(readAll(out).isEmpty());
}

TEST(Status, ProgressBarPosition) {
    // A range of a single page gives 100, and so does the first page of a longer range. Page 3 of
    // 0..8 is 37.5, rounded to 38.
    EXPECT_EQ(ProgressBarPosition(4, 4, 4), 100);
    EXPECT_EQ(ProgressBarPosition(0, 0, 9), 100);
    EXPECT_EQ(ProgressBarPosition(3, 0, 8), 38);
    EXPECT_EQ(ProgressBarPosition(9, 0, 9), 100);
}
