// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturecache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Draws a filled, antialiased ellipse on a transparent premultiplied image, inset two pixels on
// each side; for 173x91 the ellipse's rectangle is 169x87 at (2,2), so the picture has both
// transparent corners and opaque middle pixels.
QImage picture(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2));
    return image;
}

// Counts only regular files in the folder itself whose names end in .pixels, so notes.txt or a
// name with a suffix after .pixels is left out.
QStringList keptFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pixels")}, QDir::Files);
}

// Succeeds only if the file opens for writing and every byte goes out; a short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Anything that cannot be opened for reading is recorded as an empty array rather than failing the
// walk.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and link under the folder with its contents, to show that nothing changed.
QMap<QString, QByteArray> contentsUnder(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    // Hidden and system entries and subfolders are included, so a file appearing anywhere under
    // the folder changes the map; a link is recorded by its target, not by what it leads to.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        contents.insert(info.filePath(),
            info.isSymLink() ? "link to " + info.symLinkTarget().toUtf8()
                             : readFile(info.filePath()));
    }
    return contents;
}

// What a user or another program may leave at a picture's name.
enum class InTheWay { LinkToUserFile, LinkToNowhere, Fifo, Folder };

// The name and size that later tests insert and then find, so the two calls always use the same
// key.
const QString PictureName = QStringLiteral("Image1");
const QSize PictureSize(173, 91);

} // namespace

// Registered so the enum can be a column in QTest's data table.
Q_DECLARE_METATYPE(InTheWay)

class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void keptPictureIsFound();
    void otherPicturesAreNotFound_data();
    void otherPicturesAreNotFound();
    void damagedFileIsNotFound_data();
    void damagedFileIsNotFound();
    void olderArtworkAndOldestFilesAreClearedAway();
    void folderThatCannotBeWrittenKeepsNothing();
    void somethingAtAPicturesName_data();
    void somethingAtAPicturesName();
    void folderThatIsALink();
    void staleFilesGoAtTheFirstLook();
    void picturesKeptWhileStaleFilesGo();
};

// The cache is given a subfolder that does not exist yet; the picture must still come back equal
// to the image inserted under the same name, size and background.
void TestPictureCache::keptPictureIsFound()
{
    QTemporaryDir folder;
    const PictureCache cache(folder.filePath(QStringLiteral("pictures")));
    const QImage drawn = picture(QSize(173, 91), Qt::red);
    cache.insert(QStringLiteral("Image1"), drawn, QColor(Qt::white));
    QCOMPARE(cache.find(QStringLiteral("Image1"), QSize(173, 91), QColor(Qt::white)), drawn);
}

void TestPictureCache::otherPicturesAreNotFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("background");

    // Each row differs from the inserted key in exactly one respect; an invalid QColor or an empty
    // QSize is a different key and must not match.
    QTest::newRow("another picture") << "Image2" << QSize(173, 91) << QColor(Qt::white);
    QTest::newRow("another size") << "Image1" << QSize(174, 91) << QColor(Qt::white);
    QTest::newRow("another background") << "Image1" << QSize(173, 91) << QColor(Qt::gray);
    QTest::newRow("no background") << "Image1" << QSize(173, 91) << QColor();
    QTest::newRow("no size") << "Image1" << QSize() << QColor(Qt::white);
}

void TestPictureCache::otherPicturesAreNotFound()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QColor, background);

    QTemporaryDir folder;
    const PictureCache cache(folder.path());
    cache.insert(QStringLiteral("Image1"), picture(QSize(173, 91), Qt::red), QColor(Qt::white));
    QVERIFY(cache.find(name, size, background).isNull());
}

void TestPictureCache::damagedFileIsNotFound_data()
{
    // cutTo of zero or more truncates the file to that many bytes, -1 keeps its length, and -2
    // marks the last byte for spoiling; spoiledByte of zero or more overwrites that offset with
    // 0x7f.
    QTest::addColumn<qint64>("cutTo");
    QTest::addColumn<int>("spoiledByte");

    QTest::newRow("cut short") << qint64(1000) << -1;
    QTest::newRow("only the header") << qint64(16) << -1;
    QTest::newRow("empty") << qint64(0) << -1;
    QTest::newRow("another kind of file") << qint64(-1) << 0;
    QTest::newRow("another width inside") << qint64(-1) << 4;
    // Byte 5000 lies well inside the file, since the pixels alone of a 173x91 four-byte image take
    // 62972 bytes.
    QTest::newRow("a pixel changed") << qint64(-1) << 5000;
    QTest::newRow("the last byte changed") << qint64(-2) << -1;
}

