/*
 * Drives SLSession against the SimPeer simulator: its pure helpers, dialling the entry, login
 * outcomes, calls, one-shot calls, pushes and losing the connection. Tests steer the simulator
 * through control() with JSON commands such as "set_gateway_reply", "push_raw" or "drop", and read
 * its JSON reply. A Recorder turns every session signal into one text line, so tests can compare
 * whole sequences. An answer line reads "answer ctx ret msg". The network core, the SLApplication
 * and the simulator are created once in initTestCase, and init resets the gateway reply before
 * every test.
 */
#include "networkstart.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slsession.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Lowercase hex MD5 of the UTF-8 text. Logins send this digest rather than the plain password.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Every signal of a session in the order it arrived.
class Recorder : public QObject
{
public:
    // Every connection uses the recorder as context, so lines stop being recorded when either the
    // recorder or the session is destroyed.
    explicit Recorder(SLSession *session)
    {
        connect(session, &SLSession::syncResponse, this,
                [this](int ctx, int ret, QString msg) { events << QString("answer %1 %2 %3").arg(ctx).arg(ret).arg(msg); });
        // Reads status() when the signal is emitted, so the line shows the new status.
        connect(session, &SLSession::statusChanged, this, [this, session] { events << QString("status %1").arg(session->status()); });
        connect(session, &SLSession::signalDisconnect, this, [this](int type) { events << QString("disconnect %1").arg(type); });
        connect(session, &SLSession::signalMsgAlarm, this, [this](QString m) { events << "alarm " + m; });
        connect(session, &SLSession::signalMsgDevOnlineState, this, [this](QString m) { events << "dev " + m; });
        connect(session, &SLSession::signalMsgChnOnlineState, this, [this](QString m) { events << "chn " + m; });
    }
    QStringList events;
    // Returns the text after "answer ctx " from the first matching line, e.g. "answer 5 -10 {}"
    // with ctx 5 gives "-10 {}". The trailing space in the prefix stops ctx 1 from matching
    // "answer 10 ...".
    QString answerOf(int ctx) const
    {
        for (const QString &e : events)
            if (e.startsWith(QString("answer %1 ").arg(ctx)))
                return e.mid(QString("answer %1 ").arg(ctx).size());
        // A null string means "no answer yet". answered() relies on isNull to tell this apart from
        // a found answer.
        return QString();
    }
    bool answered(int ctx) const { return !answerOf(ctx).isNull(); }
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The network core is started before the application object, the simulator or any session
        // exists.
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        // The application works in a temporary directory that lives as long as the test object.
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
    }
    void cleanupTestCase()
    {
        // Torn down in the reverse order of creation: simulator first, then the application.
        m_sim.reset();
        m_app.reset();
    }
    void init()
    {
        // An empty body clears any reply set by gatewayAnswers, so it cannot leak into later
        // tests.
        m_sim->control({{"cmd", "set_gateway_reply"}, {"body", ""}});
    }

    void pureRules()
    {
        QCOMPARE(SLSession::pathHash("abc"), 1677554u);
        QCOMPARE(SLSession::pathHash(""), 0u);
        const auto reply = [](const QByteArray &b) {
            return SLSession::replyText(reinterpret_cast<const unsigned char *>(b.constData()), size_t(b.size()));
        };
        // replyText falls back to "{}" for text that is not JSON, for broken JSON, for empty input
        // and for a null pointer. Valid JSON, including arrays and non-ASCII keys, passes through
        // unchanged.
        QCOMPARE(reply("ok"), QString("{}"));
        QCOMPARE(reply("{"), QString("{}"));
        QCOMPARE(reply(""), QString("{}"));
        QCOMPARE(reply("[1,2]"), QString("[1,2]"));
        QCOMPARE(reply("{\"名\":1}"), QString("{\"名\":1}"));
        QCOMPARE(SLSession::replyText(nullptr, 0), QString("{}"));
        // The explicit length keeps the NUL inside the 12 bytes. pushText stops at the first NUL
        // and drops "tail".
        const QByteArray push("{\"a\":1}\0tail", 12);
        QCOMPARE(SLSession::pushText(reinterpret_cast<const unsigned char *>(push.constData()), size_t(push.size())),
                 QString("{\"a\":1}"));
        SLSession session;
        // Contexts start at 1001 and count up per session.
        QCOMPARE(session.newContext(), 1001);
        QCOMPARE(session.newContext(), 1002);
        QCOMPARE(session.getID().size(), 12);
    }

    void callBeforeAnyDialAnswersAtOnce()
    {
        SLSession session;
        Recorder rec(&session);
        session.doCall("/sdk/v4/user/info", "{\"flag\":0}", 5);
        // Without a dial the call is answered synchronously with -10 and "{}". No waiting is
        // involved.
        QCOMPARE(rec.events, QStringList{"answer 5 -10 {}"});
    }

    void logins_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("administrator") << "admin" << "admin123" << 0;
        QTest::newRow("unknown account") << "nobody" << "x" << -10000;
        QTest::newRow("wrong password") << "admin" << "wrong" << -10001;
        QTest::newRow("suspended") << "suspended" << "suspended123" << -10002;
        QTest::newRow("not allowed here") << "nologin" << "nologin123" << -10010;
    }
    void logins()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, code);
        SLSession session;
        Recorder rec(&session);
        // dialAndLogin returns 997–999 for local failures, so those never clash with the
        // simulator's codes in this table.
        QVERIFY(dialAndLogin(session, rec, account, md5(password), false) == code);
        // Status 1 and its "status 1" line appear only after a successful login.
        QCOMPARE(session.status(), code == 0 ? 1 : 0);
        QCOMPARE(rec.events.contains("status 1"), code == 0);
        session.close();
    }

    void loggedInElsewhereUnlessForced()
    {
        SLSession first, second;
        Recorder a(&first), b(&second);
        QCOMPARE(dialAndLogin(first, a, "company", md5("company123"), false), 0);
        // A second login to an account already in use is refused with -10003 while the first
        // session stays logged in.
        QCOMPARE(dialAndLogin(second, b, "company", md5("company123"), false), -10003);
        // Still at the gateway: a forced login on the same connection succeeds.
        second.doLogin("company", md5("company123"), true, "unique", 77);
        QTRY_VERIFY_WITH_TIMEOUT(b.answered(77), 10000);
        // The forced login answers 0 with an empty message.
        QCOMPARE(b.answerOf(77), QString("0 "));
        first.close();
        second.close();
    }

    void gatewayAnswers_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("answer");
        // Gateway replies with no port, with a port where nothing listens (the %1 is filled with
        // closedPort), and with a non-numeric port.
        QTest::newRow("no port") << "{\"ret\":0,\"ip\":\"127.0.0.1\"}" << QString("-11 无可用网关");
        QTest::newRow("gateway refuses") << "{\"ret\":0,\"ip\":\"127.0.0.1\",\"port\":%1}" << QString("-4 ");
        QTest::newRow("port not a number") << "{\"ret\":0,\"ip\":\"127.0.0.1\",\"port\":\"x\"}" << QString("-13 ");
    }
    void gatewayAnswers()
    {
        QFETCH(QString, reply);
        QFETCH(QString, answer);
        if (reply.contains("%1"))
            reply = reply.arg(closedPort());
        QCOMPARE(m_sim->control({{"cmd", "set_gateway_reply"}, {"body", reply}}).value("ret").toInt(), 0);
        SLSession session;
        Recorder rec(&session);
        // The dial goes to the simulator's entry port, whose answer is the gateway reply set
        // above.
        session.doDail("127.0.0.1", m_sim->entryPort(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(1), 10000);
        QCOMPARE(rec.answerOf(1), answer);
        session.close();
    }

    void dialToNothing()
    {
        SLSession session;
        Recorder rec(&session);
        session.doDail("127.0.0.1", closedPort(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(3), 10000);
        QCOMPARE(rec.answerOf(3), QString("-4 "));
        // An empty host is answered with -13, without any port being tried.
        session.doDail("", 39100, 4);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(4), 10000);
        QCOMPARE(rec.answerOf(4), QString("-13 "));
    }

    void callsAfterLogin()
    {
        SLSession session;
        Recorder rec(&session);
        QCOMPARE(dialAndLogin(session, rec, "admin", md5("admin123"), false), 0);
        session.doCall("/sdk/v4/user/info", "{\"flag\":0}", 10);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(10), 10000);
        const QString info = rec.answerOf(10);
        QVERIFY2(info.startsWith("0 {"), qPrintable(info));
        // mid(2) strips the "0 " in front of the JSON body.
        const QJsonObject body = QJsonDocument::fromJson(info.mid(2).toUtf8()).object();
        QCOMPARE(body.value("ret").toInt(), 0);
        QCOMPARE(body.value("type_code").toInt(), 1);

        // The platform's own result with an empty body.
        m_sim->control({{"cmd", "refuse_next"}, {"result", 7}});
        session.doCall("/sdk/v4/user/info", "{\"flag\":0}", 11);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(11), 10000);
        QCOMPARE(rec.answerOf(11), QString("7 {}"));

        session.doCall("/sdk/v4/no/such", "{}", 12);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(12), 10000);
        QVERIFY(QJsonDocument::fromJson(rec.answerOf(12).mid(2).toUtf8()).object().value("ret").toInt() != 0);

        // last_request returns the body the simulator received on that path, which shows the call
        // sent its JSON unchanged.
        const QJsonObject seen = m_sim->control({{"cmd", "last_request"}, {"path", "/sdk/v4/user/info"}});
        QCOMPARE(seen.value("request").toObject(), (QJsonObject{{"flag", 0}}));
        session.close();
    }

    void oneShotCallsAnswerIndependently()
    {
        // Sets the version data that the one-shot requests below read back.
        m_sim->control({{"cmd", "set_version"}, {"cur_ver", "3.7.4.0"}, {"min_ver", "3.0.0.0"}, {"up_url", "http://127.0.0.1/setup"}});
        SLSession session;
        Recorder rec(&session);
        // Three one-shot calls are in flight at once, each answered under its own context. The
        // call to the closed port answers "-4 {}", with a body, unlike a failed dial's "-4 ".
        session.doOnceCall("127.0.0.1", m_sim->entryPort(), 1021001, 0, "{\"type\":2}", 21);
        session.doOnceCall("127.0.0.1", m_sim->entryPort(), 1021001, 0, "{\"type\":2}", 22);
        session.doOnceCall("127.0.0.1", closedPort(), 1021001, 0, "{\"type\":2}", 23);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(21) && rec.answered(22) && rec.answered(23), 10000);
        for (int ctx : {21, 22}) {
            const QString answer = rec.answerOf(ctx);
            QVERIFY2(answer.startsWith("0 "), qPrintable(answer));
            const QJsonObject version = QJsonDocument::fromJson(answer.mid(2).toUtf8()).object();
            QCOMPARE(version.value("cur_ver").toString(), QString("3.7.4.0"));
            QCOMPARE(version.value("up_url").toString(), QString("http://127.0.0.1/setup"));
        }
        QCOMPARE(rec.answerOf(23), QString("-4 {}"));
    }

    void pushesInOrder()
    {
        SLSession session;
        Recorder rec(&session);
        QCOMPARE(dialAndLogin(session, rec, "root", md5("root123"), false), 0);
        // Clears the login lines so that only push events are compared.
        rec.events.clear();
        const auto push = [this](int id, const QString &body) {
            return m_sim->control({{"cmd", "push_raw"}, {"msg_id", id}, {"body", body}, {"account", "root"}})
                .value("sent").toInt();
        };
        // "sent" 1 means the simulator delivered the push to one connection for root. Message
        // 1817005 produces no signal, and the NUL in 1817001 truncates its body, which leaves four
        // events in send order.
        QCOMPARE(push(1817000, "{\"ret\":0,\"type\":1}"), 1);
        QCOMPARE(push(1817005, "{\"ignored\":true}"), 1);
        QCOMPARE(push(1817001, QString("{\"state\":1}") + QChar(0) + "tail"), 1);
        QCOMPARE(push(1817002, "{\"state\":0}"), 1);
        QCOMPARE(push(1817000, "{\"ret\":0,\"type\":2}"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), 4, 10000);
        QCOMPARE(rec.events, (QStringList{"alarm {\"ret\":0,\"type\":1}", "dev {\"state\":1}", "chn {\"state\":0}",
                                          "alarm {\"ret\":0,\"type\":2}"}));
        session.close();
    }

    // A push over the size cap is dropped before it is copied; a flood waiting for the
    // GUI thread is bounded; pushes flow again once the GUI thread catches up.
    void pushesBounded()
    {
        SLSession session;
        Recorder rec(&session);
        QCOMPARE(dialAndLogin(session, rec, "root", md5("root123"), false), 0);
        rec.events.clear();
        // The padding alone is kMaxPushBytes long, so together with the JSON around it the body is
        // over the cap. It is dropped, and only the small push that follows arrives.
        const QString big = "{\"ret\":0,\"pad\":\"" + QString(SLSession::kMaxPushBytes, 'x') + "\"}";
        QCOMPARE(m_sim->control({{"cmd", "push_raw"}, {"msg_id", 1817000}, {"body", big}, {"account", "root"}})
                     .value("sent").toInt(), 1);
        QCOMPARE(m_sim->control({{"cmd", "push_raw"}, {"msg_id", 1817000}, {"body", "{\"n\":1}"}, {"account", "root"}})
                     .value("sent").toInt(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), 1, 10000);
        QCOMPARE(rec.events, QStringList{"alarm {\"n\":1}"});

        // Straight from the callback side, without the GUI thread running in between.
        rec.events.clear();
        const QByteArray small("{\"n\":2}");
        const auto *bytes = reinterpret_cast<const unsigned char *>(small.constData());
        // deliverPush runs here on the test thread with no event loop in between. The waiting
        // queue stops at kMaxPushesWaiting, and the other 50 are dropped.
        for (int i = 0; i < SLSession::kMaxPushesWaiting + 50; ++i)
            session.deliverPush(1817000, bytes, size_t(small.size()));
        QCOMPARE(session.pushesWaiting(), SLSession::kMaxPushesWaiting);
        // Once the event loop runs, every queued push is emitted and the queue empties. A later
        // push still gets through.
        QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), SLSession::kMaxPushesWaiting, 10000);
        QCOMPARE(session.pushesWaiting(), 0);
        session.deliverPush(1817001, bytes, size_t(small.size()));
        QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), SLSession::kMaxPushesWaiting + 1, 10000);
        session.close();
    }

    void lossAndClose()
    {
        SLSession session;
        Recorder rec(&session);
        QCOMPARE(dialAndLogin(session, rec, "staff", md5("staff123"), false), 0);
        rec.events.clear();
        QCOMPARE(m_sim->control({{"cmd", "drop"}, {"account", "staff"}}).value("dropped").toInt(), 1);
        // Losing the connection emits status 0 before disconnect 1.
        QTRY_COMPARE_WITH_TIMEOUT(rec.events, (QStringList{"status 0", "disconnect 1"}), 10000);

        QCOMPARE(dialAndLogin(session, rec, "staff", md5("staff123"), false), 0);
        rec.events.clear();
        session.close();
        // close() emits status 0 at once and never a disconnect.
        QCOMPARE(rec.events, QStringList{"status 0"});
        // A round trip on another connection: a late disconnect would have arrived by now.
        session.doOnceCall("127.0.0.1", m_sim->entryPort(), 1021001, 0, "{\"type\":2}", 99);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(99), 10000);
        QCOMPARE(rec.events.filter("disconnect").size(), 0);
        QCOMPARE(rec.events.filter("status").size(), 1);
    }

    // A dial closed and redialled at once, many times: an earlier dial is answered at
    // most once, never with the later dial's context, and the last one logs in.
    void redialledAtOnceManyTimes()
    {
        SLSession session;
        Recorder rec(&session);
        QList<int> contexts;
        for (int i = 0; i < 100; ++i) {
            const int ctx = session.newContext();
            contexts << ctx;
            session.doDail("127.0.0.1", m_sim->entryPort(), ctx);
            // Odd iterations close right after dialling, and even ones redial straight over the
            // previous dial. Each earlier context may be answered at most once, and only the last
            // dial is checked for success.
            if (i % 2)
                session.close();
        }
        const int last = session.newContext();
        session.doDail("127.0.0.1", m_sim->entryPort(), last);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(last), 10000);
        QCOMPARE(rec.answerOf(last), QString("0 "));
        const int loginCtx = session.newContext();
        session.doLogin("staff", md5("staff123"), false, "0123456789abcdef", loginCtx);
        QTRY_VERIFY_WITH_TIMEOUT(rec.answered(loginCtx), 10000);
        QCOMPARE(rec.answerOf(loginCtx), QString("0 "));
        QCOMPARE(session.status(), 1);
        for (int ctx : contexts)
            QVERIFY(rec.events.filter(QRegularExpression(QString("^answer %1 ").arg(ctx))).size() <= 1);
        QCOMPARE(rec.events.filter(QRegularExpression(QString("^answer %1 ").arg(last))).size(), 1);
        session.close();
    }

    void sessionGoneBeforeItsAnswer()
    {
        auto session = std::make_unique<SLSession>();
        // Makes the simulator hold its next reply for 300 ms.
        m_sim->control({{"cmd", "delay_next"}, {"ms", 300}});
        Recorder rec(session.get());
        QCOMPARE(dialAndLogin(*session, rec, "admin", md5("admin123"), true), 0);
        session->doCall("/sdk/v4/user/info", "{\"flag\":0}", 50);
        // The session is destroyed while its call is still outstanding. The test passes if the
        // late reply causes no failure and the next session logs in.
        session.reset();
        // The late answer finds no session; the next session works normally.
        SLSession next;
        Recorder rec2(&next);
        QCOMPARE(dialAndLogin(next, rec2, "admin", md5("admin123"), true), 0);
        next.close();
    }

private:
    // Returns the login's ret, or 999 if the dial gets no answer within 10 s, 998 if the dial is
    // refused, and 997 if the login gets no answer. "-10001 " gives -10001.
    int dialAndLogin(SLSession &session, Recorder &rec, const QString &account, const QString &digest, bool force)
    {
        const int dialCtx = session.newContext();
        session.doDail("127.0.0.1", m_sim->entryPort(), dialCtx);
        if (!QTest::qWaitFor([&] { return rec.answered(dialCtx); }, 10000))
            return 999;
        if (!rec.answerOf(dialCtx).startsWith("0 "))
            return 998;
        const int loginCtx = session.newContext();
        session.doLogin(account, digest, force, "0123456789abcdef", loginCtx);
        if (!QTest::qWaitFor([&] { return rec.answered(loginCtx); }, 10000))
            return 997;
        return rec.answerOf(loginCtx).section(' ', 0, 0).toInt();
    }

    static int closedPort()
    {
        // Port 0 lets the system pick a free loopback port. The probe closes when it goes out of
        // scope, so nothing listens there afterwards unless another socket takes it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort(); // closed again when the probe goes
    }

    // Declared before m_app, so the directory outlives the application. cleanupTestCase releases
    // the application explicitly before that.
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
