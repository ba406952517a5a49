// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// Pictures drawn at the size a screen shows them, kept in a folder between runs. Drawing the
// main screen's pictures at 1920 x 1080 costs several times more than the rest of the first
// frame, and a keypad starts on the same screen day after day: from its second start on it
// copies them instead. Files of older artwork or of other sizes are cleared away, on a thread
// of its own. Nothing outside the folder is ever written or deleted, whatever sits at a file's
// name.
class PictureCache
{
public:
    // The most kept: every picture at four sizes, and every picture of a 4K screen.
    static constexpr int MaxFiles = 96;
    static constexpr qint64 MaxBytes = qint64(64) << 20;

    // folder empty: nothing is kept or found.
    explicit PictureCache(QString folder = {});
    // Stops clearing between two files: a keypad that closes does not wait for a full folder.
    ~PictureCache();

    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The user's cache folder for the keypad's pictures.
    static QString defaultFolder();

    // The picture as drawn before at this size on this background; null when none was kept,
    // or the file kept for it is not whole.
    QImage find(const QString &name, QSize size, const QColor &background) const;
    // Keeps a picture; a folder that cannot be written only means drawing it again next time.
    void insert(const QString &name, const QImage &image, const QColor &background) const;

    // Returns once the clearing asked for so far is done, for a caller that must see the
    // folder as the limits leave it.
    void waitForClearing() const;

private:
    class Clearing;

    QString filePath(const QString &name, QSize size, const QColor &background) const;
    bool ownFolder(bool make) const;

    QString m_folder;
    std::unique_ptr<Clearing> m_clearing;
    mutable bool m_clearedOnce = false;
};
