#include "app/shell/desktop_look.h"

#include <QApplication>
#include <QStyleFactory>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dlfcn.h>
#include <glib.h>
#include <optional>
#include <string>

namespace app {

namespace {

bool sameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Letter case ignored, as GTK's theme names are given in either.
bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      sameLetters);
}

bool same(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && endsWith(a, b);
}

struct GtkTheme {
    std::string name;
    bool preferDark = false;
};

// GTK's theme, from the GTK in the process, if there is one and it is set up: GTK_THEME, which GTK
// takes before its setting, else gtk-theme-name; and gtk-application-prefer-dark-theme.
std::optional<GtkTheme> gtkTheme()
{
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk)
        return std::nullopt;
    using SettingsDefault = void* (*)();
    using ObjectGet = void (*)(void*, const char*, ...);
    const auto settingsDefault =
        reinterpret_cast<SettingsDefault>(dlsym(gtk, "gtk_settings_get_default"));
    const auto objectGet = reinterpret_cast<ObjectGet>(dlsym(gtk, "g_object_get"));
    void* settings = settingsDefault && objectGet ? settingsDefault() : nullptr;
    std::optional<GtkTheme> theme;
    if (settings) {
        char* name = nullptr;
        gboolean preferDark = FALSE;
        objectGet(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme",
                  &preferDark, nullptr);
        theme = GtkTheme{name ? name : "", preferDark != FALSE};
        g_free(name);
        if (const char* forced = std::getenv("GTK_THEME"); forced && *forced)
            theme->name = forced;
    }
    dlclose(gtk);
    return theme;
}

// Every group of `role` in one colour, and its disabled form in another.
void set(QPalette& palette, QPalette::ColorRole role, QColor colour, QColor disabled)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, disabled);
}

// A palette by what each colour is for; paletteFrom says which roles and groups take it.
struct Colours {
    QColor window;          // the window and its buttons, and a disabled base
    QColor text;            // every text role
    QColor greyed;          // the text roles disabled, and the disabled highlight
    QColor base;            // the rows of views and of menus
    QColor highlight;       // a selected row or title
    QColor highlightedText; // the text on the highlight
    QColor light;           // bright text, and the light side of an emboss or a line
    QColor midlight;
    QColor mid;
    QColor dark;
    QColor shadow;
    QColor greyedDark; // the disabled dark
};

QPalette paletteFrom(const Colours& c, QPalette palette)
{
    set(palette, QPalette::Window, c.window, c.window);
    set(palette, QPalette::Button, c.window, c.window);
    set(palette, QPalette::Base, c.base, c.window);
    set(palette, QPalette::AlternateBase, c.base, c.base);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        set(palette, role, c.text, c.greyed);
    set(palette, QPalette::BrightText, c.light, c.light);
    set(palette, QPalette::Highlight, c.highlight, c.greyed);
    set(palette, QPalette::HighlightedText, c.highlightedText, c.highlightedText);
    set(palette, QPalette::Light, c.light, c.light);
    set(palette, QPalette::Midlight, c.midlight, c.midlight);
    set(palette, QPalette::Mid, c.mid, c.mid);
    set(palette, QPalette::Dark, c.dark, c.greyedDark);
    set(palette, QPalette::Shadow, c.shadow, c.shadow);
    return palette;
}

} // namespace

Look lookOfGtkTheme(std::string_view theme, bool preferDark)
{
    const std::size_t colon = theme.find(':');
    const std::string_view name = theme.substr(0, colon);
    const std::string_view variant =
        colon == std::string_view::npos ? std::string_view() : theme.substr(colon + 1);
    const bool dark = preferDark || endsWith(name, "-dark") || endsWith(variant, "dark");
    const bool inverse = same(name, "HighContrastInverse");
    if (inverse || same(name, "HighContrast"))
        return inverse || dark ? Look::HighContrastInverse : Look::HighContrast;
    return dark ? Look::Dark : Look::Light;
}

// The dark palette Qt's Fusion takes for a dark desktop.
const Colours kDark = {.window = QColor(0x32, 0x32, 0x32),
                       .text = QColor(0xf0, 0xf0, 0xf0),
                       .greyed = QColor(0x82, 0x82, 0x82),
                       .base = QColor(0x24, 0x24, 0x24),
                       .highlight = QColor(0x30, 0x8c, 0xc6),
                       .highlightedText = QColor(0xf0, 0xf0, 0xf0),
                       .light = QColor(0x4b, 0x4b, 0x4b),
                       .midlight = QColor(0x2a, 0x2a, 0x2a),
                       .mid = QColor(0x26, 0x26, 0x26),
                       .dark = QColor(0x21, 0x21, 0x21),
                       .shadow = QColor(0x19, 0x19, 0x19),
                       .greyedDark = QColor(0xbe, 0xbe, 0xbe)};

// A greyed caption at 4.5:1 on white and on a highlighted disabled row's faint box.
const Colours kHighContrast = {.window = Qt::white,
                               .text = Qt::black,
                               .greyed = QColor(0x55, 0x55, 0x55),
                               .base = Qt::white,
                               .highlight = QColor(0x1f, 0x3d, 0x99),
                               .highlightedText = Qt::white,
                               .light = Qt::white,
                               .midlight = QColor(0xe0, 0xe0, 0xe0),
                               .mid = QColor(0x80, 0x80, 0x80),
                               .dark = QColor(0x40, 0x40, 0x40),
                               .shadow = Qt::black,
                               .greyedDark = QColor(0x55, 0x55, 0x55)};

// Light only a little above black, as in a dark palette: it etches greyed text and
// lights an emboss, and white there would draw a second, white caption.
const Colours kHighContrastInverse = {.window = Qt::black,
                                      .text = Qt::white,
                                      .greyed = QColor(0x9a, 0x9a, 0x9a),
                                      .base = Qt::black,
                                      .highlight = QColor(0x8c, 0xb4, 0xff),
                                      .highlightedText = Qt::black,
                                      .light = QColor(0x40, 0x40, 0x40),
                                      .midlight = QColor(0x33, 0x33, 0x33),
                                      .mid = QColor(0x80, 0x80, 0x80),
                                      .dark = QColor(0x9a, 0x9a, 0x9a),
                                      .shadow = Qt::white,
                                      .greyedDark = QColor(0x9a, 0x9a, 0x9a)};

QPalette paletteOf(Look look, const QPalette& light)
{
    switch (look) {
    case Look::Light: return light;
    case Look::Dark: return paletteFrom(kDark, light);
    case Look::HighContrast: return paletteFrom(kHighContrast, light);
    case Look::HighContrastInverse: return paletteFrom(kHighContrastInverse, light);
    }
    return light;
}

void setProgramLook(QApplication& application)
{
    // One look on every desktop: the drawing of rows is measured against it.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (const std::optional<GtkTheme> theme = gtkTheme()) {
        const Look look = lookOfGtkTheme(theme->name, theme->preferDark);
        if (look != Look::Light)
            QApplication::setPalette(paletteOf(look, QApplication::palette()));
    }
}

} // namespace app
