#include "resources/images.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

namespace kelvaro {

QCursor QuestionCursor(int size)
{
    const bool small = size <= 16;
    const QPixmap image(small ? QStringLiteral(":/cursors/question-16.png")
                              : QStringLiteral(":/cursors/question-32.png"));
    return QCursor(image, image.width() / 2, image.height() / 2);
}

QIcon AppIcon()
{
    // The 256-colour picture at 24 x 24; every other size of the icon set
    // for the window manager, the task bar and the window switcher.
    QIcon icon(QStringLiteral(":/icons/kelvaro-24.png"));
    const QDir set(QStringLiteral(":/icons/hicolor"));
    for (const QString& dir : set.entryList(QDir::Dirs)) {
        const QString file = set.filePath(dir + QStringLiteral("/kelvaro.png"));
        const QSize size = QImageReader(file).size();
        if (size.isValid() && size != QSize(24, 24))
            icon.addFile(file, size);
    }
    return icon;
}

QIcon MakerIcon() { return QIcon(QStringLiteral(":/icons/zormel-32.png")); }

}  // namespace kelvaro
