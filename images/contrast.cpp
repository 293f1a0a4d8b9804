/*
 * Measures how well two colours stand apart and shifts one of them until it can be read.
 * ReadableOn drives the rest: it blends candidates with Mixed and tests them with ContrastRatio,
 * which rests on Luminance.
 */
#include "images/contrast.h"

#include <algorithm>
#include <cmath>

namespace images {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The order of the arguments does not matter. Black and white give 1.05 / 0.05 = 21, equal
    // colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mixed(const QColor& top, const QColor& ground, double share)
{
    const auto mix = [share](float t, float g) {
        return static_cast<float>(t * share + g * (1 - share));
    };
    return QColor::fromRgbF(mix(top.redF(), ground.redF()), mix(top.greenF(), ground.greenF()),
                            mix(top.blueF(), ground.blueF()));
}

QColor ReadableOn(const QColor& colour, const QColor& ground, double ratio, const QColor& toward)
{
    constexpr int kSteps = 20;
    for (int step = 0; step <= kSteps; ++step) {
        // Step 0 tries `colour` unchanged and each later step adds 5% of `toward`, so the first
        // hit stays closest to the original.
        const QColor tried = Mixed(toward, colour, static_cast<double>(step) / kSteps);
        if (ContrastRatio(tried, ground) >= ratio)
            return tried;
    }
    return toward;
}

} // namespace images
