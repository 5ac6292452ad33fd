#include "runtime/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <mutex>

namespace rt {

namespace {

QAccessibleInterface* announcerAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(&announcerAccessible); });
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new QLabel(this);
    m_text->setFixedSize(0, 0);
    m_text->setTextFormat(Qt::PlainText);
    // Nothing to say yet: a notification that showed now would be said at start.
    hide();
}

void Announcer::Say(const QString& message)
{
    hide();
    m_text->setText(message);
    show();
}

QString Announcer::Message() const { return m_text->text(); }

}  // namespace rt
