// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecache.h"

#include "artworkversion.h"
#include "cachefiles.h"
#include "nativefile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

// Raw pixels with a small header: read back with one copy, nothing to decode. The layout of
// the pixels is this machine's own, as the folder is.
constexpr quint32 Magic = 0x5A505032; // "ZPP2": with a check of the pixels
// Raised when the pictures are drawn differently from the same artwork.
constexpr int DrawingVersion = 1;

struct Header
{
    quint32 magic;
    quint32 width;
    quint32 height;
    quint32 bytesPerLine;
    quint64 pixelCheck;
};

const QString Suffix = QStringLiteral(".pixels");

QString prefix()
{
    return QStringLiteral("%1.%2-").arg(QLatin1String(ArtworkVersion)).arg(DrawingVersion);
}

// Pixels damaged under a whole header (a crash before the disk had them, a bad sector) must be
// drawn again, not shown. Four lanes keep the check at the speed of reading memory; each step
// maps a lane's state one to one, so any one changed word changes the result.
quint64 pixelCheck(const uchar *data, qsizetype size)
{
    constexpr quint64 Odd = 0x9E3779B97F4A7C15ull;
    quint64 lanes[4] = {1, 2, 3, 4};
    qsizetype at = 0;
    for (; at + qsizetype(sizeof lanes) <= size; at += sizeof lanes) {
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, data + at + lane * sizeof word, sizeof word);
            lanes[lane] = (lanes[lane] ^ word) * Odd;
        }
    }
    for (; at < size; ++at)
        lanes[0] = (lanes[0] ^ data[at]) * Odd;
    quint64 check = quint64(size);
    for (const quint64 lane : lanes)
        check = (check ^ lane) * Odd;
    return check;
}

} // namespace

// Clearing a folder takes as long as the system takes to delete its files: for 20,000 stale
// ones, half a minute on a slow disk. The keypad needs none of them, so it never waits for
// that: the folder is cleared on this thread, while the window answers.
class PictureCache::Clearing
{
public:
    explicit Clearing(QString folder)
        : m_folder(std::move(folder))
    { }

    ~Clearing()
    {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
    }

    // A picture is being written under a copy's name: that copy is no leftover.
    void writing(const QString &name, bool underWay)
    {
        const std::lock_guard lock(m_mutex);
        if (underWay)
            m_writing.insert(name);
        else
            m_writing.remove(name);
    }

    // The picture just written is kept, whatever its time says and whatever else there is.
    void written(const QString &name, qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_lastWritten = {name, bytes};
        m_writtenSinceLook.insert(name);
    }

    void request()
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
        if (!m_thread.joinable())
            m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
        m_changed.notify_all();
    }

    void waitUntilDone()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_requested && !m_busy; });
    }

private:
    void run(std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        while (m_changed.wait(lock, stop, [this] { return m_requested; })) {
            m_requested = false;
            m_busy = true;
            const std::pair<QString, qint64> written = m_lastWritten;
            m_writtenSinceLook.clear();
            lock.unlock();
            clear(written, stop);
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    void clear(const std::pair<QString, qint64> &written, const std::stop_token &stop);
    void remove(const QString &name);

    const QString m_folder;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_requested = false;
    bool m_busy = false;
    std::pair<QString, qint64> m_lastWritten; // file name and bytes
    QSet<QString> m_writing; // file names
    // Written after this clearing read the folder: what it saw at these names is gone.
    QSet<QString> m_writtenSinceLook;
    std::jthread m_thread; // last: it stops before the rest goes
};

// The folder was read before: a write may have begun at the name since, or put a new picture
// in the place of what was seen there. Looked at and removed under the lock that a write takes
// before it begins and after it ends, so that no write is caught half way. A copy is
// "<picture's file name>.XXXXXX".
void PictureCache::Clearing::remove(const QString &name)
{
    const std::lock_guard lock(m_mutex);
    const QString picture = name.endsWith(Suffix) ? name : name.left(name.lastIndexOf(u'.'));
    if (!m_writing.contains(picture) && !m_writtenSinceLook.contains(name))
        CacheFiles::removeEntry(m_folder + u'/' + name);
}

// Only pictures of the artwork this program draws are kept: the one just written, and of the
// others the newest, within the limits. Anything else at a picture's name goes, links and
// FIFOs included (the entry, never what a link points to), and so do the copies of writes cut
// short. Names are only compared and times only sorted as numbers: the folder is read in one
// pass, and a stop is heeded between any two deletions.
void PictureCache::Clearing::clear(
    const std::pair<QString, qint64> &written, const std::stop_token &stop)
{
    QList<CacheFiles::Entry> current;
    for (CacheFiles::Entry &entry : CacheFiles::entries(m_folder)) {
        if (stop.stop_requested())
            return;
        if (entry.name == written.first || entry.kind == CacheFiles::Kind::Folder)
            continue;
        const bool picture = entry.name.endsWith(Suffix);
        if (picture && entry.kind == CacheFiles::Kind::Regular && entry.name.startsWith(prefix()))
            current.append(std::move(entry));
        else if (picture || entry.name.contains(Suffix + u'.'))
            remove(entry.name);
    }
    std::sort(current.begin(), current.end(), [](const auto &a, const auto &b) {
        return a.modifiedMs > b.modifiedMs; // newest first
    });
    int kept = written.first.isEmpty() ? 0 : 1;
    qint64 bytes = written.second;
    for (const CacheFiles::Entry &entry : std::as_const(current)) {
        if (stop.stop_requested())
            return;
        if (kept < MaxFiles && bytes + entry.size <= MaxBytes) {
            ++kept;
            bytes += entry.size;
        } else {
            remove(entry.name);
        }
    }
}

PictureCache::PictureCache(QString folder)
    : m_folder(std::move(folder))
    , m_clearing(std::make_unique<Clearing>(m_folder))
{ }

PictureCache::~PictureCache() = default;

void PictureCache::waitForClearing() const
{
    m_clearing->waitUntilDone();
}

QString PictureCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/pictures");
}

