// SPDX-License-Identifier: GPL-3.0-or-later

#include "startbench.h"

#include "posixpeers.h"
#include "samples.h"
#include "xvfb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr int WarmUpRuns = 3;
constexpr int LaunchTimeoutMs = 20000;

std::vector<std::string> toStrings(const QStringList &list)
{
    std::vector<std::string> strings;
    for (const QString &item : list)
        strings.push_back(item.toStdString());
    return strings;
}

// The time to the moment the program reports on the line of this word ("frame", "answer"),
// or -1.
qint64 startTo(const PosixPeers::Launch &launch, const QByteArray &word)
{
    if (!launch.ok)
        return -1;
    for (const QByteArray &line : QByteArray::fromStdString(launch.output).split('\n')) {
        if (line.startsWith(word + ' '))
            return line.sliced(word.size() + 1).trimmed().toLongLong() - launch.startNs;
    }
    return -1;
}

qint64 startToFrame(const PosixPeers::Launch &launch)
{
    return startTo(launch, "frame");
}

// The programs start as a user's would, but with a home of their own, so that nothing of the
// user's (the keypad's settings file, its picture cache) is read or written.
QProcessEnvironment homeEnvironment(const QTemporaryDir &home)
{
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    return environment;
}

// The offscreen platform with one screen of this size; false when its file cannot be written.
bool useOffscreenScreen(
    QProcessEnvironment &environment, const QTemporaryDir &home, int width, int height)
{
    const QString config = home.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    environment.insert(
        QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    return true;
}

// Files another version of the keypad left in its picture cache, made up to the count; those
// a start cleared away are made again.
bool fillStaleFiles(const QString &folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        const QString path
            = folder + QStringLiteral("/0123456789abcdef.1-Image%1-10x10-00000000.pixels").arg(i);
        if (QFile::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("stale") != 5)
            return false;
    }
    return true;
}

} // namespace

StartBench::StartBench(
    const QString &keypadProgram, const QString &floorProgram, const QString &pinning, int runs)
    : m_keypadProgram(keypadProgram)
    , m_floorProgram(floorProgram)
    , m_pinning(pinning)
    , m_runs(runs)
{ }

bool StartBench::run(QTextStream &out, const QString &platform, int width, int height)
{
    QTemporaryDir home;
    QProcessEnvironment environment = homeEnvironment(home);

    QProcess xvfb;
    if (platform == u"xcb") {
        const QString display = startXvfb(xvfb, width, height);
        if (display.isEmpty()) {
            out << "note " << m_pinning << " Xvfb did not start" << Qt::endl;
            return false;
        }
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else if (!useOffscreenScreen(environment, home, width, height)) {
        return false;
    }
    const std::vector<std::string> variables = toStrings(environment.toStringList());

    // The keypad and its two floors take turns, so that a slow spell falls on all three.
    struct Program
    {
        const char *name;
        std::vector<std::string> arguments;
        Samples times;
        Samples memory;
    };
    Program programs[] = {
        {"keypad", toStrings({m_keypadProgram}), {}, {}},
        {"fair", toStrings({m_floorProgram, QStringLiteral("fair")}), {}, {}},
        {"empty", toStrings({m_floorProgram, QStringLiteral("empty")}), {}, {}},
    };
    bool ok = true;
    for (int run = 0; ok && run < WarmUpRuns + m_runs; ++run) {
        for (Program &program : programs) {
            const PosixPeers::Launch launch
                = PosixPeers::launch(program.arguments, variables, LaunchTimeoutMs);
            const qint64 time = startToFrame(launch);
            if (time < 0) {
                out << "note " << m_pinning << " start on " << platform << " at " << width << "x"
                    << height << ": the " << program.name << " window showed no frame" << Qt::endl;
                ok = false;
                break;
            }
            if (run < WarmUpRuns)
                continue;
            program.times.add(time);
            program.memory.add(launch.maxRssKb);
        }
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    if (!ok)
        return false;

    for (const Program &program : programs) {
        const QString suffix = QStringLiteral("%1.%2.%3")
                                   .arg(platform)
                                   .arg(height)
                                   .arg(QString::fromLatin1(program.name));
        out << program.times.resultLine(QStringLiteral("start.") + suffix, m_pinning) << Qt::endl;
        out << program.memory.resultLine(QStringLiteral("memory.") + suffix, m_pinning) << Qt::endl;
    }
    return true;
}

bool StartBench::runStaleCache(QTextStream &out, int width, int height, int staleFiles)
{
    QTemporaryDir home;
    const QString cache = home.filePath(QStringLiteral(".cache/ZP Client/pictures"));
    QProcessEnvironment environment = homeEnvironment(home);
    if (!useOffscreenScreen(environment, home, width, height))
        return false;
    const std::vector<std::string> variables = toStrings(environment.toStringList());
    const std::vector<std::string> arguments = toStrings({m_keypadProgram});

    // The floor is the same start with the cache as the last start left it: the pictures it
    // needs, nothing stale. The stale files are made before each start of the keypad's, outside
    // the time measured.
    Samples stale;
    Samples warm;
    const int runs = qMax(2, m_runs / 3);
    for (int run = 0; run < 1 + runs; ++run) {
        for (const bool withStale : {true, false}) {
            if (withStale && !fillStaleFiles(cache, staleFiles)) {
                out << "note " << m_pinning << " the stale files could not be made" << Qt::endl;
                return false;
            }
            const qint64 time
                = startTo(PosixPeers::launch(arguments, variables, LaunchTimeoutMs), "answer");
            if (time < 0) {
                out << "note " << m_pinning << " start with a full picture cache: the keypad did "
                    << "not answer" << Qt::endl;
                return false;
            }
            if (run > 0)
                (withStale ? stale : warm).add(time);
        }
    }
    out << stale.resultLine(QStringLiteral("answer.stale"), m_pinning) << Qt::endl;
    out << warm.resultLine(QStringLiteral("answer.warm"), m_pinning) << Qt::endl;
    return true;
}