// A file left half written, or changed under the keypad, is drawn again, never shown.
void TestPictureCache::damagedFileIsNotFound()
{
    QFETCH(qint64, cutTo);
    QFETCH(int, spoiledByte);

    QTemporaryDir folder;
    const PictureCache cache(folder.path());
    cache.insert(QStringLiteral("Image1"), picture(QSize(173, 91), Qt::red), QColor(Qt::white));
    // Exactly one file must exist, so the damage lands on the file the cache wrote.
    const QStringList files = keptFiles(folder.path());
    QCOMPARE(files.size(), 1);
    QFile file(folder.filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (cutTo >= 0)
        QVERIFY(file.resize(cutTo));
    if (cutTo == -2)
        spoiledByte = int(file.size() - 1);
    if (spoiledByte >= 0) {
        QVERIFY(file.seek(spoiledByte));
        QVERIFY(file.write("\x7f", 1) == 1);
    }
    file.close();
    // The same cache object is asked, so find has to reject the file on disk rather than hand back
    // what was inserted.
    QVERIFY(cache.find(QStringLiteral("Image1"), QSize(173, 91), QColor(Qt::white)).isNull());
}

void TestPictureCache::olderArtworkAndOldestFilesAreClearedAway()
{
    QTemporaryDir folder;
    // Planted before the cache exists, with the .pixels ending but a name this run never writes;
    // it must be removed while notes.txt stays.
    QFile older(folder.filePath(QStringLiteral("0123456789abcdef.1-Image1-10x10-00000000.pixels")));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.close();
    QFile unrelated(folder.filePath(QStringLiteral("notes.txt")));
    QVERIFY(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    const PictureCache cache(folder.path());
    // Widths 20 and up make each insert a separate file, three more than MaxFiles, so the oldest
    // three must go.
    for (int i = 0; i < PictureCache::MaxFiles + 3; ++i)
        cache.insert(QStringLiteral("Image1"), picture(QSize(20 + i, 10), Qt::red), QColor());
    // Clearing runs apart from insert, so the folder is only counted once it is awaited.
    cache.waitForClearing();
    QVERIFY(!older.exists());
    QVERIFY(unrelated.exists());
    QCOMPARE(keptFiles(folder.path()).size(), PictureCache::MaxFiles);

    // Large pictures are bounded by their bytes before their number.
    const QSize large(2048, 2048); // 16 MB each
    // At 2048x2048 with four bytes a pixel each picture is 16777216 bytes; the six together must
    // stay within MaxBytes, and the newest, Image5, must still be found.
    for (int i = 0; i < 6; ++i)
        cache.insert(QStringLiteral("Image%1").arg(i), picture(large, Qt::blue), QColor());
    cache.waitForClearing();
    qint64 bytes = 0;
    for (const QString &file : keptFiles(folder.path()))
        bytes += QFileInfo(folder.filePath(file)).size();
    QVERIFY(bytes <= PictureCache::MaxBytes);
    QVERIFY(!cache.find(QStringLiteral("Image5"), large, QColor()).isNull());
}

void TestPictureCache::folderThatCannotBeWrittenKeepsNothing()
{
    QTemporaryDir folder;
    // A plain file named pictures stands where the folder would be made, so the cache has nowhere
    // to write and the insert must not become findable.
    QFile inTheWay(folder.filePath(QStringLiteral("pictures")));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const PictureCache cache(inTheWay.fileName());
    cache.insert(QStringLiteral("Image1"), picture(QSize(30, 30), Qt::red), QColor());
    QVERIFY(cache.find(QStringLiteral("Image1"), QSize(30, 30), QColor()).isNull());

    // A cache built with no folder also keeps nothing.
    const PictureCache none;
    none.insert(QStringLiteral("Image1"), picture(QSize(30, 30), Qt::red), QColor());
    QVERIFY(none.find(QStringLiteral("Image1"), QSize(30, 30), QColor()).isNull());
}

void TestPictureCache::somethingAtAPicturesName_data()
{
    QTest::addColumn<InTheWay>("inTheWay");
    QTest::addColumn<bool>("keptAfterwards");

    // Only a folder stays afterwards; a link or a FIFO at the name is expected to be replaced by
    // the cache's own file.
    QTest::newRow("link to a user's file") << InTheWay::LinkToUserFile << true;
    QTest::newRow("link to nowhere") << InTheWay::LinkToNowhere << true;
    QTest::newRow("FIFO") << InTheWay::Fifo << true;
    QTest::newRow("folder") << InTheWay::Folder << false;
}

// Whatever sits at a picture's name is never read through, waited on or written through:
// the picture is drawn again, and its file takes the name's place where it can.
void TestPictureCache::somethingAtAPicturesName()
{
    QFETCH(InTheWay, inTheWay);
    QFETCH(bool, keptAfterwards);

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("pictures"));
    const QString userFolder = root.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(userFolder));
    const QString thesis = userFolder + QStringLiteral("/thesis.txt");
    QVERIFY(writeFile(thesis, "Chapter 1\n"));

    const PictureCache cache(folder);
    const QImage drawn = picture(PictureSize, Qt::red);
    cache.insert(PictureName, drawn, QColor(Qt::white));
    cache.waitForClearing();
    const QStringList files = keptFiles(folder);
    QCOMPARE(files.size(), 1);
    const QString path = folder + u'/' + files.first();
    // The cache's own file is removed and the obstacle is made at exactly its name.
    QVERIFY(QFile::remove(path));
    switch (inTheWay) {
    case InTheWay::LinkToUserFile:
        QVERIFY(QFile::link(thesis, path));
        break;
    case InTheWay::LinkToNowhere:
        QVERIFY(QFile::link(userFolder + QStringLiteral("/new.txt"), path));
        break;
    case InTheWay::Fifo:
        // A nonzero exit from mkfifo skips the row instead of failing it.
        if (QProcess::execute(QStringLiteral("mkfifo"), {path}) != 0)
            QSKIP("mkfifo is not available");
        break;
    case InTheWay::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    }
    // Snapshot of the user's folder, thesis included, to prove later that nothing there was read
    // into, written or created.
    const QMap<QString, QByteArray> userFiles = contentsUnder(userFolder);

    // A new cache object, as at the next start.
    const PictureCache next(folder);
    // Opening a FIFO for reading blocks until a writer appears, so a find that opened it would
    // hang here instead of returning null.
    QVERIFY(next.find(PictureName, PictureSize, QColor(Qt::white)).isNull());
    next.insert(PictureName, drawn, QColor(Qt::white));
    next.waitForClearing();
    // Unchanged byte for byte, so the link to nowhere did not create new.txt and the thesis was
    // not overwritten.
    QCOMPARE(contentsUnder(userFolder), userFiles);
    const QImage found = next.find(PictureName, PictureSize, QColor(Qt::white));
    QCOMPARE(found.isNull(), !keptAfterwards);
    if (keptAfterwards) {
        QCOMPARE(found, drawn);
        // The obstacle has given way to a regular file, not a link.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    } else {
        QVERIFY(QFileInfo(path).isDir());
    }
}

