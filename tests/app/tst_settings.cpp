// SPDX-License-Identifier: GPL-3.0-or-later

#include "panelitem.h"
#include "scriptedserver.h"
#include "windowfixture.h"
#include "zpapplication.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTest>

namespace {

// Writes the bytes and lets the QFile close at the end of this scope, so the file is complete
// before a restart reads it. If the open fails, QVERIFY records the failure and returns from this
// helper only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file is missing or cannot be opened. That is the same value the
// save table uses for "nothing written".
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each slot builds a window over its own settings file, then checks what loading puts in the port
// and host fields or what closing writes back. The server is shared by all slots and rows, so
// counts taken from it are compared as differences.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void save_data();
    void save();
    void keepsTheRestOfTheFile();
    void refusedWrite_data();
    void refusedWrite();
    void addressSurvivesRestart();
    void storedAddressReachesTheSession_data();
    void storedAddressReachesTheSession();
    void portForms_data();
    void portForms();
    void refusedStoredPortReplacedByTyping();

private:
    // Created before the tables, which are made with its port.
    std::unique_ptr<ScriptedServer> m_server = std::make_unique<ScriptedServer>();
};

// Each row gives the file's bytes and the port and host fields expected after a restart. When the
// port is refused or absent the field shows 6000; when the host is absent it shows 127.0.0.1.
void TestSettings::load_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("host");

    // The expected host is this value cut to its first 2047 characters.
    const QByteArray longHost(3000, 'h');
    QTest::newRow("no file") << QByteArray() << "6000"
                             << "127.0.0.1";
    QTest::newRow("stored") << QByteArray("[Form]\r\nport=6001\r\nipserver=10.0.0.5\r\n") << "6001"
                            << "10.0.0.5";
    // 0x1770 is 6000, the same value as the default.
    QTest::newRow("0x hex") << QByteArray("[Form]\r\nport=0x1770\r\n") << "6000"
                            << "127.0.0.1";
    // $1771 is 6001, so only a hex reading yields the expected 6001.
    QTest::newRow("dollar hex") << QByteArray("[Form]\nport=$1771\n") << "6001"
                                << "127.0.0.1";
    QTest::newRow("letters") << QByteArray("[Form]\nport=abc\n") << "6000"
                             << "127.0.0.1";
    QTest::newRow("empty port") << QByteArray("[Form]\nport=\n") << "6000"
                                << "127.0.0.1";
    // 4294967296 is 2^32, one past the largest 32-bit unsigned value.
    QTest::newRow("beyond 32 bits") << QByteArray("[Form]\nport=4294967296\n") << "6000"
                                    << "127.0.0.1";
    // 70000 is above 65535, the largest port, so the default stands.
    QTest::newRow("70000, no port") << QByteArray("[Form]\nport=70000\n") << "6000"
                                    << "127.0.0.1";
    QTest::newRow("-1, no port") << QByteArray("[Form]\nport=-1\n") << "6000"
                                 << "127.0.0.1";
    // Negated in 32 bits this would wrap round to 6001; below the range, it is no number.
    QTest::newRow("negated hex below the range")
        << QByteArray("[Form]\nport=-$FFFFE88F\n") << "6000"
        << "127.0.0.1";
    // Unlike an empty port, an empty host is kept as it is and not replaced by the default.
    QTest::newRow("empty host stays empty") << QByteArray("[Form]\nipserver=\n") << "6000"
                                            << "";
    // Keys outside a [Form] section are ignored, so both defaults remain.
    QTest::newRow("other section only") << QByteArray("[Other]\nport=1\nipserver=x\n") << "6000"
                                        << "127.0.0.1";
    // Section and key names match whatever their case, and blanks around '=' are dropped.
    QTest::newRow("names in other case")
        << QByteArray("[FORM]\nPort = 6002\nIPSERVER=zp.local\n") << "6002"
        << "zp.local";
    // The encoder writes a byte-order mark followed by UTF-16LE text, so the loader has to detect
    // the encoding from the bytes.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16, as a Windows editor saves \"Unicode\"")
        << QByteArray(utf16(u"[Form]\r\nport=6003\r\nipserver=zp.local\r\n")) << "6003"
        << "zp.local";
    QTest::newRow("3000-character host") << QByteArray("[Form]\nipserver=" + longHost + "\n")
                                         << "6000" << QString::fromLatin1(longHost.left(2047));
}

