#pragma once

#include <QString>

namespace rt {

// The system clipboard, plain text only.
struct Clipboard {
    static void Clear();
    static void SetText(const QString& text);
    static QString GetText();
};

}  // namespace rt
