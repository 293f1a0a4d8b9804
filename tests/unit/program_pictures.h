#pragma once

// What the picture tests share: each program's window built as the program builds it, and the
// pixel checks of pictures in grabbed rows.
#include "app/window/form32.h"
#include "carried_texts.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class Program { Icon, Plain };
Q_DECLARE_METATYPE(Program)

// iconbench: the definition with the program's addition that binds the image list; plainbench:
// the definition alone. Read and loaded as the programs do at start-up.
inline std::unique_ptr<app::TForm32> BuildProgramWindow(Program program,
                                                        const std::string& definitionText)
{
    std::map<std::string, std::string> texts{{"TFORM32", definitionText}};
    if (program == Program::Icon) {
        QFile file(QStringLiteral(":/TFORM32.inherited"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no overlay resource");
        texts["TFORM32.inherited"] = file.readAll().toStdString();
    }
    auto form = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf(std::move(texts)), app::resourceFiles()));
    if ((program == Program::Icon) != (form->mainMenu().Images() != nullptr))
        qFatal("the image list is bound in the wrong program");
    return form;
}

// The screen has the logical density QT_FONT_DPI asks for, if it asks, at a pixel ratio of 1:
// the programs switch Qt's own scaling off and scale themselves.
inline bool ScreenAtAskedDensity()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    return screen && screen->devicePixelRatio() == 1.0 &&
           (dpi.isEmpty() || qRound(screen->logicalDotsPerInch()) == dpi.toInt());
}

inline int ColourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The relative luminance of a colour (WCAG 2), from 0 (black) to 1 (white).
inline double Luminance(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

// The contrast a reader sees between two colours (WCAG 2), from 1 to 21.
inline double ContrastRatio(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast any pixel of `area` of `image` makes with `ground`: how well its text reads.
inline double BestContrast(const QImage& image, QRect area, QRgb ground)
{
    double best = 1;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixel(x, y), ground));
    return best;
}

// The pixels of the text in `area` of `image`, most contrasting with `ground` first: those on the
// side of the ground that `ink`, the text's colour, is on (lighter than the ground where the ink
// is lighter). A pixel on the other side, an etched edge, is no part of the text. `area` must hold
// the glyphs alone, no outline of the row.
inline QList<QRgb> GlyphPixels(const QImage& image, QRect area, QRgb ground, QRgb ink)
{
    const double back = Luminance(ground);
    const bool lighter = Luminance(ink) > back;
    QList<QRgb> pixels;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000;
            const double luminance = Luminance(pixel);
            if (luminance != back && (luminance > back) == lighter)
                pixels.push_back(pixel);
        }
    std::stable_sort(pixels.begin(), pixels.end(), [&](QRgb a, QRgb b) {
        return ContrastRatio(a, ground) > ContrastRatio(b, ground);
    });
    return pixels;
}

// How well the text in `area` reads on `ground` as an eye takes it: the contrast of its
// `rank`-th most contrasting pixel (GlyphPixels). Antialiasing draws thin glyphs lighter than
// their colour, so the single best pixel overstates them; text on the wrong side of the ground,
// or with fewer pixels than that, reads at 1:1.
inline double GlyphContrast(const QImage& image, QRect area, QRgb ground, QRgb ink, int rank = 20)
{
    const QList<QRgb> pixels = GlyphPixels(image, area, ground, ink);
    return pixels.size() < rank ? 1 : ContrastRatio(pixels[rank - 1], ground);
}

// Where `picture` (alpha 0 or 255) appears exactly in `image`, within columns [left, right):
// its transparent pixels showing `ground`, or anything when no ground is given.
inline QList<QPoint> FindPicture(const QImage& image, const QImage& picture,
                                 std::optional<QRgb> ground, int left = 0, int right = INT_MAX)
{
    QList<QPoint> found;
    const int end = std::min(right, image.width());
    for (int y = 0; y + picture.height() <= image.height(); ++y)
        for (int x = std::max(0, left); x + picture.width() <= end; ++x) {
            bool same = true;
            for (int py = 0; same && py < picture.height(); ++py)
                for (int px = 0; same && px < picture.width(); ++px) {
                    const QRgb want = picture.pixel(px, py);
                    const QRgb got = image.pixel(x + px, y + py) | 0xFF000000;
                    if (qAlpha(want) != 0)
                        same = got == (want | 0xFF000000);
                    else if (ground)
                        same = got == (*ground | 0xFF000000);
                }
            if (same)
                found.push_back(QPoint(x, y));
        }
    return found;
}

// A disabled list image as the menu draws it on `ground`: each opaque pixel that is not white in
// the 3D shadow colour at its place, and in the 3D highlight colour one pixel right of and below
// its place where no shadow lies.
inline QImage Embossed(const QImage& image, QRgb highlight, QRgb shadow, QRgb ground)
{
    const auto inked = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return false;
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) != 0 && (p | 0xFF000000) != 0xFFFFFFFF;
    };
    QImage out(image.width() + 1, image.height() + 1, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y,
                         inked(x, y)           ? shadow | 0xFF000000
                         : inked(x - 1, y - 1) ? highlight | 0xFF000000
                                               : ground | 0xFF000000);
    return out;
}
