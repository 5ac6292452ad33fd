#include "runtime/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rt {

void Clipboard::Clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
void Clipboard::SetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
QString Clipboard::GetText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

}  // namespace rt