// A link in the folder's own place leads into someone else's files: none of them is read,
// written or cleared away; the link gives way to a folder of the cache's own.
void TestPictureCache::folderThatIsALink()
{
#ifdef Q_OS_WIN
    // There QFile::link makes a shortcut: a file, which stays where it is, and nothing is kept.
    QSKIP("QFile::link makes a shortcut on Windows, not a link");
#endif
    QTemporaryDir root;
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // A real cache first writes a picture into elsewhere, then a foreign .pixels file and
    // notes.txt are added, so the snapshot covers the cache's own file and two it must not touch.
    const PictureCache there(elsewhere);
    const QImage drawn = picture(PictureSize, Qt::red);
    there.insert(PictureName, drawn, QColor());
    there.waitForClearing();
    QVERIFY(
        writeFile(elsewhere + QStringLiteral("/0123456789abcdef.1-Image1-10x10-00000000.pixels"),
            "another version's picture"));
    QVERIFY(writeFile(elsewhere + QStringLiteral("/notes.txt"), "notes"));
    const QMap<QString, QByteArray> before = contentsUnder(elsewhere);

    const QString folder = root.filePath(QStringLiteral("pictures"));
    // From here pictures is a symbolic link into elsewhere.
    QVERIFY(QFile::link(elsewhere, folder));
    const PictureCache cache(folder);
    QVERIFY(cache.find(PictureName, PictureSize, QColor()).isNull());
    // Reading through the link must not trigger any clearing in elsewhere.
    QCOMPARE(contentsUnder(elsewhere), before);

    cache.insert(QStringLiteral("Image2"), drawn, QColor());
    cache.waitForClearing();
    QCOMPARE(contentsUnder(elsewhere), before);
    // After the insert the link has been replaced by a real directory, and the new picture lives
    // there.
    QVERIFY(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
    QCOMPARE(cache.find(QStringLiteral("Image2"), PictureSize, QColor()), drawn);
}

// A keypad that finds every picture it needs draws none, and so writes none: the files of
// other versions and those over the limits must still go, at its first look into the folder.
void TestPictureCache::staleFilesGoAtTheFirstLook()
{
    QTemporaryDir folder;
    const PictureCache cache(folder.path());
    const QImage drawn = picture(PictureSize, Qt::red);
    cache.insert(PictureName, drawn, QColor());
    cache.waitForClearing();
    // Two thousand files in the .pixels pattern that this cache never wrote; the cache's own
    // single file was written just before.
    constexpr int StaleFiles = 2000;
    for (int i = 0; i < StaleFiles; ++i) {
        QVERIFY(writeFile(
            folder.filePath(
                QStringLiteral("0123456789abcdef.1-Image%1-10x10-00000000.pixels").arg(i)),
            "stale"));
    }
    // The copy of a write cut short, and a file that is not the cache's.
    QVERIFY(writeFile(folder.filePath(keptFiles(folder.path()).first() + QStringLiteral(".a1B2c3")),
        "half written"));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("notes.txt")), "notes"));

    // This cache only finds, never inserts, so any clearing has to start from that first look.
    const PictureCache next(folder.path());
    QCOMPARE(next.find(PictureName, PictureSize, QColor()), drawn);
    next.waitForClearing();
    // Afterwards only the one kept picture and notes.txt remain: the stale files and the
    // interrupted copy are gone.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
        (QStringList {keptFiles(folder.path()).first(), QStringLiteral("notes.txt")}));
}

