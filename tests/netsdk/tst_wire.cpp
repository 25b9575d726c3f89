// Frame codec, DES and byte helpers: pure functions, checked against tables.
#include "peer.h"
#include "sl_bytes.h"
#include "sl_des.h"
#include "sl_frame.h"

#include <QtTest>

#include <cstring>

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Returns the body unchanged when every byte is printable ASCII (0x20 to 0x7e), otherwise "hex:"
// plus its hex form, so binary bodies still compare as one stable line. Bytes at 0x80 and above
// fail one of the two checks whether char is signed or not; a body holding a single 0x00 gives
// "hex:00".
QByteArray bodyText(const sl_frame *f)
{
    const QByteArray b(reinterpret_cast<const char *>(f->body), int(f->body_len));
    for (char ch : b) {
        if (ch < 0x20 || ch > 0x7e)
            return "hex:" + b.toHex();
    }
    return b;
}

// Builds one compact string per frame. Messages print msg_id, kind, session_id and service;
// requests add func_id and seq. Any other type is printed as a response with seq and result, e.g.
// "M1817000k1s18v17:hi".
QString describe(const sl_frame *f)
{
    switch (f->type) {
    case SL_FRAME_MESSAGE:
        return QString("M%1k%2s%3v%4:%5").arg(f->msg_id).arg(f->kind).arg(f->session_id)
            .arg(f->service).arg(QString::fromLatin1(bodyText(f)));
    case SL_FRAME_REQUEST:
        return QString("R%1f%2q%3k%4s%5v%6:%7").arg(f->msg_id).arg(f->func_id).arg(f->seq)
            .arg(f->kind).arg(f->session_id).arg(f->service).arg(QString::fromLatin1(bodyText(f)));
    default:
        return QString("P q%1 r%2:%3").arg(f->seq).arg(f->result).arg(QString::fromLatin1(bodyText(f)));
    }
}

// Parses the input call by call: "D<n>" dropped without a frame,
// "F<n>:<frame>" a frame with n bytes dropped, "W<n>" waiting with n bytes kept.
QString trace(const QByteArray &input)
{
    QStringList out;
    QByteArray rest = input;
    // Caps the loop at 100 parse calls so a parser that never shrinks the input ends the trace
    // instead of hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        sl_frame *f = nullptr;
        // The return value is the count of bytes consumed. With a frame it includes any garbage
        // skipped before it, so "xy" plus a 37-byte message gives F39.
        const size_t drop = sl_frame_parse(reinterpret_cast<const unsigned char *>(rest.constData()),
                                           size_t(rest.size()), &f);
        if (f) {
            out << QString("F%1:%2").arg(drop).arg(describe(f));
            // The body always ends with a zero byte.
            if (f->body[f->body_len] != 0)
                out << "NOZERO";
            // Released only after describe and the zero-byte check, since both read the body.
            sl_frame_release(f);
        } else if (drop == 0) {
            out << QString("W%1").arg(rest.size());
            break;
        } else {
            out << QString("D%1").arg(drop);
        }
        // Advances past whatever the call consumed, frame or garbage, before the next parse.
        rest = rest.mid(int(drop));
        if (rest.isEmpty())
            break;
    }
    return out.join(' ');
}

// Takes the array by value, so the caller's frame stays intact while one header byte is corrupted.
QByteArray withByte(QByteArray b, int offset, char value)
{
    b[offset] = value;
    return b;
}

// The buffer is the next multiple of 8 strictly above the input size, so there is room for a whole
// pad block: 5 gives 8, 8 gives 16, 0 gives 8. It is then trimmed to the length
// sl_des_encrypt_body reports.
QByteArray protocolEncrypt(const QByteArray &plain)
{
    QByteArray out(plain.size() / 8 * 8 + 8, 0);
    const size_t n = sl_des_encrypt_body(reinterpret_cast<const unsigned char *>(plain.constData()),
                                         size_t(plain.size()), reinterpret_cast<unsigned char *>(out.data()));
    out.resize(int(n));
    return out;
}