// Restarting only when a file is given makes the window read it. The "no file" row checks the
// fields as the first start left them.
void TestSettings::load()
{
    QFETCH(QByteArray, file);
    WindowFixture w;
    if (!file.isEmpty()) {
        writeFile(w.env.settingsPath(), file);
        w.restart();
    }
    QTEST(w->Edit3->text(), "port");
    QTEST(w->Edit2->text(), "host");
    // Loading creates nothing.
    QCOMPARE(QFile::exists(w.env.settingsPath()), !file.isEmpty());
}

// Each row gives the port and host typed before closing and the exact bytes expected in the file.
// A fresh file is written with CRLF line endings.
void TestSettings::save_data()
{
    QTest::addColumn<QString>("portField");
    QTest::addColumn<QString>("hostField");
    QTest::addColumn<QByteArray>("file"); // empty: nothing written, the window stays open

    QTest::newRow("fresh file") << "6000"
                                << "127.0.0.1"
                                << QByteArray("[Form]\r\nport=6000\r\nipserver=127.0.0.1\r\n");
    // A leading blank and a plus sign are accepted, but a trailing blank is refused.
    QTest::newRow("leading blank") << " 6000"
                                   << "h" << QByteArray("[Form]\r\nport=6000\r\nipserver=h\r\n");
    QTest::newRow("plus sign") << "+6000"
                               << "h" << QByteArray("[Form]\r\nport=6000\r\nipserver=h\r\n");
    // $1770 is read as hex and saved in decimal as 6000.
    QTest::newRow("hex saved in decimal")
        << "$1770"
        << "h" << QByteArray("[Form]\r\nport=6000\r\nipserver=h\r\n");
    // 70000 is saved as typed even though loading would refuse it.
    QTest::newRow("no range check") << "70000"
                                    << "h" << QByteArray("[Form]\r\nport=70000\r\nipserver=h\r\n");
    QTest::newRow("empty host") << "6000"
                                << "" << QByteArray("[Form]\r\nport=6000\r\nipserver=\r\n");
    QTest::newRow("trailing blank") << "6000 "
                                    << "h" << QByteArray();
    QTest::newRow("empty port") << ""
                                << "h" << QByteArray();
    QTest::newRow("letters") << "abc"
                             << "h" << QByteArray();
}

// A refused close must leave the window and Panel5 on screen with one error. A later close with a
// valid port must then succeed without a second error.
void TestSettings::save()
{
    QFETCH(QString, portField);
    QFETCH(QString, hostField);
    QFETCH(QByteArray, file);

    WindowFixture w;
    w->show();
    w->session()->rythmiseisshowClick({});
    w->Edit3->setText(portField);
    w->Edit2->setText(hostField);
    w->session()->offClick({});

    QCOMPARE(readFile(w.env.settingsPath()), file);
    if (file.isEmpty()) {
        // The message quotes the field's text exactly as typed, including any blank.
        QCOMPARE(w.errors,
            QStringList {QStringLiteral("'%1' is not a valid integer value.").arg(portField)});
        QVERIFY(w->isVisible());
        QVERIFY(w->Panel5->isVisible());
        // Once the field is corrected, the same close succeeds.
        w->Edit3->setText(QStringLiteral("6000"));
        w->session()->offClick({});
        QVERIFY(!w->isVisible());
        QCOMPARE(w.errors.size(), 1);
    } else {
        QVERIFY(w.errors.isEmpty());
        QVERIFY(!w->isVisible());
    }
}

// Only the values of ipserver and port inside [Form] are rewritten, in place. The comment line,
// the other sections, the blank lines, the extra key and the LF line endings all come back byte
// for byte.
void TestSettings::keepsTheRestOfTheFile()
{
    const QByteArray before = "; written by hand\n"
                              "[Other]\n"
                              "port=1\n"
                              "\n"
                              "[Form]\n"
                              "ipserver = old.host ; not a comment\n"
                              "port=5999\n"
                              "extra=kept\n"
                              "\n"
                              "[Last]\n"
                              "x=y\n";
    const QByteArray after = "; written by hand\n"
                             "[Other]\n"
                             "port=1\n"
                             "\n"
                             "[Form]\n"
                             "ipserver=new.host\n"
                             "port=6001\n"
                             "extra=kept\n"
                             "\n"
                             "[Last]\n"
                             "x=y\n";
    WindowFixture w;
    writeFile(w.env.settingsPath(), before);
    w.restart();
    // 5999 comes from [Form], not from the port=1 under [Other].
    QCOMPARE(w->Edit3->text(), QStringLiteral("5999"));
    w->Edit3->setText(QStringLiteral("6001"));
    w->Edit2->setText(QStringLiteral("new.host"));
    // The window is shown before it is closed, as in the other slots that expect a save on close.
    w->show();
    w->close();
    QCOMPARE(readFile(w.env.settingsPath()), after);
}

