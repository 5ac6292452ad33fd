#include "resources/images.h"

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
    return QIcon(QStringLiteral(":/icons/kelvaro-24.png"));
}

QIcon MakerIcon()
{
    return QIcon(QStringLiteral(":/icons/zormel-32.png"));
}

}  // namespace kelvaro