// One raw DES block with the protocol key, no padding.
QByteArray protocolBlock(const QByteArray &plain8)
{
    // The context is set up from SL_DES_DEFAULT_KEY on each call. Only the first 8 bytes of plain8
    // are read, so callers must pass at least that many.
    sl_des_ctx ctx;
    sl_des_init(&ctx, reinterpret_cast<const unsigned char *>(SL_DES_DEFAULT_KEY));
    QByteArray out(8, 0);
    sl_des_encrypt_block(&ctx, reinterpret_cast<const unsigned char *>(plain8.constData()),
                         reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

} // namespace

class TestWire : public QObject
{
    Q_OBJECT
private slots:
    // Each row is run through trace, and its expected string uses trace's D/F/W notation. Frame
    // lengths in the expectations are garbage skipped plus header plus body.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        const QByteArray msg = messageFrame(1817000, "hi"); // 37 bytes
        const QString msgOut = "M1817000k1s18v17:hi";
        // func_id 0x1234 shows up as f4660 in the expectation, because describe prints it in
        // decimal.
        const QByteArray req = buildFrame(SL_FRAME_REQUEST, 1, 1740001, 0x1234, 7, 17, 40, 0, "{}"); // 49
        const QByteArray resp = responseFrame(3, 0, "{\"ret\":0}"); // 36

        QTest::newRow("empty") << QByteArray() << "W0";
        QTest::newRow("one byte") << QByteArray("#") << "W1";
        // Three bytes with no marker drop only two; the last byte stays buffered, as "D2 W1"
        // shows.
        QTest::newRow("no marker keeps last byte") << QByteArray("abc") << "D2 W1";
        QTest::newRow("half marker kept") << QByteArray("xx#") << "D2 W1";
        QTest::newRow("message") << msg << "F37:" + msgOut;
        QTest::newRow("request") << req << "F49:R1740001f4660q7k1s17v40:{}";
        QTest::newRow("response") << resp << "F36:P q3 r0:{\"ret\":0}";
        // An empty body leaves a 27-byte response, header only, with result 5 still read back.
        QTest::newRow("response empty body result 5") << responseFrame(9, 5, {}) << "F27:P q9 r5:";
        // seq -1 comes back as q-1, so the parser reads the sequence field as signed.
        QTest::newRow("sequence sign-extended")
            << responseFrame(-1, 0, "x") << "F28:P q-1 r0:x";
        QTest::newRow("partial header kept") << msg.left(20) << "W20";
        // The whole header plus all but one body byte is still held as waiting, not dropped.
        QTest::newRow("partial body kept") << msg.left(36) << "W36";
        QTest::newRow("two frames in one read") << msg + resp << "F37:" + msgOut + " F36:P q3 r0:{\"ret\":0}";
        QTest::newRow("garbage before a frame") << "xy" + msg << "F39:" + msgOut;
        // The first '#' is followed by garbage, so all three leading bytes are skipped and the
        // frame is reported as F40 = 3 + 37.
        QTest::newRow("marker split by garbage") << "#x#" + msg << "F40:" + msgOut;
        // After byte 2 of the first copy is changed, only its first 2 bytes are dropped. The
        // remaining 35 bytes of that copy are then skipped as garbage in front of the intact copy:
        // 74 - 2 = 72.
        QTest::newRow("version 3 skips its marker")
            << withByte(msg, 2, 3) + msg << "D2 F72:" + msgOut;
        // Two garbage bytes go, and the three bytes that begin a frame are kept waiting.
        QTest::newRow("marker then too few bytes") << QByteArray("zz#@\x02") << "D2 W3";
        // Header length byte 0x2f (47) exceeds the 14 bytes present, so the parser waits and drops
        // nothing.
        QTest::newRow("header length beyond input waits")
            << QByteArray("#@\x02\x2f" "0123456789") << "W14";
        // With byte 3 set to 30, four bytes are dropped. The other 33 bytes of the bad copy are
        // then skipped before the good one: 33 + 37 = 70.
        QTest::newRow("bad header length")
            << withByte(msg, 3, 30) + msg << "D4 F70:" + msgOut;
        // The 35 header bytes (37 - 2 body) are dropped. The 2 leftover body bytes become garbage
        // in front of the next frame, giving F39.
        QTest::newRow("bad type skips the header")
            << withByte(msg, 8, 5) + msg << "D35 F39:" + msgOut;
        // A total that disagrees with the other length fields is handled like a bad type: drop the
        // header, skip its body as garbage.
        QTest::newRow("inconsistent lengths")
            << withByte(msg, 7, 38) + msg << "D35 F39:" + msgOut;
        // Both edits agree on 48 = 35 header + 13 (0x0d) body. That total is beyond the 37 bytes
        // present, so the parser keeps everything and waits.
        QTest::newRow("total beyond input waits")
            << withByte(withByte(msg, 7, 0x30), 34, 0x0d) << "W37";
        // A message header cut to 27 bytes: the fields past its end read as 0.
        QTest::newRow("missing fields read as zero")
            << hex("2340021b0000001b0001001bb9a800" "0000000000000012" "00000000")
            << "F27:M1817000k1s18v0:";
        // A request header cut to 27 bytes: nothing is read past it, so what
        // follows it in the same read does not change the result.
        QTest::newRow("short header reads nothing past it")
            << hex("2340021b0000001b" "01" "01" "001a8ce1" "00000009" "0000000000000003" "00")
                   + buildFrame(SL_FRAME_MESSAGE, 1, 1817000, 0, 0, -1, 17, 0, "hi")
            << "F27:R1740001f9q3k1s0v0: F37:M1817000k1s-1v17:hi";
        // Eight cipher bytes come back as "hello": the body is decrypted and its padding stripped,
        // while the length F43 = 35 + 8 counts the wire bytes.
        QTest::newRow("encrypted multiple of 8")
            << buildFrame(SL_FRAME_MESSAGE, 1, 1817000, 0, 0, 18, 17, 0, hex("cbac72304d97f51f"), 1)
            << "F43:M1817000k1s18v17:hello";
        // A plaintext that fills a whole block needs a second, all-pad block: 27 + 16 = 43.
        QTest::newRow("encrypted full pad block")
            << buildFrame(SL_FRAME_RESPONSE, 0, 0, 0, 4, 0, 0, 0, hex("ae70b6db8e480d66578dfbaa8d4c3ab9"), 1)
            << "F43:P q4 r0:12345678";
        // Seven bytes cannot be DES blocks, so the body is passed through as received.
        QTest::newRow("encrypted not a multiple of 8 kept")
            << buildFrame(SL_FRAME_MESSAGE, 1, 1817000, 0, 0, 18, 17, 0, "abcdefg", 1)
            << "F42:M1817000k1s18v17:abcdefg";
        // The block decrypts to text whose last byte is not valid padding, so all 8 decrypted
        // bytes are kept.
        QTest::newRow("encrypted bad pad kept whole")
            << buildFrame(SL_FRAME_MESSAGE, 1, 1817000, 0, 0, 18, 17, 0, protocolBlock("ABCDEFGA"), 1)
            << "F43:M1817000k1s18v17:ABCDEFGA";
        // Seven bytes of JSON encrypt to one 8-byte block on a 47-byte request header: 55.
        QTest::newRow("encrypted request")
            << buildFrame(SL_FRAME_REQUEST, 1, 1740001, 9, 2, 17, 40, 0, protocolEncrypt("{\"a\":1}"), 1)
            << "F55:R1740001f9q2k1s17v40:{\"a\":1}";
    }
    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(trace(input), expected);
    }

    // Each frame type byte for byte against the header layout.
    void buildExact_data()
    {
        // Hex is compared instead of raw bytes so a mismatch prints as readable text.
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("message")
            << buildFrame(SL_FRAME_MESSAGE, 1, 1817000, 0, 0, 18, 17, 0, "ab")
            << hex("2340" "02" "23" "00000025" "00" "01" "001bb9a8" "00"
                   "0000000000000012" "0000000000000011" "00000002" "6162");
        QTest::newRow("request")
            << buildFrame(SL_FRAME_REQUEST, 1, 1740001, 0x12345678, 1, 17, 40, 0, "{}")
            << hex("2340" "02" "2f" "00000031" "01" "01" "001a8ce1" "12345678"
                   "0000000000000001" "00" "0000000000000011" "0000000000000028" "00000002" "7b7d");
        QTest::newRow("response")
            << buildFrame(SL_FRAME_RESPONSE, 0, 0, 0, -2, 0, 0, 5, {})
            << hex("2340" "02" "1b" "0000001b" "02" "00" "fffffffffffffffe" "00000005" "00" "00000000");
    }
    void buildExact()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built.toHex(), expected.toHex());
    }

    // An unknown type (3) builds nothing and returns 0. A buffer that is too small returns the
    // size needed, 48 here for a 47-byte request header plus one body byte, and writes nothing, so
    // out[0] keeps its fill value.
    void buildRefusesUnknownTypeAndSmallBuffer()
    {
        sl_frame f{};
        f.type = 3;
        unsigned char out[64];
        QCOMPARE(sl_frame_build(&f, "x", 1, out, sizeof out), size_t(0));
        f.type = SL_FRAME_REQUEST;
        std::memset(out, 0xAA, sizeof out);
        QCOMPARE(sl_frame_build(&f, "x", 1, out, 10), size_t(48));
        QCOMPARE(out[0], (unsigned char)0xAA);
    }

    // With a zero token, the session id comes from the message id alone (17 for the 174xxxx ids,
    // 10 for the others). With a nonzero token the session id is the token itself. The service
    // always follows from the message id.
    void sessionIdAndService_data()
    {
        QTest::addColumn<qint64>("token");
        QTest::addColumn<int>("msgId");
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<qint64>("service");
        QTest::newRow("login before token") << qint64(0) << 1740000 << qint64(17) << qint64(40);
        QTest::newRow("call before token") << qint64(0) << 1740001 << qint64(17) << qint64(40);
        QTest::newRow("heartbeat") << qint64(0) << 1010999 << qint64(10) << qint64(10);
        QTest::newRow("gateway query") << qint64(0) << 1021000 << qint64(10) << qint64(21);
        QTest::newRow("after login") << qint64(0x1122334455667788) << 1740001
                                     << qint64(0x1122334455667788) << qint64(40);
    }
    void sessionIdAndService()
    {
        QFETCH(qint64, token);
        QFETCH(int, msgId);
        QFETCH(qint64, sessionId);
        QFETCH(qint64, service);
        QCOMPARE(qint64(sl_frame_session_id(token, msgId)), sessionId);
        QCOMPARE(qint64(sl_frame_service(msgId)), service);
    }

    // Published DES vectors (FIPS 81 example, NBS validation set) and the
    // protocol key against another implementation.
    void desVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("textbook") << hex("133457799bbcdff1") << hex("0123456789abcdef") << hex("85e813540f0ab405");
        QTest::newRow("now is t") << hex("0123456789abcdef") << hex("4e6f772069732074") << hex("3fa40e8a984d4815");
        QTest::newRow("variable plaintext") << hex("0101010101010101") << hex("8000000000000000") << hex("95f8a5e5dd31d900");
        QTest::newRow("variable key") << hex("8001010101010101") << hex("0000000000000000") << hex("95a8d72813daa94d");
        QTest::newRow("zero result") << hex("0e329232ea6d0d73") << hex("8787878787878787") << hex("0000000000000000");
        QTest::newRow("parity bits ignored") << hex("0e339333eb6c0c72") << hex("8787878787878787") << hex("0000000000000000");
        QTest::newRow("protocol key") << QByteArray(SL_DES_DEFAULT_KEY) << hex("68656c6c6f030303") << hex("cbac72304d97f51f");
    }
    // Also decrypts the result with the same context, so each vector checks the round trip as well
    // as the cipher.
    void desVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        sl_des_ctx ctx;
        sl_des_init(&ctx, reinterpret_cast<const unsigned char *>(key.constData()));
        unsigned char out[8], back[8];
        sl_des_encrypt_block(&ctx, reinterpret_cast<const unsigned char *>(plain.constData()), out);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 8).toHex(), cipher.toHex());
        sl_des_decrypt_block(&ctx, out, back);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(back), 8).toHex(), plain.toHex());
    }

    // A row with an empty cipher checks only block alignment, growth and the round trip.
    void desBodyPadding_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("short") << QByteArray("hello") << hex("cbac72304d97f51f");
        QTest::newRow("full block gets a pad block") << QByteArray("12345678") << hex("ae70b6db8e480d66578dfbaa8d4c3ab9");
        QTest::newRow("json") << QByteArray("{\"ret\":0}") << hex("3cc7335cb7d8dfa4c4f3304c1c8af175");
        QTest::newRow("empty is one pad block") << QByteArray() << QByteArray();
    }
    void desBodyPadding()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        const QByteArray enc = protocolEncrypt(plain);
        if (!cipher.isEmpty())
            QCOMPARE(enc.toHex(), cipher.toHex());
        QCOMPARE(enc.size() % 8, 0);
        // Padding always adds at least one byte, so even empty input grows to a full block.
        QVERIFY(enc.size() > plain.size());
        QByteArray dec(enc.size(), 0);
        const size_t n = sl_des_decrypt_body(reinterpret_cast<const unsigned char *>(enc.constData()),
                                             size_t(enc.size()), reinterpret_cast<unsigned char *>(dec.data()));
        QCOMPARE(dec.left(int(n)), plain);
    }

    // sl_des_set_protocol_key changes state shared by later calls: a 5-byte key is refused with
    // -1, an 8-byte key changes the cipher, and nullptr brings the default back. The test ends on
    // nullptr so later tests see the default key again.
    void desKeySetting()
    {
        QCOMPARE(sl_des_set_protocol_key("short"), -1);
        QCOMPARE(sl_des_set_protocol_key("otherkey"), 0);
        QVERIFY(protocolEncrypt("hello") != hex("cbac72304d97f51f"));
        QCOMPARE(sl_des_set_protocol_key(nullptr), 0);
        QCOMPARE(protocolEncrypt("hello").toHex(), QByteArray("cbac72304d97f51f"));
    }

    // Each writer stores the most significant byte first, and each reader gives back the same
    // value.
    void byteHelpers()
    {
        unsigned char b[8];
        sl_write_u16be(b, 0xBEEF);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 2).toHex(), QByteArray("beef"));
        QCOMPARE(sl_read_u16be(b), uint16_t(0xBEEF));
        sl_write_u32be(b, 0x01020304);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 4).toHex(), QByteArray("01020304"));
        QCOMPARE(sl_read_u32be(b), uint32_t(0x01020304));
        sl_write_u64be(b, 0x8877665544332211ULL);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(b), 8).toHex(), QByteArray("8877665544332211"));
        QCOMPARE(sl_read_u64be(b), uint64_t(0x8877665544332211ULL));
    }

    // The receive buffer gives the same frames however the input is cut.
    void readerChunking_data()
    {
        QTest::addColumn<int>("chunk"); // 0: everything in one append
        QTest::addColumn<bool>("bigFrames");
        QTest::newRow("1 byte, small frames") << 1 << false;
        QTest::newRow("7 bytes") << 7 << true;
        QTest::newRow("4 KB") << 4096 << true;
        QTest::newRow("all at once") << 0 << true;
    }
    // Builds 12 frames, each preceded by four junk bytes. Bodies are i*37 bytes, or 300000 + i for
    // every fourth frame when bigFrames is set, and each is filled with one letter. A trailing "!"
    // in the result marks a body whose bytes differ.
    void readerChunking()
    {
        QFETCH(int, chunk);
        QFETCH(bool, bigFrames);
        QByteArray stream;
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const int size = (bigFrames && i % 4 == 3) ? 300000 + i : i * 37;
            stream += "junk" + messageFrame(1517000 + i, QByteArray(size, char('a' + i)));
            expected << QString("%1:%2").arg(1517000 + i).arg(size);
        }
        // Chunk 0 means the whole stream in one append.
        if (chunk == 0)
            chunk = stream.size();
        sl::FrameReader reader;
        QStringList got;
        for (int off = 0; off < stream.size(); off += chunk) {
            reader.append(stream.constData() + off, size_t(qMin(chunk, stream.size() - off)));
            // Drains every complete frame after each append, since one chunk can finish several
            // frames.
            while (sl_frame *f = reader.next()) {
                bool same = true;
                for (size_t k = 0; k < f->body_len; ++k)
                    same = same && f->body[k] == f->body[0];
                got << QString("%1:%2").arg(f->msg_id).arg(f->body_len) + (same ? "" : "!");
                sl_frame_release(f);
            }
        }
        QCOMPARE(got, expected);
        // All junk and frames are consumed, so nothing is left buffered.
        QCOMPARE(reader.buffered(), size_t(0));
        // Grown to the largest frame and one input, not a multiple of them.
        const size_t largest = bigFrames ? SL_HDR_MESSAGE + 300011 : SL_HDR_MESSAGE + 11 * 37;
        QVERIFY2(reader.capacity() <= std::max<size_t>(64 * 1024, largest + size_t(chunk)),
                 qPrintable(QString::number(reader.capacity())));
    }

    // A frame claiming more than the largest allowed is refused as soon as its header is
    // in; the reader holds no more than what came.
    void readerRefusesOversizedClaims_data()
    {
        QTest::addColumn<qint64>("bodyLength");
        QTest::addColumn<bool>("refused");
        const qint64 max = SL_FRAME_MAX_TOTAL;
        QTest::newRow("largest allowed") << max - SL_HDR_MESSAGE << false;
        QTest::newRow("one byte more") << max - SL_HDR_MESSAGE + 1 << true;
        QTest::newRow("2 GB") << qint64(2) * 1024 * 1024 * 1024 << true;
        QTest::newRow("4 GB less the header") << qint64(0xffffffffLL) - SL_HDR_MESSAGE << true;
    }
    // Builds only a header claiming bodyLength. sl_frame_claimed_total reads header plus body from
    // it, and returns 0 when even one header byte is missing.
    void readerRefusesOversizedClaims()
    {
        QFETCH(qint64, bodyLength);
        QFETCH(bool, refused);
        sl_frame f{};
        f.type = SL_FRAME_MESSAGE;
        f.msg_id = 1517000;
        unsigned char header[SL_HDR_MAX];
        const size_t h = sl_frame_build_header(&f, size_t(bodyLength), header);
        QCOMPARE(sl_frame_claimed_total(header, h), uint64_t(h + uint64_t(bodyLength)));
        QCOMPARE(sl_frame_claimed_total(header, h - 1), uint64_t(0));

        sl::FrameReader reader;
        reader.append("xx", 2); // garbage before the frame is skipped
        reader.append(header, h);
        const QByteArray piece(256 * 1024, 'b');
        qint64 sent = 0;
        // At most 8 pieces of 256 KB (2 MB) are sent, so big claims never complete; next must stay
        // null throughout.
        for (int i = 0; i < 8 && sent < bodyLength; ++i) {
            const size_t n = size_t(qMin<qint64>(piece.size(), bodyLength - sent));
            reader.append(piece.constData(), n);
            sent += qint64(n);
            QVERIFY(!reader.next());
        }
        QCOMPARE(reader.oversized(), refused);
        if (refused) {
            QCOMPARE(reader.refusedLength(), uint64_t(h + uint64_t(bodyLength)));
            // Capacity follows the bytes actually received, bounded near the 2 MB sent, not the
            // length claimed.
            QVERIFY(reader.capacity() <= size_t(2 * 1024 * 1024) + 64 * 1024);
            // clear drops the refused state, after which the reader parses a new frame normally.
            reader.clear();
            QVERIFY(!reader.oversized());
            const QByteArray next = messageFrame(1517001, "after");
            reader.append(next.constData(), size_t(next.size()));
            sl_frame *g = reader.next();
            QVERIFY(g);
            QCOMPARE(g->msg_id, 1517001);
            sl_frame_release(g);
        } else {
            // Grown once to the whole frame, not more.
            QCOMPARE(reader.capacity(), size_t(SL_FRAME_MAX_TOTAL));
        }
    }
};

// Returns a TestWire with no parent, so whoever calls it must delete it.
QObject *makeWireTest() { return new TestWire; }

#include "tst_wire.moc"
