#include "runtime/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

namespace rt {

namespace {

// Debian's fonts-wine puts it outside fontconfig's paths, so it is added
// to the application's own font database.
constexpr char WineWingdings[] = "/usr/share/wine/fonts/wingding.ttf";

bool installed = false;

// hasFamily() would also accept fontconfig's aliases (Arial -> Liberation
// Sans); here only a font of that very name counts.
bool isInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// True when text asked for in the families the windows name, or in the
// generic ones, would be drawn in one of `symbolFamilies`.
bool takesPlainText(const QStringList& symbolFamilies)
{
    const QStringList textFamilies = {
        QGuiApplication::font().family(), QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
        QStringLiteral("Garamond"),       QStringLiteral("Sans Serif"),    QStringLiteral("Serif")
    };
    for (const QString& family : textFamilies)
        if (symbolFamilies.contains(QFontInfo(QFont(family)).family(), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

void InstallFontSubstitutions()
{
    if (installed)
        return;
    installed = true;

    // Only names the machine lacks are mapped: on Windows the real fonts win.
    const struct {
        const char* family;
        QStringList substitutes;
    } map[] = {
        { "MS Sans Serif", { "Liberation Sans", "Arimo", "DejaVu Sans" } },
        { "Arial", { "Liberation Sans", "Arimo", "DejaVu Sans" } },
        { "Garamond", { "EB Garamond", "EB Garamond 12", "DejaVu Serif" } },
    };
    for (const auto& m : map) {
        const QString family = QString::fromLatin1(m.family);
        if (!isInstalled(family))
            QFont::insertSubstitutions(family, m.substitutes);
    }

    // The symbol font serves only the maker's pictogram. On a machine with no
    // text font at all it would be the one font there is, and every text
    // would fall back to it and come out in symbols: there it is taken back
    // out, and the texts get whatever Qt finds.
    if (!isInstalled(QStringLiteral("Wingdings")) &&
        QFile::exists(QString::fromLatin1(WineWingdings))) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(WineWingdings));
        if (id >= 0 && takesPlainText(QFontDatabase::applicationFontFamilies(id)))
            QFontDatabase::removeApplicationFont(id);
    }
}

QFont Font(const QString& family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // A symbol font must not borrow letters from a text font: a letter
    // drawn in it is its pictogram or nothing.
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool HasSymbolFont(const QString& family, QChar symbol)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QString resolved = QFontInfo(font).family();
    if (resolved.compare(family, Qt::CaseInsensitive) != 0 ||
        !QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Symbol))
        return false;
    // Qt looks a symbol font's letters up in its U+F0xx range as well.
    const QFontMetrics metrics(font);
    if (!symbol.isNull())
        return metrics.inFont(symbol);
    for (char16_t c = 0x21; c < 0x7F; ++c)
        if (!metrics.inFont(QChar(c)))
            return false;
    return true;
}

}  // namespace rt
