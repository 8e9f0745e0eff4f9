#include "HostProcess.h"

#include <gtest/gtest.h>

TEST(HostWindow, SinkLogsEveryMessage) {
    auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    const HostRun r = runHost(
        {"gui", "soundkey32", "--send", "7026,1,-5", "--send", "1025", "--quit-after", "300"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString all = r.out.join('\n');
    EXPECT_TRUE(all.contains("bibliothèque " KALMORA_BIN_DIR "/soundkey32.so"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("message 7026 (WM_USER + 6002) wParam=1 lParam=-5 -> 0"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("message 1025 (WM_USER + 1) wParam=0 lParam=0 -> 0"))
        << all.toStdString();
}
