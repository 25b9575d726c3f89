/* Network core: connections named by integer ids, one event thread that owns
 * every socket, one callback thread that runs every callback and timer.
 *
 * Threads:
 *  - event thread: connect attempts, name resolution, reads, read time-outs,
 *    heartbeats, frame parsing and response matching, and every write: sent
 *    frames are queued whole to it and it appends them to the connection's
 *    buffered output.
 *  - callback thread: every callback of a connection (connect results, pushed
 *    messages and requests, request completions, disconnections; but see
 *    netsdk_sock_connect for the results of attempts that never start) and every
 *    task posted with netsdk_cb_post / netsdk_cb_post_after, one at a time;
 *    pushed messages and requests of a connection set to direct delivery go
 *    to their callbacks on the event thread instead (netsdk_sock_set_direct_delivery).
 *  - callers' threads: create, destroy, connect, send and request; none of
 *    them waits for the network.
 *
 * Result codes: 0 success, -2 destroyed before the attempt started, -3 attempt
 * already running, -4 not connected / attempt failed, -8 no reply in time,
 * -10 no such connection, -13 bad host or port.
 */
#ifndef NETSDK_H
#define NETSDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- log ---------------------------------------------------------------- */
enum {
    NETSDK_LOG_ERROR = 1,
    NETSDK_LOG_WARNING = 2,
    NETSDK_LOG_INFO = 3,
    NETSDK_LOG_DEBUG = 4
};

/* Receives one formatted text (at most 4095 characters) with its level. */
typedef void (*netsdk_log_sink)(int level, const char *text);

