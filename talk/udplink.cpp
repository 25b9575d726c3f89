/*
 * Implements the meeting link over a POSIX datagram socket. udp_link_new makes the socket and an
 * eventfd, udp_link_set_dest stores the server, and the first udp_link_send starts a receive
 * thread holding its own reference to the link. That thread polls socket and eventfd, drops
 * datagrams not from the server or of bad size, and passes the rest to the receive callback.
 * udp_link_destroy clears running, wakes the poll and detaches the thread, which reports the close
 * and lets the link go when it ends. dest is guarded by the link's lock because senders and the
 * receive thread both read it.
 */
#include "udplink.h"

#include <QDebug>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

udp_link_ptr udp_link_new(udp_close_cb onClose, udp_recv_cb onReceive, int user)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return nullptr;
    auto link = std::make_shared<udp_link>();
    link->socket = s;
    // When eventfd fails, wake stays negative: the loop polls only the socket, and destroy cannot
    // wake it early.
    link->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    link->onClose = onClose;
    link->onReceive = onReceive;
    link->user = user;
    link->dest.sin_family = AF_INET;
    return link;
}

bool udp_link_set_dest(const udp_link_ptr &link, const char *ipv4, int port)
{
    if (!link)
        return false;
    std::lock_guard<std::mutex> locker(link->lock);
    link->dest.sin_port = htons(uint16_t(port));
    // The port is stored even when the address text is not accepted.
    return inet_pton(AF_INET, ipv4 ? ipv4 : "", &link->dest.sin_addr) == 1;
}

void udp_link_set_silence_ms(const udp_link_ptr &link, int ms)
{
    if (link)
        link->silenceMs = ms;
}

int udp_link_local_port(const udp_link_ptr &link)
{
    if (!link)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(link->socket, reinterpret_cast<sockaddr *>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void udp_link_send(const udp_link_ptr &link, int type, int subtype, int source, const void *payload, int length)
{
    if (!link)
        return;
    sockaddr_in dest;
    {
        std::lock_guard<std::mutex> locker(link->lock);
        // started lets the thread start at most once per link; destroy sets it too, so a send
        // after destroy starts none.
        if (!link->started.exchange(true) && !link->running.load()) {
            link->running = true;
            try {
                // The thread holds the link, so it outlives every owner that lets go first.
                link->receiver = std::thread([keep = link] { keep->receiveLoop(); });
            } catch (const std::system_error &) {
                // After a failed start the link still sends but nothing receives, since started
                // stays true.
                link->running = false;
                std::printf("Create pthread error!n");
                std::fflush(stdout);
            }
        }
        // Copied under the lock so sendto uses a whole address even while udp_link_set_dest runs.
        dest = link->dest;
    }
    uint8_t datagram[kUdpHeaderBytes + kUdpReceiveBytes * 2];
    // Payloads longer than the buffer are cut: a 9000-byte payload sends 6 + 8192 bytes.
    const int body = payload && length > 0 ? qMin(length, int(sizeof datagram) - kUdpHeaderBytes) : 0;
    datagram[0] = 1;
    datagram[1] = uint8_t(type);
    datagram[2] = uint8_t(subtype);
    datagram[3] = 0;
    // Only the low byte of source is sent.
    datagram[4] = uint8_t(source & 0xff);
    datagram[5] = 1;
    if (body > 0)
        std::memcpy(datagram + kUdpHeaderBytes, payload, size_t(body));
    ::sendto(link->socket, datagram, size_t(kUdpHeaderBytes + body), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr *>(&dest), sizeof dest);
}

void udp_link::receiveLoop()
{
    uint8_t buffer[kUdpReceiveBytes];
    while (running.load()) {
        pollfd fds[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
        // The timeout is the silence limit: no datagram for silenceMs (15000 by default) makes
        // poll return 0.
        const int ready = ::poll(fds, wake >= 0 ? 2 : 1, silenceMs.load());
        if (ready < 0 && errno == EINTR)
            continue;
        // An error, a timeout, a cleared running flag or a wake from destroy ends the thread;
        // EINTR alone retries.
        if (ready <= 0 || !running.load() || (fds[1].revents & POLLIN))
            break;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // With MSG_TRUNC got is the full datagram length, so one longer than the buffer shows up
        // as got above its size and is dropped below.
        const ssize_t got = ::recvfrom(socket, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr *>(&from),
                                       &fromSize);
        if (got <= 0)
            continue;
        sockaddr_in server;
        {
            std::lock_guard<std::mutex> locker(lock);
            server = dest;
        }
        if (from.sin_addr.s_addr != server.sin_addr.s_addr || from.sin_port != server.sin_port) {
            if (!warnedPeer.exchange(true))
                qWarning() << "udp_link: datagram from another address than the server ignored";
            continue;
        }
        if (got < kUdpHeaderBytes || got > ssize_t(sizeof buffer)) {
            if (!warnedSize.exchange(true))
                qWarning() << "udp_link: datagram of" << got << "bytes dropped";
            continue;
        }
        // Type 199 reports the close but receiving goes on; a link without a receive callback
        // treats every datagram as a close.
        if (buffer[1] == 199 || !onReceive) {
            if (onClose)
                onClose(user);
            continue;
        }
        onReceive(buffer[1], buffer[2], buffer[4], buffer[5], buffer + kUdpHeaderBytes, int(got - kUdpHeaderBytes),
                  user);
    }
    // Reached whenever the thread ends, so one link may report its close more than once.
    if (onClose)
        onClose(user);
}

void udp_link_destroy(const udp_link_ptr &link)
{
    if (!link)
        return;
    // Cleared before the wake, so the loop sees it as soon as poll returns.
    link->running = false;
    if (link->wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(link->wake, &one, sizeof one);
    }
    // Under the lock, so no send sits between its started check and creating the thread.
    std::lock_guard<std::mutex> locker(link->lock);
    link->started = true; // no receive thread starts after this
    if (link->receiver.joinable())
        link->receiver.detach(); // it holds the link and ends on its own
}

udp_link::~udp_link()
{
    // The last holder may be the receive thread itself, so joining here could wait on its own
    // thread; detaching covers a link freed without destroy.
    if (receiver.joinable())
        receiver.detach();
    if (socket >= 0)
        ::close(socket);
    if (wake >= 0)
        ::close(wake);
}
