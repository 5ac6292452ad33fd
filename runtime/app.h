#pragma once

#include <QString>

namespace rt {

// What the program knows about itself: the title and the three version
// numbers, all taken from the build's single version source.
struct App {
    static QString Title();
    static int Major();
    static int Minor();
    static int Revision();
    // "Versione 9.1.23": the form both the main window and the About window show.
    static QString VersionText();
};

}  // namespace rt
