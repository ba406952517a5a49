// SPDX-License-Identifier: GPL-3.0-or-later

#include "layoutjson.h"
#include "pagefiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

const PageFiles::File *find(const QList<PageFiles::File> &files, const QByteArray &path)
{
    for (const PageFiles::File &file : files)
        if (file.path == path)
            return &file;
    return nullptr;
}

} // namespace

// The files as a browser gets them: the page carries the layout it builds the keypad from,
// and every picture that layout names is there to be loaded, on its own or as a sheet's view.
class tst_PageFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_files = PageFiles::all();
        m_page = find(m_files, "index.html");
        QVERIFY(m_page);
    }

    void pageCarriesTheLayout()
    {
        const QByteArray start = R"(<script type="application/json" id="layout">)";
        const qsizetype from = m_page->body.indexOf(start);
        QVERIFY(from >= 0);
        const qsizetype end = m_page->body.indexOf("</script>", from);
        QVERIFY(end > from);
        const QByteArray block = m_page->body.mid(from + start.size(), end - from - start.size());
        // Nothing in it could end the block, or open a comment that hides its end.
        QVERIFY(!block.contains('<'));
        QJsonParseError error;
        const QJsonDocument layout = QJsonDocument::fromJson(block, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QCOMPARE(layout, QJsonDocument::fromJson(LayoutJson::document()));
    }

    void everyPictureOfTheLayoutIsServed()
    {
        const QJsonArray rows
            = QJsonDocument::fromJson(LayoutJson::document()).object().value("rows").toArray();
        int pictures = 0;
        for (const QJsonValue &row : rows) {
            const QString picture = row.toObject().value("picture").toString();
            if (picture.isEmpty())
                continue;
            ++pictures;
            // A picture of the first screen is a view of the sheet they share.
            const QString path = picture.section(u'#', 0, 0);
            const QString view = picture.section(u'#', 1);
            const PageFiles::File *file = find(m_files, path.toUtf8());
            QVERIFY2(file, qPrintable(picture));
            QCOMPARE(file->contentType, QByteArray("image/svg+xml"));
            if (!view.isEmpty())
                QVERIFY2(
                    file->body.contains("<view id=\"" + view.toUtf8() + '"'), qPrintable(picture));
        }
        QVERIFY(pictures > 0);
    }

    // The page's own links, to its style sheet, modules, icon and manifest, all name files
    // that are served; and the picture it asks for early is the sheet the first screen's views
    // are cut from. A page that preloaded another picture would still work, only slower, and
    // no browser test would notice.
    void pageNamesServedFilesAndPreloadsTheSheet()
    {
        const QString body = QString::fromUtf8(m_page->body);
        static const QRegularExpression reference(R"re(\s(?:href|src)="([^"]+)")re");
        int named = 0;
        for (auto match = reference.globalMatch(body); match.hasNext(); ++named) {
            const QString path = match.next().captured(1);
            QVERIFY2(find(m_files, path.toUtf8()), qPrintable(path));
        }
        QVERIFY(named > 0);
        static const QRegularExpression preload(
            R"re(<link rel="preload" as="image"[^>]* href="([^"]+)")re");
        const QRegularExpressionMatch early = preload.match(body);
        QVERIFY(early.hasMatch());
        QCOMPARE(early.captured(1), QString::fromLatin1(LayoutJson::StartSheet));
    }

private:
    QList<PageFiles::File> m_files;
    const PageFiles::File *m_page = nullptr; // index.html, in m_files
};

QTEST_MAIN(tst_PageFiles)
#include "tst_pagefiles.moc"