/* Default sink: one line "[LOG] <LEVEL> text" on standard output. */
void netsdk_log(int level, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* NULL restores the default sink. */
void netsdk_log_set_sink(netsdk_log_sink sink);
/* "ERROR", "WARNING", "INFO", "DEBUG" or "UNKNOWN". */
const char *netsdk_log_level_name(int level);

/* ---- set-up ------------------------------------------------------------- */
#define NETSDK_DEFAULT_HEARTBEAT_MS 10000
#define NETSDK_DEFAULT_REQUEST_TIMEOUT_MS 30000

typedef struct netsdk_config {
    netsdk_log_sink log_sink;      /* NULL: default sink */
    void (*cb_start_hook)(void);   /* run on the callback thread when it starts */
    void (*cb_stop_hook)(void);    /* run on the callback thread when it stops */
    int heartbeat_ms;              /* read time-out before a heartbeat; <= 0: 10000 */
    int request_timeout_ms;        /* time-out of netsdk_sock_request; <= 0: 30000 */
    const char *dns_servers[2];    /* resolvers added after the system's; NULL: none */
    const char *des_key;           /* 8-character body key; NULL: protocol default */
} netsdk_config;

/* Starts the core once per process (event thread, callback thread). Every
 * call with a configuration applies its log sink, timing and key; the hooks
 * and resolvers only take effect on the first call. Zero-initialise the
 * configuration to get the defaults. Returns 0, or -1 if the event thread
 * could not be started. */
int netsdk_setup(const netsdk_config *cfg);

/* ---- connections ---------------------------------------------------------- */
typedef struct netsdk_callbacks {
    /* The connected connection was lost (peer closed, error, heartbeats unanswered). */
    void (*onDisconnect)(void *user);
    /* A message frame arrived; func_id is 0. The body is valid during the call only. */
    void (*onMessage)(int msg_id, int func_id, int kind,
                      const unsigned char *body, size_t len, void *user);
    /* A request frame arrived; seq is the low 32 bits of its sequence. */
    void (*onRequest)(int msg_id, int func_id, int seq, int kind,
                      const unsigned char *body, size_t len, void *user);
} netsdk_callbacks;

/* Keeps the body of the message or request being delivered alive after its callback
 * returns, without copying it: call it inside onMessage / onRequest with a pointer into
 * the body passed to that callback (the body itself or a part of it). Returns a handle
 * for netsdk_body_release (any thread), or NULL when the pointer is not inside the body
 * being delivered on this thread (then copy what is needed). */
void *netsdk_body_retain(const unsigned char *within);
void netsdk_body_release(void *handle);

typedef void (*netsdk_connect_cb)(int code, void *user);
typedef void (*netsdk_request_cb)(int ret, const unsigned char *body, size_t len, void *user);

/* Returns the new id (> 0), or -1. cbs may be NULL; it is copied. */
int netsdk_sock_new(const netsdk_callbacks *cbs, void *user);
/* Removes the id at once. No callback of the connection starts afterwards (one
 * already running may finish; with direct delivery a pushed frame's callback may
 * still start just after), and a running connect attempt never reports. Pending
 * requests still time out. */
void netsdk_sock_destroy(int id);
/* Starts a connect attempt; cb gets exactly one result (see the table above)
 * unless the connection is destroyed before the result is delivered (checked
 * on the callback thread when it is delivered). -10 and -13 are reported on the
 * caller's thread before returning (and returned); an attempt that never starts
 * (-2 destroyed first, -3 one already running, -4 no socket) is reported on the
 * event thread; the attempt's outcome (0 or -4) on the callback thread. Returns
 * the result when it was reported before returning (-10, -13), else 0.
 * Hosts longer than 127 characters are refused with -13. */
int netsdk_sock_connect(int id, const char *host, int port, netsdk_connect_cb cb, void *user);
/* Copies the host of the latest connect call (zero-terminated, cut to size).
 * Returns 0, or -10 for an unknown id. */
int netsdk_sock_get_host(int id, char *out, size_t size);
/* -1 connecting, 0 not connected, 1 connected; -10 for an unknown id. */
int netsdk_sock_state(int id);
/* Where the connection's pushed messages and requests are delivered: 0 (the default) on
 * the callback thread, 1 on the event thread as soon as they are parsed, in order, without
 * the hand-over. Their callbacks then must not block or take long (every connection waits
 * for them), and one may still start shortly after netsdk_sock_destroy returned: the owner
 * guards itself. Connect results, request completions and disconnections stay on the
 * callback thread. Returns 0, or -10 for an unknown id. */
int netsdk_sock_set_direct_delivery(int id, int on);
/* Session token written into the session id field of sent frames (0: none). */
int netsdk_sock_set_token(int id, int64_t token);

/* Sends a message frame: queued whole for the event thread, never waiting.
 * 0 queued (or dropped because the transport is gone), -10 no such connection,
 * -4 not connected or too much already waits for the socket (16 MB; logged
 * once until it drains). */
int netsdk_sock_send(int id, int kind, int msg_id, int func_id,
                     const void *body, size_t len);
/* Sends a request frame. cb (may be NULL) is called exactly once: at once on
 * this thread with -10 / -4 (-4 also when too much waits for the socket, as
 * for netsdk_sock_send), otherwise on the callback thread with the
 * response (ret 0 and the body; or ret = the response's result and no body
 * when the body is empty) or -8 after the request time-out.
 * The return value repeats an immediate failure (-10, -4), else 0. */
int netsdk_sock_request(int id, int kind, int msg_id, int func_id,
                        const void *body, size_t len,
                        netsdk_request_cb cb, void *user);

/* ---- threads -------------------------------------------------------------- */
typedef void (*netsdk_task_fn)(void *arg, int i);
/* Queue a task on the callback thread, due at once / after delay_ms. */
void netsdk_cb_post(netsdk_task_fn fn, void *arg, int i);
void netsdk_cb_post_after(int delay_ms, netsdk_task_fn fn, void *arg, int i);
/* Queue a task on the event thread. Returns 0, or -1 if it is not running. */
int netsdk_ev_post(netsdk_task_fn fn, void *arg, int i);
/* Milliseconds of the monotonic clock the callback thread's timers use. */
uint64_t netsdk_now_ms(void);

/* ---- counted objects ------------------------------------------------------ */
/* Zero-filled payload of `size` bytes with a reference count of 1. */
void *netsdk_obj_new(size_t size);
/* Same; dtor(payload) runs when the last reference goes. */
void *netsdk_obj_new_ex(size_t size, void (*dtor)(void *payload));
void netsdk_obj_acquire(void *payload);
void netsdk_obj_release(void *payload);

#ifdef __cplusplus
}
#endif

#endif
