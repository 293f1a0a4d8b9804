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

struct Colours {
    QColor window, text, greyed, base, highlight, highlightedText, light, midlight, mid, dark,
        shadow, greyedDark;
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

QPalette paletteOf(Look look, const QPalette& light)
{
    switch (look) {
    case Look::Light: return light;
    case Look::Dark:
        // The dark palette Qt's Fusion takes for a dark desktop.
        return paletteFrom(
            {QColor(0x32, 0x32, 0x32), QColor(0xf0, 0xf0, 0xf0), QColor(0x82, 0x82, 0x82),
             QColor(0x24, 0x24, 0x24), QColor(0x30, 0x8c, 0xc6), QColor(0xf0, 0xf0, 0xf0),
             QColor(0x4b, 0x4b, 0x4b), QColor(0x2a, 0x2a, 0x2a), QColor(0x26, 0x26, 0x26),
             QColor(0x21, 0x21, 0x21), QColor(0x19, 0x19, 0x19), QColor(0xbe, 0xbe, 0xbe)},
            light);
    case Look::HighContrast:
        // A greyed caption at 4.5:1 on white and on a highlighted disabled row's faint box.
        return paletteFrom({Qt::white, Qt::black, QColor(0x55, 0x55, 0x55), Qt::white,
                            QColor(0x1f, 0x3d, 0x99), Qt::white, Qt::white,
                            QColor(0xe0, 0xe0, 0xe0), QColor(0x80, 0x80, 0x80),
                            QColor(0x40, 0x40, 0x40), Qt::black, QColor(0x55, 0x55, 0x55)},
                           light);
    case Look::HighContrastInverse:
        // Light only a little above black, as in a dark palette: it etches greyed text and
        // lights an emboss, and white there would draw a second, white caption.
        return paletteFrom({Qt::black, Qt::white, QColor(0x9a, 0x9a, 0x9a), Qt::black,
                            QColor(0x8c, 0xb4, 0xff), Qt::black, QColor(0x40, 0x40, 0x40),
                            QColor(0x33, 0x33, 0x33), QColor(0x80, 0x80, 0x80),
                            QColor(0x9a, 0x9a, 0x9a), Qt::white, QColor(0x9a, 0x9a, 0x9a)},
                           light);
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