// One row makes the file read-only; the other points the settings path into a folder that does not
// exist.
void TestSettings::refusedWrite_data()
{
    QTest::addColumn<bool>("readOnlyFile"); // else: the folder is missing

    QTest::newRow("read-only file") << true;
    QTest::newRow("missing folder") << false;
}

// TestEnvironment is used directly, without WindowFixture, so that the settings path can be
// changed before the window is constructed.
void TestSettings::refusedWrite()
{
    QFETCH(bool, readOnlyFile);

    TestEnvironment env;
    TMainClient::Options options = env.options();
    if (readOnlyFile) {
        writeFile(options.settingsPath, "[Form]\r\nport=1\r\n");
        QFile::setPermissions(options.settingsPath, QFile::ReadOwner | QFile::ReadUser);
    } else {
        // The "gone" folder is never created, so the write cannot open the file.
        options.settingsPath = env.folder.filePath(QStringLiteral("gone/ZP.INI"));
    }
    TMainClient window(options);
    QStringList errors;
    // Errors are collected here instead of being shown in a box. The first close therefore returns
    // at once with the window still open.
    window.messageBoxes()->setErrorFunction([&](const QString &text) { errors << text; });
    window.show();

    window.session()->offClick({});
    // The path in the message uses the platform's native separators.
    QCOMPARE(errors,
        QStringList {QStringLiteral("Unable to write to %1.")
                         .arg(QDir::toNativeSeparators(options.settingsPath))});
    QVERIFY(window.isVisible());
    if (readOnlyFile)
        QCOMPARE(readFile(options.settingsPath), QByteArray("[Form]\r\nport=1\r\n"));

    // A file that can never be written must not keep the user in: a second close soon after
    // ends the program without saving.
    window.session()->offClick({});
    // The second close shows no further error, so the list still holds one.
    QVERIFY(!window.isVisible());
    QCOMPARE(errors.size(), 1);
}

// A saved address must come back after a restart, whether it arrived through a discovery reply or
// was typed by hand.
void TestSettings::addressSurvivesRestart()
{
    WindowFixture w;
    // As a discovery reply leaves them, whether or not its connect attempt succeeds.
    w->session()->IdUDPServer1UDPRead("127.0.0.9m6123");
    w.messages.clear();
    w->show();
    w->close();
    QVERIFY(w.errors.isEmpty());

    // A restart reads the file that the close just wrote.
    w.restart();
    QCOMPARE(w->Edit2->text(), QStringLiteral("127.0.0.9"));
    QCOMPARE(w->Edit3->text(), QStringLiteral("6123"));

    // The second round covers a host name that was typed, not one that arrived in a reply.
    w->Edit2->setText(QStringLiteral("zp-server.local"));
    w->Edit3->setText(QStringLiteral("6124"));
    w->show();
    w->close();
    w.restart();
    QCOMPARE(w->Edit2->text(), QStringLiteral("zp-server.local"));
    QCOMPARE(w->Edit3->text(), QStringLiteral("6124"));
}

// Each row is a settings file, or none. The slot then checks that the session reads host and port
// from the fields' current text.
void TestSettings::storedAddressReachesTheSession_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all

    QTest::newRow("no file") << QByteArray();
    // What the keypad saves, and the same text the fields show before the file is read.
    QTest::newRow("the fields' own text")
        << QByteArray("[Form]\r\nport=6000\r\nipserver=127.0.0.1\r\n");
    QTest::newRow("another address") << QByteArray("[Form]\r\nport=6123\r\nipserver=zp.local\r\n");
}

// A connect goes to what the fields show, however they came to show it.
void TestSettings::storedAddressReachesTheSession()
{
    QFETCH(QByteArray, file);
    WindowFixture w;
    if (!file.isEmpty()) {
        writeFile(w.env.settingsPath(), file);
        w.restart();
    }
    QCOMPARE(w->session()->host(), w->Edit2->text());
    QCOMPARE(w->session()->portText(), w->Edit3->text());
}

