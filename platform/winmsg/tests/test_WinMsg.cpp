/*
 * Tests message delivery on one thread, across threads and through the C functions. Direct sends
 * are checked at once; posted messages arrive only while the test runs the event loop, which
 * pumpUntil does with a time limit. Sinks capture local variables by reference, so each handle
 * must be unregistered before those go, either by ScopedSink or by hand.
 */
#include "WinMsg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

using namespace winmsg;

namespace {

// Runs the event loop until cond() holds or two seconds pass.
template <class F> bool pumpUntil(F cond) {
    QDeadlineTimer deadline(2000);
    // Short slices let the condition be checked often, so a passing test does not wait out the
    // full limit.
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

} // namespace

TEST(WinMsg, SendCallsTheSinkAndReturnsItsResult) {
    UINT seenMsg = 0;
    WPARAM seenW = 0;
    LPARAM seenL = 0;
    // Declared after the variables it captures, so it is destroyed, and unregistered, before them.
    ScopedSink sink([&](UINT m, WPARAM w, LPARAM l) -> LRESULT {
        seenMsg = m, seenW = w, seenL = l;
        return 42;
    });
    ASSERT_NE(sink.handle(), 0u);
    EXPECT_TRUE(IsWindow(sink.handle()));
    EXPECT_EQ(SendMessage(sink.handle(), WM_USER + 6002, 7, -3), 42);
    EXPECT_EQ(seenMsg, 0x0400u + 6002);
    EXPECT_EQ(seenW, 7u);
    EXPECT_EQ(seenL, -3);
}

TEST(WinMsg, SinkMaySendAgainDuringTheCall) {
    // Captured by reference, because the first sink uses b before b has been given its handle.
    HWND a = 0, b = 0;
    int depth = 0, maxDepth = 0;
    a = RegisterSink([&](UINT m, WPARAM w, LPARAM) -> LRESULT {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Message 1 adds 10 to what b returns; b adds w, here 5, to a second call into a, which
        // returns 1000. That gives 1015, with a entered twice.
        LRESULT r = m == 1 ? 10 + SendMessage(b, 2, w, 0) : 1000;
        --depth;
        return r;
    });
    b = RegisterSink([&](UINT, WPARAM w, LPARAM) -> LRESULT {
        return LRESULT(w) + SendMessage(a, 3, 0, 0); // back into a, while a is still running
    });
    EXPECT_EQ(SendMessage(a, 1, 5, 0), 10 + 5 + 1000);
    EXPECT_EQ(maxDepth, 2);
    // A sink may unregister itself while it runs.
    SetSink(a, [&](UINT, WPARAM, LPARAM) -> LRESULT {
        UnregisterWindow(a);
        return 9;
    });
    // The result still comes back although the handle was gone before the sink returned.
    EXPECT_EQ(SendMessage(a, 1, 0, 0), 9);
    EXPECT_FALSE(IsWindow(a));
    UnregisterWindow(b);
}

TEST(WinMsg, PostIsDeliveredByTheEventLoopInOrder) {
    QList<UINT> got;
    ScopedSink sink([&](UINT m, WPARAM, LPARAM) -> LRESULT {
        got << m;
        return 0;
    });
    EXPECT_TRUE(PostMessage(sink.handle(), 6134, 0, 0));
    EXPECT_TRUE(PostMessage(sink.handle(), 6135, 0, 0));
    EXPECT_TRUE(got.isEmpty()) << "posted messages wait for the event loop";
    EXPECT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (QList<UINT>{6134, 6135}));
}

TEST(WinMsg, UnknownOrGoneHandlesDropTheMessage) {
    EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0));
    // Handles start at a multiple of 4 and grow by 4, so this odd number cannot have been issued.
    EXPECT_EQ(SendMessage(0x7fff0001, WM_USER, 0, 0), 0);

    int calls = 0;
    HWND h = RegisterSink([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
    // Accepted because the handle exists now; the message is dropped later, when delivery looks
    // the handle up again.
    EXPECT_TRUE(PostMessage(h, WM_USER, 0, 0));
    UnregisterWindow(h); // before the queued message is delivered
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));

    // A window without a sink accepts nothing either.
    QWidget w;
    HWND wh = RegisterWindow(&w);
    EXPECT_EQ(SendMessage(wh, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(wh, WM_USER, 0, 0));
}

TEST(WinMsg, WorkerThreadsPostAndSendToTheOwningThread) {
    // Atomic because a delivery on the wrong thread would touch these from several threads at
    // once.
    std::atomic<int> count{0};
    std::atomic<bool> offThread{false};
    QThread* main = QThread::currentThread();
    ScopedSink sink([&](UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (QThread::currentThread() != main)
            offThread = true;
        ++count;
        return LRESULT(w) * 2;
    });
    constexpr int workers = 4, each = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < each; ++i)
                PostMessage(sink.handle(), WM_USER + 1, i, 0);
        });
    // Joining before pumping works because a post does not wait for the owner's thread. All 4 * 50
    // messages are then in its queue.
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(pumpUntil([&] { return count == workers * each; }));

    // A blocking send from a worker runs in the owner's thread and brings the result back.
    std::atomic<LRESULT> result{-1};
    // Here the order is reversed: the sender blocks until this thread runs the sink, so joining
    // before pumping would hang. The -1 means "no answer yet"; the sink doubles 21 to 42.
    std::thread sender([&] { result = SendMessage(sink.handle(), WM_USER + 1, 21, 0); });
    EXPECT_TRUE(pumpUntil([&] { return result.load() != -1; }));
    sender.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_FALSE(offThread);
}

TEST(WinMsg, WindowsMapToWidgetsAndGoWithThem) {
    auto* w = new QWidget;
    HWND h = RegisterWindow(w);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(RegisterWindow(w), h);
    EXPECT_EQ(WidgetFromHandle(h), w);
    EXPECT_EQ(HandleFromWidget(w), h);
    int got = 0;
    // Registering a known widget with a sink keeps its handle and only sets the sink.
    EXPECT_EQ(RegisterWindow(w, [&](UINT m, WPARAM, LPARAM) -> LRESULT { return got = int(m); }),
              h);
    EXPECT_EQ(SendMessage(h, 6025, 0, 0), 6025);
    // Destroying the widget must remove the handle by itself, with no call to UnregisterWindow.
    delete w;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(WidgetFromHandle(h), nullptr);
    EXPECT_EQ(SendMessage(h, 6025, 0, 0), 0);
}

namespace {
// The user pointer must point to an int that outlives the registration.
LRESULT cSink(void* user, HWND, UINT msg, WPARAM w, LPARAM l) {
    *static_cast<int*>(user) += int(msg + w + l);
    return 5;
}
} // namespace

TEST(WinMsg, PlainCInterface) {
    int total = 0;
    HWND h = winmsg_RegisterSink(&cSink, &total);
    EXPECT_TRUE(winmsg_IsWindow(h));
    EXPECT_EQ(winmsg_SendMessage(h, 1, 2, 3), 5);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(winmsg_PostMessage(h, 10, 0, 0), 1);
    // The send added 1 + 2 + 3 = 6, and the post adds 10 once the loop runs.
    EXPECT_TRUE(pumpUntil([&] { return total == 16; }));
    winmsg_UnregisterWindow(h);
    EXPECT_EQ(winmsg_IsWindow(h), 0);
    // A null callback is refused with 0, which is never a valid handle.
    EXPECT_EQ(winmsg_RegisterSink(nullptr, nullptr), 0u);
}
