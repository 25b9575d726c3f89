/* Login request of the platform session (message 1740000) and its reply rules. */
#ifndef SL_LOGIN_H
#define SL_LOGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SL_MSG_LOGIN 1740000

typedef void (*netsdk_login_cb)(int code, void *user);

/* Builds and sends the login request on a connected connection.
 * An empty account leaves the member out and sends the password made of
 * `word`, ":" and `suffix` instead of `passwd`. `extend` NULL leaves the
 * member out; otherwise it carries the unique id.
 * Immediate results on the caller's thread: -10 no such connection, -4 not
 * connected (cb is not called then). Otherwise cb runs once on the callback
 * thread: the request's failure code, -1 no body, the reply's error number,
 * -5 body not JSON, or 0 with the session token stored on the connection. */
int netsdk_login(int conn, const char *word, const char *suffix, const char *account, const char *passwd,
                 int login_type, int force, int login_mode, int body_type, const char *unique_id,
                 const char *extend, netsdk_login_cb cb, void *user);

/* The error number of a reply body: "errorNo", else "ret"; 0 when neither is
 * present or the body is not JSON. */
int sl_reply_error_number(const unsigned char *body, size_t len);

/* Result of a reply whose body carries its own result (the media login): the request's
 * failure, -1 without body, -5 when the body is not JSON, else the error number. */
int sl_reply_result(int ret, const unsigned char *body, size_t len);

/* Decides a login reply as the callback would see it; stores the token in
 * *token (0 when none). Returns the login code. */
int sl_login_decide(int ret, const unsigned char *body, size_t len, int64_t *token);

/* The dotted IPv4 address of a host text: itself when already dotted, else
 * the first address the resolver gives, else "". `out` holds 16 bytes. */
void sl_host_ipv4(const char *host, char out[16]);

#ifdef __cplusplus
}
#endif

#endif