// Rows are built with the shared server's port p, which exists already because the member is
// created with the test object. For p = 6000, 16 bits over is 71536; 71536 & 0xFFFF gives back
// 6000, so cutting it would reach the server.
void TestSettings::portForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isPort"); // else refused

    // Each way in is tried against a server at this port: a form that is no port must not
    // reach it, nor any other server by being cut to 16 bits or wrapped round in 32.
    const quint32 p = m_server->port();
    // Works in 64 bits so that p + 2^32 does not wrap before it is printed.
    const auto hex = [](quint64 value) { return QString::number(value, 16).toUpper(); };
    QTest::newRow("decimal") << QString::number(p) << true;
    QTest::newRow("leading blanks and plus") << "  +" + QString::number(p) << true;
    QTest::newRow("dollar hex") << "$" + hex(p) << true;
    QTest::newRow("0x hex") << "0x" + hex(p) << true;
    QTest::newRow("x hex") << "x" + hex(p) << true;
    QTest::newRow("16 bits over") << QString::number(p + 0x10000) << false;
    QTest::newRow("dollar hex 16 bits over") << "$" + hex(p + 0x10000) << false;
    QTest::newRow("0x hex 16 bits over") << "0x" + hex(p + 0x10000) << false;
    QTest::newRow("negative, 16 bits under") << QString::number(qint64(p) - 0x10000) << false;
    // Negating 2^32 − p in 32 bits gives p again, so a wrapping reader would connect.
    QTest::newRow("negated hex, wrapping round in 32 bits")
        << "-$" + hex(0x100000000ull - p) << false;
    QTest::newRow("32 bits over") << QString::number(p + 0x100000000ull) << false;
    // Zero is refused even though it fits in 16 bits.
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("letters") << "zp" << false;
}

// A port typed into the field, one in a discovery reply and one read from ZP.INI are read by
// the same rule; a stored port that is refused stays in the file as it was written.
void TestSettings::portForms()
{
    QFETCH(QString, text);
    QFETCH(bool, isPort);
    const QString port = QString::number(m_server->port());
    // The server outlives the rows, so only the connections made during this row are counted.
    const int connectionsBefore = m_server->connections();
    WindowFixture w;
    CommandChannel *channel = w->session()->channel();
    w->session()->IdUDPServer1UDPRead("127.0.0.1m" + text.toLatin1());
    QVERIFY2(channel->isConnected() == isPort, "a discovery reply");
    // The field shows the reply's port text as received, even when it is refused.
    QCOMPARE(w->Edit3->text(), text);
    channel->disconnectFromServer();

    w->Edit2->setText(QStringLiteral("127.0.0.1"));
    w->Edit3->setText(text);
    w->session()->ConnectDisconnectClick({});
    QVERIFY2(channel->isConnected() == isPort, "typed into the field");
    channel->disconnectFromServer();
    // Drops the messages left by refused attempts so that the check after the restart sees only
    // its own.
    w.messages.clear();

    const QByteArray stored = "[Form]\r\nport=" + text.toLatin1() + "\r\nipserver=127.0.0.1\r\n";
    writeFile(w.env.settingsPath(), stored);
    // A restart builds a new session, so the channel pointer is fetched again.
    w.restart();
    channel = w->session()->channel();
    // A refused stored port gives way to the 6000 default in the field.
    QCOMPARE(w->Edit3->text(), isPort ? port : QStringLiteral("6000"));
    if (isPort) {
        w->session()->ConnectDisconnectClick({});
        QVERIFY2(channel->isConnected(), "read from ZP.INI");
        QCOMPARE(w.messages, QStringList());
    }
    // An accepted form connects three times (reply, typing, file) and a refused one never does.
    // QTRY waits because the server sees connections asynchronously.
    QTRY_COMPARE(m_server->connections() - connectionsBefore, isPort ? 3 : 0);

    w->show();
    QVERIFY(w->close());
    // An accepted port is written back in decimal, while a refused stored form is left byte for
    // byte.
    QCOMPARE(readFile(w.env.settingsPath()),
        isPort ? "[Form]\r\nport=" + port.toLatin1() + "\r\nipserver=127.0.0.1\r\n" : stored);
}

// A refused stored port is kept only while the field still shows the default that stands in
// for it: a port the user typed is saved.
void TestSettings::refusedStoredPortReplacedByTyping()
{
    WindowFixture w;
    // 71536 is 6000 + 0x10000, so it is refused, and the field shows the 6000 default.
    writeFile(w.env.settingsPath(), "[Form]\r\nport=71536\r\nipserver=h\r\n");
    w.restart();
    QCOMPARE(w->Edit3->text(), QStringLiteral("6000"));
    w->Edit3->setText(QStringLiteral("6001"));
    w->show();
    QVERIFY(w->close());
    // Because the field no longer shows the default, the typed 6001 replaces the refused text in
    // the file.
    QCOMPARE(readFile(w.env.settingsPath()), QByteArray("[Form]\r\nport=6001\r\nipserver=h\r\n"));
}

// A hand-written main makes ZpApplication the application object before the tests run.
int main(int argc, char *argv[])
{
    ZpApplication app(argc, argv);
    // Slots close windows again and again. Without this line, closing the last window would make
    // the application quit.
    app.setQuitOnLastWindowClosed(false);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
