/*
 * Builds and sends a connection's JSON login request and interprets JSON replies. netsdk_login
 * checks the connection state and resolves its host to IPv4 text. It then sends the request with a
 * heap LoginRecord for the completion. onLoginReply decides the outcome with sl_login_decide,
 * stores the token on success, calls the user callback and deletes the record. sl_reply_result and
 * sl_login_decide pass a non-zero ret through and return -1 for an empty body and -5 for an
 * unparseable one (sl_login_decide also for a non-object), else the reply's error number.
 */
#include "sl_login.h"

#include "netsdk.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <json-c/json.h>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

namespace {

struct LoginRecord
{
    // Lives on the heap from netsdk_login until onLoginReply deletes it.
    int conn;
    netsdk_login_cb cb;
    void *user;
};

json_object *parseObject(const unsigned char *body, size_t len)
{
    if (!body || len == 0)
        return nullptr;
    json_tokener *tok = json_tokener_new();
    // The length is passed, so the body need not be zero-terminated. Only a complete parse counts,
    // so truncated JSON gives nullptr.
    json_object *obj = json_tokener_parse_ex(tok, reinterpret_cast<const char *>(body), int(len));
    const bool ok = json_tokener_get_error(tok) == json_tokener_success;
    json_tokener_free(tok);
    if (!ok || !obj) {
        if (obj)
            json_object_put(obj);
        return nullptr;
    }
    return obj;
}

int64_t tokenOf(json_object *reply)
{
    json_object *value = nullptr;
    // "token" wins over "access_token". A string value is parsed as decimal, and other types are
    // read as int64.
    if (!json_object_object_get_ex(reply, "token", &value))
        json_object_object_get_ex(reply, "access_token", &value);
    if (!value)
        return 0;
    if (json_object_is_type(value, json_type_string))
        return std::strtoll(json_object_get_string(value), nullptr, 10);
    return json_object_get_int64(value);
}

void onLoginReply(int ret, const unsigned char *body, size_t len, void *user)
{
    auto *rec = static_cast<LoginRecord *>(user);
    int64_t token = 0;
    // sl_login_decide parses and frees the reply itself; only its code and token are used here.
    const int code = sl_login_decide(ret, body, len, &token);
    // netsdk_sock_set_token is called only on success.
    if (code == 0)
        netsdk_sock_set_token(rec->conn, token);
    if (rec->cb)
        rec->cb(code, rec->user);
    // Deleted after the callback, once per request.
    delete rec;
}

// "errorNo", else "ret" of a parsed reply; 0 when neither is there or it is no object.
int errorNumberOf(json_object *reply)
{
    json_object *value = nullptr;
    // A non-object, such as a JSON array, gives 0, so sl_reply_result returns 0 for it.
    if (reply && json_object_is_type(reply, json_type_object)
        && (json_object_object_get_ex(reply, "errorNo", &value) || json_object_object_get_ex(reply, "ret", &value)))
        return json_object_get_int(value);
    return 0;
}

} // namespace

extern "C" int sl_reply_error_number(const unsigned char *body, size_t len)
{
    json_object *reply = parseObject(body, len);
    const int number = errorNumberOf(reply);
    if (reply)
        json_object_put(reply);
    return number;
}

extern "C" int sl_reply_result(int ret, const unsigned char *body, size_t len)
{
    if (ret != 0)
        return ret;
    if (!body || len == 0)
        return -1;
    json_object *reply = parseObject(body, len);
    if (!reply)
        return -5;
    const int number = errorNumberOf(reply);
    json_object_put(reply);
    return number;
}

extern "C" int sl_login_decide(int ret, const unsigned char *body, size_t len, int64_t *token)
{
    *token = 0;
    if (ret != 0)
        return ret;
    if (!body || len == 0)
        return -1;
    json_object *reply = parseObject(body, len);
    const int number = errorNumberOf(reply);
    if (number == 0 && reply && json_object_is_type(reply, json_type_object))
        *token = tokenOf(reply);
    const bool isObject = reply && json_object_is_type(reply, json_type_object);
    if (reply)
        json_object_put(reply);
    // errorNumberOf returns non-zero only for objects, so every non-object reaches the -5 branch
    // below.
    if (number != 0)
        return number;
    if (!isObject) {
        netsdk_log(NETSDK_LOG_INFO, "[login] login sever fail ret:%d", -5);
        return -5;
    }
    return 0;
}

extern "C" void sl_host_ipv4(const char *host, char out[16])
{
    out[0] = '\0';
    if (!host || !host[0])
        return;
    in_addr addr{};
    // A literal dotted address is normalised by the pton/ntop round trip and is not looked up.
    if (inet_pton(AF_INET, host, &addr) == 1) {
        inet_ntop(AF_INET, &addr, out, 16);
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    // A failed lookup leaves out empty; only the first IPv4 result is used.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return;
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, out, 16);
    freeaddrinfo(found);
}

extern "C" int netsdk_login(int conn, const char *word, const char *suffix, const char *account,
                            const char *passwd, int login_type, int force, int login_mode, int body_type,
                            const char *unique_id, const char *extend, netsdk_login_cb cb, void *user)
{
    const int state = netsdk_sock_state(conn);
    // -10 from netsdk_sock_state is passed through; any state other than 1 is reported as -4.
    if (state == -10)
        return -10;
    if (state != 1)
        return -4;

    char hostText[128] = {0};
    netsdk_sock_get_host(conn, hostText, sizeof hostText);
    char address[16];
    // address is empty when the host is unset or cannot be resolved, and it is sent as an empty
    // string then.
    sl_host_ipv4(hostText, address);

    json_object *request = json_object_new_object();
    // A null or empty account makes the login account-less: no account field is sent, and the
    // password is word and suffix joined by ':', so "a" and "b" give "a:b".
    const bool anonymous = !account || !account[0];
    if (!anonymous)
        json_object_object_add(request, "account", json_object_new_string(account));
    if (anonymous) {
        // The password of an account-less login is made at run time, never stored.
        std::string made = std::string(word ? word : "") + ":" + (suffix ? suffix : "");
        json_object_object_add(request, "passwd", json_object_new_string(made.c_str()));
    } else {
        json_object_object_add(request, "passwd", json_object_new_string(passwd ? passwd : ""));
    }
    json_object_object_add(request, "host", json_object_new_string(address));
    json_object_object_add(request, "login_type", json_object_new_int(login_type));
    json_object_object_add(request, "force", json_object_new_int(force ? 1 : 0));
    json_object_object_add(request, "unique_id", json_object_new_string(unique_id ? unique_id : ""));
    if (extend)
        json_object_object_add(request, "extend", json_object_new_string(unique_id ? unique_id : ""));
    json_object_object_add(request, "login_mode", json_object_new_int(login_mode));
    json_object_object_add(request, "body_type", json_object_new_int(body_type));
    // The text is owned by request and freed with it by json_object_put, which runs only after
    // netsdk_sock_request has returned.
    const char *text = json_object_to_json_string_ext(request, JSON_C_TO_STRING_PLAIN);

    // Ownership of rec passes to the completion, which deletes it.
    auto *rec = new LoginRecord{conn, cb, user};
    // A connection lost since the check above is answered through the completion,
    // which then runs at once on this thread: exactly one answer either way.
    netsdk_sock_request(conn, 1, SL_MSG_LOGIN, 0, text, std::strlen(text), onLoginReply, rec);
    json_object_put(request);
    // 0 means the request was issued; its outcome arrives only through cb.
    return 0;
}
