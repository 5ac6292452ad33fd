#include "runtime/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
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

// A font that can write Latin text, which is what every window shows.
bool hasTextFont()
{
    return !QFontDatabase::families(QFontDatabase::Latin).isEmpty();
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
        {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
        {"Garamond", {"EB Garamond", "EB Garamond 12", "DejaVu Serif"}},
    };
    for (const auto& m : map) {
        const QString family = QString::fromLatin1(m.family);
        if (!isInstalled(family))
            QFont::insertSubstitutions(family, m.substitutes);
    }

    // The symbol font serves only the maker's pictogram. On a machine with no
    // text font at all it would be the one font Qt has, and every text would
    // fall back to it and come out in symbols: there it is left out, and the
    // texts get whatever Qt finds.
    if (!isInstalled(QStringLiteral("Wingdings")) && hasTextFont() && QFile::exists(QString::fromLatin1(WineWingdings)))
        QFontDatabase::addApplicationFont(QString::fromLatin1(WineWingdings));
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
    if (resolved.compare(family, Qt::CaseInsensitive) != 0
        || !QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Symbol))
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
