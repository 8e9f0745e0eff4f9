// A tiny SMTP server on loopback for the mail tests: one connection, scripted answers, the whole
// conversation kept as it came.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// The constructor opens the socket and starts one thread that runs serve for a single connection;
// the destructor ends it. A test reads port to connect and transcript to see what the client sent.
// The sink's own answers are not in the transcript.
class SmtpSink {
public:
    enum class Mode { Accept, RefuseRecipient, RefuseGreeting, OfferStartTls };

    explicit SmtpSink(Mode mode) : m_mode(mode) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, which getsockname reads back, so sinks running
        // at the same time don't collide.
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last: serve needs the listening socket, and port must be final before anyone
        // asks.
        m_thread = std::thread([this] { serve(); });
    }
    ~SmtpSink() {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // Destroying a thread that is still joinable would end the program. The shutdown above
        // wakes an accept that no client ever answered.
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    std::string transcript() {
        // The serving thread may be adding a line at this moment; the caller gets a copy.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_transcript;
    }

private:
    void send(int fd, const std::string& line) {
        const std::string out = line + "\r\n";
        (void)::write(fd, out.data(), out.size());
    }
    // One line (without CR LF); false at the end of the connection.
    bool readLine(int fd, std::string& line) {
        line.clear();
        char c;
        while (true) {
            const ssize_t n = ::read(fd, &c, 1);
            if (n <= 0)
                return false;
            if (c == '\n')
                break;
            // CR is dropped wherever it stands, so lines compare without it.
            if (c != '\r')
                line += c;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transcript += line + "\n";
        return true;
    }

    void serve() {
        // A silent client makes read fail after 20 seconds, so the join in the destructor does not
        // wait forever.
        timeval timeout{20, 0};
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (m_mode == Mode::RefuseGreeting) {
            send(fd, "554 no service here");
        } else {
            send(fd, "220 sink ESMTP");
            std::string line;
            bool data = false;
            while (readLine(fd, line)) {
                // After DATA the lines are message text, not commands, until a lone dot. A body
                // line starting with "MAIL" therefore gets no answer.
                if (data) {
                    if (line == ".") {
                        data = false;
                        send(fd, "250 queued");
                    }
                    continue;
                }
                // Four letters tell the commands apart, so STARTTLS is matched as "STAR" below.
                const std::string verb = line.substr(0, 4);
                if (verb == "EHLO") {
                    if (m_mode == Mode::OfferStartTls) {
                        // "250-" announces another line of the same reply and "250 " is the last
                        // one.
                        send(fd, "250-sink");
                        send(fd, "250 STARTTLS");
                    } else {
                        send(fd, "250 sink");
                    }
                } else if (verb == "STAR") {
                    send(fd, "220 go ahead");
                    // Not a TLS server: whatever comes next is a handshake we cannot answer.
                    (void)::write(fd, "garbage\r\n", 9);
                    break;
                } else if (verb == "MAIL") {
                    send(fd, "250 ok");
                } else if (verb == "RCPT") {
                    send(fd, m_mode == Mode::RefuseRecipient ? "550 no such user" : "250 ok");
                } else if (verb == "DATA") {
                    send(fd, "354 go");
                    data = true;
                } else if (verb == "QUIT") {
                    send(fd, "221 bye");
                    break;
                } else {
                    send(fd, "250 ok");
                }
            }
        }
        ::close(fd);
    }

    Mode m_mode;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_transcript;
};
