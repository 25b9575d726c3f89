#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <thread>

// The meeting link: datagrams with a 6-byte header (1, type, subtype, 0, source, 1) to one
// server, and a receive thread that starts with the first send and ends after 15 s without
// a datagram, when the server closes the link (type 199 is reported, receiving goes on), or
// when the link is destroyed. The end is reported once through the close callback.
//
// Links are shared: the capture thread may still hold one while its owner destroys it, so
// the link lives until the last holder lets go.
struct udp_link;
using udp_link_ptr = std::shared_ptr<udp_link>;

using udp_close_cb = void (*)(int user);
using udp_recv_cb = void (*)(int type, int subtype, int source, int flag, const uint8_t *payload, int length,
                             int user);

constexpr int kUdpHeaderBytes = 6;
constexpr int kUdpReceiveBytes = 4096;
constexpr int kUdpSilenceMs = 15000;
constexpr int kMeetingPort = 38616;

// None when the socket cannot be made.
udp_link_ptr udp_link_new(udp_close_cb onClose, udp_recv_cb onReceive, int user);
// False when the address is not dotted IPv4 text.
bool udp_link_set_dest(const udp_link_ptr &link, const char *ipv4, int port);
// Starts the receive thread on first use, then sends one datagram (result not reported).
void udp_link_send(const udp_link_ptr &link, int type, int subtype, int source, const void *payload, int length);
// Returns at once; the receive thread ends promptly and reports the close.
void udp_link_destroy(const udp_link_ptr &link);
// Local port of the link's socket (tests), 0 when unbound.
int udp_link_local_port(const udp_link_ptr &link);
// For tests: a shorter silence limit than 15 s.
void udp_link_set_silence_ms(const udp_link_ptr &link, int ms);

struct udp_link
{
    ~udp_link();
    void receiveLoop();

    int user = 0;
    udp_close_cb onClose = nullptr;
    udp_recv_cb onReceive = nullptr;
    int socket = -1;
    int wake = -1; // eventfd that ends the receive thread's wait at once
    std::mutex lock; // guards dest and the receive thread's start
    sockaddr_in dest{};
    std::thread receiver;
    std::atomic<bool> running{false};
    std::atomic<bool> started{false};
    std::atomic<int> silenceMs{kUdpSilenceMs};
    std::atomic<bool> warnedSize{false};
    std::atomic<bool> warnedPeer{false};
};