// The folder is cleared while the keypad goes on drawing and keeping its pictures: what this
// run writes, and its writes under way, are never taken for stale files.
void TestPictureCache::picturesKeptWhileStaleFilesGo()
{
    QTemporaryDir folder;
    // The stale files are made before the cache exists, so its clearing has many files to work
    // through while inserts go on.
    constexpr int StaleFiles = 3000;
    for (int i = 0; i < StaleFiles; ++i) {
        QVERIFY(writeFile(
            folder.filePath(
                QStringLiteral("0123456789abcdef.1-Image%1-10x10-00000000.pixels").arg(i)),
            "stale"));
    }
    const PictureCache cache(folder.path());
    QVERIFY(cache.find(PictureName, PictureSize, QColor()).isNull()); // the clearing starts
    QList<QImage> drawn;
    for (int i = 0; i < 40; ++i) {
        // Forty pictures of widths 30 to 69 and hues 0 to 351 in steps of 9, so each has its own
        // file and differs in content.
        drawn << picture(QSize(30 + i, 20), QColor::fromHsv(i * 9, 255, 255));
        cache.insert(QStringLiteral("Image%1").arg(i), drawn.last(), QColor());
    }
    // Every picture must read back while or after the clearing runs, showing none was taken for
    // stale.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(
            cache.find(QStringLiteral("Image%1").arg(i), QSize(30 + i, 20), QColor()), drawn.at(i));
    cache.waitForClearing();
    // Exactly forty files remain: all three thousand stale ones went and every picture of this run
    // stayed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 40);
}

// Builds a main that runs every private slot above, with the data functions feeding their rows.
QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