QString PictureCache::filePath(const QString &name, QSize size, const QColor &background) const
{
    const uint ground = background.isValid() ? background.rgba() : 0;
    return QStringLiteral("%1/%2%3-%4x%5-%6%7")
        .arg(m_folder, prefix(), name)
        .arg(size.width())
        .arg(size.height())
        .arg(ground, 8, 16, QLatin1Char('0'))
        .arg(Suffix);
}

// Only a folder of the keypad's own is read or written: a link in its place would lead into
// someone else's files. The link is replaced when a picture is to be kept; a file or anything
// else in its place is left alone, and nothing is kept.
bool PictureCache::ownFolder(bool make) const
{
    switch (CacheFiles::kindOf(m_folder)) {
    case CacheFiles::Kind::Folder:
        break;
    case CacheFiles::Kind::Link:
        if (!make || !CacheFiles::removeEntry(m_folder))
            return false;
        [[fallthrough]];
    case CacheFiles::Kind::Missing:
        if (!make || !QDir().mkpath(m_folder))
            return false;
        break;
    case CacheFiles::Kind::Regular:
    case CacheFiles::Kind::Other:
        return false;
    }
    // Files a former run left over the limits go at the first use, not only when a picture is
    // drawn anew: a keypad that finds all its pictures would otherwise never clear them.
    if (!m_clearedOnce) {
        m_clearedOnce = true;
        m_clearing->request();
    }
    return true;
}

QImage PictureCache::find(const QString &name, QSize size, const QColor &background) const
{
    if (m_folder.isEmpty() || size.isEmpty() || !ownFolder(false))
        return {};
    QFile file;
    if (!CacheFiles::openRegularFile(file, filePath(name, size, background)))
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    Header header {};
    const qint64 bytes = image.sizeInBytes();
    // A file cut short, of another size than its name says, or damaged inside, is drawn again.
    if (file.size() != qint64(sizeof header) + bytes
        || file.read(reinterpret_cast<char *>(&header), sizeof header) != sizeof header
        || header.magic != Magic || header.width != quint32(size.width())
        || header.height != quint32(size.height())
        || header.bytesPerLine != quint32(image.bytesPerLine())
        || file.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes
        || header.pixelCheck != pixelCheck(image.constBits(), bytes))
        return {};
    return image;
}

void PictureCache::insert(const QString &name, const QImage &image, const QColor &background) const
{
    if (m_folder.isEmpty() || image.isNull()
        || image.format() != QImage::Format_ARGB32_Premultiplied || !ownFolder(true))
        return;
    const qint64 bytes = image.sizeInBytes();
    const Header header {Magic, quint32(image.width()), quint32(image.height()),
        quint32(image.bytesPerLine()), pixelCheck(image.constBits(), bytes)};
    const QString path = filePath(name, image.size(), background);
    // Written under a new name of its own and then put in the place of whatever sits at the
    // picture's name: a link there is replaced, never written through.
    const QString fileName = path.sliced(m_folder.size() + 1);
    m_clearing->writing(fileName, true);
    const auto done = qScopeGuard([&] { m_clearing->writing(fileName, false); });
    QString copy;
    {
        QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
        if (!file.open()
            || file.write(reinterpret_cast<const char *>(&header), sizeof header) != sizeof header
            || file.write(reinterpret_cast<const char *>(image.constBits()), bytes) != bytes)
            return;
        file.close();
        if (file.error() != QFileDevice::NoError)
            return;
        file.setAutoRemove(false);
        copy = file.fileName();
    }
    // Only here is the copy really closed (QTemporaryFile::close keeps its handle), and Windows
    // renames no file that is still open. The rename replaces the entry at the name, a link
    // itself, never what it points to.
    if (!NativeFile::renameOver(copy, path)) {
        CacheFiles::removeEntry(copy);
        return;
    }
    m_clearing->written(fileName, qint64(sizeof header) + bytes);
    m_clearing->request();
}
